// Point projection of the effect drawers: a homogeneous point through a 4 x 4
// matrix (VU0 layout: row i the image of axis i), x, y and z divided by the
// resulting w, w itself kept. It runs for every vertex of every effect model,
// so it stays a short branch-free routine in four-lane registers.
#pragma once

#include <immintrin.h>

namespace cv_vu0 {

// p = m[0] v.x + m[1] v.y + m[2] v.z + m[3] v.w.
inline __m128 Apply(const float (*m)[4], const float* v) {
  __m128 acc = _mm_mul_ps(_mm_loadu_ps(m[0]), _mm_set1_ps(v[0]));
  acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(m[1]), _mm_set1_ps(v[1])));
  acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(m[2]), _mm_set1_ps(v[2])));
  return _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(m[3]), _mm_set1_ps(v[3])));
}

// (s / w, s / w, s / w, s) for the w of p.
inline __m128 Scale(__m128 p, float s) {
  const __m128 q = _mm_div_ps(_mm_set1_ps(s), _mm_shuffle_ps(p, p, 0xff));
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  return _mm_or_ps(_mm_and_ps(q, xyz), _mm_set_ps(s, 0.0f, 0.0f, 0.0f));
}

inline __m128 Clamp(__m128 p, float lo, float hi) {
  // A NaN lane takes the lower bound (max returns its second operand).
  return _mm_min_ps(_mm_max_ps(p, _mm_set1_ps(lo)), _mm_set1_ps(hi));
}

}  // namespace cv_vu0

// out = (x / w, y / w, z / w, w) of p = m v, with 1 / w in single precision.
// out may be v. A w of 0 gives the largest float as 1 / w, as the vector
// unit does, so no infinity or NaN leaves here.
inline void cvRotTransPers(float* out, const float (*m)[4], const float* v) {
  constexpr float kBig = 3.402823466e38f;
  const __m128 p = cv_vu0::Apply(m, v);
  __m128 q = _mm_div_ps(_mm_set1_ps(1.0f), _mm_shuffle_ps(p, p, 0xff));
  q = cv_vu0::Clamp(q, -kBig, kBig);
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  q = _mm_or_ps(_mm_and_ps(q, xyz), _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
  _mm_storeu_ps(out, cv_vu0::Clamp(_mm_mul_ps(p, q), -kBig, kBig));
}

// The same in 12.4 fixed point: all four values (w undivided) times 16,
// truncated toward zero. 16 / w is exactly 16 times 1 / w, so the scale
// rides on the reciprocal. Values beyond the 32-bit range saturate, as the
// vector unit's conversion does; a w of 0 gives saturated values too.
inline void cvRotTransPers(int* out, const float (*m)[4], const float* v) {
  const __m128 p = cv_vu0::Apply(m, v);
  const __m128 fixed = cv_vu0::Clamp(_mm_mul_ps(p, cv_vu0::Scale(p, 16.0f)), -2147483648.0f, 2147483520.0f);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvttps_epi32(fixed));
}
