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
using vu1map::word_int;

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
  p.st[2] = bits(vu.vf[R_FIXED][2]);
  const vu1map::Screen s = vu1map::project(reinterpret_cast<const float(*)[4]>(vu.vf[R_WSM]), v.x, v.y, v.z,
                                           vu.vf[R_CLIP][0], vu.vf[R_CLIP][3]);
  if (!s.ok) return p;
  p.ok = true;
  vu1map::xyzf(p.xyzf, s, s.z, vu1map::fog_byte(vu.vf[R_FOG], s.w));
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
