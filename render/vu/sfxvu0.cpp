#include "render/vu/sfxvu0.h"

#include <cmath>

#include "platform/ee/arith.h"
#include "platform/ee/memory.h"
#include "platform/vu/vu.h"
#include "render/vu/vu0reg.h"

namespace {

using namespace vu0reg;

// LQI: the quadword at the address in vi, which steps on by one.
const int32_t* load_step(vu::Vu& vu, unsigned vi) {
  const int32_t* q = vu.vi_at(vu.vi[vi]);
  vu.vi[vi] = static_cast<uint16_t>(vu.vi[vi] + 1);
  return q;
}

// ITOF0 and ITOF12 of x, y and z.
V4 itof0(const int32_t* q) {
  return {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]), static_cast<float>(q[3])};
}
V4 itof12(const int32_t* q) {
  constexpr float k = 1.0f / 4096.0f;
  return {static_cast<float>(q[0]) * k, static_cast<float>(q[1]) * k, static_cast<float>(q[2]) * k, 0.0f};
}

// The three rotation columns alone (a direction).
V4 apply3(const vu::Vu& vu, unsigned m, const V4& v) {
  const V4 c0 = reg(vu, m), c1 = reg(vu, m + 1), c2 = reg(vu, m + 2);
  return {c0.x * v.x + c1.x * v.y + c2.x * v.z, c0.y * v.x + c1.y * v.y + c2.y * v.z,
          c0.z * v.x + c1.z * v.y + c2.z * v.z, c0.w * v.x + c1.w * v.y + c2.w * v.z};
}

// The products as function objects, so that the blends inline them.
struct Apply4 {
  V4 operator()(const vu::Vu& vu, unsigned m, const V4& v) const { return apply4(vu, m, v); }
};
struct Apply3 {
  V4 operator()(const vu::Vu& vu, unsigned m, const V4& v) const { return apply3(vu, m, v); }
};

