// The register work the VU0 kernels share: a vf register as four floats,
// the instructions they spell out (MULA / MADDA / MADD over a matrix, FTOI4)
// and the perspective divide with the window test of a projected point.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ee/arith.h"
#include "platform/vu/vu.h"

namespace vu0reg {

struct V4 {
  float x, y, z, w;
};

inline V4 reg(const vu::Vu& vu, unsigned r) { return {vu.vf[r][0], vu.vf[r][1], vu.vf[r][2], vu.vf[r][3]}; }

inline void set_reg(vu::Vu& vu, unsigned r, const V4& v) {
  vu.vf[r][0] = v.x;
  vu.vf[r][1] = v.y;
  vu.vf[r][2] = v.z;
  vu.vf[r][3] = v.w;
}

// An integer result: the register holds the words as they are.
inline void set_ireg(vu::Vu& vu, unsigned r, const int32_t (&i)[4]) { std::memcpy(vu.vf[r], i, 16); }

// FTOI4: 12.4 fixed point, truncated toward zero and saturated.
inline int32_t ftoi4(float f) { return ee_ftoi(f * 16.0f); }

// MULA / MADDA / MADD over four matrix columns from register m: m0 x + m1 y
// + m2 z + m3 w, summed in that order.
inline V4 apply4(const vu::Vu& vu, unsigned m, const V4& v) {
  const V4 c0 = reg(vu, m), c1 = reg(vu, m + 1), c2 = reg(vu, m + 2), c3 = reg(vu, m + 3);
  return {c0.x * v.x + c1.x * v.y + c2.x * v.z + c3.x * v.w, c0.y * v.x + c1.y * v.y + c2.y * v.z + c3.y * v.w,
          c0.z * v.x + c1.z * v.y + c2.z * v.z + c3.z * v.w, c0.w * v.x + c1.w * v.y + c2.w * v.z + c3.w * v.w};
}

// The MAC sign flags (x bit 7, y 6, z 5, w 4) of a value that is not above
// zero; NaN counts as not above.
inline unsigned not_above_zero(const V4& v) {
  return (!(v.x > 0.0f) ? 0x80u : 0u) | (!(v.y > 0.0f) ? 0x40u : 0u) | (!(v.z > 0.0f) ? 0x20u : 0u) |
         (!(v.w > 0.0f) ? 0x10u : 0u);
}

// The registers of a window test: vf[clip] the window (x, y, z, w), vi[mac]
// the MAC sign flags that put a point outside, vi[adc] the fourth word of a
// point outside.
struct Window {
  unsigned clip, mac, adc;
};

struct Divided {
  V4 s;         // the point after the divide (w as it was)
  bool inside;  // within the window for the flags vi[mac] selects
};

// The perspective divide of p and the window test, the point written to
// vf[out] as XYZ2 words: x, y, z in 12.4, the fourth word 0 inside and
// vi[adc] outside. A point with w = 0 divides by the largest float (DIV's
// result) and saturates; it fails the w test and so lies outside.
inline Divided divide_to_screen(vu::Vu& vu, const V4& p, const Window& win, unsigned out) {
  const float q = ee_fdiv(1.0f, p.w);
  const V4 s = {p.x * q, p.y * q, p.z * q, p.w};
  const V4 clip = reg(vu, win.clip);
  const V4 room = {clip.x - s.x, clip.y - s.y, clip.z - s.z, clip.w - s.w};
  const bool inside = ((not_above_zero(s) | not_above_zero(room)) & vu.vi[win.mac]) == 0;
  const int32_t r[4] = {ftoi4(s.x), ftoi4(s.y), ftoi4(s.z), inside ? 0 : static_cast<int32_t>(vu.vi[win.adc])};
  set_ireg(vu, out, r);
  return {s, inside};
}

}  // namespace vu0reg
