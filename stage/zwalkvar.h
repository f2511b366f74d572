// The route walkers that move unlike the basic walker (family 3): the pacer
// Z_Walk04 (type 0x808) paces between two limits from its spawn point,
// turned across its route; the hopper Z_Walk05 (0x80C) hops along its route
// between two limits; the charger Z_Walk06 (0x80D) charges along its route,
// skids and turns once the hero has got past it, and jumps or turns at
// ditches; the board rider Z_Walk10 (0x80B) rides its own route without
// stopping, leaning into the curves.
#pragma once

#include "stage/ugdata.h"
#include "stage/zwalk00.h"
#include "world/objwork.h"

// The pacer's row; mizo, tachido and t_ypos are not read.
struct ZAKO_WALK04 {
  ZAKO_BORN zgene;
  s32 walkspd;   // 20.12 route units per frame
  s16 jumphigh;  // only its sign: negative turns gravity upward
  s16 wait;      // frames of the stop after a turn
  s16 mizo;
  s16 tachido;
  s32 t_ypos;
  s16 target0;  // limits, whole units from the spawn point, -1 none
  s16 target1;
  s32 pad0;  // a switch number, -1 none (set by no removal)
};
static_assert(sizeof(ZAKO_WALK04) == 40);
static_assert(offsetof(ZAKO_WALK04, wait) == 22);
static_assert(offsetof(ZAKO_WALK04, target0) == 32);
static_assert(offsetof(ZAKO_WALK04, pad0) == 36);

// The hopper's row; juryoku, wait, t_ypos and pad0 are not read.
struct ZAKO_WALK05 {
  ZAKO_BORN zgene;
  s32 walkspd;
  s16 juryoku;
  s16 wait;
  s16 jumphigh;  // negative turns gravity upward
  s16 jumptime;  // 201 or more: the preset jump (and the row then reads 60)
  s32 t_ypos;
  s16 target0;  // limits on the distance hopped, -1 none
  s16 target1;
  s32 pad0;
};
static_assert(sizeof(ZAKO_WALK05) == 40);
static_assert(offsetof(ZAKO_WALK05, jumphigh) == 24);
static_assert(offsetof(ZAKO_WALK05, target0) == 32);

// The charger's and the rider's rows are the basic walker's: the charger
// reads tachido as its frames of acceleration and of the skid and turnint as
// the frames between being passed and the skid; the rider reads walkspd,
// look, hoko and the trigger.
struct ZAKO_WALK06 : ZAKO_WALK00 {};
struct ZAKO_WALK10 : ZAKO_WALK00 {};
static_assert(sizeof(ZAKO_WALK06) == 32);
static_assert(sizeof(ZAKO_WALK10) == 32);
// The rider's work is read as the walkers' up to its own route work.
static_assert(offsetof(ZAKO_WORK5, hittbl2) == offsetof(ZAKO_COMMON, hittbl2));
static_assert(offsetof(ZAKO_WORK5, michinori) == offsetof(ZAKO_COMMON, michinori));
static_assert(sizeof(ZAKO_WORK5) <= ZAKO_WORK_BLOCK);

// The states (bun0) of the pacer, the hopper, the charger and the rider.
enum : s16 { ZW4_WAIT = 1, ZW4_MOVE = 2, ZW4_TURN = 3, ZW4_STOP = 4 };
enum : s16 { ZW5_WAIT = 1, ZW5_TURN = 3, ZW5_JUMP = 5, ZW5_LAND = 6, ZW5_WAIT2 = 7 };
enum : s16 { ZW6_WAIT = 1, ZW6_MOVE = 2, ZW6_TURN = 3, ZW6_JUMP = 5, ZW6_SKID = 7 };
enum : s16 { ZW10_RIDE = 1, ZW10_STANDBY = 6 };
// The hopper's preset jump, for rows of jumptime kZW5PresetFrom or more.
constexpr int kZW5PresetFrom = 201, kZW5PresetTime = 60;
constexpr float kZW5PresetSpd = 10.0f, kZW5PresetGravity = 0.5f;
constexpr s32 kZW5PresetWspd = 0x2400;
// The rider's lean: the frames a lean motion is kept at least.
constexpr s32 kZW10LeanHold = 43;

void Z_Walk04(OBJWORK* objw);
void Z_Walk05(OBJWORK* objw);
void Z_Walk06(OBJWORK* objw);
void Z_Walk10(OBJWORK* objw);

// michinori and mcn += reg3; x and z from the route at michinori.
void WalkAndMapHit3(OBJWORK* objw, ZAKO_COMMON* zakow);
// The pacer's heading: a quarter of the way to across its route.
void SetRotSpin(OBJWORK* objw);
// The charger's ground test ahead of mcn + spd: 1 a ditch, 2 a wall, -1
// clear.
int UgEzRouteHit(OBJWORK* objw, ZAKO_WORK* zakow, int mcn, int spd);
// rtw moved to the point of its own route nearest to pos (MichiBunki1,
// which leaves a work already on that route where it is); its stored
// distance refreshed.
void UgNearestOnRoute(RT_WRK* rtw, float* pos);
// michinori += wspd on the rider's own route work, full position from it.
void Walk10_Aruki_And_MapHit(OBJWORK* objw, ZAKO_WORK5* zakow);
