// The hero's behind slide: a board steered freely, seen from behind.
#pragma once

#include "world/objwork.h"

void PirSlideBehind(_objwork* objw);
// Draw callback of the behind and pipe slides.
void DrawPirBhd(_objwork* objw);
