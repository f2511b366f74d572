#include "system/endscreen.h"

#include "render/filter.h"
#include "system/gamework.h"
#include "world/objfunc.h"

void rvSetTaiEndObj(int type, int time, int prty) {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return;
  InitObjWork(o);
  o->stat0 = 1;
  o->stat1 = OBJR_TAIEND;
  GameGbl.filter_prty = prty;
  o->reg0 = time;
  o->reg1 = type;
}

// Pending: the end-screen object's steps and its picture.
void rvTaiEndObj(OBJWORK*) {}
void rvDrawTaiEndScr(sceGsDrawEnv1*, sceGsDrawEnv1*, float) {}
