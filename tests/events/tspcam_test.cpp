#include "events/tspcam.h"

#include <gtest/gtest.h>

#include <cmath>

#include "events/tsevent.h"

namespace {

TEST(PuppetAngles, AtanGivesAQuarterTurnForAZeroSecondArgument) {
  const struct {
    float y, x, want;
  } cases[] = {
      {1.0f, 0.0f, 1.570796f},
      {0.0f, 0.0f, 1.570796f},
      {-0.0f, 0.0f, 1.570796f},
      {-2.0f, 0.0f, -1.570796f},
      {3.0f, -0.0f, 1.570796f},
      {1.0f, 1.0f, std::atan2(1.0f, 1.0f)},
      {0.0f, -1.0f, std::atan2(0.0f, -1.0f)},
  };
  for (const auto& c : cases) EXPECT_EQ(ts_pall_atan2(c.y, c.x), c.want) << c.y << ", " << c.x;
}

TEST(PuppetCamera, AimingFromAPositionAtAnInterestPoint) {
  const float q = 1.570796f;
  const struct {
    float d[3];
    float pitch, heading;
  } cases[] = {
      {{0, 0, 100}, 0, 0},
      {{100, 0, 0}, 0, -q},
      {{-100, 0, 0}, 0, q},
      {{0, 0, -100}, 0, -std::atan2(0.0f, -100.0f)},
      {{0, 100, 100}, std::atan2(100.0f, 100.0f), 0},  // y grows downward: looking down
      {{0, -50, 0}, -q, -q},                           // straight up: no horizontal part
      {{0, 0, 0}, q, -q},                              // the position itself
  };
  for (const auto& c : cases) {
    FVECTOR pos = {10, 20, 30, 1}, inte = {10 + c.d[0], 20 + c.d[1], 30 + c.d[2], 1}, ang = {7, 7, 0.25f, 7};
    ts_pcam_pi2rot(&pos, &inte, &ang);
    EXPECT_FLOAT_EQ(ang[0], c.pitch) << c.d[0] << " " << c.d[1] << " " << c.d[2];
    EXPECT_FLOAT_EQ(ang[1], c.heading) << c.d[0] << " " << c.d[1] << " " << c.d[2];
    EXPECT_EQ(ang[2], 0.25f) << "the roll is left alone";
  }
}

}  // namespace
