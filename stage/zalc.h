// The spawner's children (family 3), which may also be placed directly:
// Z_FAlc00 (0x804) flies to a target on a bulging path and hovers there;
// Z_JAlc00 (0x803) jumps to a target on a gravity arc (species 28 is a fish
// that leaps through water); Z_WAlc00 (0x805) walks its route like the basic
// walker and naps, sleeps, looks around or is startled between walks.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

// The walking parameters of a walker's row (after its ZAKO_BORN).
struct WALK_COMMON {
  s32 walkspd;
  s16 jumphigh, jumptime, mizo, target0, target1, tachido;
};
static_assert(sizeof(WALK_COMMON) == 16);

struct ZAKO_WALC00 {
  ZAKO_BORN zgene;
  WALK_COMMON walkpara;
  s16 myrootno, bakerootno;  // its own route when the spawner gives none
  s32 myroot, bakeroot;
  s16 test;     // idle behaviour 1 to 5; 0 or less at random
  s16 testang;  // yaw offset in degrees
};
static_assert(sizeof(ZAKO_WALC00) == 48);
static_assert(offsetof(ZAKO_WALC00, myrootno) == 32);
static_assert(offsetof(ZAKO_WALC00, test) == 44);

// The flying and jumping children's work: the enemy work, the room the hit
// job writes the species' cylinder into, then their own values.
struct ZAKO_FALC_WORK {
  ZAKO_WORK z;
  u8 hit_room[sizeof(ZAKO_COMMON) - sizeof(ZAKO_WORK)];
  float acc[3];
  s32 pad;
  s64 tmcn;  // the target's route position
};
struct ZAKO_JALC_WORK {
  ZAKO_WORK z;
  u8 hit_room[sizeof(ZAKO_COMMON) - sizeof(ZAKO_WORK)];
  u16 jcnt;  // jump frames
  u16 pad;
  float land[3];
  float acc[3];
};
static_assert(sizeof(ZAKO_FALC_WORK) <= ZAKO_WORK_BLOCK);
static_assert(sizeof(ZAKO_JALC_WORK) <= ZAKO_WORK_BLOCK);
static_assert(offsetof(ZAKO_FALC_WORK, acc) >= offsetof(ZAKO_COMMON, hittbl2) + sizeof(HITTBL2));

// States.
enum : s16 {
  ZC_FLY_STOP = 1,
  ZC_FLY_WAIT = 2,
  ZC_FLY = 3,
  ZC_FLY_HOVER = 4,
  ZC_FLY_ROUTE = 5,
  ZC_JUMP_ALOC = 1,
  ZC_JUMP_WAIT = 2,
  ZC_JUMP = 3,
  ZC_JUMP_HOP = 4,
  ZC_JUMP_POSE = 5,
  ZC_JUMP_LAND = 6,
  ZC_WALK = 1,
  ZC_WAIT2 = 5,
  ZC_IDLE = 6,
  ZC_NAP = 8,
  ZC_WAKE = 9,
  ZC_SLEEP = 10,
  ZC_GETUP = 11,
  ZC_SCARE = 12,
  ZC_LOOK = 13,
  ZC_WALKWAIT = 14,
  ZC_BLAST = 62,
  ZC_HELD = 63,
  ZC_RESTART = 100,
};
constexpr int ZC_HOP_FRAMES = 30;

void Z_FAlc00(OBJWORK* objw);
void Z_JAlc00(OBJWORK* objw);
void Z_WAlc00(OBJWORK* objw);
// Launch speeds toward the object's ang (flying) or pos (jumping) in the
// row's time, with the sideways (and vertical) bulge and its acceleration.
void SetTekiSpd(OBJWORK* teki, ZAKO_FALC00* zakom, float* acc);
void SetTekiJump2(OBJWORK* teki, float* pos, ZAKO_JALC00* zakom, float* acc);
