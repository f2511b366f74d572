// An enemy-group object made by hand for a kind's step: family 3, cleared
// work and light blocks, on route 0, retiring only far away; and cleared
// blocks for rows of hand-set tables.
#pragma once

#include <cstring>

#include "platform/ee/memory.h"
#include "stage/ugdata.h"
#include "system/memory.h"
#include "world/objfunc.h"
#include "world/objwork.h"
#include "world/route.h"

namespace testutil {

template <class T>
T* cleared_block() {
  T* p = ee_ptr<T>(getmem(ZAKO_WORK_BLOCK));
  std::memset(static_cast<void*>(p), 0, ZAKO_WORK_BLOCK);
  return p;
}

inline OBJWORK* kind_object(int slot, s16 stat1, int units) {
  OBJWORK* o = &ObjWorkBuff[slot];
  InitObjWork(o);
  o->stat0 = 3;
  o->stat1 = stat1;
  o->Work = cleared_block<u8>();
  o->Prim = cleared_block<u8>();
  auto* w = static_cast<ZAKO_COMMON*>(o->Work.get());
  w->xzdis = w->ydis = 8000;
  w->flag2 = -1;
  o->reg6 = 0;
  o->reg7 = units * FX12_ONE;
  o->posi[3] = 1.0f;
  return o;
}

}  // namespace testutil
