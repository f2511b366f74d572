/*
 * Pins down the game's own maths functions, including where they differ from the standard library.
 * Sine and cosine are compared with the same short series worked out in double, and the arc
 * tangent and square root with fixed values. The matrix functions are checked by a round trip: a
 * helper builds a rotation from three known angles and the function has to give them back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "world/k_math.h"

namespace {

// Lets an expected value be given to the last bit.
float bits(uint32_t b) { return std::bit_cast<float>(b); }

TEST(KMath, SineAndCosineAreTheFixedSeries) {
  EXPECT_EQ(std::bit_cast<uint32_t>(_sin(0.0f)), 0u);
  EXPECT_EQ(_cos(0.0f), 1.0f);
  EXPECT_NEAR(_sin(1.570796f), 1.0f, 0.00001f);
  // No range reduction: the series' own values at the ends of the range.
  EXPECT_NEAR(_sin(3.141592f), 0.0069f, 0.0001f);
  EXPECT_NEAR(_cos(3.141592f), -0.976f, 0.001f);
  for (float x = -3.0f; x <= 3.0f; x += 0.25f) {
    const double x2 = static_cast<double>(x) * x;
    // Ends at the ninth power, the cosine below at the eighth. Because the reference is cut off at
    // the same place, the match stays close even near 3, where the true sine and cosine are
    // already different.
    const double s = x * (1 - x2 / 6 + x2 * x2 / 120 - x2 * x2 * x2 / 5040 + x2 * x2 * x2 * x2 / 362880);
    const double c = 1 - x2 / 2 + x2 * x2 / 24 - x2 * x2 * x2 / 720 + x2 * x2 * x2 * x2 / 40320;
    EXPECT_NEAR(_sin(x), s, 2e-6) << x;
    EXPECT_NEAR(_cos(x), c, 2e-6) << x;
  }
}

TEST(KMath, ArcTangentCases) {
  struct Case {
    float y, x, expect;
  };
  // Slightly below the float nearest to pi, which ends in DB; the quarter turns in the table do
  // use that ending.
  const float pi = bits(0x40490FD8u);
  const Case cases[] = {
      {1, 1, 0.8349206f}, {1, -1, 2.3561940f},       {2, 1, 1.1071490f},          {1, 2, 0.4636843f},   {0, 5, 0.0f},
      {0, -5, pi},        {1, 0, bits(0x3FC90FDBu)}, {-1, 0, -bits(0x3FC90FDBu)}, {-1, 1, -0.8349206f},
  };
  // For (1, 1) the result is the series 1 - 1/3 + 1/5 - 1/7 + 1/9 = 0.8349206, not pi / 4 =
  // 0.7854. For (1, 2) the same series at 0.5 gives 0.4636843.
  for (const auto& c : cases) {
    EXPECT_NEAR(_atan2(c.y, c.x), c.expect, 2e-7f) << c.y << "," << c.x;
  }
  EXPECT_EQ(std::bit_cast<uint32_t>(_atan2(0, -1)), 0x40490FD8u);  // 3.1415925
  // -0.0 is a non-zero value with a negative sign.
  EXPECT_EQ(std::bit_cast<uint32_t>(_atan2(-0.0f, 1.0f)), 0x80000000u);
  EXPECT_NEAR(_atan2(1.0f, -0.0f), pi - (bits(0x3F490FD8u) + 0.8349206f), 2e-7f);
}

TEST(KMath, SquareRootOfMagnitude) {
  // The sign is dropped before the root is taken, so no NaN comes out.
  EXPECT_EQ(_sqrt(-4.0f), 2.0f);
  EXPECT_EQ(_sqrt(9.0f), 3.0f);
  EXPECT_EQ(_sqrt(0.0f), 0.0f);
}

// Builds the rotation that applies the angles in the named order.
void rot(FMATRIX m, float ax, float ay, float az, const char* order) {
  auto apply = [&](float* v) {
    for (const char* o = order; *o; ++o) {
      const float a = *o == 'X' ? ax : *o == 'Y' ? ay : az;
      const float c = std::cos(a), s = std::sin(a);
      // Copies of the old values, because each turn writes two components that both depend on the
      // pair before it.
      float x = v[0], y = v[1], z = v[2];
      if (*o == 'X') {
        v[1] = c * y - s * z;
        v[2] = s * y + c * z;
      }
      if (*o == 'Y') {
        v[0] = c * x + s * z;
        v[2] = -s * x + c * z;
      }
      if (*o == 'Z') {
        v[0] = c * x - s * y;
        v[1] = s * x + c * y;
      }
    }
  };
  for (int i = 0; i < 4; ++i) {
    float v[4] = {i == 0 ? 1.f : 0.f, i == 1 ? 1.f : 0.f, i == 2 ? 1.f : 0.f, 0};
    if (i < 3) apply(v);
    // Row i is the image of axis i, the layout for row vectors multiplied from the left.
    for (int k = 0; k < 4; ++k) m[i][k] = v[k];
  }
  m[3][3] = 1;
}

TEST(KMath, MatrixToAnglesRebuildsTheRotation) {
  // Three different angles reveal swapped axes or signs. All lie within a quarter turn, which
  // keeps the solution unique for each order.
  const float ax = 0.3f, ay = -0.7f, az = 1.1f;
  struct Case {
    const char* order;
    void (*fn)(float*, FMATRIX);
  };
  const Case cases[] = {{"ZYX", InvRotMatrixZYX}, {"YXZ", InvRotMatrixYXZ}, {"ZXY", InvRotMatrixZXY}};
  for (const auto& c : cases) {
    FMATRIX m;
    rot(m, ax, ay, az, c.order);
    float v[4] = {};
    c.fn(v, m);
    EXPECT_NEAR(v[0], ax, 1e-5f) << c.order;
    EXPECT_NEAR(v[1], ay, 1e-5f) << c.order;
    EXPECT_NEAR(v[2], az, 1e-5f) << c.order;
  }
}

}  // namespace
