#include "world/objpir0.h"

// Pending: the hero's modes, actions and drawing.
void ObjPir(OBJWORK*) {}

// Pending: the mode set-ups.
void InitPirwen(_objwork*, int) {}

// Pending: the hero's model.
void rv_ptget_pirwen(FVECTOR*, FVECTOR*, RT_WRK*, s16*, s32*, s32*) {}
