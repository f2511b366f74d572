// How stage 1 area 0 looks: its curved mirror stands on the floor with
// nothing behind it, and its hills reach down past the sky's lowest row.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/lib/sample_mirror.h"
#include "tools/lib/sample_world.h"

namespace {

using namespace tools::sample;

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

TEST(SampleMirror, StandsOnTheFloorWithNothingBehindIt) {
  const auto mirrors = tools::sample_curved_mirror_records(0);
  ASSERT_EQ(mirrors.size(), 1u);
  const tools::CurvedMirror& m = mirrors[0];
  // On the top stretch's floor, beside the route.
  int pillars = 0;
  for (const Box& b : stage1_area(0).boxes) {
    // The pillars beyond its ends, found by their height.
    if (b.lo[1] != kA0CMirTopY - kA0CMirRim) continue;
    ++pillars;
    EXPECT_LT(b.hi[2], kRouteHalfWidth) << "a pillar at x " << b.lo[0];
    EXPECT_EQ(b.hi[1], kA0TopY) << "a pillar stands on the floor";
  }
  EXPECT_EQ(pillars, 2);
  for (const auto& c : a0_curved_mirror_columns()) {
    EXPECT_LT(std::fabs(c[1][2]), kRouteHalfWidth);
    EXPECT_GT(c[1][2], 0.0) << "behind the route, as the camera looks";
    EXPECT_GT(c[1][0], kA0GapX1);
    EXPECT_LE(c[1][1], kA0TopY) << "its foot is not below the floor";
  }
  // The mirror's reflected view is drawn from behind it: no box of the map
  // may stand in the prism behind a facet, out to a good way back.
  constexpr double kBack = 1000;
  const Area& area = stage1_area(0);
  for (size_t p = 0; p < m.facets.size(); ++p) {
    const tools::CurvedFacet& f = m.facets[p];
    const Vec3 n = {f.normal[0], f.normal[1], f.normal[2]}, c = {f.centre[0], f.centre[1], f.centre[2]};
    const Vec3 t = {-n[2], 0, n[0]};  // along the facet, level
    const double half =
        std::hypot(m.vertices[2 * p + 2][0] - m.vertices[2 * p][0], m.vertices[2 * p + 2][2] - m.vertices[2 * p][2]) /
        2;
    for (const Box& b : area.boxes) {
      // The box's corners and centre.
      for (int k = 0; k < 9; ++k) {
        const Vec3 q =
            k == 8 ? Vec3{(b.lo[0] + b.hi[0]) / 2, (b.lo[1] + b.hi[1]) / 2, (b.lo[2] + b.hi[2]) / 2}
                   : Vec3{(k & 1) ? b.hi[0] : b.lo[0], (k & 2) ? b.hi[1] : b.lo[1], (k & 4) ? b.hi[2] : b.lo[2]};
        const Vec3 d = sub(q, c);
        const bool behind = dot(d, n) < 0 && dot(d, n) > -kBack && std::fabs(dot(d, t)) < half && q[1] > kA0CMirTopY &&
                            q[1] < kA0CMirFootY;
        EXPECT_FALSE(behind) << "facet " << p << ": box from " << b.lo[0] << " " << b.lo[1] << " " << b.lo[2];
      }
    }
  }
}

TEST(SampleLayers, TheHillsRingReachesBelowTheSkysLowestRow) {
  // The sky dome starts kBgSkyRowDeg below the horizon; the hills drawn over
  // it must reach further down, or a strip of sky shows under them where the
  // view passes the floor's edge.
  const double foot = std::atan2(kBgHillBase, kBgHillRadius) * 180 / 3.14159265358979;
  EXPECT_GT(foot, kBgSkyRowDeg);
  EXPECT_LT(kBgHillHigh, kBgHillLow) << "the crests stand above the eye";
  EXPECT_LT(kBgHillLow, 0.0);
}

}  // namespace
