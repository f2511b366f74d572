// The sample disc's save area and house, by the game's own steps: a save
// confirmed leads to the title menu, the house's music player answers its
// buttons, and the screen offset moves the picture.
#include <gtest/gtest.h>

#include "frontend/lmhouse.h"
#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "platform/console.h"
#include "system/gamestep.h"
#include "system/main.h"
#include "system/modes.h"
#include "system/pad.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/system/game_fixture.h"

namespace {

class ScreensRun : public testing::Test {
 protected:
  void SetUp() override { platform::reset_console(); }
  static void boot(int vision) {
    lmTD_Init_All();
    testutil::begin_capture();
    testutil::boot_game(vision);
    testutil::end_capture();
  }
  static void frame(u16 buttons = 0) { testutil::main_frame(buttons); }
  static void press(u16 b) {
    frame(b);
    frame();
  }
  // Runs until the TD machine is in `slot` with selector sel waiting.
  static bool until_waiting(int slot, int sel, int max = 400) {
    for (int n = 0; n < max; ++n) {
      // In play, so that no screen left by an earlier run counts.
      if (SysGbl.smode == 2 && td_jobcnt == slot && testutil::selector_waits(sel)) return true;
      frame();
    }
    return false;
  }
};

TEST_F(ScreensRun, AConfirmedSaveLeadsToTheTitleMenu) {
  boot(0x1F00);
  ASSERT_TRUE(until_waiting(TD_JOB_FIL_SAVEDATASEL_MAIN, SELECT_FIL_DATASEL));
  EXPECT_EQ(GameGbl.vision, 0x1F00);
  press(PAD_CROSS);
  ASSERT_TRUE(until_waiting(TD_JOB_FIL_SAVECONF_MAIN, SELECT_FIL_CONFIRM));
  press(PAD_UP);
  ASSERT_TRUE(until_waiting(TD_JOB_FIL_SAVECONF_MAIN, SELECT_FIL_CONFIRM));
  press(PAD_CROSS);
  EXPECT_TRUE(until_waiting(TD_JOB_TTL_MENU_MAIN, SELECT_TRI_TTLMENU));
}

TEST_F(ScreensRun, TheHouseMusicPlayerAnswersItsButtons) {
  boot(0x2301);
  ASSERT_TRUE(until_waiting(TD_JOB_MOM_TOP_MAIN, SELECT_MOM_TOP));
  EXPECT_EQ(wm_jobcnt, WM_JOB_MOMTOP_MAIN);
  press(PAD_DOWN);
  ASSERT_TRUE(until_waiting(TD_JOB_MOM_TOP_MAIN, SELECT_MOM_TOP));
  press(PAD_CROSS);
  for (int n = 0; n < 200 && td_jobcnt != TD_JOB_MOM_CONCERT_MAIN; ++n) frame();
  ASSERT_EQ(td_jobcnt, TD_JOB_MOM_CONCERT_MAIN);
  press(PAD_CIRCLE);
  EXPECT_EQ(lmConcert.mode, 1);
  for (int n = 0; n < 10; ++n) frame();
  press(PAD_CIRCLE);
  EXPECT_TRUE(until_waiting(TD_JOB_MOM_TOP_MAIN, SELECT_MOM_TOP));
}

TEST_F(ScreensRun, TheScreenOffsetsMoveThePicture) {
  testutil::GlobalsGuard globals{offset_X};
  boot(0x1F00);
  ASSERT_TRUE(until_waiting(TD_JOB_FIL_SAVEDATASEL_MAIN, SELECT_FIL_DATASEL));
  // The left edge of the explanation's panel (x 32) on line 60 of the
  // picture, once both halves of the double buffer are drawn anew.
  auto panel_left = [] {
    for (int n = 0; n < 8; ++n) frame();
    const display::Image pic = platform::console().display->picture();
    for (int x = 0; x < pic.width; ++x) {
      if ((pic.at(x, 60) & 0xffffff) != 0) return x;
    }
    return -1;
  };
  const int home = panel_left();
  EXPECT_EQ(home, 32);
  offset_X = 2048 - 16;
  EXPECT_EQ(panel_left(), home + 16) << "a smaller X moves the picture right";
  offset_X = 2048 + 16;
  EXPECT_EQ(panel_left(), home - 16);
}

}  // namespace
