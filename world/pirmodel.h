// The hero's model objects: the figure, the slider and board under it, and
// its mirror copy.
#pragma once

#include "world/objwork.h"

// Creates the hero's model record on objw->Prim; once per area.
void InitPirModel(OBJWORK* objw);
// The normal mode's draw, after the shadow.
void DrawSfxPirwen(OBJWORK* objw);
// The side slide's and the behind and pipe slides' draws, after the shadow.
void DrawSfxPirwen_SS(OBJWORK* objw);
void DrawSfxPirwen_BH(OBJWORK* objw);
// The mirror pass's copy.
void DrawMirSfxPirwen(OBJWORK* objw);
// Places the hero's blob shadow.
void rvSetPirwenShadow(OBJWORK* objw);
