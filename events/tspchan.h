// Animated value channels of the event scenes: a vector, a float or an
// integer that moves by a speed and an acceleration, or by a timed move that
// lands on a target. Each frame runs the countdown, then the scripts, then
// the advance (spd += acc; p += spd).
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

// Channel flag bits.
enum {
  PCAM_MOVE = 0x1,   // moving: its owner advances it this frame
  PCAM_MOKUX = 0x2,  // x, y, z have a timed target
  PCAM_MOKUY = 0x4,
  PCAM_MOKUZ = 0x8,
};

// A vector channel; p and moku carry w = 1, spd and acc w = 0.
struct PCAMSC {
  FVECTOR p;
  FVECTOR spd;
  FVECTOR acc;
  FVECTOR moku;  // target of a timed move
  s32 flag;
  s32 time;  // frames left of a timed move; 0 untimed
};
static_assert(sizeof(PCAMSC) == 80);
static_assert(offsetof(PCAMSC, flag) == 64);

// A float channel.
struct PCAMSL {
  float p, spd, acc, moku;
  s32 flag;
  s32 time;
};
static_assert(sizeof(PCAMSL) == 24);

// An integer channel (route distances, 20.12); addr belongs to its owner.
struct PCAMSR {
  s32 p, spd, acc, moku;
  s32 flag;
  s32 time;
  EEPtr<u32> addr;
};
static_assert(sizeof(PCAMSR) == 28);

void ts_pcam_cinit(PCAMSC* c);
void ts_pcam_linit(PCAMSL* c, float p);
// spd += acc, p += spd, all four components.
void ts_pcam_spdacc(PCAMSC* c);
// Speed and acceleration 0, moving bit cleared.
void ts_pcam_spdclr(PCAMSC* c);
void ts_pcamsl_spdclr(PCAMSL* c);
void ts_pcamsr_spdclr(PCAMSR* c);
// Advances a distance channel, which never goes below 1.0.
void ts_pcam_len(PCAMSL* c);
// Advances an angle channel (degrees), wraps it and gives x, y, z in radians.
void ts_pcam_ang(PCAMSC* r, FVECTOR* out);

// Timed moves. comm_p128b_ft marks the axes whose spd (holding the
// displacement) is not 0, sets the time and the moving bit; comm_jigen_spd
// turns the displacement in spd into the speed and acceleration of the
// easing law of the speed bytes c0 (start) and c1 (end); comm_p160a_houb
// gives every axis but `axis` (0-2; any other value: none) constant speed.
// Durations below 1 frame land on the target at the first advance.
void comm_p128b_ft(PCAMSC* c, int time);
void comm_jigen_spd(FVECTOR* spd, FVECTOR* acc, float t, u8 c0, u8 c1);
void comm_p160a_houb(FVECTOR* d, PCAMSC* c, float t, int axis);
// The same law for a float and an integer channel whose spd holds the
// displacement (the integer results truncated).
void comm_jigen_spdL(PCAMSL* c, float t, u8 c0, u8 c1);
void comm_jigen_spdR(PCAMSR* c, float t, u8 c0, u8 c1);

// Countdowns: at the end of a timed move the channel stops on its target.
// The float and integer ones answer 1 on the frame the move ends.
void ts_check_time_move(PCAMSC* c);
int ts_check_time_moveL(PCAMSL* c);
int ts_check_time_moveRT(PCAMSR* c);

// Speed commands: all of x, y, z 0 stops the channel, otherwise the moving
// bit is set and the acceleration cleared.
void pt_check_spdset(PCAMSC* c, float x, float y, float z);
// Acceleration command: sets it and the moving bit.
void pt_accset(PCAMSC* c, float x, float y, float z);
// One axis's speed (axis 0-2; others change nothing): that axis's
// acceleration 0; stops the channel when no speed is left, else sets the
// moving bit when v is not 0.
void comm_sys_spd1(PCAMSC* c, int axis, float v);
// Timed moves of the commands over t frames with the speed bytes c0, c1: by
// a displacement, to a point, and their forms where only `axis` is eased.
// t = 0 stops the channel instead.
void comm_getft_mv(PCAMSC* c, float x, float y, float z, int t, u8 c0, u8 c1);
void comm_getft_mvp(PCAMSC* c, float x, float y, float z, int t, u8 c0, u8 c1);
void comm_getft_mh(PCAMSC* c, float x, float y, float z, int t, u8 c0, u8 c1, int axis);
void comm_getft_mhp(PCAMSC* c, float x, float y, float z, int t, u8 c0, u8 c1, int axis);
