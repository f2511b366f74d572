/*
 * Checks the test of a point against the view volume. y_vp_init turns the projection distance,
 * depth range and margins into the bounds of a VPCLIP, and the clip calls carry a point through a
 * matrix and compare it with those bounds. A result of 0 means inside; otherwise it holds sticky
 * flags for a negative or a zero distance. The distances stay readable after a call, and some
 * tests check them directly.
 */
#include "render/vpclip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// With the unit matrix a point's coordinates are already view coordinates, so the expected bounds
// can be worked out by hand.
FMATRIX kUnit = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

int clip(VPCLIP& v, float x, float y, float z) {
  const float p[3] = {x, y, z};
  return y_vpo_vclip(&v, p, kUnit);
}

TEST(ViewClip, MarginsBecomeTheirLengthAndBoundsAreStrict) {
  VPCLIP v{};
  y_vp_init(&v, 0, 512, 0, 65536, 1024, 1024, 1024);
  // With fg 0 the three margins become one length, the diagonal of the box they span, so a block
  // stays covered however it is turned.
  const float r = std::sqrt(3.0f * 1024 * 1024);
  EXPECT_FLOAT_EQ(v.hmax[0], r);
  EXPECT_NEAR(r, 1773.6f, 0.05f);
  EXPECT_FLOAT_EQ(v.hmax[1], r);
  EXPECT_FLOAT_EQ(v.hmax[2], 65536 + r);
  EXPECT_FLOAT_EQ(v.hmin[2], -r);
  EXPECT_FLOAT_EQ(v.cmax[0], 320.0f / 512);
  EXPECT_FLOAT_EQ(v.cmin[1], -240.0f / 512);

  EXPECT_EQ(clip(v, 0, 0, -1773), 0);
  EXPECT_NE(clip(v, 0, 0, -1774), 0);
  EXPECT_EQ(clip(v, 0, 0, 65536 + 1773), 0);
  EXPECT_NE(clip(v, 0, 0, 65536 + 1774), 0);
  // Beside the frustum at z = 1000: |x| < 320 z / 512 + r.
  const float edge = 320.0f * 1000 / 512 + r;
  EXPECT_EQ(clip(v, edge - 1, 0, 1000), 0);
  EXPECT_NE(clip(v, edge + 1, 0, 1000), 0);
  EXPECT_NE(clip(v, 0, -(240.0f * 1000 / 512 + r) - 1, 1000), 0);
}

// Near is 100 and far 1000, without margins. A point on a bound has distance 0, which raises the
// zero flag and counts as outside. At z = 500 the distances are 500 to the far bound and 400 to
// the near one. With a projection of 320 the side slope is 1, so x = -600 at that depth is 100 too
// far left.
TEST(ViewClip, PointOnABoundIsOutsideBySignOrZeroFlag) {
  VPCLIP v{};
  y_vp_init(&v, 1, 320, 100, 1000, 0, 0, 0);
  FVECTOR out[2];
  const FVECTOR on_near = {0, 0, 100, 1}, on_far = {0, 0, 1000, 1}, inside = {0, 0, 500, 1}, behind = {0, 0, 50, 1};
  EXPECT_EQ(ym_vpclip(kUnit, on_near, v.cmax, v.cmin, v.hmax, v.hmin, out), VU0_STICKY_ZERO);
  EXPECT_EQ(ym_vpclip(kUnit, on_far, v.cmax, v.cmin, v.hmax, v.hmin, out), VU0_STICKY_ZERO);
  EXPECT_EQ(ym_vpclip(kUnit, inside, v.cmax, v.cmin, v.hmax, v.hmin, out), 0);
  EXPECT_FLOAT_EQ(out[0][2], 500);  // distance to the far bound
  EXPECT_FLOAT_EQ(out[1][2], 400);  // and to the near one
  EXPECT_EQ(ym_vpclip(kUnit, behind, v.cmax, v.cmin, v.hmax, v.hmin, out), VU0_STICKY_SIGN);
  const FVECTOR left = {-600, 0, 500, 1};  // x margin 0: |x| < z
  EXPECT_EQ(ym_vpclip(kUnit, left, v.cmax, v.cmin, v.hmax, v.hmin, out), VU0_STICKY_SIGN);
}

// Below a projection of 320 the x margin grows by 320 / proj, and below 240 the y margin by 240 /
// proj. At 200 that is 1.6 and 1.2 times the length; at 300 only x changes.
TEST(ViewClip, ShortProjectionWidensXBelow320AndYBelow240) {
  const float r = std::sqrt(3.0f * 100 * 100);
  const struct {
    float proj, mx, my;
  } cases[] = {
      {512, r, r},
      {300, r + 20 * r / 300, r},
      {200, r + 120 * r / 200, r + 40 * r / 200},
  };
  for (const auto& c : cases) {
    VPCLIP v{};
    y_vp_init(&v, 0, c.proj, 0, 1000, 100, 100, 100);
    EXPECT_FLOAT_EQ(v.hmax[0], c.mx) << c.proj;
    EXPECT_FLOAT_EQ(v.hmax[1], c.my) << c.proj;
    EXPECT_FLOAT_EQ(v.hmin[0], -c.mx) << c.proj;
    EXPECT_FLOAT_EQ(v.hmax[2], 1000 + r) << "z keeps the length";
  }
  VPCLIP given{};
  y_vp_init(&given, 1, 200, 0, 1000, 10, 20, 30);
  EXPECT_FLOAT_EQ(given.hmax[0], 10) << "fg: the margins as given";
  EXPECT_FLOAT_EQ(given.hmax[1], 20);
  EXPECT_FLOAT_EQ(given.hmin[2], -30);
}

TEST(ViewClip, BlockRecordCentreIsCarriedByTheMatrix) {
  VPCLIP v{};
  y_vp_init(&v, 1, 320, 100, 1000, 0, 0, 0);
  FMATRIX shift = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 2000, 1}};
  const float centre[3] = {0, 0, -1500};
  u32 record[5] = {0, 0, 0, 0, 0};
  // The centre is three floats starting at the record's third word.
  std::memcpy(record + 2, centre, 12);
  // The matrix moves z from -1500 to 500, inside the range. Under the unit matrix it stays at
  // -1500, whose distance to the far bound is 1000 + 1500 = 2500.
  EXPECT_EQ(y_vpm_bclip(&v, record, shift), 0) << "view z 500";
  EXPECT_NE(y_vpm_bclip(&v, record, kUnit), 0);
  EXPECT_FLOAT_EQ(v.hami[2], 2500) << "the last test's distances stay in the volume";
}

}  // namespace
