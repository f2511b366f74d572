#include "render/filter.h"

#include "system/gamework.h"
#include "world/objfunc.h"

OBJWORK* rvClaimFilterObj(int stat1, int type, int time, int prty) {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return nullptr;
  InitObjWork(o);
  o->stat0 = 1;
  o->stat1 = static_cast<s16>(stat1);
  o->reg0 = time;
  o->reg1 = type;
  GameGbl.filter_prty = prty;
  return o;
}

void rvSetFilterObj(int type, int time, int prty) { rvClaimFilterObj(OBJR_FILTER, type, time, prty); }

// Pending: the filter control object's steps and the filter drawings.
void rvFilterCtrlObj(OBJWORK*) {}
void rvDrawFilterShadeOff(sceGsDrawEnv1*, sceGsDrawEnv1*, float) {}
void rvDrawBlackIn(sceGsDrawEnv1*, sceGsDrawEnv1*, float) {}
