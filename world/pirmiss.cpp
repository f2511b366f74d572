#include "world/pirmiss.h"

// Pending: the miss sequence, its two actions and its overlay.
void rvSetReStartParam() {}
void rvPirNoLife(OBJWORK*, HERO_WORK*) {}
void rvPirPhCode01(OBJWORK*, HERO_WORK*) {}
void rvPirPhCode03(OBJWORK*, HERO_WORK*) {}
void Hero_Dead_Sub(OBJWORK*, HERO_WORK*) {}
void Hero_LifeLost_Sub(OBJWORK*, HERO_WORK*) {}
void rvPirMissMain() {}
