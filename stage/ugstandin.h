// Services the walker and the drawing call that belong to other groups or
// other kinds of this group. Until those are written their definitions are
// weak stand-ins (stage/ugstandin.cpp), which the owners' definitions replace.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

// The hit job of a walking or flying enemy: 1 it goes on, -1 it is gone.
int UgZHitJob(OBJWORK* objw, ZAKO_COMMON* zakow, ZAKO_BORN* zakom);
// The fuse enemy's explosion in its frame timer.
int UgOnikInovol(OBJWORK* objw, int timer);

// Effects: the board dust puff (its owner is effects/fire/cvfire.h).
void cvSetBoardEffectA(float* pos, float* dir, int kind);
