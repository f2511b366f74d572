// The wind bullet: parked out of sight until the hero throws it, it flies
// out for at most 30 frames and comes back to the hero in 8.
#pragma once

#include "world/objwork.h"

// The bullet's hit states (hitram). Enemies and gimmicks report 1, 2 and 16
// while it is 0 and not returning.
enum : s16 {
  KAZD_HIT_NONE = 0,     // flying and hittable
  KAZD_HIT_CATCH = 1,    // an enemy caught
  KAZD_HIT_HIT = 2,      // something hit
  KAZD_HIT_LAUNCH = 4,   // launch requested
  KAZD_HIT_READY = 8,    // parked, ready
  KAZD_HIT_RUBBER = 16,  // a rubber object hit
};

// reg1 bit of a returning bullet: enemies ignore it.
constexpr s32 KAZD_REG1_RETURN = 0x2;

// The bullet's own record on its Work.
struct BUKI_WORK {
  EEPtr<_objwork> yuka;
  float yuposi[4];
  s32 mispd;                                 // route speed on the way out, 20.12
  float dx, dy, dz;                          // offset from the hero's anchor while returning
  float modo_spd_x, modo_spd_y, modo_spd_z;  // its reduction per frame
  s16 timer, count;
  s16 kaku_flag;
};
static_assert(offsetof(BUKI_WORK, mispd) == 20);
static_assert(offsetof(BUKI_WORK, modo_spd_x) == 36);
static_assert(offsetof(BUKI_WORK, kaku_flag) == 52);
static_assert(sizeof(BUKI_WORK) == 56);

// The step of the family-1 type table.
void ObjKazd(OBJWORK* objw);
// Launch request from the hero; nothing unless the bullet is ready.
void SetKazd(OBJWORK* objpw);
// The bullet draws nothing itself.
void DrawKazd(OBJWORK* objw);
void DrawKazdMir(OBJWORK* objw);
