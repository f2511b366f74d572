// Moving platforms (family 3): the walking block G_Base00, the moving floor
// G_Base10, the route floor G_Base11 that carries its own route, the
// swinging floor G_Base12 and the still floor G_Base13. Their placement
// records are shared with the tools' placement writer.
#pragma once

#include <cstddef>

#include "stage/ugdata.h"
#include "world/objwork.h"

// The walking block's parameters (table gimm_base00).
struct GIMM_BASE00 {
  ZAKO_BORN zgene;
  s32 walkspd;   // 20.12 route units a frame
  s16 jumphigh;  // jump height and duration at a gap
  s16 jumptime;  //
  s16 mizo;      // at a gap: 0 turn back, 1 jump over, else drop in
  s16 tachido;   // not read
  s32 t_ypos;    // not read
  s16 target0;   // route limits, whole units, -1 none
  s16 target1;   //
  s32 wait;      // frames at a limit
};
static_assert(sizeof(GIMM_BASE00) == 40);
static_assert(offsetof(GIMM_BASE00, walkspd) == 16);
static_assert(offsetof(GIMM_BASE00, t_ypos) == 28);
static_assert(offsetof(GIMM_BASE00, target0) == 32);
static_assert(offsetof(GIMM_BASE00, wait) == 36);

// The moving floor's type bits.
enum : s16 {
  GB10_RIDE_START = 0x1,  // starts when ridden
  GB10_FALL = 0x2,        // falls after being ridden
  GB10_FADE = 0x4,        // half height, fades away and back after being ridden
  GB10_SMALL = 0x8,       // scale x 8/10 and a slower fade
  GB10_SWITCH = 0x10,     // shrinks and grows on its switch
};

// The moving floor's parameters (table gimm_base10).
struct GIMM_BASE10 {
  ZAKO_BORN zgene;
  s32 walkspd;
  s16 type;              // GB10_ bits
  s16 scale;             // depth scale, 1/4096
  float rotx0, rotx1;    // pitch at target0 and target1, degrees
  float rotz0, rotz1;    // roll
  float ypos0, ypos1;    // height
  s16 target0, target1;  // route positions, whole units
  s32 wait;              // frames at each end
  s16 dcnt;              // frames of easing
  s16 id;                // gimmick id
  s32 swid;              // switch id
  float rot[4];          // spin, degrees a frame about x, y, z
};
static_assert(sizeof(GIMM_BASE10) == 80);
static_assert(offsetof(GIMM_BASE10, rotx0) == 24);
static_assert(offsetof(GIMM_BASE10, target0) == 48);
static_assert(offsetof(GIMM_BASE10, wait) == 52);
static_assert(offsetof(GIMM_BASE10, dcnt) == 56);
static_assert(offsetof(GIMM_BASE10, swid) == 60);
static_assert(offsetof(GIMM_BASE10, rot) == 64);

// The route floor's parameters (table gimm_base11). ypos0 follows the two
// 16-bit words dcnt and id at 36 and 38, so it lands at 40 with no padding.
struct GIMM_BASE11 {
  ZAKO_BORN zgene;
  s32 walkspd;
  s16 type;  // bit 1: starts when ridden
  s16 scale;
  s16 rotx0, rotx1, rotz0, rotz1, roty0, roty1;  // degrees; roty adds to the route yaw
  s16 dcnt, id;
  float ypos0, ypos1;    // not read
  u32 target0, target1;  // route positions, whole units
  s32 wait;
  s32 pmcn, mcnlim0, mcnlim1;  // not read
  s32 mdl;                     // model, hit map and carried route set 0, 1 or 2
  s32 ytype;                   // 1 the hero's height follows it on its route, 2 GIMWORK type 4
  float rot[4];                // spin, tenths of a degree a frame
};
static_assert(sizeof(GIMM_BASE11) == 96);
static_assert(offsetof(GIMM_BASE11, rotx0) == 24);
static_assert(offsetof(GIMM_BASE11, dcnt) == 36);
static_assert(offsetof(GIMM_BASE11, ypos0) == 40);
static_assert(offsetof(GIMM_BASE11, target0) == 48);
static_assert(offsetof(GIMM_BASE11, wait) == 56);
static_assert(offsetof(GIMM_BASE11, mdl) == 72);
static_assert(offsetof(GIMM_BASE11, rot) == 80);

// The swinging floor's parameters (table gimm_base12, also the still
// floor's).
struct GIMM_BASE12 {
  ZAKO_BORN zgene;
  s32 walkspd;      // not read
  s16 type, scale;  // not read
  s32 r;            // rope length
  s32 time;         // swing period, frames
  s32 lim;          // amplitude divisor: the swing reaches pi / lim
  float rotz1;      // not read
  s16 dcnt, id;
  float ypos0, ypos1;
  u32 target0, target1;
  s32 wait, swid, mcnlim0, mcnlim1, mdl, ytype;  // not read
};
static_assert(sizeof(GIMM_BASE12) == 84);
static_assert(offsetof(GIMM_BASE12, r) == 24);
static_assert(offsetof(GIMM_BASE12, dcnt) == 40);
static_assert(offsetof(GIMM_BASE12, target0) == 52);
static_assert(offsetof(GIMM_BASE12, ytype) == 80);

// The states (bun0) of the moving floor.
enum : s16 {
  GB10_SETUP = 0,
  GB10_WAIT = 1,
  GB10_MOVE = 2,
  GB10_STOP = 3,
  GB10_BRAKE = 4,
  GB10_ACCEL = 5,
  GB10_VIBRATE = 6,
  GB10_SCALE = 7,
  GB10_SCALE_UP = 8,
  GB10_SCALE_DOWN = 9,
};
// ... of the walking block.
enum : s16 { GB00_SETUP = 0, GB00_WAIT = 1, GB00_MOVE = 2, GB00_JUMP = 3, GB00_STOP = 4 };
// ... of the route floor.
enum : s16 {
  GB11_SETUP = 0,
  GB11_WAIT = 1,
  GB11_MOVE = 2,
  GB11_STOP = 3,
  GB11_BRAKE = 4,
  GB11_ACCEL = 5,
  GB11_VIBRATE = 6,
  GB11_END = 7,
  GB11_SMOOTH = 8,
};
// ... of the swinging floor.
enum : s16 { GB12_SETUP = 0, GB12_STANDBY = 1, GB12_SWING = 2, GB12_WAIT = 3 };

// The moving floor's falling and fading (reg2).
enum : s32 { GB10_STEADY = 0, GB10_FALLING = 1, GB10_FADING = 2 };
constexpr int GB10_FALL_STILL = 60;  // frames before the fall speeds up
constexpr float GB10_FALL_ACCEL = 0.25f;
constexpr u16 GB_VIBRATE_FRAMES = 30;
constexpr u16 GB10_SCALE_FRAMES = 31;
constexpr u16 GB11_END_FRAMES = 31;
constexpr int GB10_FADE_PHASE = 30;  // frames of each fade phase (waits 90 for GB10_SMALL)

void G_Base00(OBJWORK* objw);
void G_Base10(OBJWORK* objw);
void G_Base11(OBJWORK* objw);
void G_Base12(OBJWORK* objw);
// The still floor: no type code reaches it.
void G_Base13(OBJWORK* objw);
// The walking block's route advance with the carrier's gimspd and reg5 in
// the stored position (not called).
void WalkAndMapHit(OBJWORK* objw, GIMM_COMMON* work);

// The moving floor's depth scale (1/4096) for its type: x 8/10 with
// GB10_SMALL, else x 4/10 with GB10_FADE.
s16 UgBase10Scale(const GIMM_BASE10* rec);
