// The screen fades of the event scenes and the skip wipe.
#pragma once

#include "platform/ee/eetypes.h"

struct TS_FADE {
  u8 r, g, b;
  u8 a;      // current alpha
  u8 ma;     // target or starting alpha
  s32 flag;  // 0x1 active, 0x2 in, 0x4 out, 0x8 additive, 0x10 cross-fade, 0x20 capture
  u16 time;
  u16 count;
};
static_assert(sizeof(TS_FADE) == 16);

struct TS_PSYS;

void ts_pfade_init(TS_FADE* f);
// Clears the running scene's fade (area start).
void ts_pfade_sinit();
void ts_pfade_set(TS_FADE* f, u8 r, u8 g, u8 b, u8 a);
void ts_pfade_in(TS_FADE* f, u8 r, u8 g, u8 b, u8 ma, u16 t);
void ts_pfade_out(TS_FADE* f, u8 r, u8 g, u8 b, u8 ma, u16 t);
void ts_pfade_x(TS_FADE* f, u16 t);
void ts_pfade_work(TS_FADE* f);
void ts_pfade_draw(TS_FADE* f);
// The skip wipe: counts a skipped scene's skipcnt down, and ends the state
// 8 of a skipped scene that has ended.
void ts_pt_skipdraw(TS_PSYS* ps);
