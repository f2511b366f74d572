#include "world/pirmiss.h"

// Pending: the miss sequence, its two actions and its overlay.
void rvSetReStartParam() {}
void Hero_Dead_Sub(OBJWORK*, HERO_WORK*) {}
void Hero_LifeLost_Sub(OBJWORK*, HERO_WORK*) {}
void rvPirMissMain() {}

namespace {

// Actions of a miss.
constexpr s16 kActDead = 12;
constexpr s16 kActLifeLost = 34;

// Pending: the restart point, the death sounds and the filters.
void miss_start(OBJWORK* objw, HERO_WORK* herow, s16 action) {
  herow->mispd = herow->mispd_buf = herow->michispd = 0;
  herow->count = herow->tenmetu = 0;
  herow->da_muteki = 0x1000;
  objw->bun0 = action;
}

}  // namespace

void rvPirNoLife(OBJWORK* objw, HERO_WORK* herow) {
  if (objw->bun0 != kActLifeLost) miss_start(objw, herow, kActLifeLost);
}

void rvPirPhCode01(OBJWORK* objw, HERO_WORK* herow) {
  if (herow->count >= 60) objw->spd[1] = 0.0f;
  if (objw->bun0 != kActDead) miss_start(objw, herow, kActDead);
}

void rvPirPhCode03(OBJWORK* objw, HERO_WORK* herow) {
  if (herow->count >= 60) objw->spd[1] = 0.0f;
  if (objw->bun0 != kActDead) miss_start(objw, herow, kActDead);
}
