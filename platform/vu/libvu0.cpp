/*
 * Does the VU0 library's matrix and vector arithmetic in plain scalar C++. Matrix products and
 * point transforms go through one column-times-component helper, the three axis rotations through
 * one plane rotation, and conversions to integer through one saturating helper. The camera, light
 * and projection builders are put together from these smaller routines. No state is kept between
 * calls. Many routines work in a local copy before storing, which is what lets a caller pass the
 * same matrix or vector as input and output.
 */
#include "platform/vu/libvu0.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// The sum is built in r because out may be v itself or a column of m; storing components as they
// are computed would spoil the later ones.
void apply(float out[4], const sceVu0FMATRIX m, const float v[4]) {
  float r[4];
  for (int i = 0; i < 4; ++i) r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2] + m[3][i] * v[3];
  std::memcpy(out, r, sizeof r);
}

// The VU's float-to-integer conversion with `frac` fraction bits: truncation
// toward zero, saturating at the integer range.
int ftoi(float f, int frac) {
  // Scaled in double, so a large float can't overflow before the range tests. With frac 4, 1.53
  // becomes 24.48 and then 24; -1.53 becomes -24.
  const double v = std::trunc(static_cast<double>(f) * (1 << frac));
  // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// m0 = r x m1 for a rotation r in the plane of axes a and b.
void rotate(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, int a, int b, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  float out[4][4];
  for (int j = 0; j < 4; ++j) {
    std::memcpy(out[j], m1[j], 16);
    // Both coordinates are read before either is written. A positive angle turns axis a towards
    // axis b: at 90 degrees (1, 0) becomes (0, 1). The other two components of the column, w
    // included, keep m1's values.
    const float x = m1[j][a], y = m1[j][b];
    out[j][a] = c * x - s * y;
    out[j][b] = s * x + c * y;
  }
  std::memcpy(m0, out, sizeof out);
}

}  // namespace

void sceVu0UnitMatrix(sceVu0FMATRIX m0) {
  std::memset(m0, 0, sizeof(sceVu0FMATRIX));
  for (int i = 0; i < 4; ++i) m0[i][i] = 1.0f;
}

void sceVu0CopyMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1) { std::memmove(m0, m1, sizeof(sceVu0FMATRIX)); }

void sceVu0MulMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, const sceVu0FMATRIX m2) {
  float out[4][4];
  for (int j = 0; j < 4; ++j) apply(out[j], m1, m2[j]);
  std::memcpy(m0, out, sizeof out);
}

void sceVu0RotMatrixX(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, float rx) { rotate(m0, m1, 1, 2, rx); }
// The axes are passed as z, x rather than x, z: swapping them would reverse the sense of the turn
// relative to the X and Z rotations.
void sceVu0RotMatrixY(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, float ry) { rotate(m0, m1, 2, 0, ry); }
void sceVu0RotMatrixZ(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, float rz) { rotate(m0, m1, 0, 1, rz); }

// m0 may be m1, since each translation component is read before it is replaced. If they differ, tv
// must not lie in m0, because the copy overwrites it first.
void sceVu0TransMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, const sceVu0FVECTOR tv) {
  sceVu0CopyMatrix(m0, m1);
  for (int i = 0; i < 3; ++i) m0[3][i] = m1[3][i] + tv[i];
}

void sceVu0RotTransPers(sceVu0IVECTOR v0, const sceVu0FMATRIX m0, const sceVu0FVECTOR v1, int mode) {
  float p[4];
  apply(p, m0, v1);
  // A zero w gives the largest finite float with w's sign instead of an infinity, so a zero
  // coordinate stays zero rather than becoming NaN, and large results saturate in ftoi.
  const float q = p[3] != 0.0f ? 1.0f / p[3] : std::copysign(3.402823466e38f, p[3]);
  // Only x, y and z are divided; p[3] keeps the transformed w. For p = (8, 4, 2, 2), mode 0 stores
  // (64, 32, 16, 32) and mode 1 stores (64, 32, 1, 2).
  for (int i = 0; i < 3; ++i) p[i] *= q;
  v0[0] = ftoi(p[0], 4);
  v0[1] = ftoi(p[1], 4);
  v0[2] = ftoi(p[2], mode ? 0 : 4);
  v0[3] = ftoi(p[3], mode ? 0 : 4);
}

