#include "world/tmddraw.h"

#include "platform/dma/libdma.h"
#include "platform/ee/arith.h"
#include "platform/graph/libgraph.h"
#include "render/gspacket.h"
#include "system/gamework.h"
#include "world/k_math.h"

namespace {

// The packet is built in two alternating halves of the scratchpad.
constexpr int kHalfU64 = 1024;  // 8 KB
constexpr int kLinesPerHalf = 160;

// World point to screen with the view matrix, divided by w (kept in [3]);
// false when off the drawing area.
bool project(const float* p, float* out) {
  const FMATRIX& m = GameGbl.wsm;
  float v[4];
  for (int i = 0; i < 4; ++i) v[i] = m[0][i] * p[0] + m[1][i] * p[1] + m[2][i] * p[2] + m[3][i];
  out[0] = ee_fdiv(v[0], v[3]);
  out[1] = ee_fdiv(v[1], v[3]);
  out[2] = ee_fdiv(v[2], v[3]);
  out[3] = v[3];
  return VertClip(out) == 0;
}

// A projected point: pixels to 12.4, truncated.
u64 vertex(const float* s) { return gspk::xyz_trunc(s[0], s[1], static_cast<u32>(s[2])); }

}  // namespace

float GetVectorLenXZ(float* vf) { return _sqrt(vf[0] * vf[0] + vf[2] * vf[2]); }

float GetDistanceXZ(float* pos1, float* pos2) {
  const float dx = pos2[0] - pos1[0], dz = pos2[2] - pos1[2];
  return _sqrt(dx * dx + dz * dz);
}

float GetDistanceXYZ(float* pos1, float* pos2) {
  const float dx = pos2[0] - pos1[0], dy = pos2[1] - pos1[1], dz = pos2[2] - pos1[2];
  return _sqrt(dx * dx + dy * dy + dz * dz);
}

// Two points on one vertical give a zero vector and a distance of 1.
float GetTaniVector(float* pos1, float* pos2, float* vec) {
  float d = GetDistanceXZ(pos1, pos2);
  if (d == 0.0f) d = 1.0f;
  vec[0] = (pos2[0] - pos1[0]) / d;
  vec[1] = 0.0f;
  vec[2] = (pos2[2] - pos1[2]) / d;
  return d;
}

float GetTaniVector2(float* pos1, float* pos2, float* vec) {
  float d = GetDistanceXYZ(pos1, pos2);
  if (d == 0.0f) d = 1.0f;
  vec[0] = (pos2[0] - pos1[0]) / d;
  vec[1] = (pos2[1] - pos1[1]) / d;
  vec[2] = (pos2[2] - pos1[2]) / d;
  return d;
}

void SetTaniVector(float* vfo, float* vfi) {
  vfo[0] = vfi[0];
  vfo[2] = vfi[2];
}

int noploop() { return 0; }

int VertClip(float* vf0) {
  if (vf0[0] < 1678.0f || vf0[0] > 2418.0f) return 1;
  if (vf0[1] < 1911.0f || vf0[1] > 2185.0f) return 1;
  return vf0[3] < 32.0f ? 1 : 0;
}

void DrawRouteLines(ROUTE* const* table, u8 r, u8 g, u8 b, u8 a) {
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  u64* const spr = gspk::scratchpad();
  sceGsRgbaq colour{};
  colour.R = r;
  colour.G = g;
  colour.B = b;
  colour.A = a;
  colour.Q = 1.0f;
  int half = 0, n = 0;
  u64* q = spr + 4;  // after the DMA and GIF tags
  auto flush = [&] {
    if (n == 0) return;
    u64* pkt = spr + half * kHalfU64;
    if ((3 * n) & 1) *q++ = 0;  // the register list ends on a whole quadword
    u64* p = gspk::dma_tag(pkt, gspk::DMA_END, 1 + (3 * n + 1) / 2);
    sceGsPrim prim{};
    prim.PRIM = 1;  // lines
    gspk::gif_reglist(p, n, true, gspk::reg(prim), gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_XYZ2));
    sceDmaSend(gif, gspk::scratchpad_dma(pkt));
    sceGsSyncPath(0, 0);
    half ^= 1;
    q = spr + half * kHalfU64 + 4;
    n = 0;
  };
  for (int rt = 0; rt < ROUTE_TABLE_SIZE && table[rt]; ++rt) {
    for (const ROUTE* s = table[rt]; s->co < ROUTE_LOOP; ++s) {
      float p0[4], p1[4], s0[4], s1[4];
      RouteSegmentPoint(s, 0, p0);
      RouteSegmentPoint(s, s->co, p1);
      if (!project(p0, s0) || !project(p1, s1)) continue;
      *q++ = gspk::reg(colour);
      *q++ = vertex(s0);
      *q++ = vertex(s1);
      if (++n == kLinesPerHalf) flush();
    }
  }
  flush();
}

void DrawDebugRoute() { DrawRouteLines(pRoute, 255, 0, 255, 0x80); }
