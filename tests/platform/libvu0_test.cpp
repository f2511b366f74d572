/*
 * Checks the libvu0 vector and matrix helpers against known results. A typical test builds a
 * matrix with the library, applies it to points whose image can be worked out by hand, and
 * compares the four components within a tolerance. Destinations come first in these calls, and
 * some tests pass one matrix as both destination and source, so the library must cope with that
 * overlap.
 */
#include "platform/vu/libvu0.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.141592f;

void expect_vec(const float* v, float x, float y, float z, float w, float eps = 1e-4f) {
  EXPECT_NEAR(v[0], x, eps);
  EXPECT_NEAR(v[1], y, eps);
  EXPECT_NEAR(v[2], z, eps);
  EXPECT_NEAR(v[3], w, eps);
}

TEST(LibVu0, ViewScreenMatrixPutsTheAxisOnTheCentreAndMapsNearAndFarToTheDepthRange) {
  sceVu0FMATRIX m;
  sceVu0ViewScreenMatrix(m, 512.0f, 1.0f, 0.47f, 2048.0f, 2048.0f, 1.0f, 16777215.0f, 0.1f, 65535.0f);
  struct Case {
    float x, y, z;
    float sx, sy;
  } cases[] = {
      {0, 0, 100, 2048, 2048},
      {100, 0, 100, 2048 + 512, 2048},
      {0, 100, 200, 2048, 2048 + 256 * 0.47f},
      {-50, -50, 50, 2048 - 512, 2048 - 512 * 0.47f},
  };
  // s[3] carries the view depth, and dividing by it gives the perspective: x = 100 at z = 100
  // lands 512 * 100 / 100 = 512 from the centre.
  for (const Case& c : cases) {
    sceVu0FVECTOR p = {c.x, c.y, c.z, 1.0f}, s;
    sceVu0ApplyMatrix(s, m, p);
    EXPECT_FLOAT_EQ(s[3], c.z);
    EXPECT_NEAR(s[0] / s[3], c.sx, 1e-2f);
    EXPECT_NEAR(s[1] / s[3], c.sy, 1e-2f);
  }
  // Depth runs backwards: near (0.1) gives 16777215 and far (65535) gives 1. The near tolerance is
  // wider because floats of that size are a whole unit apart.
  for (float z : {0.1f, 65535.0f}) {
    sceVu0FVECTOR p = {0, 0, z, 1}, s;
    sceVu0ApplyMatrix(s, m, p);
    EXPECT_NEAR(s[2] / s[3], z < 1 ? 16777215.0 : 1.0, z < 1 ? 16.0 : 1e-2);
  }
}

TEST(LibVu0, CameraMatrixTakesTheCameraToTheOriginLookingDownZ) {
  sceVu0FVECTOR p = {100, 0, -400, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
  sceVu0FMATRIX m;
  sceVu0CameraMatrix(m, p, zd, yd);
  sceVu0FVECTOR ahead = {100, 0, 0, 1}, right = {110, 0, -400, 1}, down = {100, 10, -400, 1}, v;
  sceVu0ApplyMatrix(v, m, ahead);
  expect_vec(v, 0, 0, 400, 1);
  sceVu0ApplyMatrix(v, m, right);
  expect_vec(v, 10, 0, 0, 1);
  sceVu0ApplyMatrix(v, m, down);
  expect_vec(v, 0, 10, 0, 1);
}

TEST(LibVu0, InverseUndoesARotationAndTranslation) {
  sceVu0FMATRIX m, inv, both;
  sceVu0FVECTOR rot = {0.3f, -1.2f, 2.0f, 0}, t = {10, -20, 30, 0};
  sceVu0UnitMatrix(m);
  sceVu0RotMatrix(m, m, rot);
  sceVu0TransMatrix(m, m, t);
  sceVu0InversMatrix(inv, m);
  sceVu0MulMatrix(both, inv, m);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(both[j][i], i == j ? 1.0f : 0.0f, 1e-5f) << j << "," << i;
  }
}

