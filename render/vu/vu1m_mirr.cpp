#include "render/vu/vu1m_mirr.h"

#include <cmath>
#include <cstring>

#include "platform/ee/memory.h"
#include "render/vu/vpmblock.h"

alignas(16) u_long128 ts_vu1m_mirr[vu::micro_image_bytes(TS_VU1M_MIRR_SIZE) / 16];

namespace {

constexpr const char* kName = "ts_vu1m_mirr";
// The map template's layout: NLOOP n, EOP, PACKED, NREG 10; PRIM, RGBAQ,
// then ST and XYZF2 four times.
constexpr u64 kTagLo = 0xA000000000008000ull;
constexpr u64 kTagHi = 0x0000004242424210ull;

// Registers the set-up latches.
enum { R_WSM = 1, R_FOG = 5, R_FIXED = 7, R_CLIP = 8, R_SMAX = 10, R_SMIN = 11 };

void load(vu::Vu& vu, int reg, int qaddr) { std::memcpy(vu.vf[reg], vu.qword(qaddr), 16); }

u32 word_int(const float* r, int i) {
  u32 v;
  std::memcpy(&v, &r[i], 4);
  return v;
}

void setup(vu::Vu& vu) {
  for (int c = 0; c < 4; ++c) load(vu, R_WSM + c, VU1M_WSM + c);
  vu.vf[R_FOG][0] = vu.vf_at(VU1M_FOGA)[3];
  vu.vf[R_FOG][1] = vu.vf_at(VU1M_FOGB)[3];
  load(vu, R_FIXED, VU1M_FIXEDNUM);
  load(vu, R_CLIP, VU1M_CLIPNUM);
  load(vu, R_SMAX, VU1MIR_SMAX);
  load(vu, R_SMIN, VU1MIR_SMIN);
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
  const u32 top = vu.top;
  VPMBLKHEAD head;
  std::memcpy(&head, vu.qword(top), 16);
  const u32 n = head.nquad;
  if (n == 0 || n > static_cast<u32>(VPMBLK_MAX_QUADS)) return;
  const u32 limit = word_int(vu.vf[R_SMIN], 3);
  if (top + VPMBLK_HEAD_QWC + VPMBLK_QUAD_QWC * n > limit) return;

  VPMBLKTEX tex;
  std::memcpy(&tex, vu.qword(top + 1), 16);
  if (tex.reg == 0) std::memcpy(vu.qword(top + 1), vu.qword(VU1M_TEX0R), 16);
  std::memcpy(vu.qword(top), vu.qword(VU1M_ADTAG), 16);
  const u64 tag[2] = {kTagLo | n, kTagHi};
  std::memcpy(vu.qword(top + 2), tag, 16);

  const u32 adc = word_int(vu.vf[R_FIXED], 1);
  for (u32 i = 0; i < n; ++i) {
    const u32 qa = top + VPMBLK_HEAD_QWC + VPMBLK_QUAD_QWC * i;
    Projected p[4];
    for (int k = 0; k < 4; ++k) {
      VPMBLKVTX v;
      std::memcpy(&v, vu.qword(qa + 2 + 2 * k), 32);
      p[k] = project(vu, v);
    }
    if (!drawn(p[0], p[1], p[2])) p[2].xyzf[3] |= adc;
    if (!drawn(p[1], p[2], p[3])) p[3].xyzf[3] |= adc;
    for (int k = 0; k < 4; ++k) {
      std::memcpy(vu.qword(qa + 2 + 2 * k), p[k].st, 16);
      std::memcpy(vu.qword(qa + 3 + 2 * k), p[k].xyzf, 16);
    }
  }
  vu.xgkick(top);
}

void vu1m_mirr(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1MIR_ENTRY:
      setup(vu);
      vu.tpc = vu.tpc - entry + VU1M_ENTRY_PASS;
      return;
    case VU1M_ENTRY_PASS:
      draw_pass(vu);
      return;
    default:
      ee::fatal("%s: no entry at +%u", vu.loaded_at(vu.tpc), entry);
  }
}

const vu::KernelRegistrar registrar(kName, vu1m_mirr);

[[maybe_unused]] const bool image_written = [] {
  vu::write_micro_image(ts_vu1m_mirr, kName, TS_VU1M_MIRR_SIZE, 0);
  return true;
}();

}  // namespace
