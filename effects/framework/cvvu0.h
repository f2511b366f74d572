// Point projection of the effect drawers: a homogeneous point through a 4 x 4
// matrix (VU0 layout: row i the image of axis i), x, y and z divided by the
// resulting w, w itself kept. It runs for every vertex of every effect model,
// so it stays a short branch-free routine in four-lane registers.
#pragma once

#include <immintrin.h>

namespace cv_vu0 {

// p = m[0] v.x + m[1] v.y + m[2] v.z + m[3] v.w, then (x q, y q, z q, w) with
// q = 1 / w. A w of 0 gives the largest float as q, as the vector unit does,
// so no infinity or NaN leaves here.
inline __m128 RotTransPers(const float (*m)[4], const float* v) {
  __m128 acc = _mm_mul_ps(_mm_loadu_ps(m[0]), _mm_set1_ps(v[0]));
  acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(m[1]), _mm_set1_ps(v[1])));
  acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(m[2]), _mm_set1_ps(v[2])));
  acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(m[3]), _mm_set1_ps(v[3])));
  const __m128 big = _mm_set1_ps(3.402823466e38f);
  __m128 q = _mm_div_ps(_mm_set1_ps(1.0f), _mm_shuffle_ps(acc, acc, 0xff));
  q = _mm_min_ps(_mm_max_ps(q, _mm_sub_ps(_mm_setzero_ps(), big)), big);
  // The w lane is multiplied by 1.
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  q = _mm_or_ps(_mm_and_ps(q, xyz), _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
  return _mm_mul_ps(acc, q);
}

}  // namespace cv_vu0

// out = (x / w, y / w, z / w, w) of m v. out may be v.
inline void cvRotTransPers(float* out, const float (*m)[4], const float* v) {
  const __m128 big = _mm_set1_ps(3.402823466e38f);
  const __m128 p = cv_vu0::RotTransPers(m, v);
  _mm_storeu_ps(out, _mm_min_ps(_mm_max_ps(p, _mm_sub_ps(_mm_setzero_ps(), big)), big));
}

// The same in 12.4 fixed point, all four values (w undivided) times 16,
// truncated toward zero. Values beyond the 32-bit range saturate, as the
// vector unit's conversion does.
inline void cvRotTransPers(int* out, const float (*m)[4], const float* v) {
  __m128 p = _mm_mul_ps(cv_vu0::RotTransPers(m, v), _mm_set1_ps(16.0f));
  // A NaN lane takes the lower bound (max returns its second operand).
  p = _mm_min_ps(_mm_max_ps(p, _mm_set1_ps(-2147483648.0f)), _mm_set1_ps(2147483520.0f));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvttps_epi32(p));
}
