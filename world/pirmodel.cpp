#include "world/pirmodel.h"

// Pending: the model record, the motions by action and the draws.
void InitPirModel(OBJWORK*) {}
void DrawSfxPirwen(OBJWORK*) {}
void DrawMirSfxPirwen(OBJWORK*) {}
void rvSetPirwenShadow(OBJWORK*) {}
