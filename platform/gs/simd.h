// Two pixels at a time in SSE2 (the x86-64 baseline): RGBA widened to eight
// 16-bit lanes. Every helper gives exactly the scalar formula's result.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#define GS_SIMD inline __attribute__((always_inline))

namespace gs::simd {

using V = __m128i;

GS_SIMD V widen(uint32_t p0, uint32_t p1) {
  return _mm_unpacklo_epi8(
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p0)), _mm_cvtsi32_si128(static_cast<int>(p1))),
      _mm_setzero_si128());
}
// Back to bytes, each lane saturated to 0 .. 255.
GS_SIMD void narrow(V v, uint32_t& p0, uint32_t& p1) {
  const V b = _mm_packus_epi16(v, v);
  p0 = static_cast<uint32_t>(_mm_cvtsi128_si32(b));
  p1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(b, 4)));
}
// Lanes [a a a a b b b b] and [c c c c d d d d] from four 16-bit values.
GS_SIMD void broadcast4(uint32_t a, uint32_t b, uint32_t c, uint32_t d, V& ab, V& cd) {
  const uint64_t packed = a | b << 16 | static_cast<uint64_t>(c) << 32 | static_cast<uint64_t>(d) << 48;
  const V x = _mm_cvtsi64_si128(static_cast<long long>(packed));
  const V y = _mm_unpacklo_epi16(x, x);  // a a b b c c d d
  ab = _mm_unpacklo_epi32(y, y);
  cd = _mm_unpackhi_epi32(y, y);
}
// Each pixel's alpha in all four of its lanes.
GS_SIMD V alpha_lanes(V v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
GS_SIMD V select(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
// The alpha lanes (3 and 7).
GS_SIMD V alpha_mask() { return _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0); }

// Bilinear filtering of two pixels: texels t00, t10, t01, t11 of each and
// their 4-bit weights. (row0 * (16 - fv) + row1 * fv) >> 8 with
// row = left * (16 - fu) + right * fu is the four-weight sum exactly, and
// every partial sum stays below 65536.
GS_SIMD V bilinear2(const uint32_t* t0, const uint32_t* t1, uint32_t fu0, uint32_t fv0, uint32_t fu1, uint32_t fv1) {
  V fu, fv;
  broadcast4(fu0, fu1, fv0, fv1, fu, fv);
  const V k16 = _mm_set1_epi16(16);
  const V gu = _mm_sub_epi16(k16, fu), gv = _mm_sub_epi16(k16, fv);
  const V row0 = _mm_add_epi16(_mm_mullo_epi16(widen(t0[0], t1[0]), gu), _mm_mullo_epi16(widen(t0[1], t1[1]), fu));
  const V row1 = _mm_add_epi16(_mm_mullo_epi16(widen(t0[2], t1[2]), gu), _mm_mullo_epi16(widen(t0[3], t1[3]), fu));
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(row0, gv), _mm_mullo_epi16(row1, fv)), 8);
}

// Texel coordinates (1/16 texel) of pixels i .. i + 3 of a span with
// perspective: floor((s0 + ds * i) / (q0 + dq * i) * su), saturated to
// +-1e9 and 0 for NaN, the same operations in the same order as the scalar
// form, so every lane is bit for bit the scalar result.
struct Persp {
  __m128 s0, t0, q0, ds, dt, dq, su, sv;
  Persp(float s0_, float t0_, float q0_, float ds_, float dt_, float dq_, float su_, float sv_)
      : s0(_mm_set1_ps(s0_)),
        t0(_mm_set1_ps(t0_)),
        q0(_mm_set1_ps(q0_)),
        ds(_mm_set1_ps(ds_)),
        dt(_mm_set1_ps(dt_)),
        dq(_mm_set1_ps(dq_)),
        su(_mm_set1_ps(su_)),
        sv(_mm_set1_ps(sv_)) {}
  static GS_SIMD V coord(__m128 v) {
    const __m128 nan = _mm_cmpunord_ps(v, v);
    const __m128 c = _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-1.0e9f)), _mm_set1_ps(1.0e9f));
    const V t = _mm_cvttps_epi32(c);
    const V fl = _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), c)));
    return _mm_andnot_si128(_mm_castps_si128(nan), fl);
  }
  GS_SIMD void at(int i, V& u, V& v) const {
    const __m128 fi = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(i), _mm_set_epi32(3, 2, 1, 0)));
    const __m128 inv = _mm_div_ps(_mm_set1_ps(1.0f), _mm_add_ps(q0, _mm_mul_ps(dq, fi)));
    u = coord(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(s0, _mm_mul_ps(ds, fi)), inv), su));
    v = coord(_mm_mul_ps(_mm_mul_ps(_mm_add_ps(t0, _mm_mul_ps(dt, fi)), inv), sv));
  }
};

// Fog of two pixels (lanes 0 .. 255): (f * c + (255 - f) * fog) >> 8 on the
// colour lanes with f from f0 and f1; alpha stays. Every partial sum is at
// most 255 * 255.
GS_SIMD V fog2(V c, uint32_t f0, uint32_t f1, V fogc, V amask) {
  V f, unused;
  broadcast4(f0, f1, 0, 0, f, unused);
  const V g = _mm_sub_epi16(_mm_set1_epi16(255), f);
  const V r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(f, c), _mm_mullo_epi16(g, fogc)), 8);
  return select(amask, c, r);
}

// ((a - b) * c >> 7) + d on every lane, with c up to 255: (x << 7) * (c << 2)
// keeps to 16 bits and its high half is the floor of x * c / 128.
GS_SIMD V blend(V a, V b, V c, V d) {
  return _mm_add_epi16(_mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(a, b), 7), _mm_slli_epi16(c, 2)), d);
}

}  // namespace gs::simd
