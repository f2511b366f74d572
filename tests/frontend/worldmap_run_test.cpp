// The sample disc's world map, by the game's own steps: the entry area
// leads to the place screen over the island with the hero on it, and the
// vision list starts the vision of its plate.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/obj_std.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/pad/pads.h"
#include "system/main.h"
#include "system/modes.h"
#include "system/pad.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/system/game_fixture.h"

namespace {

class WorldMapRun : public testing::Test {
 protected:
  void SetUp() override {
    platform::reset_console();
    testutil::begin_capture();
    testutil::boot_game(0x2200);
    testutil::end_capture();
    lmTD_Init_All();
    lmWM_Init_All();
    lmTD_Init_Fade(-1);
  }
  static void frame(u16 buttons = 0) { testutil::main_frame(buttons); }
  static bool playing(int vision) { return GameGbl.vision == vision && SysGbl.smode == 2; }
  static int until(int vision, int max) {
    int n = 0;
    for (; !playing(vision) && n < max; ++n) frame();
    return n;
  }
};

TEST_F(WorldMapRun, TheEntryLeadsToThePlaceScreenOverTheIslandWithTheHero) {
  ASSERT_LT(until(0x2202, 400), 400);
  for (int n = 0; n < 60; ++n) frame();
  EXPECT_EQ(td_jobcnt, TD_JOB_WMP_MAIN_MAIN);
  EXPECT_EQ(wm_jobcnt, WM_JOB_MAIN_MAIN);
  int heroes = 0;
  for (const auto& o : ObjWorkBuff) {
    heroes += o.stat0 == 8 && o.Work.get() == StdObjects[OBJECT_STD_PIRWEN_WM] && o.Draw;
  }
  EXPECT_EQ(heroes, 1);
  // The island's grass round the hero, and the sea above it.
  const display::Image pic = platform::console().display->picture();
  int grass = 0, sea = 0;
  for (int y = 200; y < 360; ++y) {
    for (int x = 20; x < 240; ++x) {
      const u32 c = pic.at(x, y);
      grass += (c >> 8 & 0xff) > (c & 0xff) + 20 && (c >> 8 & 0xff) > (c >> 16 & 0xff) + 20;
    }
  }
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      const u32 c = pic.at(x, y);
      sea += (c >> 16 & 0xff) > (c & 0xff) + 40;
    }
  }
  EXPECT_GT(grass, 220 * 160 / 2);
  EXPECT_GT(sea, 200 * 60 * 9 / 10);
}

TEST_F(WorldMapRun, CrossOnTheVisionListStartsThePlatesVision) {
  testutil::begin_capture();
  testutil::boot_game(0x2201);
  testutil::end_capture();
  ASSERT_LT(until(0x2201, 400), 400);
  int n = 0;
  for (; n < 300 && !(td_jobcnt == TD_JOB_WMP_STATUS_MAIN && testutil::selector_waits(SELECT_WMP_STATUS)); ++n) frame();
  ASSERT_LT(n, 300);
  frame(PAD_CROSS);
  EXPECT_EQ(td_jobcnt, TD_JOB_WMP_STATUS_END);
  EXPECT_LT(until(0x0100, 400), 400);
}

}  // namespace
