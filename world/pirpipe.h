// The hero's pipe slide: the behind slide inside a tube, gravity turning
// with the floor.
#pragma once

#include "world/objwork.h"

void PirSlidePipe(_objwork* objw);
// Gravity straight down again.
void rvKpInitJyuryoku();
