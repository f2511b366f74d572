// GS environments: the display and double buffer, drawing context 2 on the
// frame or on the effect buffer, the full-height flicker-filter mode and two
// debug primitives.
#pragma once

#include "platform/graph/libgraph.h"
#include "platform/vu/libvu0.h"

// The full-height mode: its display, the 640 x 448 picture's drawing
// environment and the 640 x 224 view's, each behind its A+D tag.
struct rvSCREEN {
  sceGsDispEnv disp;
  u_long pad;
  sceGifTag giftag_draw;
  sceGsDrawEnv1 draw;
  sceGifTag giftag_view;
  sceGsDrawEnv1 view;
} __attribute__((aligned(16)));
static_assert(sizeof(rvSCREEN) == 336);

// The flicker filter's settings behind one A+D tag: the picture as a
// texture, the test and the alpha blend.
struct rvFFDRAW {
  sceGifTag giftag;
  sceGsTexEnv tex;
  sceGsTest test;
  u_long testaddr;
  sceGsAlphaEnv alpha;
} __attribute__((aligned(16)));
static_assert(sizeof(rvFFDRAW) == 128);

extern rvSCREEN rvScr;
extern rvFFDRAW rvff;

void rvGsInitEnv();
void rvGsInitFrm();
// FBA_1 = value (1: every pixel drawn in context 1 gets its alpha MSB set).
void rvGsSetFBA1(int value);
void rvGsSetEffectFZ2();
void rvGsSetNormalFZ2_0();
void rvGsSetNormalFZ2_1();
void rvGsSetNormalFZ2();
void rvGsSetDrawEnv();
void rvGsInitFF();
void rvGsDrawFF(int field);
// Debug triangle: the three points are moved by rot and pos into the world,
// projected and drawn; the caller's points get their projections and rgba's
// alpha becomes 0xA0.
void _rvDrawTTriangle(float* p0, float* p1, float* p2, float* pos, float* rot, int* rgba);
// Debug line between two world points, colours red | green << 8 | blue << 16
// | alpha << 24; the points' w become 1.
void _rvDraw3DLine(float* p0, float* p1, int c0, int c1);
