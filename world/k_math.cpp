/*
 * Provides quick sine, cosine, arctangent and square root, and recovers Euler angles from a
 * rotation matrix. The scalar routines sum short fixed series whose coefficients sit in tables.
 * The three InvRotMatrix routines share one method: the image of the axis turned first gives two
 * angles, these are undone on a second axis, and what is left is the third angle.
 */
#include "world/k_math.h"

#include <bit>
#include <cmath>

#include "platform/ee/arith.h"

namespace {

// Ratios of successive series terms, as the vector unit loads them.
alignas(16) const float TBL[4] = {std::bit_cast<float>(0x3EAAAAABu), std::bit_cast<float>(0x3E4CCCCDu),
                                  std::bit_cast<float>(0x3E124925u), std::bit_cast<float>(0x3DE38E39u)};
// Each entry turns one term into the next: 1/6 is 1/(2*3), then 1/(4*5), 1/(6*7) and 1/(8*9). TBL
// differs, as its entries multiply a plain power of u.
alignas(16) const float STBL[4] = {std::bit_cast<float>(0x3E2AAAABu), std::bit_cast<float>(0x3D4CCCCDu),
                                   std::bit_cast<float>(0x3CC30C31u), std::bit_cast<float>(0x3C638E39u)};
alignas(16) const float CTBL[4] = {std::bit_cast<float>(0x3F000000u), std::bit_cast<float>(0x3DAAAAABu),
                                   std::bit_cast<float>(0x3D088889u), std::bit_cast<float>(0x3C924925u)};

// This and kPi lie a few float steps below the nearest values, while kHalfPi is the nearest one.
// Changing them changes the results of _atan2.
const float kQuarterPi = std::bit_cast<float>(0x3F490FD8u);
const float kHalfPi = std::bit_cast<float>(0x3FC90FDBu);
const float kPi = std::bit_cast<float>(0x40490FD8u);

// u - u^3/3 + u^5/5 - u^7/7 + u^9/9 with a running power.
float atan_series(float u) {
  const float nu2 = -(u * u);
  float p = u;
  float sum = u;
  for (float c : TBL) {
    p = p * nu2;
    sum += p * c;
  }
  return sum;
}

bool sign_bit(float f) { return (std::bit_cast<u32>(f) >> 31) != 0; }

// Column-major 4x4 apply: v' = m[0] x + m[1] y + m[2] z + m[3] w.
void apply(float* out, const float m[4][4], const float* v) {
  // The result is built in r first, so out may be the same array as v.
  float r[4];
  for (int i = 0; i < 4; ++i) r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2] + m[3][i] * v[3];
  for (int i = 0; i < 4; ++i) out[i] = r[i];
}

void rot_x(float* v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  const float y = c * v[1] - s * v[2], z = s * v[1] + c * v[2];
  v[1] = y;
  v[2] = z;
}
void rot_y(float* v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  const float x = c * v[0] + s * v[2], z = -s * v[0] + c * v[2];
  v[0] = x;
  v[2] = z;
}
void rot_z(float* v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  const float x = c * v[0] - s * v[1], y = s * v[0] + c * v[1];
  v[0] = x;
  v[1] = y;
}

}  // namespace

float _sin(float rad) {
  const float nx2 = -(rad * rad);
  float term = rad;
  float sum = rad;
  for (float c : STBL) {
    term = term * nx2 * c;
    sum += term;
  }
  return sum;
}

float _cos(float rad) {
  const float nx2 = -(rad * rad);
  float term = 1.0f;
  float sum = 1.0f;
  for (float c : CTBL) {
    term = term * nx2 * c;
    sum += term;
  }
  return sum;
}

float _atan2(float y, float x) {
  float r;
  if (std::bit_cast<u32>(y) == 0) {
    r = 0.0f;
  } else if (std::bit_cast<u32>(x) == 0) {
    r = kHalfPi;
  } else {
    const float q = std::fabs(ee_fdiv(y, x));  // x may be -0.0
    if (q > 1.0f || sign_bit(x)) {
      // Uses atan(q) = pi/4 - atan((1-q)/(1+q)), which keeps the series argument within -1 to 1.
      // For y = 3, x = 1, q is 3, u is -0.5 and r is 0.785 + 0.464 = 1.249.
      const float u = (1.0f - q) / (1.0f + q);
      r = kQuarterPi - atan_series(u);
    } else {
      r = atan_series(q);
    }
  }
  if (sign_bit(x)) r = kPi - r;
  if (sign_bit(y)) r = -r;
  return r;
}

// A negative input gives the root of its magnitude instead of a NaN.
float _sqrt(float x) { return std::sqrt(std::fabs(x)); }

// The rotation rebuilt in the named order: ZYX applies z first, then y, then x.
void InvRotMatrixZYX(float* vec, FMATRIX rotm) {
  // The w of 1 adds m[3] to the result, so rotm must carry no translation or it would leak into
  // the angles.
  const float ez[4] = {0, 0, 1, 1};
  const float ey[4] = {0, 1, 0, 1};
  float z[4], v[4];
  apply(z, rotm, ez);
  vec[0] = -std::atan2(z[1], z[2]);
  // The root is never negative, which limits this middle angle to -pi/2 to pi/2.
  vec[1] = std::atan2(z[0], std::sqrt(z[2] * z[2] + z[1] * z[1]));
  apply(v, rotm, ey);
  rot_x(v, -vec[0]);
  rot_y(v, -vec[1]);
  vec[2] = std::atan2(-v[0], v[1]);
}

void InvRotMatrixYXZ(float* vec, FMATRIX rotm) {
  const float ey[4] = {0, 1, 0, 1};
  const float ex[4] = {1, 0, 0, 1};
  float y[4], v[4];
  apply(y, rotm, ey);
  vec[2] = -std::atan2(y[0], y[1]);
  vec[0] = std::atan2(y[2], std::sqrt(y[0] * y[0] + y[1] * y[1]));
  apply(v, rotm, ex);
  rot_z(v, -vec[2]);
  rot_x(v, -vec[0]);
  vec[1] = std::atan2(-v[2], v[0]);
}

void InvRotMatrixZXY(float* vec, FMATRIX rotm) {
  const float ez[4] = {0, 0, 1, 1};
  const float ex[4] = {1, 0, 0, 1};
  float z[4], v[4];
  apply(z, rotm, ez);
  vec[1] = std::atan2(z[0], z[2]);
  vec[0] = -std::atan2(z[1], std::sqrt(z[0] * z[0] + z[2] * z[2]));
  apply(v, rotm, ex);
  rot_y(v, -vec[1]);
  rot_x(v, -vec[0]);
  vec[2] = std::atan2(v[1], v[0]);
}
