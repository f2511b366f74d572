// The record of a moving mechanism that carries a hit map or a route of its
// own, and the gimmick helpers around it.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/vpm.h"
#include "world/objwork.h"
#include "world/route.h"

// Kind flags in GIMWORK.type.
enum : s32 {
  GIM_TYPE_RTHEIGHT = 0x2,  // the hero's height follows the mechanism on its route
  GIM_TYPE_TILT = 0x4,      // a tilting mechanism
};

// On _objwork.gimmick. The hit map and the route lie in the mechanism's own
// space; hpo_mat places them in the world this frame.
struct GIMWORK {
  VPOINFO vpo;
  FMATRIX hpo_mat;
  FVECTOR scale;
  s32 tblidx;
  s32 time;
  EEPtr<u32> hpo;    // a relocated hit-block grid, or null
  EEPtr<ROUTE> rtp;  // first record of the route, or null
  s32 type;
  float ph_dist;  // the hit map's reach from the local origin; 0 until rvObjPhInit
  s32 pad0, pad1;
};
static_assert(sizeof(GIMWORK) == 128);
static_assert(offsetof(GIMWORK, hpo_mat) == 16);
static_assert(offsetof(GIMWORK, hpo) == 104);
static_assert(offsetof(GIMWORK, ph_dist) == 116);

inline GIMWORK* GimWorkOf(const _objwork* objw) { return reinterpret_cast<GIMWORK*>(objw->gimmick.get()); }

// A cleared record from the block pools; null when they are full.
GIMWORK* GetGimWork();
// 1 with GIM_TYPE_RTHEIGHT, else 2 with GIM_TYPE_TILT, else 0.
int gmGetGimType(OBJWORK* objw);
// How far along the mechanism's unturned z axis a tilt by dang moves pos
// (the mechanism turned by ang), 20.12.
int gmRotMoveRtCnt(float* ang, float* dang, float* pos);
