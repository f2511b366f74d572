// The hero's miss and restart.
#pragma once

#include "world/objpir0.h"

// The saved restart point into GameGbl's Re_st_ fields.
void rvSetReStartParam();
// Health ran out.
void rvPirNoLife(OBJWORK* objw, HERO_WORK* herow);
// The hero stands on a pit floor (0xff0000) or a drowning floor (0xffff00).
void rvPirPhCode01(OBJWORK* objw, HERO_WORK* herow);
void rvPirPhCode03(OBJWORK* objw, HERO_WORK* herow);
// The steps of actions 12 (dead) and 34 (life lost).
void Hero_Dead_Sub(OBJWORK* objw, HERO_WORK* herow);
void Hero_LifeLost_Sub(OBJWORK* objw, HERO_WORK* herow);
// The miss overlay of the frame.
void rvPirMissMain();

// The miss entries: health ran out; the hero stands on a pit floor; the
// hero stands on a drowning floor. A repeated call while the miss runs
// starts nothing new.
void rvPirNoLife(OBJWORK* objw, HERO_WORK* herow);
void rvPirPhCode01(OBJWORK* objw, HERO_WORK* herow);
void rvPirPhCode03(OBJWORK* objw, HERO_WORK* herow);
