// The hero's model on stage 1 of the sample disc, driven by the game's own
// frames and the hero's external input words: its motions while standing,
// running and jumping, the route lights along route 0, and the field that
// shows it running.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "effects/water/nobbwave.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "render/light.h"
#include "render/mirror.h"
#include "system/gamework.h"
#include "tests/platform/gs_test_util.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"
#include "world/objpir0.h"
#include "world/pirmodel.h"
#include "world/route.h"

namespace {

namespace s = tools::sample;

constexpr s32 kRight = 0x2000;
constexpr s32 kCross = 0x40;

class HeroModelRun : public testing::Test {
 public:
  void SetUp() override { start(); }

  void start() {
    testutil::begin_capture();
    testutil::boot_game(0x100);
    testutil::load_stage();
    testutil::clear_weather();
    // Past the area's wipe-in, during which the hero walks in by itself.
    for (int i = 0; i < 100; ++i) testutil::play_frame();
    console_ += testutil::end_capture();
    hero = GameGbl.pirwen;
    ASSERT_NE(hero, nullptr);
    hw = static_cast<HERO_WORK*>(hero->Work.get());
    pm = static_cast<pwMODEL*>(hero->Prim.get());
    ASSERT_NE(hw, nullptr);
    ASSERT_NE(pm, nullptr);
    ASSERT_NE(pm->pwm.pObj.get(), nullptr);
  }

  void keys(s32 lvl, s32 trg = 0) {
    hw->gimm_flag |= PIR_GIMM_EXINPUT;
    hw->ex_lvl = lvl;
    hw->ex_trg = trg;
  }
  void frames(int n) {
    testutil::begin_capture();
    for (int i = 0; i < n; ++i) testutil::play_frame();
    console_ += testutil::end_capture();
  }

  OBJWORK* hero = nullptr;
  HERO_WORK* hw = nullptr;
  pwMODEL* pm = nullptr;
  std::string console_;
};

TEST_F(HeroModelRun, StandingRunningAndJumpingPlayTheirMotions) {
  std::set<int> standing;
  for (int f = 0; f < 20; ++f) {
    keys(0);
    frames(1);
    standing.insert(pm->pwm.ActNum);
  }
  // Idle, or one of its variants on every 1024th frame.
  for (const int m : standing) EXPECT_TRUE(m == 2 || m == 4 || m == 5) << m;
  keys(kRight);
  frames(20);
  EXPECT_EQ(pm->pwm.ActNum, 11) << "running";

  keys(0, kCross);
  frames(1);
  std::set<int> rising, falling;
  for (int f = 0; f < 90; ++f) {
    keys(0);  // no flutter: cross is let go
    frames(1);
    if (hero->spd[1] < 0.0f) rising.insert(pm->pwm.ActNum);
    if (hero->spd[1] > 0.0f) falling.insert(pm->pwm.ActNum);
  }
  EXPECT_EQ(rising, std::set<int>{15});
  EXPECT_EQ(falling, std::set<int>{29});
  EXPECT_EQ(console_.find("MotionNumberError"), std::string::npos);
}

TEST_F(HeroModelRun, TheLightChangesAlongRoute0) {
  float first[2][4] = {};
  for (int i = 0; i < 2; ++i) {
    RT_WRK rt = hero->rtw;
    SetRouteNo(&rt, 0);
    SetMichinori(&rt, (i == 0 ? s::kA0StartCnt : s::kA0LinkCnt) << 12);
    FVECTOR pos;
    MichiPosi(&rt, pos);
    FMATRIX *nl = nullptr, *lc = nullptr;
    rvSetLight2(&rt, pos, &nl, &lc);
    for (int k = 0; k < 4; ++k) first[i][k] = (*lc)[0][k];
  }
  // Warm at the start point, blue at the link.
  EXPECT_GT(first[0][0], first[0][2]);
  EXPECT_LT(first[1][0], first[1][2]);
}

// The hero's pixels of the field shown after a run to the right: those that
// differ from the same frames played with the hero's draw left out.
display::Image field(HeroModelRun& t, bool with_hero) {
  t.start();
  // The hero's own figure only: area 0's curved mirror is hidden, and so is
  // its sea, whose wave table takes its jitter from rand (in another state
  // in the second play).
  hfmcam.flag = 1;
  for (u32 i = 0; i < NOBB_MAX_PLANES; ++i) nobbWaveDrawDisable(i);
  if (!with_hero) t.hero->Draw = nullptr;
  t.keys(kRight);
  t.frames(40);
  return platform::console().display->picture();
}

TEST_F(HeroModelRun, TheFieldShowsTheHeroRunning) {
  const display::Image with = field(*this, true);
  const display::Image without = field(*this, false);
  int drawn = 0;
  const display::Image diff = testutil::picture_difference(with, without, &drawn);
  EXPECT_GT(drawn, 300);
  gstest::expect_golden(diff, "system/hero_run_field");
}

}  // namespace
