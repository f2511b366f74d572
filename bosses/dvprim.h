// The boss group's immediate primitive drawers: camera-facing textured
// sprites, a textured mesh from a vertex list, screen rectangles, the frame
// copied into the effect texture area and debug marks. Each builds one
// packet in the scratchpad and sends it at once (bosses/dvgif.h).
#pragma once

#include "platform/vu/libvu0.h"
#include "world/objwork.h"

// One vertex of a dvDrawHatData list (after its 32-bit count).
struct dvHatVertex {
  float s, t;
  u32 rgba;  // red in bits 0 to 7, then green, blue, alpha
  float x, y, z, w;
};
static_assert(sizeof(dvHatVertex) == 28);
// The most vertices one mesh packet holds (3 registers a vertex, two to a
// quadword, within the scratchpad).
constexpr int DV_HAT_VERTICES_MAX = 681;

// The effect texture area the frame is copied into, and the two frames.
constexpr int DV_SCR_COPY_TBP = 0x1680;
constexpr int DV_FRAME_TBP[2] = {0, 0x8c0};

void dvDrawEff3DSpriteTex2(FVECTOR pos, int size, int tex, int rr, int gg, int bb, int aa, int u0, int v0, int u1,
                           int v1, float s0, float t0, float s1, float t1);
void dvDrawEff3DSpriteTex(FVECTOR pos, int size, int tex, int rr, int gg, int bb, int aa);
void dvDrawEff3DSpriteTex3(FVECTOR pos, int size, int tex, int rr, int gg, int bb, int aa);
void dvDrawHatData(FVECTOR pos, FVECTOR rot, int tex, int* hatdat, int prim);
void dvDrawSpriteTex2(int sx, int sy, int ww, int hh, u64 tex0, int px, int py);
void dvDrawSpriteTex(int sx, int sy, int ww, int hh, int tex);
void dvDrawSpriteTexTest(int sx, int sy, int ww, int hh, int tex, int flg, int alpha);
void dvDrawTri(OBJWORK* objw);
void dvDrawTriangle(FVECTOR org_pos, FVECTOR pos0, FVECTOR pos1, FVECTOR pos2, FVECTOR rot);
void dvDrawLine(OBJWORK* objw, FVECTOR vf0, FVECTOR vf1, FVECTOR rot);
void dvDrawNowScr2Eff();
