// Full-screen filters.
#pragma once

#include "platform/graph/libgraph.h"
#include "world/objwork.h"

// Object types of family 1 that the filters and the end screen use.
enum { OBJR_FILTER = 16, OBJR_TAIEND = 17 };

// Starts a filter of the type over `time` frames, drawn at priority prty:
// claims a pool slot for its control object (none when the pool is full).
void rvSetFilterObj(int type, int time, int prty);
// The same for a control object of family 1 type stat1 (the filter's own, or
// the end screen's); returns it, or null when the pool is full.
OBJWORK* rvClaimFilterObj(int stat1, int type, int time, int prty);
// The control object's step: the strength into GameGbl.filter_cnt, 0.99 in
// its first frame, then frames left / length; freed when the count runs out.
void rvFilterCtrlObj(OBJWORK* objw);

// The filter drawings; env0 is the drawing environment of the frame being
// drawn, env1 the other half's.
void rvDrawFilterShadeOff(sceGsDrawEnv1* env0, sceGsDrawEnv1* env1, float f);
// A black overlay: the picture keeps (1 - f) of its brightness.
void rvDrawBlackIn(sceGsDrawEnv1* env0, sceGsDrawEnv1* env1, float f);
// The overlay's alpha: (1 - f) x 128, at most 255.
int rvBlackInAlpha(float f);
// Copies the effect buffer onto the frame 1:1.
void rvDrawEffFr();

// a + (b - a) x t clamped to 0..255; the same for each byte of two colours.
int rvCalIntpl8bit(int a, int b, float t);
u32 rvCalIntplCol(u32 c0, u32 c1, float t);

// The soft focus's passes; each appends to the packet at q and returns its
// end. Div halves level `level`'s source into its result area; Acc doubles
// level `level`'s area back onto `frame` at x dst_x, pass 0 with col0, pass 1
// with col1.
u64* make_flt_Div(u64* q, int level, u64 scissor, u64 tex0, u64 frame);
u64* make_flt_Acc(u64* q, int level, u64 scissor, u64 tex0, u64 frame, int dst_x, u32 col0, u32 col1);
