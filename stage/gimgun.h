// The cannon (family 3, type 0x2003): swallows the hero, aims along the
// launch, fires the hero on a ballistic flight to a landing point and waits
// before it can be used again. Its record is shared with the tools'
// placement writer.
#pragma once

#include <cstddef>

#include "stage/ugdata.h"
#include "world/objwork.h"

struct GIMM_GUN00 {
  ZAKO_BORN zgene;
  float posi[4];  // landing point when rootno is -1
  s16 type;       // not read
  s16 rootno;     // landing route, -1 none
  s32 root;       // landing position on it, whole units
  float spd;      // extra vertical speed at launch, cancelled over the flight
  s16 time;       // flight frames
  s16 pad2;       // the camera is released 38 + pad2 x 8 frames before landing
  s64 lno0;       // light set of the model (low word)
  s64 lno1;
};
static_assert(sizeof(GIMM_GUN00) == 64);
static_assert(offsetof(GIMM_GUN00, posi) == 16);
static_assert(offsetof(GIMM_GUN00, type) == 32);
static_assert(offsetof(GIMM_GUN00, rootno) == 34);
static_assert(offsetof(GIMM_GUN00, root) == 36);
static_assert(offsetof(GIMM_GUN00, spd) == 40);
static_assert(offsetof(GIMM_GUN00, time) == 44);
static_assert(offsetof(GIMM_GUN00, pad2) == 46);
static_assert(offsetof(GIMM_GUN00, lno0) == 48);
static_assert(offsetof(GIMM_GUN00, lno1) == 56);

// States (bun0).
enum : s16 {
  GUN_SETUP = 0,
  GUN_STANDBY = 1,
  GUN_INSIDE = 2,
  GUN_WAIT = 3,
  GUN_LAUNCH = 4,
  GUN_CAMWAIT = 5,
  GUN_REACTION = 6,
  GUN_PIRSPIN = 7,
  GUN_PIRSPIN0 = 8,
};

constexpr int GUN_LARGE = 66;  // the large cannon's model, with its own timings and sounds
constexpr int GUN_INSIDE_LONG = 60;
constexpr int GUN_INSIDE_SHORT = 15;
constexpr int GUN_WAIT_FRAMES = 11;
constexpr int GUN_GLIDE_FRAMES = 25;
constexpr int GUN_ROUTE_EXTRA = 10;       // a landing route lengthens the flight
constexpr float GUN_ROUTE_LIFT = 100.0f;  // the flight ends this far above the route point
constexpr float GUN_POINT_LIFT = 50.0f;   // ... above the fixed point, in hero mode 3
constexpr u32 GUN_MOT_IDLE = 0x80000100u;
constexpr u32 GUN_MOT_FIRE = 0x80000101u;

void G_Gun00(OBJWORK* objw);
// The launch velocity over cnt frames from start to end with the extra
// vertical speed upspd: spd gets the straight line plus upspd on y; the
// answer is the vertical acceleration that cancels upspd over the flight.
float UggetSpd(int cnt, float* start, float* end, float* spd, float upspd);
// The launch velocity and target of the cannon objw for the hero now
// inside it (into spd, freg0 to freg2 and muki).
void Gun_Prespd(OBJWORK* objw);
// Points the cannon along its launch (state 2) and asks the fire motion.
void UgGgunSetRot(OBJWORK* objw);
// Resets the camera triggers of types 0x3000 to 0x3002 for the cannon.
void UgOBJCamReset(OBJWORK* objw);
// The flight frames of the cannon's record (a landing route adds 10).
int UgGunFlightTime(OBJWORK* objw);
