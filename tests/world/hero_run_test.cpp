// The hero on stage 1 of the sample disc, driven by its external input
// words: the wall, the slope and the gap of area 0, and the standing shot.
// They need the hero's normal mode (its steps call the hit checks and the
// shot); until it runs they stay disabled.
#include <gtest/gtest.h>

#include "system/gamework.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "tests/system/game_fixture.h"
#include "tests/system/snd_frames.h"
#include "tools/lib/sample_world.h"
#include "world/objkazd.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

namespace s = tools::sample;

constexpr s32 kRight = 0x2000;
constexpr s32 kSquare = 0x80;
constexpr u64 kSeShot = 0x4B04B00CA10000;

class HeroRun : public testing::Test {
 protected:
  void SetUp() override {
    testutil::begin_capture();
    testutil::boot_game(0x100);
    testutil::load_stage();
    // Past the area's wipe-in, during which the hero walks in by itself.
    for (int i = 0; i < 100; ++i) testutil::play_frame();
    testutil::end_capture();
    hero = GameGbl.pirwen;
    ASSERT_NE(hero, nullptr);
    hw = static_cast<HERO_WORK*>(hero->Work.get());
    ASSERT_NE(hw, nullptr);
  }

  // On route 0 at whole-unit distance d, at height y, standing.
  void put(double d, double y) {
    SetRouteNo(&hero->rtw, 0);
    SetMichinori(&hero->rtw, static_cast<int>(d) << 12);
    MichiPosi(&hero->rtw, hero->posi);
    hero->posi[1] = static_cast<float>(y);
    hero->spd[1] = 0;
    hero->bun0 = 11;
  }
  void keys(s32 lvl, s32 trg = 0) {
    hw->gimm_flag |= PIR_GIMM_EXINPUT;
    hw->ex_lvl = lvl;
    hw->ex_trg = trg;
  }
  void frames(int n) {
    testutil::begin_capture();
    for (int i = 0; i < n; ++i) testutil::play_frame();
    testutil::end_capture();
  }

  OBJWORK* hero = nullptr;
  HERO_WORK* hw = nullptr;
};

TEST_F(HeroRun, RightHeldTheHeroStopsAtTheWall) {
  put(s::kA0WallX - 100, 0);
  keys(kRight);
  frames(90);
  EXPECT_LT(hero->posi[0], s::kA0WallX);
  EXPECT_GT(hero->posi[0], s::kA0WallX - 13);
  EXPECT_NEAR(hero->posi[1], 0.0f, 0.5f);
}

TEST_F(HeroRun, RightHeldTheHeroWalksUpTheSlope) {
  put(s::kA0SlopeStart - 50, 0);
  keys(kRight);
  frames(120);
  const double x = hero->posi[0];
  ASSERT_GT(x, s::kA0SlopeStart + 100);
  ASSERT_LT(x, s::kA0SlopeEnd);
  const double ramp = s::kA0TopY * (x - s::kA0SlopeStart) / (s::kA0SlopeEnd - s::kA0SlopeStart);
  EXPECT_NEAR(hero->posi[1], ramp, 4.0);
}

TEST_F(HeroRun, RightHeldTheHeroDropsIntoTheGap) {
  put(s::a0_route_distance_at_x(s::kA0GapX0 - 60), s::kA0TopY);
  keys(kRight);
  frames(60);
  EXPECT_GT(hero->posi[1], s::kA0TopY + 50) << "falling through the gap";
}

TEST_F(HeroRun, AStandingShotKeysItsSoundAndHoldsTheHeroUntilTheBulletIsBack) {
  put(s::kA0StartCnt - 300, s::kA0TopY);
  keys(0);
  frames(5);
  ASSERT_EQ(GameGbl.kazd->hitram, KAZD_HIT_READY);
  keys(kRight, kSquare);
  testutil::begin_capture();
  testutil::play_frame();
  testutil::end_capture();
  bool keyed = false;
  for (const auto& c : testutil::snd_only(testutil::snd_sent(), SNDCMD_KEYON)) {
    keyed |= c.arg[3] == se_word(kSeShot).program && c.arg[4] == se_word(kSeShot).note;
  }
  EXPECT_TRUE(keyed);
  EXPECT_EQ(hero->bun0, 6);
  const float x = hero->posi[0];
  keys(kRight);
  int n = 0;
  while (GameGbl.kazd->hitram != KAZD_HIT_READY && n < 60) {
    frames(1);
    ++n;
    EXPECT_EQ(hero->posi[0], x) << n;
  }
  EXPECT_LT(n, 60);
  frames(10);
  EXPECT_GT(hero->posi[0], x) << "free to move once the bullet is back";
}

}  // namespace
