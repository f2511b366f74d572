/*
 * Runs three variants of the map program over the block data at TOP, all inside one frame,
 * kernel(). Its set-up entry saves and clears the registers and loads the matrix, fog and
 * constants; its pass entry then relies on those registers staying as they are. wire_pass builds a
 * new packet of line strips, while ioff_pass and fogc_pass both go through textured_pass, which
 * works on the block in place and takes the fog function and the choice of a constant colour as
 * arguments.
 */
#include "render/vu/vu1m_view.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "render/vu/mapkernel.h"
#include "render/vu/vpmblock.h"
#include "render/vu/vu1kernel.h"

alignas(16) u_long128 ts_vu1m_wire[vu::micro_image_bytes(TS_VU1M_WIRE_SIZE) / 16];
alignas(16) u_long128 ts_vu1m_ioff[vu::micro_image_bytes(TS_VU1M_IOFF_SIZE) / 16];
alignas(16) u_long128 ts_vu1m_fogc[vu::micro_image_bytes(TS_VU1M_FOGC_SIZE) / 16];

namespace {

// Registers the set-up loads.
enum { R_WSM = 1, R_FOG = 5, R_SCROLL = 6, R_FIXED = 7, R_CLIP = 8, R_MODE = 9 };

using vu1map::bits;
using vu1map::word_int;

void setup(vu::Vu& vu, bool mode_word) {
  // Has to come before the registers are cleared below. The 32 float registers fill 988 to 1019
  // and the 16 integer ones, widened to a word each, the last four quadwords up to 1023.
  for (int i = 0; i < 32; ++i) std::memcpy(vu.qword(VU1MV_SAVE + i), vu.vf[i], 16);
  u32 vi[16];
  for (int i = 0; i < 16; ++i) vi[i] = vu.vi[i];
  std::memcpy(vu.qword(VU1MV_SAVE_VI), vi, sizeof vi);
  vu.vi_at(VU1MV_COUNTER)[0] += 1;
  std::memset(vu.vf, 0, sizeof vu.vf);
  std::memset(vu.vi, 0, sizeof vu.vi);
  vu.vf[0][3] = 1.0f;  // vf0 is (0, 0, 0, 1)
  vu1k::latch(vu, R_WSM, VU1M_WSM, 4);
  vu1map::latch_fog(vu, R_FOG);
  vu1k::latch(vu, R_SCROLL, VU1M_SCROLL);
  vu1k::latch(vu, R_FIXED, VU1M_FIXEDNUM);
  vu1k::latch(vu, R_CLIP, VU1M_CLIPNUM);
  // This quadword is a GIF tag to wire and a point to fogc; for ioff the register stays cleared.
  if (mode_word) vu1k::latch(vu, R_MODE, VU1MV_TAG);
}

vu1map::Screen screen_of(const vu::Vu& vu, const VPMBLKVTX& v) {
  return vu1map::project(reinterpret_cast<const float(*)[4]>(vu.vf[R_WSM]), v.x, v.y, v.z, vu.vf[R_CLIP][0],
                         vu.vf[R_CLIP][3]);
}

// The constant colour: 918's red, green, blue, 922's alpha.
void constant_colour(const vu::Vu& vu, u32 rgba[4]) {
  const float* c = vu.vf_at(VU1M_VCOL);
  for (int i = 0; i < 3; ++i) {
    const float v = c[i];
    // The negated test also turns NaN into 0. 300 becomes 255 and 12.7 becomes 12.
    rgba[i] = !(v > 0.0f) ? 0u : v > 255.0f ? 255u : static_cast<u32>(v);
  }
  rgba[3] = static_cast<u32>(vu.vi_at(VU1M_SCROLL)[3]) & 0xff;
}

// ---- "wire"

// Every quad's strip as a line strip of its own; a vertex that is not drawn
// and the one after it carry ADC, so no line leads to it or away from it.
void wire_pass(vu::Vu& vu) {
  const vu1map::Pass p = vu1map::read_pass(vu);
  if (p.head.nquad == 0) return;
  u64 mode[2];
  std::memcpy(mode, vu.vf[R_MODE], 16);
  u32 colour[4];
  constant_colour(vu, colour);
  std::vector<u32> out;
  for (u32 i = 0; i < p.head.nquad; ++i) {
    const bool last = i + 1 == p.head.nquad;
    // NLOOP 4 replaces the low 16 bits, with EOP on the last quad alone, so the GIF reads on from
    // strip to strip until the packet ends.
    const u64 lo = (mode[0] & ~u64{0xffff}) | 4 | (last ? u64{0x8000} : 0);
    vu1map::push_u64(out, lo, mode[1]);
    bool prev_ok = false;
    for (int k = 0; k < 4; ++k) {
      const vu1map::Screen s = screen_of(vu, p.quads[i].v[k]);
      u32 xyzf[4];
      vu1map::xyzf(xyzf, s, s.z, 0);
      // The first vertex has no line to draw, so prev_ok starts false. If vertex 1 is not ok,
      // vertices 0, 1 and 2 carry ADC and the line from 2 to 3 is the one left.
      if (!s.ok || !prev_ok) xyzf[3] |= vu1map::kAdc;
      prev_ok = s.ok;
      vu1map::push_qw(out, colour);
      vu1map::push_qw(out, xyzf);
    }
  }
  vu1map::kick(vu, out);
}

// ---- "i off" and "fogc": the map program's in-place form

struct Projected {
  bool ok;
  u32 st[4];
  u32 xyzf[4];
};

// A vertex's ST (Q 940's 1.0) and XYZF2 with the fog byte fog(screen, vertex).
template <class Fog>
Projected project(const vu::Vu& vu, const VPMBLKVTX& v, Fog fog) {
  Projected p{};
  p.st[0] = bits(v.s + vu.vf[R_SCROLL][0]);
  p.st[1] = bits(v.t + vu.vf[R_SCROLL][1]);
  p.st[2] = bits(vu.vf[R_FIXED][2]);
  const vu1map::Screen s = screen_of(vu, v);
  // fog() is not called for a vertex without a usable projection, whose w it might divide by; p
  // keeps ok false and a zero xyzf.
  if (!s.ok) return p;
  p.ok = true;
  vu1map::xyzf(p.xyzf, s, s.z, fog(s, v));
  return p;
}

template <class Fog>
void textured_pass(vu::Vu& vu, bool constant, Fog fog) {
  const u32 n = vu1map::in_place_quads(vu);
  if (n == 0) return;
  if (constant) {
    u32 colour[4];
    constant_colour(vu, colour);
    // Overwrites the second quadword of each quad in the block itself, so it must come before
    // draw_in_place runs over the same block.
    for (u32 i = 0; i < n; ++i) std::memcpy(vu.qword(vu.top + VPMBLK_HEAD_QWC + VPMBLK_QUAD_QWC * i + 1), colour, 16);
  }
  vu1map::draw_in_place(
      vu, n, TS_MAP_GIFTAG_LO, TS_MAP_GIFTAG_HI, word_int(vu.vf[R_FIXED], 1),
      [&vu, &fog](const VPMBLKVTX& v) { return project(vu, v, fog); },
      [](const Projected& a, const Projected& b, const Projected& c) { return a.ok && b.ok && c.ok; });
}

// The fog byte a + b / d of the world distance d to the point, clamped to
// 0..255.
u32 point_fog(const vu::Vu& vu, const VPMBLKVTX& v) {
  const float* c = vu.vf[R_MODE];
  const float dx = v.x - c[0], dy = v.y - c[1], dz = v.z - c[2];
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A vertex lying exactly on the point would mean a division by 0, so it counts as distance 1.
  return vu1map::fog_byte(vu.vf[R_FOG], d > 0.0f ? d : 1.0f);
}

template <void (*Pass)(vu::Vu&)>
void kernel(vu::Vu& vu, uint32_t entry, bool mode_word) {
  switch (entry) {
    case VU1M_ENTRY_SETUP:
      setup(vu, mode_word);
      return vu1k::stop_at(vu, entry, VU1M_ENTRY_PASS);
    case VU1M_ENTRY_PASS:
      return Pass(vu);
    default:
      vu1k::no_entry(vu, entry);
  }
}

void ioff_pass(vu::Vu& vu) {
  // The fog follows the projected w here, not a distance in the world.
  textured_pass(vu, true,
                [&vu](const vu1map::Screen& s, const VPMBLKVTX&) { return vu1map::fog_byte(vu.vf[R_FOG], s.w); });
}
void fogc_pass(vu::Vu& vu) {
  textured_pass(vu, false, [&vu](const vu1map::Screen&, const VPMBLKVTX& v) { return point_fog(vu, v); });
}

void wire(vu::Vu& vu, uint32_t entry) { kernel<wire_pass>(vu, entry, true); }
void ioff(vu::Vu& vu, uint32_t entry) { kernel<ioff_pass>(vu, entry, false); }
void fogc(vu::Vu& vu, uint32_t entry) { kernel<fogc_pass>(vu, entry, true); }

[[maybe_unused]] const bool images_written = vu1k::install({
    {ts_vu1m_wire, "ts_vu1m_wire", TS_VU1M_WIRE_SIZE, wire},
    {ts_vu1m_ioff, "ts_vu1m_ioff", TS_VU1M_IOFF_SIZE, ioff},
    {ts_vu1m_fogc, "ts_vu1m_fogc", TS_VU1M_FOGC_SIZE, fogc},
});

}  // namespace
