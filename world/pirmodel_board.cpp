#include "world/pirmodel.h"

// Pending with the hero's model: the board modes' draws. Delete this file
// when the model's own file defines them.
void DrawSfxPirwen_SS(OBJWORK*) {}
void DrawSfxPirwen_BH(OBJWORK*) {}
