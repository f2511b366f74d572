// The hero's miss and restart.
#pragma once

#include "world/objpir0.h"

// The saved restart point into GameGbl's Re_st_ fields.
void rvSetReStartParam();
// The miss entries: health ran out; the hero stands on a pit floor
// (0xff0000); the hero stands on a drowning floor (0xffff00). A repeated
// call while the miss runs starts nothing new.
void rvPirNoLife(OBJWORK* objw, HERO_WORK* herow);
void rvPirPhCode01(OBJWORK* objw, HERO_WORK* herow);
void rvPirPhCode03(OBJWORK* objw, HERO_WORK* herow);
// The steps of actions 12 (dead) and 34 (life lost).
void Hero_Dead_Sub(OBJWORK* objw, HERO_WORK* herow);
void Hero_LifeLost_Sub(OBJWORK* objw, HERO_WORK* herow);
// The black-out frames of a life-lost miss: 110 in the slides, else 160.
int rvLifeLostBlackOut(const OBJWORK* objw);
// The miss overlay of the frame: from frame 60 of a miss the screen is black
// and the hero alone is drawn over it.
void rvPirMissMain();
