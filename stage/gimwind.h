// Winds and small gimmicks that act on the hero: the whirlwind (family 3,
// type 0x2001) and its throw (the hero's action 41), the updraft zone
// (0x2008), the jump stand (0x2000) and the switch door (0x2009); and the
// winds of the hero's own frame, the wind slider and the updraft of area
// 0x203. The placement records are shared with the tools' writer.
#pragma once

#include <cstddef>

#include "stage/ugdata.h"
#include "world/objpir0.h"

struct GIMM_WND00 {
  ZAKO_BORN zgene;
  float posi[4];  // not read
  s32 type;       // row of WhrWrk, 0 to 6
  s32 time;       // not read
  s64 dummy;
};
static_assert(sizeof(GIMM_WND00) == 48);
static_assert(offsetof(GIMM_WND00, type) == 32);

struct GIMM_WND10 {
  ZAKO_BORN zgene;
  float height;  // the height the zone lifts the hero toward
  s32 tg0, tg1;  // the zone's ends on the route, whole units (both included)
  s32 pad0;
};
static_assert(sizeof(GIMM_WND10) == 32);
static_assert(offsetof(GIMM_WND10, height) == 16);
static_assert(offsetof(GIMM_WND10, tg1) == 24);

struct ITEM_JUMP00 {
  ZAKO_BORN zgene;
  s16 type;   // 0 hop, 1 throw, 2 throw into a ride sequence, 3 throw toward a fixed point
  s16 rad;    // not read
  float spd;  // the hero's vertical launch speed
  s64 pad;
};
static_assert(sizeof(ITEM_JUMP00) == 32);
static_assert(offsetof(ITEM_JUMP00, type) == 16);
static_assert(offsetof(ITEM_JUMP00, spd) == 20);

struct GIMM_DOOR00 {
  ZAKO_BORN zgene;
  float height;  // not read
  s32 tg0, tg1;  // not read
  s32 swid;      // the switch that opens it
};
static_assert(sizeof(GIMM_DOOR00) == 32);
static_assert(offsetof(GIMM_DOOR00, swid) == 28);

// A row of the whirlwind table: the throw's vertical speed, its route speed
// (20.12 a frame), the whirlwind's tilt and the route speed's change a frame.
struct WHR_WRK {
  float jspd;
  s32 sspd;
  float rad;
  s32 pad;
};
static_assert(sizeof(WHR_WRK) == 16);
constexpr int WHR_ROWS = 7;
extern const WHR_WRK WhrWrk[WHR_ROWS];
// The row of a whirlwind type; types outside the table read its nearest row.
int UgWhrRow(int type);

// Whirlwind states (bun0).
enum : s16 { WND_SETUP = 0, WND_IDLE = 1, WND_PULL = 2, WND_THROW = 3, WND_SETTLE = 4 };
constexpr s16 WND_HERO_ACTION = 41;  // the hero's action while the throw lasts
constexpr int WND_MODEL = 64;
constexpr s32 WND_PULL_STEP = 1024;
constexpr int WND_SETTLE_FRAMES = 15;
constexpr float WND_NO_FLOOR = 28672.0f;
constexpr u32 WND_MOT_IDLE = 0x80000110u, WND_MOT_PULL = 0x80000111u, WND_MOT_THROW = 0x80000112u;

// Jump stand states and values.
// A stand or door whose set-up found no free model holder (or, for the
// door, no hit map record) stays in JMP_INERT / DOOR_INERT: it draws and
// does nothing.
enum : s16 { JMP_SETUP = 0, JMP_TAIKI = 1, JMP_NORI = 2, JMP_INERT = 3 };
enum : s16 { DOOR_SETUP = 0, DOOR_ACTIVE = 1, DOOR_INERT = 2 };
constexpr int JMP_HOP_AT = 12;
constexpr float JMP_HOP_SPEED = -6.4999f;
constexpr float JMP_LIFT = 0.0001f;
constexpr s32 JMP_RELEASE_COUNT = 16, JMP_RELEASE_TIMER = 8;
extern HITTBL2 jmphittbl, norihit2;

// Door motions.
constexpr u32 DOOR_MOT_OPENING = 0x121, DOOR_MOT_OPEN = 0x122;
constexpr float DOOR_DROP = 1000.0f;

void G_Wnd00(OBJWORK* objw);
void G_Wnd10(OBJWORK* objw);
void IT_Jumpdai(OBJWORK* objw);
void G_Door00(OBJWORK* objw);
// The updraft's lift of the hero toward height: never downward, at most 8
// a frame upward.
void UgGupWndSub(OBJWORK* hero, float height);
// An object at its carrier's route position with the carrier's vertical
// speed (not called).
void WalkAndMapHit4(OBJWORK* objw);

// The hero's whole-unit route position moved toward whole-unit target by
// k / 4096 of the way (x and z follow); the whirlwind's and the rubber
// ball's pull.
void UgPullPirAlong(OBJWORK* hero, s32 target, s32 k);

// Action 41: the whirlwind's push along the route while it lasts.
void Hero_TumujiJump_UgSub(_objwork* objw, HERO_WORK* herow);
// Every frame after the route speed: the wind-slider zones set mispd.
void pwW_Slider(_objwork* objw, HERO_WORK* herow);
// Every frame before the vertical move: the updraft zone lifts the hero.
void pwWindsBlowUp(_objwork* objw, HERO_WORK* herow);