V4 add(const V4& a, const V4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
V4 scale(const V4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

// The weights of the element: four bytes unpacked to integers.
V4 weights(vu::Vu& vu) { return itof0(load_step(vu, SFXVU0_VI_WEIGHT)); }

float weight(const V4& w, int k) { return k == 0 ? w.x : k == 1 ? w.y : k == 2 ? w.z : w.w; }

// The four joints' products, each scaled by its weight, summed joint by joint.
template <class Apply>
V4 blend4(const vu::Vu& vu, const V4& v, const V4& w, Apply apply) {
  V4 sum = scale(apply(vu, SFXVU0_VF_MATRIX, v), w.x);
  for (int k = 1; k < 4; ++k) sum = add(sum, scale(apply(vu, SFXVU0_VF_MATRIX + 4 * k, v), weight(w, k)));
  return sum;
}

// A morph target pair: the element at vi1 and its partner at vi2 mixed by
// the target weights of vf10.
V4 morph(vu::Vu& vu, V4 (*conv)(const int32_t*)) {
  const V4 a = conv(load_step(vu, SFXVU0_VI_SRC)), b = conv(load_step(vu, SFXVU0_VI_MIME));
  const V4 sc = reg(vu, SFXVU0_VF_SCALE);
  return add(scale(a, sc.z), scale(b, sc.w));
}

V4 position_of(const V4& raw, const vu::Vu& vu) {
  const float s = vu.vf[SFXVU0_VF_SCALE][0];
  return {raw.x * s, raw.y * s, raw.z * s, 1.0f};
}

// The perspective divide, the accept window and the box.
void finish_position(vu::Vu& vu, const V4& p) {
  const Divided d = divide_to_screen(vu, p, {SFXVU0_VF_CLIP, SFXVU0_VI_MAC, SFXVU0_VI_ADC}, SFXVU0_VF_OUT);
  if (!d.inside) return;
  const V4& s = d.s;
  float* lo = vu.vf[SFXVU0_VF_MIN];
  float* hi = vu.vf[SFXVU0_VF_MAX];
  const float xyz[3] = {s.x, s.y, s.z};
  for (int i = 0; i < 3; ++i) {
    lo[i] = std::fmin(lo[i], xyz[i]);
    hi[i] = std::fmax(hi[i], xyz[i]);
  }
}

// Light of a direction: clamped at zero and squared, through the colour
// matrix, scaled to bytes.
void finish_light(vu::Vu& vu, const V4& d) {
  V4 i = {std::fmax(d.x, 0.0f), std::fmax(d.y, 0.0f), std::fmax(d.z, 0.0f), d.w};
  i = {i.x * i.x, i.y * i.y, i.z * i.z, 1.0f};
  const V4 c = apply4(vu, SFXVU0_VF_LIGHT, i);
  const V4 k = reg(vu, SFXVU0_VF_COLOR);
  const V4 r = {c.x * k.x, c.y * k.y, c.z * k.z, c.w * k.w};
  auto byte = [](float f) { return ee_ftoi(std::fmin(std::fmax(f, 0.0f), 255.0f)); };
  const int32_t out[4] = {byte(r.x), byte(r.y), byte(r.z), ee_ftoi(std::fmax(r.w, 255.0f))};
  set_ireg(vu, SFXVU0_VF_OUT, out);
}

// A view-space normal as the sphere map's texel: (n + 1) x 32 in 10.4.
void finish_spec(vu::Vu& vu, const V4& d) {
  const int32_t out[4] = {ftoi4((d.x + 1.0f) * 32.0f), ftoi4((d.y + 1.0f) * 32.0f), 0, 0};
  set_ireg(vu, SFXVU0_VF_OUT, out);
}

V4 normal(vu::Vu& vu) { return itof12(load_step(vu, SFXVU0_VI_SRC)); }

// Light and specular weights are scaled to 0..1; position weights are not,
// their common factor leaves with the divide.
V4 unit_weights(vu::Vu& vu) { return scale(weights(vu), vu.vf[SFXVU0_VF_SCALE][1]); }

void point(vu::Vu& vu) {
  const V4 p = apply4(vu, SFXVU0_VF_MATRIX, reg(vu, SFXVU0_VF_OUT));
  set_reg(vu, SFXVU0_VF_MIN, p);
  const float q = ee_fdiv(1.0f, p.w);
  set_reg(vu, SFXVU0_VF_OUT, {p.x * q, p.y * q, p.z, p.w});
}

void sfx_vu0(vu::Vu& vu, uint32_t entry) {
  switch (entry * 8) {
    case SFXVU0_POS:
      finish_position(vu, apply4(vu, SFXVU0_VF_MATRIX, position_of(itof0(load_step(vu, SFXVU0_VI_SRC)), vu)));
      break;
    case SFXVU0_POS_WEIGHT: {
      const V4 v = position_of(itof0(load_step(vu, SFXVU0_VI_SRC)), vu);
      finish_position(vu, blend4(vu, v, weights(vu), Apply4{}));
      break;
    }
    case SFXVU0_POS_MIME: {
      const V4 v = position_of(morph(vu, itof0), vu);
      finish_position(vu, blend4(vu, v, weights(vu), Apply4{}));
      break;
    }
    case SFXVU0_RGB:
      finish_light(vu, apply3(vu, SFXVU0_VF_MATRIX, normal(vu)));
      break;
    case SFXVU0_RGB_WEIGHT: {
      const V4 n = normal(vu);
      finish_light(vu, blend4(vu, n, unit_weights(vu), Apply3{}));
      break;
    }
    case SFXVU0_RGB_MIME: {
      const V4 n = morph(vu, itof12);
      finish_light(vu, blend4(vu, n, unit_weights(vu), Apply3{}));
      break;
    }
    case SFXVU0_SPEC:
      finish_spec(vu, apply3(vu, SFXVU0_VF_MATRIX, normal(vu)));
      break;
    case SFXVU0_SPEC_WEIGHT: {
      const V4 n = normal(vu);
      finish_spec(vu, blend4(vu, n, unit_weights(vu), Apply3{}));
      break;
    }
    case SFXVU0_SPEC_MIME: {
      const V4 n = morph(vu, itof12);
      finish_spec(vu, blend4(vu, n, unit_weights(vu), Apply3{}));
      break;
    }
    case SFXVU0_POINT:
      point(vu);
      break;
    default:
      ee::fatal("%s: byte 0x%x of the program is no entry", kSfxVu0Name, entry * 8);
  }
}

const vu::KernelRegistrar registrar(kSfxVu0Name, sfx_vu0);

}  // namespace
