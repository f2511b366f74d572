// Stage 1's board area on the sample disc, played by the game's own steps:
// its mode changes put the hero on the side, behind and pipe slides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pad/pads.h"
#include "system/debugtext.h"
#include "system/gamestep.h"
#include "system/startarea.h"
#include "tests/common/console_capture.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"
#include "world/camera.h"
#include "world/objpir0.h"
#include "world/pirpipe.h"
#include "world/rtconn.h"

namespace {

namespace s = tools::sample;

class BoardArea : public testing::Test {
 protected:
  void start(int vision) {
    platform::reset_console();
    testutil::begin_capture();
    testutil::boot_game(0x1e00);
    ASSERT_TRUE(rvStartVisionCheck(vision));
    GameGbl.vision = vision;
    testutil::load_stage();
    for (int i = 0; i < 20; ++i) testutil::play_frame();
    testutil::end_capture();
    ASSERT_EQ(SysGbl.smode, 2);
    hero = GameGbl.pirwen;
    ASSERT_NE(hero, nullptr);
  }
  static void frame(u16 buttons = 0) {
    padlib::Input in = platform::console().pads->input(0);
    in.buttons = buttons;
    platform::console().pads->set_input(0, in);
    testutil::begin_capture();
    testutil::play_frame();
    testutil::end_capture();
  }
  // Frames with `buttons` until the hero is in `mode`; false after `most`.
  bool until_mode(int mode, int most, u16 buttons = 0) {
    for (int i = 0; i < most && hero->bun1 != mode; ++i) frame(buttons);
    return hero->bun1 == mode;
  }
  _objwork* hero = nullptr;
};

TEST_F(BoardArea, TheLinksLeadInAndTheModeChangesPutTheHeroOnBoards) {
  start(0x101);
  const RT_CONN* link = rt_conn[1];
  bool to_board_area = false;
  for (; link->mode != RTCONN_AREA_END; ++link)
    to_board_area |= link->mode == RTCONN_LINK && link->nextst == 0x102 && link->irtcnt == s::kA1ToA2Cnt;
  EXPECT_TRUE(to_board_area);

  struct Change {
    int cnt, mode, imuki;
  };
  std::vector<Change> changes;
  for (const RT_CONN* c = rt_conn[2]; c->mode != RTCONN_AREA_END; ++c) {
    if (c->mode == RTCONN_PIRMODE) changes.push_back({c->irtcnt, c->nextst, c->imuki});
  }
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].cnt, s::kA2SideCnt);
  EXPECT_EQ(changes[0].mode, 2);
  EXPECT_EQ(changes[1].mode, 3);
  EXPECT_EQ(changes[2].mode, 4);
  EXPECT_EQ(changes[1].imuki, 3);
  EXPECT_EQ(changes[2].imuki, 3);
  EXPECT_EQ(changes[1].cnt, static_cast<int>(s::a2_route_distance_at_x(s::kA2BehindX)));
}

TEST_F(BoardArea, TheRunRidesTheSideBehindAndPipeSlides) {
  start(0x102);
  ASSERT_TRUE(until_mode(2, 300, PAD_RIGHT)) << "walking right reaches the side slide";
  for (int i = 0; i < 90; ++i) frame();
  // The route speed the side slide reports as "Speed = " on screen 1.
  const auto* w = static_cast<const HERO_WORK*>(hero->Work.get());
  EXPECT_GE(w->mispd, 0x7000);
  EXPECT_LT(w->mispd, 0x7100);
  EXPECT_NEAR(hero->posi[1], 0.0f, 1.0f) << "on the first flat";

  ASSERT_TRUE(until_mode(3, 900)) << "down the slope to the wide floor";
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_BEHIND);
  for (int i = 0; i < 60; ++i) frame(PAD_UP);
  EXPECT_NEAR(hero->posi[1], static_cast<float>(s::kA2LowY), 1.0f) << "on the wide floor";
  EXPECT_NEAR(hero->posi[2], 0.0f, 5.0f);

  ASSERT_TRUE(until_mode(4, 600)) << "into the tube";
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_NEAR(hero->posi[1], static_cast<float>(s::kA2LowY), 2.0f) << "on the tube's floor";
  // One of the two pieces either side of the bottom line, each 7.5 degrees off level.
  EXPECT_NEAR(pwpJyuVec[1], std::cos(7.5f * 3.14159265f / 180.0f), 1e-3f);
  // Steering carries the hero up the tube's side: gravity turns with it.
  for (int i = 0; i < 40; ++i) frame(PAD_RIGHT);
  EXPECT_GT(std::abs(pwpJyuVec[2]), 0.1f) << pwpJyuVec[1];
}

}  // namespace
