#include "world/objpir0.h"

// Pending: the hero's modes, actions and drawing.
void ObjPir(OBJWORK*) {}
