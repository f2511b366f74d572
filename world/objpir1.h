// The hero's side slide: a board along the route, always forward.
#pragma once

#include "world/objwork.h"

void PirSlideSide(_objwork* objw);
void DrawPirSide(_objwork* objw);