TEST(LibVu0, RotMatrixTurnsAboutXThenYThenZ) {
  sceVu0FMATRIX m, ref;
  sceVu0FVECTOR rot = {kPi / 2, kPi / 2, 0, 0};
  sceVu0UnitMatrix(m);
  sceVu0RotMatrix(m, m, rot);
  sceVu0UnitMatrix(ref);
  sceVu0RotMatrixX(ref, ref, kPi / 2);
  sceVu0RotMatrixY(ref, ref, kPi / 2);
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m[j][i], ref[j][i]);
  }
  // y up the x axis turns into z, then about y into x.
  sceVu0FVECTOR y = {0, 1, 0, 0}, v;
  sceVu0ApplyMatrix(v, m, y);
  expect_vec(v, 1, 0, 0, 0);
}

TEST(LibVu0, VectorHelpers) {
  sceVu0FVECTOR a = {3, 0, 4, 7}, b = {0, 1, 0, 2}, v;
  sceVu0Normalize(v, a);
  expect_vec(v, 0.6f, 0, 0.8f, 7);
  sceVu0FVECTOR zero = {0, 0, 0, 1};
  // A zero vector must come back as zero, not as a division by zero, with w still copied.
  sceVu0Normalize(v, zero);
  expect_vec(v, 0, 0, 0, 1);
  sceVu0OuterProduct(v, a, b);
  expect_vec(v, -4, 0, 3, 0);
  EXPECT_FLOAT_EQ(sceVu0InnerProduct(a, a), 25.0f);
  // The factor weights the first vector: w is 7 * 0.25 + 2 * 0.75 = 3.25.
  sceVu0InterVector(v, a, b, 0.25f);
  expect_vec(v, 0.75f, 0.75f, 1.0f, 3.25f);
  sceVu0ClampVector(v, a, 0.5f, 3.5f);
  expect_vec(v, 3, 0.5f, 3.5f, 3.5f);
  sceVu0ScaleVectorXYZ(v, a, 2);
  expect_vec(v, 6, 0, 8, 7);
  // Conversion truncates toward zero and saturates at the largest int. FTOI4 scales by 16 first,
  // so 1.99 becomes 31.84, then 31, and -0.06 becomes -0.96, then 0.
  sceVu0FVECTOR f = {1.99f, -1.99f, 3e10f, -0.06f};
  sceVu0IVECTOR iv;
  sceVu0FTOI0Vector(iv, f);
  EXPECT_EQ(iv[0], 1);
  EXPECT_EQ(iv[1], -1);
  EXPECT_EQ(iv[2], 2147483647);
  sceVu0FTOI4Vector(iv, f);
  EXPECT_EQ(iv[0], 31);
  EXPECT_EQ(iv[3], 0);
}

TEST(LibVu0, LightMatricesGiveTheFacingTermsAndTheLitColour) {
  sceVu0FVECTOR l0 = {0, 2, 0, 0}, l1 = {1, 0, 0, 0}, l2 = {0, 0, -3, 0};
  sceVu0FMATRIX nl, lc;
  // Directions are normalised and negated, so a light travelling along +y gives 1 for a normal
  // along -y.
  sceVu0NormalLightMatrix(nl, l0, l1, l2);
  sceVu0FVECTOR up = {0, -1, 0, 0}, v;  // a normal facing up (y grows downward)
  sceVu0ApplyMatrix(v, nl, up);
  expect_vec(v, 1, 0, 0, 0);
  sceVu0FVECTOR c0 = {1, 0, 0, 0}, c1 = {0, 1, 0, 0}, c2 = {0, 0, 1, 0}, amb = {0.1f, 0.2f, 0.3f, 0};
  sceVu0LightColorMatrix(lc, c0, c1, c2, amb);
  // The w of 1 brings in the ambient row: red is 0.5 + 0.1 = 0.6.
  sceVu0FVECTOR in = {0.5f, 0.25f, 0, 1};
  sceVu0ApplyMatrix(v, lc, in);
  expect_vec(v, 0.6f, 0.45f, 0.3f, 0);
}

}  // namespace
