// Stage 1 area 3 played by the game's own frames: the hero put on the
// shuttle is carried out over the first pit; the picture of the hero and the
// shuttle is what differs from the same frames with their draws left out.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/console.h"
#include "platform/display/display.h"
#include "system/gamework.h"
#include "tests/platform/gs_test_util.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_yard3.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

namespace s = tools::sample;

bool platform(const _objwork& o) { return o.stat0 == 3 && o.stat1 >= 0x2003 && o.stat1 <= 0x2007; }

_objwork* shuttle() {
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == 3 && o.stat1 == 0x2005) return &o;
  return nullptr;
}

struct Shot {
  display::Image picture;
  bool ridden = false;
  float hero_x = 0.0f;
};

// Boots the yard, walks the hero up to the shuttle until it is placed, puts
// him on it and lets it carry him out over the pit. Without `drawn` neither
// the hero nor the platforms draw.
Shot play(bool drawn) {
  platform::reset_console();
  testutil::begin_capture();
  testutil::start_stage_area(0x103);
  // The standing hero picks his idle variant by the field counter and rand,
  // both left by whatever ran before: the same in each play.
  SysGbl.irqc = 1;
  std::srand(1);
  auto hide = [drawn] {
    if (drawn) return;
    GameGbl.pirwen->Draw = nullptr;
    for (_objwork& o : ObjWorkBuff)
      if (platform(o)) o.Draw = nullptr;
  };
  for (int f = 0; f < 20; ++f) testutil::hero_to(s::kY3ShuttleLo - 80);
  Shot shot;
  if (_objwork* b = shuttle()) {
    _objwork* hero = GameGbl.pirwen;
    SetMichinori(&hero->rtw, static_cast<int>(b->posi[0]) * FX12_ONE);
    MichiPosi(&hero->rtw, hero->posi);
    hero->posi[1] = b->posi[1] - 30.0f;  // dropped onto it from a little above
    for (int f = 0; f < 90; ++f) {
      hide();
      testutil::play_frame();
    }
    shot.ridden = static_cast<HERO_WORK*>(hero->Work.get())->movebox.get() == b;
    shot.hero_x = hero->posi[0];
  }
  testutil::end_capture();
  shot.picture = platform::console().display->picture();
  return shot;
}

TEST(Yard3Frames, TheHeroStandingOnTheShuttleOverThePit) {
  const Shot with = play(true);
  const Shot without = play(false);
  EXPECT_TRUE(with.ridden);
  EXPECT_TRUE(without.ridden);
  EXPECT_GT(with.hero_x, s::kY3Pit0X0);
  EXPECT_LT(with.hero_x, s::kY3Pit0X1);
  EXPECT_FLOAT_EQ(with.hero_x, without.hero_x);
  int drawn = 0;
  const display::Image shown = testutil::picture_difference(with.picture, without.picture, &drawn);
  EXPECT_GT(drawn, 1000);
  gstest::expect_golden(shown, "stage/yard3_shuttle");
}

}  // namespace
