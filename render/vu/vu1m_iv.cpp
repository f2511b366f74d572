#include "render/vu/vu1m_iv.h"

#include <cmath>
#include <cstring>

#include "platform/ee/memory.h"
#include "render/vu/mapkernel.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1kernel.h"

alignas(16) u_long128 ts_vu1m_iv[vu::micro_image_bytes(TS_VU1M_IV_SIZE) / 16];
alignas(16) u_long128 p_vu1m_iv[vu::micro_image_bytes(P_VU1M_IV_SIZE) / 16];

namespace {

constexpr const char* kTsName = "ts_vu1m_iv";
constexpr const char* kDevName = "p_vu1m_iv";

// Registers the set-up loads: the matrix columns, then fog, scroll and the
// constants of 940 to 942.
enum { R_WSM = 1, R_FOG = 5, R_SCROLL = 6, R_FIXED = 7, R_CLIP = 8, R_GIFTAG = 9 };

using vu1map::bits;

float word_float(const float* r, int i) { return r[i]; }

u32 word_int(const float* r, int i) {
  u32 v;
  std::memcpy(&v, &r[i], 4);
  return v;
}

void setup(vu::Vu& vu) {
  vu1k::latch(vu, R_WSM, VU1M_WSM, 4);
  vu1map::latch_fog(vu, R_FOG);
  vu1k::latch(vu, R_SCROLL, VU1M_SCROLL);
  vu1k::latch(vu, R_FIXED, VU1M_FIXEDNUM);
  vu1k::latch(vu, R_CLIP, VU1M_CLIPNUM);
  vu1k::latch(vu, R_GIFTAG, VU1M_GIFTAG);
}

struct Projected {
  bool ok;
  u32 st[4];
  u32 xyzf[4];
};

// One vertex through the matrix: its ST with Q and its XYZF2 (without ADC).
// A vertex that is not drawn keeps its ST and Q too: the GIF hands the last
// Q on with the next quad's RGBAQ.
Projected project(const vu::Vu& vu, const VPMBLKVTX& v) {
  Projected p{};
  // Affine texture coordinates: Q stays 940's 1.0 (see vpmblock.h).
  p.st[0] = bits(v.s + vu.vf[R_SCROLL][0]);
  p.st[1] = bits(v.t + vu.vf[R_SCROLL][1]);
  p.st[2] = bits(word_float(vu.vf[R_FIXED], 2));
  const float* m0 = vu.vf[R_WSM];
  const float* m1 = vu.vf[R_WSM + 1];
  const float* m2 = vu.vf[R_WSM + 2];
  const float* m3 = vu.vf[R_WSM + 3];
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return p;
  float q[4];
  for (int i = 0; i < 4; ++i) q[i] = m0[i] * v.x + m1[i] * v.y + m2[i] * v.z + m3[i];
  const float w = q[3];
  if (!(w > 0.0f) || !std::isfinite(w)) return p;
  const float inv = 1.0f / w;
  const float sx = q[0] * inv, sy = q[1] * inv, sz = q[2] * inv;
  const float centre = word_float(vu.vf[R_CLIP], 0), half = word_float(vu.vf[R_CLIP], 3);
  if (!(std::fabs(sx - centre) < half) || !(std::fabs(sy - centre) < half)) return p;
  p.ok = true;
  const float z = sz < 0.0f ? 0.0f : sz > 16777215.0f ? 16777215.0f : sz;
  float f = vu.vf[R_FOG][0] + vu.vf[R_FOG][1] * inv;
  f = !(f > 0.0f) ? 0.0f : f > 255.0f ? 255.0f : f;
  p.xyzf[0] = static_cast<u32>(static_cast<int>(sx * 16.0f));
  p.xyzf[1] = static_cast<u32>(static_cast<int>(sy * 16.0f));
  p.xyzf[2] = static_cast<u32>(z) << 4;
  p.xyzf[3] = static_cast<u32>(f) << 4;
  return p;
}

// One pass at TOP, turned in place into its GIF packet and kicked.
void draw_pass(vu::Vu& vu) {
  const u32 n = vu1map::in_place_quads(vu);
  if (n == 0) return;
  u64 tag[2];
  std::memcpy(tag, vu.vf[R_GIFTAG], 16);
  vu1map::draw_in_place(
      vu, n, tag[0], tag[1], word_int(vu.vf[R_FIXED], 1), [&vu](const VPMBLKVTX& v) { return project(vu, v); },
      [](const Projected& a, const Projected& b, const Projected& c) { return a.ok && b.ok && c.ok; });
}

void vu1m_iv(vu::Vu& vu, uint32_t entry) {
  switch (entry) {
    case VU1M_ENTRY_SETUP:
      setup(vu);
      return vu1k::stop_at(vu, entry, VU1M_ENTRY_PASS);
    case VU1M_ENTRY_PASS:
      return draw_pass(vu);
    default:
      vu1k::no_entry(vu, entry);
  }
}

}  // namespace

void vu1m_iv_plain_pass(vu::Vu& vu) {
  setup(vu);
  draw_pass(vu);
}

namespace {

// The kernels registered and their stored images written once at start-up.
[[maybe_unused]] const bool images_written = vu1k::install({
    {ts_vu1m_iv, kTsName, TS_VU1M_IV_SIZE, vu1m_iv},
    {p_vu1m_iv, kDevName, P_VU1M_IV_SIZE, vu1m_iv},
});

}  // namespace