void sceVu0ITOF4Vector(sceVu0FVECTOR v0, const sceVu0IVECTOR v1) {
  for (int i = 0; i < 4; ++i) v0[i] = static_cast<float>(v1[i]) / 16.0f;
}

int sceVu0ClipScreen3(const sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2) {
  for (const float* v : {v0, v1, v2}) {
    for (int i = 0; i < 2; ++i) {
      // Written as a negated range test so that a NaN coordinate also rejects the triangle. Both
      // edges, 0 and 4096, count as inside; z and w aren't looked at.
      if (!(v[i] >= 0.0f && v[i] <= 4096.0f)) return 1;
    }
  }
  return 0;
}

void sceVu0RotMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, const sceVu0FVECTOR rot) {
  const float r[3] = {rot[0], rot[1], rot[2]};  // rot may lie in m0
  // X reads m1 and the next two turn m0 in place, which works because rotate finishes its local
  // result before storing it. Changing the order gives a different rotation.
  sceVu0RotMatrixX(m0, m1, r[0]);
  sceVu0RotMatrixY(m0, m0, r[1]);
  sceVu0RotMatrixZ(m0, m0, r[2]);
}

void sceVu0TransposeMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1) {
  float out[4][4];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) out[j][i] = m1[i][j];
  }
  std::memcpy(m0, out, sizeof out);
}

void sceVu0InversMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1) {
  float out[4][4] = {};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) out[j][i] = m1[i][j];
  }
  // Uses the rotation already transposed into out, so it must follow the loop above. With no
  // rotation, a translation of (1, 2, 3) becomes (-1, -2, -3). The w components of m1's columns
  // are ignored.
  for (int i = 0; i < 3; ++i) out[3][i] = -(out[0][i] * m1[3][0] + out[1][i] * m1[3][1] + out[2][i] * m1[3][2]);
  out[3][3] = 1.0f;
  std::memcpy(m0, out, sizeof out);
}

void sceVu0ApplyMatrix(sceVu0FVECTOR v0, const sceVu0FMATRIX m0, const sceVu0FVECTOR v1) { apply(v0, m0, v1); }

void sceVu0CopyVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1) { std::memmove(v0, v1, sizeof(sceVu0FVECTOR)); }

void sceVu0AddVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2) {
  for (int i = 0; i < 4; ++i) v0[i] = v1[i] + v2[i];
}

void sceVu0SubVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2) {
  for (int i = 0; i < 4; ++i) v0[i] = v1[i] - v2[i];
}

void sceVu0MulVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2) {
  for (int i = 0; i < 4; ++i) v0[i] = v1[i] * v2[i];
}

void sceVu0ScaleVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, float t) {
  for (int i = 0; i < 4; ++i) v0[i] = v1[i] * t;
}

void sceVu0ScaleVectorXYZ(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, float t) {
  for (int i = 0; i < 3; ++i) v0[i] = v1[i] * t;
  v0[3] = v1[3];
}

void sceVu0InterVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2, float t) {
  // t is the weight of v1: 1 gives v1 and 0 gives v2. With t = 0.25, 8 and 4 blend to 5. Values
  // outside 0 to 1 extrapolate.
  for (int i = 0; i < 4; ++i) v0[i] = v1[i] * t + v2[i] * (1.0f - t);
}

float sceVu0InnerProduct(const sceVu0FVECTOR v0, const sceVu0FVECTOR v1) {
  return v0[0] * v1[0] + v0[1] * v1[1] + v0[2] * v1[2];
}

void sceVu0OuterProduct(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2) {
  // All three components are computed before any store, so v0 may be v1 or v2.
  const float x = v1[1] * v2[2] - v1[2] * v2[1];
  const float y = v1[2] * v2[0] - v1[0] * v2[2];
  const float z = v1[0] * v2[1] - v1[1] * v2[0];
  v0[0] = x;
  v0[1] = y;
  v0[2] = z;
  v0[3] = 0.0f;
}

void sceVu0Normalize(sceVu0FVECTOR v0, const sceVu0FVECTOR v1) {
  const float len2 = sceVu0InnerProduct(v1, v1);
  // Besides a true zero vector, one so short that its squares underflow to 0 also comes out as
  // zero.
  const float k = len2 > 0.0f ? 1.0f / std::sqrt(len2) : 0.0f;
  for (int i = 0; i < 3; ++i) v0[i] = v1[i] * k;
  v0[3] = v1[3];
}

