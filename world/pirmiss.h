// The hero's miss and restart.
#pragma once

#include "world/objpir0.h"

// The miss overlay of the frame.
void rvPirMissMain();

// The miss entries: health ran out; the hero stands on a pit floor; the
// hero stands on a drowning floor. A repeated call while the miss runs
// starts nothing new.
void rvPirNoLife(OBJWORK* objw, HERO_WORK* herow);
void rvPirPhCode01(OBJWORK* objw, HERO_WORK* herow);
void rvPirPhCode03(OBJWORK* objw, HERO_WORK* herow);
