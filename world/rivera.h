// The support ghost: a companion that trails the hero's path, can be walked
// and jumped along the hero's route on pad 2, and on square flies to the hero
// and boosts it into a high jump.
#pragma once

#include "world/objwork.h"

// The ghost's record on its object's Work.
struct SupWORK {
  u32 lvl;                   // pad 2's held buttons this frame
  u32 trg;                   // pad 2's pressed buttons this frame
  EEPtr<float[4]> pos_buff;  // ring of the hero's last SUP_RING positions
  u32 pos_cnt;               // next ring slot to write
  s32 mispd;                 // route speed in the operation state, 20.12 per frame
  float jumpspd_limit;       // largest falling speed
  float tenjo_hosei;         // downward push when a foot finds no floor
  u32 f_phcode;
  s32 muki;  // 1 walking backward along the route, 0 forward
  s32 stat;  // gait in the operation state
};
static_assert(sizeof(SupWORK) == 40);

constexpr int SUP_RING = 32;
// The model of the stage's model data the ghost is drawn with.
constexpr int SUP_MODEL = 3;

// States, in the object's bun1.
enum : s16 { SUP_GHOST = 1, SUP_JUMPGO = 2, SUP_STIFF = 3, SUP_OPERATION = 4 };
// Gaits of the operation state.
enum : s32 { SUP_WALK = 1, SUP_STAND = 11 };

// The per-frame step of a slot of the ghost's type.
void rvRivera(OBJWORK* objw);
// Called at every area start; creates nothing, so no ghost is ever present
// in play.
void rvSetRivera();
