// The per-pixel arithmetic of the GS pipeline, shared by every span function.
#pragma once

#define GS_INLINE inline __attribute__((always_inline))

#include <cmath>
#include <cstdint>

#include "platform/gs/rasterizer.h"
#include "platform/gs/texture.h"

namespace gs::pixel {

GS_INLINE uint32_t clamp8(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint32_t>(v); }
GS_INLINE uint32_t clamp8(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint32_t>(v); }

// floor() without a library call (SSE2 has no rounding instruction).
GS_INLINE int32_t floor_i32(float v) {
  const int32_t t = static_cast<int32_t>(v);
  return t - (static_cast<float>(t) > v);
}
GS_INLINE int64_t floor_i64(double v) {
  const int64_t t = static_cast<int64_t>(v);
  return t - (static_cast<double>(t) > v);
}

// A float texel coordinate (1/16 texel) as an integer, saturated.
GS_INLINE int32_t coord(float v) {
  if (!(v > -1.0e9f)) return v != v ? 0 : -1000000000;
  if (v > 1.0e9f) return 1000000000;
  return floor_i32(v);
}

GS_INLINE Rgba nearest(const TextureCache::View& tex, const WrapAxis& wu, const WrapAxis& wv, int32_t u, int32_t v) {
  return tex.texels[static_cast<uint32_t>(wv.apply(v >> 4)) * tex.stride + static_cast<uint32_t>(wu.apply(u >> 4))];
}

// Bilinear: the four texels around (u - 0.5, v - 0.5) with 4-bit weights.
GS_INLINE Rgba bilinear(const TextureCache::View& tex, const WrapAxis& wu, const WrapAxis& wv, int32_t u, int32_t v) {
  u -= 8;
  v -= 8;
  const uint32_t fu = u & 15, fv = v & 15;
  const int32_t iu = u >> 4, iv = v >> 4;
  const uint32_t u0 = wu.apply(iu), u1 = wu.apply(iu + 1);
  const Rgba* r0 = tex.texels + static_cast<uint32_t>(wv.apply(iv)) * tex.stride;
  const Rgba* r1 = tex.texels + static_cast<uint32_t>(wv.apply(iv + 1)) * tex.stride;
  const Rgba t00 = r0[u0], t10 = r0[u1], t01 = r1[u0], t11 = r1[u1];
  const uint32_t w00 = (16 - fu) * (16 - fv), w10 = fu * (16 - fv), w01 = (16 - fu) * fv, w11 = fu * fv;
  // Two channels per 32-bit word: each lane's sum stays below 256 * 256.
  constexpr uint32_t m = 0x00ff00ff;
  const uint32_t rb = ((t00 & m) * w00 + (t10 & m) * w10 + (t01 & m) * w01 + (t11 & m) * w11) >> 8 & m;
  const uint32_t ag =
      (((t00 >> 8) & m) * w00 + ((t10 >> 8) & m) * w10 + ((t01 >> 8) & m) * w01 + ((t11 >> 8) & m) * w11) >> 8 & m;
  return rb | ag << 8;
}

// The texture function: vertex colour c (in/out) with texel t.
GS_INLINE void texture_function(Tfx tfx, bool tcc, Rgba t, uint32_t& r, uint32_t& g, uint32_t& b, uint32_t& a) {
  const uint32_t tr = t & 0xff, tg = (t >> 8) & 0xff, tb = (t >> 16) & 0xff, ta = t >> 24;
  switch (tfx) {
    case Tfx::Modulate:
      r = clamp8(static_cast<int32_t>((r * tr) >> 7));
      g = clamp8(static_cast<int32_t>((g * tg) >> 7));
      b = clamp8(static_cast<int32_t>((b * tb) >> 7));
      if (tcc) a = clamp8(static_cast<int32_t>((a * ta) >> 7));
      break;
    case Tfx::Decal:
      r = tr;
      g = tg;
      b = tb;
      if (tcc) a = ta;
      break;
    case Tfx::Highlight:
    case Tfx::Highlight2:
      r = clamp8(static_cast<int32_t>(((r * tr) >> 7) + a));
      g = clamp8(static_cast<int32_t>(((g * tg) >> 7) + a));
      b = clamp8(static_cast<int32_t>(((b * tb) >> 7) + a));
      if (tcc) a = tfx == Tfx::Highlight ? clamp8(static_cast<int32_t>(ta + a)) : ta;
      break;
  }
}

// Fog: f = 255 leaves the colour, 0 gives the fog colour.
GS_INLINE void fog(uint32_t fog_r, uint32_t fog_g, uint32_t fog_b, uint32_t f, uint32_t& r, uint32_t& g, uint32_t& b) {
  r = (f * r + (255 - f) * fog_r) >> 8;
  g = (f * g + (255 - f) * fog_g) >> 8;
  b = (f * b + (255 - f) * fog_b) >> 8;
}
GS_INLINE void fog(const DrawState& s, uint32_t f, uint32_t& r, uint32_t& g, uint32_t& b) {
  fog(s.fog_r, s.fog_g, s.fog_b, f, r, g, b);
}

GS_INLINE bool alpha_test(ATest t, uint32_t a, uint32_t ref) {
  switch (t) {
    case ATest::Never:
      return false;
    case ATest::Always:
      return true;
    case ATest::Less:
      return a < ref;
    case ATest::LEqual:
      return a <= ref;
    case ATest::Equal:
      return a == ref;
    case ATest::GEqual:
      return a >= ref;
    case ATest::Greater:
      return a > ref;
    case ATest::NotEqual:
      return a != ref;
  }
  return true;
}

// One channel of ((A - B) * C >> 7) + D; selectors 0 source, 1 destination, 2 zero.
GS_INLINE int32_t blend(uint32_t sel_a, uint32_t sel_b, uint32_t sel_d, int32_t cs, int32_t cd, int32_t c) {
  const int32_t a = sel_a == 0 ? cs : sel_a == 1 ? cd : 0;
  const int32_t b = sel_b == 0 ? cs : sel_b == 1 ? cd : 0;
  const int32_t d = sel_d == 0 ? cs : sel_d == 1 ? cd : 0;
  return (((a - b) * c) >> 7) + d;
}

// A 32-bit frame mask in the bits of a 16-bit pixel.
GS_INLINE uint32_t mask16(uint32_t m) {
  return ((m >> 3) & 0x1f) | ((m >> 11) & 0x1f) << 5 | ((m >> 19) & 0x1f) << 10 | ((m >> 31) & 1) << 15;
}
GS_INLINE uint32_t pack16(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (r >> 3) | (g >> 3) << 5 | (b >> 3) << 10 | (a >> 7) << 15;
}

}  // namespace gs::pixel
