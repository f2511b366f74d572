// The work meter: checkpoints of timer 0 through a frame, drawn as bars
// along a scale near the bottom of the screen, one pixel per horizontal
// blank.
#pragma once

#include "platform/ee/eetypes.h"

// One checkpoint.
struct rvMETER {
  s32 cnt;         // horizontal blanks since the previous checkpoint or the restart
  s32 p0, p1, p2;  // not written
  s32 r, g, b;     // the caller's colour (the bars use wm_col)
  s32 a;           // not written
};
static_assert(sizeof(rvMETER) == 32);

constexpr int RV_METER_MAX = 10;
extern rvMETER rvMeterWork[RV_METER_MAX];
// The bars' colours by checkpoint number: R, G, B, A.
extern const s32 wm_col[8][4];

// Restarts timer 0 and the frame's checkpoints.
void rvResetMeter();
// Records a checkpoint of the caller's colour; null when the frame has ten.
rvMETER* rvMeter(int r, int g, int b);
rvMETER* rvSetMeter();
// Draws the frame's checkpoints (nothing without one); call it after the
// last checkpoint, before the frame's GS work is finished.
void rvDrawWorkMeter();

// A scratchpad packet of one primitive whose vertices are an RGBAQ and an
// XYZ2 each: begin with the primitive and the vertex count, add every
// vertex, send (the end tag counts what was added; the send waits).
u64* rvVtxBegin(u64 prim, int vertices);
u64* rvVtxAdd(u64* q, const s32 rgba[4], int x, int y, u32 z);
void rvVtxSend(u64* end);
