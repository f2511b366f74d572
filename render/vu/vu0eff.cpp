#include "render/vu/vu0eff.h"

#include <cmath>
#include <cstring>

#include "platform/ee/arith.h"
#include "platform/ee/memory.h"
#include "platform/vu/vu.h"

namespace {

struct V4 {
  float x, y, z, w;
};

V4 reg(const vu::Vu& vu, unsigned r) { return {vu.vf[r][0], vu.vf[r][1], vu.vf[r][2], vu.vf[r][3]}; }

void set_reg(vu::Vu& vu, unsigned r, const V4& v) {
  vu.vf[r][0] = v.x;
  vu.vf[r][1] = v.y;
  vu.vf[r][2] = v.z;
  vu.vf[r][3] = v.w;
}

void set_ireg(vu::Vu& vu, unsigned r, const int32_t (&i)[4]) { std::memcpy(vu.vf[r], i, 16); }

// MULA / MADDA / MADD over the matrix columns: m0 x + m1 y + m2 z + m3 w.
V4 apply(const vu::Vu& vu, const V4& v) {
  const V4 c0 = reg(vu, VU0EFF_VF_MATRIX), c1 = reg(vu, VU0EFF_VF_MATRIX + 1), c2 = reg(vu, VU0EFF_VF_MATRIX + 2),
           c3 = reg(vu, VU0EFF_VF_MATRIX + 3);
  return {c0.x * v.x + c1.x * v.y + c2.x * v.z + c3.x * v.w, c0.y * v.x + c1.y * v.y + c2.y * v.z + c3.y * v.w,
          c0.z * v.x + c1.z * v.y + c2.z * v.z + c3.z * v.w, c0.w * v.x + c1.w * v.y + c2.w * v.z + c3.w * v.w};
}

// The MAC sign flags (x bit 7, y 6, z 5, w 4) of a value not above zero;
// NaN counts as not above.
unsigned not_above_zero(const V4& v) {
  return (!(v.x > 0.0f) ? 0x80u : 0u) | (!(v.y > 0.0f) ? 0x40u : 0u) | (!(v.z > 0.0f) ? 0x20u : 0u) |
         (!(v.w > 0.0f) ? 0x10u : 0u);
}

// FTOI4: 12.4 fixed point, truncated toward zero and saturated.
int32_t ftoi4(float f) { return ee_ftoi(f * 16.0f); }

// The projection of vf[in] into vf[out]; the divided point is returned. A
// point with w = 0 divides by the largest float (DIV's result) and
// saturates; it fails the window's w test and so lies outside.
V4 project(vu::Vu& vu, unsigned in, unsigned out) {
  const V4 p = apply(vu, reg(vu, in));
  const float q = ee_fdiv(1.0f, p.w);
  const V4 s = {p.x * q, p.y * q, p.z * q, p.w};
  const V4 clip = reg(vu, VU0EFF_VF_CLIP);
  const V4 room = {clip.x - s.x, clip.y - s.y, clip.z - s.z, clip.w - s.w};
  const bool inside = ((not_above_zero(s) | not_above_zero(room)) & vu.vi[VU0EFF_VI_MAC]) == 0;
  const int32_t r[4] = {ftoi4(s.x), ftoi4(s.y), ftoi4(s.z), inside ? 0 : static_cast<int32_t>(vu.vi[VU0EFF_VI_ADC])};
  set_ireg(vu, out, r);
  return s;
}

// The fade of the pair's colour with the first point's distance, the z
// axis counting twice.
void colour(vu::Vu& vu) {
  const V4 p = reg(vu, VU0EFF_VF_IN1);
  const V4 k = reg(vu, VU0EFF_VF_PARAM);
  const float d = std::sqrt(p.x * p.x + p.z * p.z + p.z * p.z);
  const float a = std::fmax(k.y, k.x - k.w * d);
  const int32_t v = ee_ftoi(k.x);
  const int32_t c[4] = {v, v, v, ee_ftoi(a)};
  set_ireg(vu, VU0EFF_VF_COLOR, c);
}

void vu0_eff(vu::Vu& vu, uint32_t entry) {
  switch (entry * 8) {
    case VU0EFF_RTP:
      project(vu, VU0EFF_VF_IN1, VU0EFF_VF_OUT1);
      break;
    case VU0EFF_RTP_KUMO:
      set_reg(vu, VU0EFF_VF_SCRATCH, project(vu, VU0EFF_VF_IN1, VU0EFF_VF_OUT1));
      project(vu, VU0EFF_VF_IN2, VU0EFF_VF_OUT2);
      colour(vu);
      break;
    default:
      ee::fatal("%s: byte 0x%x of the program is no entry", kVu0EffName, entry * 8);
  }
}

const vu::KernelRegistrar registrar(kVu0EffName, vu0_eff);

}  // namespace
