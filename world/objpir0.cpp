#include "world/objpir0.h"

// Pending: the hero's modes, actions and drawing.
void ObjPir(OBJWORK*) {}

// Pending: the mode set-ups.
void InitPirwen(_objwork*, int) {}
