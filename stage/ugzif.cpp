#include "stage/ugzif.h"

#include "stage/ugzako.h"

namespace {

EFCT_FIRE10* fire_row(OBJWORK* objw) {
  if (!tekidata.efct_fire10 || objw->option < 0) return nullptr;
  return &tekidata.efct_fire10[objw->option];
}

}  // namespace

void UgSetZStatus(OBJWORK* objw, int stat) {
  if (objw->stat1 != UG_WALK00_TYPE || stat != UG_ZSTAT_JUMP) return;
  if (objw->bun0 == 1 || objw->bun0 == 5 || objw->bun0 == 6) setZwalk00Jump(objw);
}

int UgSetZDie(OBJWORK* objw) {
  objw->hitram = static_cast<s16>(objw->hitram | 0x01);
  return objw->hitram;
}

// Pending: the spawning enemy that bears children along its route (the
// placement's spawner is ZAKO_Out in ugout.cpp); until it is written none
// has any.
void UgSetZBorn(OBJWORK*) {}
void UgSetZRest(OBJWORK*) {}
void UgSetJChild(OBJWORK*, int, int, int) {}
int UgChkJChild(OBJWORK*) { return 0; }

void GetUgFire10PoseStat(OBJWORK* objw) {
  if (EFCT_FIRE10* r = fire_row(objw)) {
    objw->reg1 = r->zgene.bake;
    objw->reg2 = r->zgene.nbake;
  }
}

void GetUgFire10Data(OBJWORK* objw) {
  if (EFCT_FIRE10* r = fire_row(objw)) objw->reg0 = r->wait;
}
