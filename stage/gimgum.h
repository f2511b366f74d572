// The rubber ball (family 3, type 0x2002): caught with the wind bullet, it
// pulls the hero up to hang under it, flies its pattern (a swing along the
// route, a circle in the route's vertical plane, an eased shuttle between
// two route positions, or none) and lets the hero go with a spring when a
// jump button is pressed. It bounces when caught and when let go and bobs
// all the time. Its record is shared with the tools' placement writer.
#pragma once

#include <cstddef>

#include "stage/ugdata.h"
#include "world/objwork.h"

struct GIMM_GUM00 {
  ZAKO_BORN zgene;
  s32 mcn1;     // end point 1 on the route, whole units; -1 no braking there and no return after a wait
  float ypos1;  // its height
  s32 wait;     // pause at each turning point, frames
  s32 move;     // pattern: bits 1-2 the one shown at set-up, bits 0-2 the first state
  s32 tofs;     // start of the swing counter
  s32 stop;     // frames before it starts by itself (0: it waits for the hero)
  s32 time;     // quarter period of the swing and the circle, frames
  s32 type;     // not read
  s32 mcn0;     // end point 0; -1 also keeps it in stand-by
  float ypos0;
  s32 wspd;  // shuttle speed, 20.12 a frame
  s32 dcnt;  // easing frames of the shuttle
};
static_assert(sizeof(GIMM_GUM00) == 64);
static_assert(offsetof(GIMM_GUM00, mcn1) == 16);
static_assert(offsetof(GIMM_GUM00, move) == 28);
static_assert(offsetof(GIMM_GUM00, time) == 40);
static_assert(offsetof(GIMM_GUM00, mcn0) == 48);
static_assert(offsetof(GIMM_GUM00, dcnt) == 60);

// The ball's view of its work block.
struct GUM_WORK {
  ZAKO_WORK_HEAD;
  s32 sdis;        // placement position - mcn1, 20.12
  s32 rofs;        // route offset of the frame
  float frac;      // shuttle fraction
  float fspd;      // its change a frame
  float fbrk;      // the fraction the braking covers
  s32 start;       // start route position, 20.12
  s32 move;        // pattern
  s32 caught;      // set when the hero has been pulled up
  s32 cnt;         // frames in the stand-by and wait states
  float scale[3];  // model scale
  float blend;
};
static_assert(sizeof(GUM_WORK) <= ZAKO_WORK_BLOCK);

// States (bun0).
enum : s16 {
  GUM_SETUP = 0,
  GUM_STANBY = 1,
  GUM_WAIT = 2,
  GUM_FLY = 3,
  GUM_STANBY2 = 4,
  GUM_WAIT2 = 5,
  GUM_CIRCLE = 6,
  GUM_STANBY3 = 7,
  GUM_STOP = 8,
  GUM_MOVE = 9,
  GUM_BREAKE = 10,
  GUM_ACCELE = 11,
};
// Hold phases (bun1) and bounce phases (reg1).
enum : s16 { GUM_PULLING = 0, GUM_HANGING = 1, GUM_LET_GO = 2 };
enum : s32 { GUM_CAUGHT = 0x10, GUM_CAUGHT_RUN = 0x11, GUM_RELEASED = 0x20, GUM_SPRING = 0x21, GUM_DIP = 0x22 };
constexpr s32 GUM_PULL_STEP = 170;
constexpr float GUM_HANG = 64.0f;  // the hero hangs this far below the ball
constexpr int GUM_MODEL = 69;
constexpr s32 GUM_PIR_RELEASE = 0x100, GUM_PIR_SPRING = 0x40, GUM_LET_GO_MARK = 0x1000;
constexpr u32 GUM_MOT_HIT = 0x80000108u, GUM_MOT_FLY = 0x80000109u, GUM_MOT_STD = 0x8000010Au;
extern HITTBL2 gummyhit;

void G_Gum00(OBJWORK* objw);
// The shuttle's fraction, its speed and braking fraction, from the record.
void UgfMoveInit2(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r);
// The ball at fraction pos + dpos between its ends; the new fraction.
float UgFrtMove2(OBJWORK* objw, GUM_WORK* w, const GIMM_GUM00* r, float pos, float dpos);
// -1 for a route carried by a gimmick, 1 with bit 0x8000, else 0 (not called).
int UgPirRouteSign(OBJWORK* objw);
// Not called; keeps nothing.
void approxSin(float a);
