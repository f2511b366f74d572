// The flying enemies (family 3): Z_Fly00 (type 0x801) flies to and fro
// between its placement and a world point, straight or on a horizontal
// circle; Z_Fly01 (type 0x802) along its route, to and fro or on a vertical
// circle in the route's plane, and species 41 bumps the hero away. Both may
// hover at the ends of the path and pick rise, fall and level motions.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"

// The end of the path of a world flyer, its quarter cycle in frames, its
// hover unit, straight (0) or circle, and its lights.
struct ZAKO_FLY00 {
  ZAKO_BORN zgene;
  float posi[4];  // end point; w <= 0 turns gravity upward
  s32 time;
  s32 wait;  // 0 never hovers
  s32 type;
  s16 ofsmove;  // not read
  s16 pad;      // species 19: a frame count (below 2: 120)
  s64 lno0, lno1;
};
static_assert(sizeof(ZAKO_FLY00) == 64);
static_assert(offsetof(ZAKO_FLY00, time) == 32);
static_assert(offsetof(ZAKO_FLY00, lno0) == 48);

// The route flyer: the end point's route, height and route position.
struct ZAKO_FLY01 {
  ZAKO_BORN zgene;
  s32 rno;    // -1 none; bit 0x2000 a gimmick's route
  s32 ofs;    // height of the end point
  s32 mcn;    // route position of the end point, whole units
  s32 dummy;  // <= 0 turns gravity upward
  s32 time;
  s32 wait;
  s32 type;     // 0 to and fro, else vertical circle (1 starts on it)
  s16 ofsmove;  // 0: amplitudes from the end point; else mcn and ofs are the amplitudes
  s16 pad;
  s64 lno0, lno1;  // not read
};
static_assert(sizeof(ZAKO_FLY01) == 64);
static_assert(offsetof(ZAKO_FLY01, rno) == 16);
static_assert(offsetof(ZAKO_FLY01, ofsmove) == 44);

// The flyers' states (bun0).
enum : s16 { ZF_START = 0, ZF_STOP = 1, ZF_HOVER = 2, ZF_PATH = 3, ZF_CIRCLE = 4, ZF_HELD = 63, ZF_RESTART = 100 };

void Z_Fly00(OBJWORK* objw);
void Z_Fly01(OBJWORK* objw);
// Facing: toward the flight or the hero (look bit 0); upside down for a
// negative gspd.
void UgZRotSet(OBJWORK* objw);
// Of b and b -/+ 2 pi the one nearer to a.
float complementRad(float a, float b);
// UgAngWrap for a finite angle; 0 for a non-finite one.
float UgAngWrapF(float a);
// The hit job of a kind whose work is no ZAKO_COMMON: the job writes the
// species' cylinder into the ZAKO_COMMON field, which these works use for
// their own values; they are kept.
int UgZHitJobKeep(OBJWORK* objw, void* work, ZAKO_BORN* zakom);

// The set-up step of a kind (bun0 0 or 100): start runs when the kind has
// its row (has_row()), else the object is held in state 63. False on the
// other steps.
template <class W, class R>
bool ug_set_up(OBJWORK* objw, W* w, R has_row, void (*start)(OBJWORK*, W*)) {
  if (objw->bun0 != 0 && objw->bun0 != 100) return false;
  if (has_row())
    start(objw, w);
  else
    objw->bun0 = 63;
  return true;
}
