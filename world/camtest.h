// The camera test object (family 1, type 3): holds the game camera in the
// hand-held mode while the hero passes it.
#pragma once

#include "world/objwork.h"

// Creates one at the hero's route position; nothing when the pool is full.
void rvSetOCamTest();
void rvOCamTest(OBJWORK* objw);
