#include "render/vu/vu1m_mirr.h"

#include <cmath>
#include <cstring>

#include "platform/ee/memory.h"
#include "render/vu/mapkernel.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1kernel.h"

alignas(16) u_long128 ts_vu1m_mirr[vu::micro_image_bytes(TS_VU1M_MIRR_SIZE) / 16];

namespace {

constexpr const char* kName = "ts_vu1m_mirr";
// The map template's layout: NLOOP n, EOP, PACKED, NREG 10; PRIM, RGBAQ,
// then ST and XYZF2 four times.
constexpr u64 kTagLo = 0xA000000000008000ull;
constexpr u64 kTagHi = 0x0000004242424210ull;

// Registers the set-up latches.
enum { R_WSM = 1, R_FOG = 5, R_FIXED = 7, R_CLIP = 8, R_SMAX = 10, R_SMIN = 11 };

u32 word_int(const float* r, int i) {
  u32 v;
  std::memcpy(&v, &r[i], 4);
  return v;
}

void setup(vu::Vu& vu) {
  vu1k::latch(vu, R_WSM, VU1M_WSM, 4);
  vu1map::latch_fog(vu, R_FOG);
  vu1k::latch(vu, R_FIXED, VU1M_FIXEDNUM);
  vu1k::latch(vu, R_CLIP, VU1M_CLIPNUM);
  vu1k::latch(vu, R_SMAX, VU1MIR_SMAX);
  vu1k::latch(vu, R_SMIN, VU1MIR_SMIN);
}

// Where a vertex lies against the rectangle: bits 1 left, 2 right, 4 above,
// 8 below.
enum { OUT_L = 1, OUT_R = 2, OUT_T = 4, OUT_B = 8 };

struct Projected {
  bool ok;   // drawable: in front, in the guard band and the depth range
  int side;  // OUT_* bits
  u32 st[4];
  u32 xyzf[4];
};

Projected project(const vu::Vu& vu, const VPMBLKVTX& v) {
  Projected p{};
  std::memcpy(&p.st[0], &v.s, 4);
  std::memcpy(&p.st[1], &v.t, 4);
  std::memcpy(&p.st[2], &vu.vf[R_FIXED][2], 4);
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return p;
  const float* m0 = vu.vf[R_WSM];
  const float* m1 = vu.vf[R_WSM + 1];
  const float* m2 = vu.vf[R_WSM + 2];
  const float* m3 = vu.vf[R_WSM + 3];
  float q[4];
  for (int i = 0; i < 4; ++i) q[i] = m0[i] * v.x + m1[i] * v.y + m2[i] * v.z + m3[i];
  const float w = q[3];
  if (!(w > 0.0f) || !std::isfinite(w)) return p;
  const float inv = 1.0f / w;
  const float sx = q[0] * inv, sy = q[1] * inv, sz = q[2] * inv;
  const float centre = vu.vf[R_CLIP][0], half = vu.vf[R_CLIP][3];
  if (!(std::fabs(sx - centre) < half) || !(std::fabs(sy - centre) < half)) return p;
  const float* smax = vu.vf[R_SMAX];
  const float* smin = vu.vf[R_SMIN];
  if (!(sz <= smax[2]) || !(sz >= smin[2])) return p;
  p.ok = true;
  p.side =
      (sx < smin[0] ? OUT_L : 0) | (sx > smax[0] ? OUT_R : 0) | (sy < smin[1] ? OUT_T : 0) | (sy > smax[1] ? OUT_B : 0);
  float f = vu.vf[R_FOG][0] + vu.vf[R_FOG][1] * inv;
  f = !(f > 0.0f) ? 0.0f : f > 255.0f ? 255.0f : f;
  const float z = sz > 16777215.0f ? 16777215.0f : sz;
  p.xyzf[0] = static_cast<u32>(static_cast<int>(sx * 16.0f));
  p.xyzf[1] = static_cast<u32>(static_cast<int>(sy * 16.0f));
  p.xyzf[2] = static_cast<u32>(z) << 4;
  p.xyzf[3] = static_cast<u32>(f) << 4;
  return p;
}

bool drawn(const Projected& a, const Projected& b, const Projected& c) {
  return a.ok && b.ok && c.ok && (a.side & b.side & c.side) == 0;
}

void draw_pass(vu::Vu& vu) {
  const u32 n = vu1map::in_place_quads(vu);
  if (n == 0) return;
  const u32 limit = word_int(vu.vf[R_SMIN], 3);
  if (vu.top + VPMBLK_HEAD_QWC + VPMBLK_QUAD_QWC * n > limit) return;
  vu1map::draw_in_place(
      vu, n, kTagLo, kTagHi, word_int(vu.vf[R_FIXED], 1), [&vu](const VPMBLKVTX& v) { return project(vu, v); }, drawn);
}

void vu1m_mirr(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1MIR_ENTRY:
      setup(vu);
      return vu1k::stop_at(vu, entry, VU1M_ENTRY_PASS);
    case VU1M_ENTRY_PASS:
      return draw_pass(vu);
    default:
      vu1k::no_entry(vu, entry);
  }
}

[[maybe_unused]] const bool image_written = vu1k::install({{ts_vu1m_mirr, kName, TS_VU1M_MIRR_SIZE, vu1m_mirr}});

}  // namespace
