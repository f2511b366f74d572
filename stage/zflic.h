// The vacuum enemy (family 3, type 0x80A): it lies in wait at the start of
// its route; when the hero or walkers, jumpers and captured enemies come
// near it inhales, draws them into its mouth, swells and charges; then it
// eats what it holds, spits a swallowed hero out to a fixed landing point,
// backs off, hands the camera back and waits again. It has no hit job.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

// Its placement row: the vacuum enemy reads none of it.
struct ZAKO_FLIC00 {
  ZAKO_BORN zgene;
  float tpos[4];
  s16 tbl2, ntbl2;
  s16 spd, wait;
  s32 rno, mcn;
};
static_assert(sizeof(ZAKO_FLIC00) == 48);
static_assert(offsetof(ZAKO_FLIC00, tbl2) == 32);
static_assert(offsetof(ZAKO_FLIC00, rno) == 40);

// The states (bun0).
enum : s16 {
  ZV_WAIT = 1,
  ZV_CHARGE = 2,
  ZV_BACK = 3,
  ZV_EAT = 4,
  ZV_VACUUM = 5,
  ZV_TURN_BACK = 6,
  ZV_SPIT_WINDUP = 7,
  ZV_SPIT = 8,
  ZV_SPIT_BACK = 9,
  ZV_INHALE = 10,
};
constexpr float kZVRange = 150.0f;     // the mapped distance of the range test
constexpr int kZVMouthPart = 7;        // the model part of the mouth
constexpr s32 kZVRouteMax = 0x200000;  // the route position stays within 0 and this
constexpr int kZVLandRoute = 1;        // the hero is spat to this stage route
constexpr s32 kZVLandAt = 0x6a1000;    // at this route position
constexpr int kZVSpitFrames = 60;
constexpr float kZVSpitLift = -15.0f, kZVSpitGravity = 0.5f;
constexpr float kZVCamRelease = 32.0f;

void Z_Flic00(OBJWORK* objw);
// Seizes the walkers, jumpers and captured enemies in range (bun0 63): 1
// when any was seized.
int UgChkZakScopeAll(OBJWORK* objw);
// The hero in range.
bool UgChkPwScope(OBJWORK* objw);
// Draws the held enemies 1/16 of the way to the mouth, turning them.
void UgPlyzZakMove(OBJWORK* objw);
// Eats the first held walker or jumper; when none is left, every held
// captured enemy.
void UgPlyzZakDie(OBJWORK* objw);
// michinori += wspd within 0 and kZVRouteMax; x and z from the route.
void UgRouteMove(OBJWORK* objw, ZAKO_COMMON* zakow);