void sceVu0ClampVector(sceVu0FVECTOR v0, const sceVu0FVECTOR v1, float min, float max) {
  // A NaN component fails both comparisons and passes through unchanged. min is tested first, so
  // it wins for values below it even when min exceeds max.
  for (int i = 0; i < 4; ++i) v0[i] = v1[i] < min ? min : v1[i] > max ? max : v1[i];
}

void sceVu0FTOI0Vector(sceVu0IVECTOR v0, const sceVu0FVECTOR v1) {
  for (int i = 0; i < 4; ++i) v0[i] = ftoi(v1[i], 0);
}

void sceVu0FTOI4Vector(sceVu0IVECTOR v0, const sceVu0FVECTOR v1) {
  for (int i = 0; i < 4; ++i) v0[i] = ftoi(v1[i], 4);
}

void sceVu0ITOF0Vector(sceVu0FVECTOR v0, const sceVu0IVECTOR v1) {
  for (int i = 0; i < 4; ++i) v0[i] = static_cast<float>(v1[i]);
}

void sceVu0ViewScreenMatrix(sceVu0FMATRIX m, float scrz, float ax, float ay, float cx, float cy, float zmin, float zmax,
                            float nearz, float farz) {
  // These two solve az / nearz + cz = zmax and az / farz + cz = zmin, so nearz and farz must
  // differ and be nonzero. For nearz 1, farz 3, zmin 0 and zmax 300, az is 450 and cz is -150:
  // depth 300 at z = 1 and 0 at z = 3.
  const float az = farz * nearz * (zmax - zmin) / (farz - nearz);
  const float cz = (zmin * farz - zmax * nearz) / (farz - nearz);
  std::memset(m, 0, sizeof(sceVu0FMATRIX));
  m[0][0] = scrz * ax;
  m[1][1] = scrz * ay;
  m[2][0] = cx;
  m[2][1] = cy;
  m[2][2] = cz;
  m[2][3] = 1.0f;
  m[3][2] = az;
}

void sceVu0CameraMatrix(sceVu0FMATRIX m, const sceVu0FVECTOR p, const sceVu0FVECTOR zd, const sceVu0FVECTOR yd) {
  sceVu0FVECTOR x, y, z;
  sceVu0Normalize(z, zd);
  sceVu0OuterProduct(x, yd, z);
  // yd needn't be square to zd or of unit length, so x has to be normalised. y then needs no such
  // step, being the product of two perpendicular unit vectors. If yd is parallel to zd, x and y
  // both collapse to zero.
  sceVu0Normalize(x, x);
  sceVu0OuterProduct(y, z, x);
  sceVu0FMATRIX world;  // view axes and position in world space
  sceVu0UnitMatrix(world);
  for (int i = 0; i < 3; ++i) {
    world[0][i] = x[i];
    world[1][i] = y[i];
    world[2][i] = z[i];
    world[3][i] = p[i];
  }
  // The cheap inverse is valid here because the axes just built are orthonormal.
  sceVu0InversMatrix(m, world);
}

void sceVu0NormalLightMatrix(sceVu0FMATRIX m, const sceVu0FVECTOR l0, const sceVu0FVECTOR l1, const sceVu0FVECTOR l2) {
  sceVu0FVECTOR n[3];
  sceVu0Normalize(n[0], l0);
  sceVu0Normalize(n[1], l1);
  sceVu0Normalize(n[2], l2);
  std::memset(m, 0, sizeof(sceVu0FMATRIX));
  // Row k of the result is -n[k]: column j holds component j of every light.
  for (int j = 0; j < 3; ++j) {
    // The minus makes a surface facing the light positive: l0 = (0, 0, 2) and normal (0, 0, -1)
    // give an intensity of 1.
    for (int k = 0; k < 3; ++k) m[j][k] = -n[k][j];
  }
  m[3][3] = 1.0f;
}

void sceVu0LightColorMatrix(sceVu0FMATRIX m, const sceVu0FVECTOR c0, const sceVu0FVECTOR c1, const sceVu0FVECTOR c2,
                            const sceVu0FVECTOR a) {
  sceVu0CopyVector(m[0], c0);
  sceVu0CopyVector(m[1], c1);
  sceVu0CopyVector(m[2], c2);
  sceVu0CopyVector(m[3], a);
}
