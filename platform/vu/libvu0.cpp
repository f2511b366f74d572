#include "platform/vu/libvu0.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

void apply(float out[4], const sceVu0FMATRIX m, const float v[4]) {
  float r[4];
  for (int i = 0; i < 4; ++i) r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2] + m[3][i] * v[3];
  std::memcpy(out, r, sizeof r);
}

// The VU's float-to-integer conversion with `frac` fraction bits: truncation
// toward zero, saturating at the integer range.
int ftoi(float f, int frac) {
  const double v = std::trunc(static_cast<double>(f) * (1 << frac));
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
void sceVu0RotMatrixY(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, float ry) { rotate(m0, m1, 2, 0, ry); }
void sceVu0RotMatrixZ(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, float rz) { rotate(m0, m1, 0, 1, rz); }

void sceVu0TransMatrix(sceVu0FMATRIX m0, const sceVu0FMATRIX m1, const sceVu0FVECTOR tv) {
  sceVu0CopyMatrix(m0, m1);
  for (int i = 0; i < 3; ++i) m0[3][i] = m1[3][i] + tv[i];
}

void sceVu0RotTransPers(sceVu0IVECTOR v0, const sceVu0FMATRIX m0, const sceVu0FVECTOR v1, int mode) {
  float p[4];
  apply(p, m0, v1);
  const float q = p[3] != 0.0f ? 1.0f / p[3] : std::copysign(3.402823466e38f, p[3]);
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
      if (!(v[i] >= 0.0f && v[i] <= 4096.0f)) return 1;
    }
  }
  return 0;
}
