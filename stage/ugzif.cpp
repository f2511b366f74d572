/*
 * Lets other code act on a single enemy: make it jump, mark it struck, drive a spawner, or copy a
 * placed fire's settings into its registers.
 */
#include "stage/ugzif.h"

#include "stage/ugzako.h"
#include "stage/zwalk34.h"

namespace {

EFCT_FIRE10* fire_row(OBJWORK* objw) {
  // Without a table, or with a negative option, both readers leave the registers untouched.
  if (!tekidata.efct_fire10 || objw->option < 0) return nullptr;
  return &tekidata.efct_fire10[objw->option];
}

}  // namespace

void UgSetZStatus(OBJWORK* objw, int stat) {
  if (objw->stat1 != UG_WALK00_TYPE || stat != UG_ZSTAT_JUMP) return;
  if (objw->bun0 == 1 || objw->bun0 == 5 || objw->bun0 == 6) setZwalk00Jump(objw);
}

int UgSetZDie(OBJWORK* objw) {
  // Only a mark: UgZHitJob applies the species' strike rule later, so an armoured enemy loses a
  // layer instead of ending.
  objw->hitram = static_cast<s16>(objw->hitram | 0x01);
  return objw->hitram;
}

// The enemy spawner's switches; UgChkJChild answers the room left for
// children (the most alive less those living).
void UgSetZBorn(OBJWORK* objw) { Born00ZBornCore(objw); }
void UgSetZRest(OBJWORK* objw) { Born00ZStopCore(objw); }
void UgSetJChild(OBJWORK* objw, int stat, int rno, int mcn) { SetNextChildTarget(objw, stat, rno, mcn); }
int UgChkJChild(OBJWORK* objw) { return Born00ChkChildCore(objw); }

void GetUgFire10PoseStat(OBJWORK* objw) {
  if (EFCT_FIRE10* r = fire_row(objw)) {
    objw->reg1 = r->zgene.bake;
    objw->reg2 = r->zgene.nbake;
  }
}

void GetUgFire10Data(OBJWORK* objw) {
  if (EFCT_FIRE10* r = fire_row(objw)) objw->reg0 = r->wait;
}
