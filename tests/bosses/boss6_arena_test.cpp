// The mist boss on stage 26 of the sample disc, played by the game's own
// steps with no input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "bosses/dvboss06.h"
#include "bosses/dvgbl.h"
#include "render/sfxmot.h"
#include "stage/ugsub.h"
#include "system/gamework.h"
#include "tests/bosses/arena_game.h"
#include "tools/lib/sample_boss6.h"

namespace {

class Boss6Arena : public bosstest::ArenaGame {
 protected:
  Boss6Arena() : ArenaGame(0x1a00, dvBOSS_06) {}
  void on_frame() override {
    steps.insert(boss->bun0);
    if (boss->bun0 == dv6MAIN_INIT && last != dv6MAIN_INIT) ++jumps;
    last = boss->bun0;
    highest = std::min(highest, boss->posi[1]);
    lowest = std::max(lowest, boss->posi[1]);
    int nx = 0;
    while (UgGetOBJWORKD(DV_FAMILY, dvBOSS_06_MIST_BALL, nx, &nx)) ++mist_frames;
  }
  std::set<int> steps;
  int jumps = 0, last = -1, mist_frames = 0;
  float highest = 1e9f, lowest = -1e9f;
};

TEST_F(Boss6Arena, WithNoInputItJumpsRoundItsFloors) {
  start();
  play(1200);
  ASSERT_NE(boss, nullptr);
  dvBoss06Data* w = dvBoss06Work(boss);
  EXPECT_NE(w->sfx_boss.get(), nullptr);
  EXPECT_NE(w->sfx_belt.get(), nullptr);
  EXPECT_NE(w->sfx_boss_last.get(), nullptr);
  EXPECT_GT(w->tex_mist, 0);
  SetActIp(w->sfx_boss, 7);
  EXPECT_NEAR(static_cast<int>(GetActEndCnt(w->sfx_boss)), tools::boss6_motion_frames(7), 1);
  // Row 0: nothing but jumps, and no mist before the first hit.
  for (int s : steps) EXPECT_LE(s, dv6MAIN) << s;
  EXPECT_GE(jumps, 2);
  EXPECT_EQ(mist_frames, 0);
  EXPECT_EQ(w->hit_damage, 0);
  // It stands with its feet on the floor and leaps well above it.
  EXPECT_LT(highest, -600.0f);
  EXPECT_LT(lowest, -200.0f);
  // The four floors circle the arena's axis.
  int floors = 0, nx = 0;
  while (OBJWORK* f = UgGetOBJWORKD(DV_FAMILY, dvBOSS_GIMM, nx, &nx)) {
    ++floors;
    EXPECT_NEAR(std::hypot(f->posi[0], f->posi[2]), 700.0f, 5.0f);
  }
  EXPECT_EQ(floors, 4);
}

TEST_F(Boss6Arena, TheFightScriptsBoostedJumpHitsAndADashFollows) {
  start("boss6-fight.input");
  play(1300);
  ASSERT_NE(boss, nullptr);
  dvBoss06Data* w = dvBoss06Work(boss);
  EXPECT_EQ(w->hit_damage, 1);
  EXPECT_TRUE(steps.count(dv6HIT_INIT) && steps.count(dv6HIT) && steps.count(dv6GAW01));
  EXPECT_EQ(w->atk_st, 1) << "rows 1 to 3 from the first hit";
  EXPECT_EQ(boss->bun0, dv6DASH_ATTACK);
  EXPECT_GT(mist_frames, 0) << "the dash's mist ball";
}

}  // namespace
