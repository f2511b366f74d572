// The object record and the object pool.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "world/route.h"

struct _objwork;
typedef _objwork OBJWORK;

typedef EEFunc<void(_objwork*)> OBJFUNC;

struct _objwork {
  OBJFUNC Pers;   // spare callback; no pool pass calls it
  OBJFUNC Draw;   // draw pass
  OBJFUNC DrMir;  // mirror pass
  OBJFUNC DrEff;  // effect draw pass
  EEPtr<void> Prim;
  EEPtr<void> Work;
  s16 stat0;  // family; 0 = free slot
  s16 stat1;  // type within the family
  s16 prty;   // higher runs earlier
  s16 hitram;
  s16 bun0;  // step
  s16 bun1;  // sub-step
  s16 pad0, pad1;
  s16 live;
  s16 stat;
  FVECTOR posi;
  FVECTOR spd;
  FVECTOR muki;
  FVECTOR ang;
  FVECTOR rot;
  RT_WRK rtw;
  s32 reg0, reg1, reg2, reg3, reg4, reg5, reg6, reg7;
  float freg0, freg1, freg2, freg3, freg4, freg5, freg6, freg7;
  s64 htblid;
  s64 dummy;
  s16 option;
  s16 sflag;
  EEPtr<u32> hpo;
  EEPtr<u32> gimmick;
  EEPtr<int> yOp;
};
static_assert(sizeof(_objwork) == 240);
static_assert(offsetof(_objwork, stat0) == 24);
static_assert(offsetof(_objwork, posi) == 48);
static_assert(offsetof(_objwork, rtw) == 128);
static_assert(offsetof(_objwork, reg0) == 144);
static_assert(offsetof(_objwork, htblid) == 208);
static_assert(offsetof(_objwork, yOp) == 236);

constexpr int OBJ_POOL_SIZE = 128;
extern _objwork ObjWorkBuff[OBJ_POOL_SIZE];
