/*
 * Draws map quads for the mirror view, turning each pass in place into its GIF packet. Set-up
 * latches the matrix, fog, constants and the two limit vectors, then stops at the pass entry, so
 * it must run before the first pass. There project sorts each vertex against depth and rectangle,
 * drawn decides a triangle from three such results, and draw_in_place applies both.
 */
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

using vu1map::word_int;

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
  // ST and Q are filled before the early returns, so a vertex that is not drawn still carries
  // them.
  std::memcpy(&p.st[0], &v.s, 4);
  std::memcpy(&p.st[1], &v.t, 4);
  std::memcpy(&p.st[2], &vu.vf[R_FIXED][2], 4);
  const vu1map::Screen s = vu1map::project(reinterpret_cast<const float(*)[4]>(vu.vf[R_WSM]), v.x, v.y, v.z,
                                           vu.vf[R_CLIP][0], vu.vf[R_CLIP][3]);
  if (!s.ok) return p;
  const float* smax = vu.vf[R_SMAX];
  const float* smin = vu.vf[R_SMIN];
  // Written as negated comparisons so that a NaN depth is rejected too.
  if (!(s.z <= smax[2]) || !(s.z >= smin[2])) return p;
  p.ok = true;
  p.side = (s.x < smin[0] ? OUT_L : 0) | (s.x > smax[0] ? OUT_R : 0) | (s.y < smin[1] ? OUT_T : 0) |
           (s.y > smax[1] ? OUT_B : 0);
  vu1map::xyzf(p.xyzf, s, s.z, vu1map::fog_byte(vu.vf[R_FOG], s.w));
  return p;
}

bool drawn(const Projected& a, const Projected& b, const Projected& c) {
  // A bit left after the AND means all three lie beyond the same edge: sides 1, 5 and 1 leave 1
  // and drop the triangle, while 1, 2 and 4 leave 0 and keep it, even if it misses the rectangle.
  return a.ok && b.ok && c.ok && (a.side & b.side & c.side) == 0;
}

void draw_pass(vu::Vu& vu) {
  const u32 n = vu1map::in_place_quads(vu);
  if (n == 0) return;
  const u32 limit = word_int(vu.vf[R_SMIN], 3);
  // The sum is the first quadword past the pass, so reaching the limit exactly still fits. A
  // longer pass is dropped whole.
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
