// Stage 1's hit maps as the game loads them from the sample disc.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/hitgrid.h"
#include "tests/common/console_capture.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_stages.h"
#include "tools/lib/sample_world.h"
#include "world/raycrs.h"

namespace {

namespace s = tools::sample;

// The distance RayCrsJudgzNLcol gives back when the ray meets nothing.
constexpr float kNone = 65535.0f;
constexpr float kFootAbove = 11.25f;  // the foot probe starts this far above a foot
// The ray ends this far below the foot, so it is 31.25 units long in all and misses any floor
// deeper than that.
constexpr float kFootReach = 20.0f;

// The console lines InitHitPoly prints for the writer's grid.
std::vector<std::string> grid_lines(int area) {
  // The expected values come from the header at the front of the map. The texts are compared
  // whole, so even the two spaces that end the third line count.
  const auto map = tools::sample_hit_map(area);
  TS_HPMK h;
  std::memcpy(&h, map.data(), sizeof h);
  char buf[3][128];
  std::snprintf(buf[0], sizeof buf[0], "start x:%f  y:%f  z:%f", h.xs, h.ys, h.zs);
  std::snprintf(buf[1], sizeof buf[1], "grid  x:%d  y:%d  z:%d", h.gcntx, h.gcnty, h.gcntz);
  std::snprintf(buf[2], sizeof buf[2], "grid  w:%d  h:%d  ", static_cast<int>(h.gsize), static_cast<int>(h.gsizey));
  return {buf[0], buf[1], buf[2]};
}

// Stage 1 loaded by the game's own steps, beginning on area `vision`.
std::vector<std::string> load(int vision) {
  // The capture starts after booting, so only the lines printed while loading the stage are
  // returned.
  testutil::boot_game(vision);
  testutil::begin_capture();
  testutil::load_stage();
  return testutil::lines_of(testutil::end_capture());
}

// Casts a ray straight down; y grows downwards. A floor exactly at floor_y gives 11.25, and one 2
// units lower would give 13.25.
float probe(double x, double floor_y, double z, u32* attr = nullptr) {
  float a[4] = {static_cast<float>(x), static_cast<float>(floor_y) - kFootAbove, static_cast<float>(z), 1};
  float b[4] = {a[0], a[1] + kFootAbove + kFootReach, a[2], 1};
  float nor[4];
  u32 col = 0;
  const float d = RayCrsJudgzNLcol(a, b, &col, nor);
  if (attr) *attr = col;
  return d;
}

TEST(SampleHitMaps, EachAreaPrintsTheWritersGrid) {
  for (int area = 0; area < tools::kSampleAreas; ++area) {
    const auto lines = load(0x100 + area);
    const auto want = grid_lines(area);
    // The three lines must follow each other directly and in this order, wherever they stand in
    // the output.
    const auto at = std::search(lines.begin(), lines.end(), want.begin(), want.end());
    EXPECT_NE(at, lines.end()) << "area " << area << ": " << want[0];
    EXPECT_GT(HitMapInfo.gdx, 0) << area;
  }
}

TEST(SampleHitMaps, FootProbesFindTheNamedFloors) {
  load(0x100);
  // The start point is a distance along the route, which on the slope is more than the distance in
  // x. What is left after the slope's end is added to that x.
  const double start_x = s::kA0SlopeEnd + (s::kA0StartCnt - s::a0_route_distance_at_x(s::kA0SlopeEnd));
  const struct {
    const char* what;
    double x, floor_y;
    float want;
  } area0[] = {
      {"the first flat", 300, 0, kFootAbove},
      {"half way up the slope", (s::kA0SlopeStart + s::kA0SlopeEnd) / 2, s::kA0TopY / 2, kFootAbove},
      {"the top", s::kA0SlopeEnd + 300, s::kA0TopY, kFootAbove},
      {"over the gap", (s::kA0GapX0 + s::kA0GapX1) / 2, s::kA0TopY, kNone},
      {"past the gap", s::kA0GapX1 + 350, s::kA0TopY, kFootAbove},
      {"the start point", start_x, s::kA0TopY, kFootAbove},
  };
  for (const auto& c : area0) {
    u32 attr = 0;
    EXPECT_NEAR(probe(c.x, c.floor_y, 37, &attr), c.want, 1e-3) << c.what;
    if (c.want != kNone) {
      EXPECT_EQ(attr, s::kAttrPlain) << c.what;
    }
  }
  // The wall across route 0, seen along +x.
  float a[4] = {static_cast<float>(s::kA0WallX - 50), -50, -20, 1}, b[4] = {a[0] + 100, -50, -20, 1}, nor[4];
  u32 attr = 0;
  // The ray starts 50 units before the wall and ends 50 behind it, so the hit comes at 50.
  EXPECT_NEAR(RayCrsJudgzNLcol(a, b, &attr, nor), 50.0f, 1e-3);
  EXPECT_EQ(attr, s::kAttrWall);

  load(0x101);
  u32 pit = 0;
  EXPECT_NEAR(probe(400, 0, -50), kFootAbove, 1e-3);
  EXPECT_NEAR(probe((s::kA1PitX0 + s::kA1PitX1) / 2, s::kA1PitDepth, -50, &pit), kFootAbove, 1e-3);
  EXPECT_EQ(pit, s::kAttrPit);
  // Probed from level 0, the ray ends 20 units down, short of the pit's floor that the probe at
  // kA1PitDepth found.
  EXPECT_EQ(probe((s::kA1PitX0 + s::kA1PitX1) / 2, 0, -50), kNone) << "no floor across the pit";
}

}  // namespace
