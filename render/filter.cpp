#include "render/filter.h"

#include "system/gamework.h"
#include "world/objfunc.h"

void rvSetFilterObj(int type, int time, int prty) {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return;
  InitObjWork(o);
  o->stat0 = 1;
  o->stat1 = OBJR_FILTER;
  o->reg0 = time;
  o->reg1 = type;
  GameGbl.filter_prty = prty;
}

// Pending: the filter control object's steps and the filter drawings.
void rvFilterCtrlObj(OBJWORK*) {}
void rvDrawFilterShadeOff(sceGsDrawEnv1*, sceGsDrawEnv1*, float) {}
void rvDrawBlackIn(sceGsDrawEnv1*, sceGsDrawEnv1*, float) {}
