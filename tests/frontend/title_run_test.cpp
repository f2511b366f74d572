// The sample disc from its boot: logo, title menu, then stage 1, by the
// game's own steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/lmjob.h"
#include "frontend/lmkumo.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/pad/pads.h"
#include "system/debugtext.h"
#include "system/main.h"
#include "system/modes.h"
#include "system/pad.h"
#include "system/steptrace.h"
#include "tests/system/game_fixture.h"

namespace {

class TitleRun : public testing::Test {
 protected:
  void SetUp() override {
    platform::reset_console();
    testutil::begin_capture();
    testutil::boot_game(0x1e00);
    testutil::end_capture();
    demo_no = 0;
    // As at power-on: the logo comes before the title, the clouds start
    // where they start.
    first_enter = 1;
    KumoCnt = 0.0f;
    lmTD_Init_All();
    lmWM_Init_All();
    lmTD_Init_Fade(-1);
  }
  static void frame(u16 buttons = 0) { testutil::main_frame(buttons); }
  static bool title_waits() {
    const SELECT_INFO& s = Selectors[SELECT_TRI_TTLMENU];
    return GameGbl.vision == 0x1e00 && td_jobcnt == TD_JOB_TTL_MENU_MAIN && s.io_count == 0 && s.pop_count == 0 &&
           s.plates[s.idx_plate]->status == PL_STATUS_UP_END;
  }
  static std::string screen1_at(int x, int y) {
    const char* row = reinterpret_cast<const char*>(scr_p[1]) + y * PDbuf[1].cols + x;
    return std::string(row, strnlen(row, static_cast<size_t>(PDbuf[1].cols - x)));
  }
  // The frame's debug screen 1 at the cell where the area code stands, as
  // the frame's flush finds it.
  static inline std::string stage_line;
  static void watch_flush(const char* call) {
    if (std::strncmp(call, "UgPFontFlush", 12) == 0) stage_line = screen1_at(28, 1);
  }
  // Runs until stage 1 plays; the frames taken.
  static int until_stage1(int max) {
    int n = 0;
    while (!(GameGbl.vision == 0x100 && SysGbl.smode == 2) && n < max) {
      frame();
      ++n;
    }
    return n;
  }
};

TEST_F(TitleRun, TheBootShowsTheLogoThenTheTitleWhoseConfirmLoadsStageOne) {
  int frames = 0, logo = 0;
  for (; frames < 600 && !title_waits(); ++frames) {
    const bool counting = td_jobcnt == TD_JOB_1ST_LOGO_MAIN;
    frame();
    logo += counting || td_jobcnt == TD_JOB_1ST_LOGO_MAIN;
  }
  ASSERT_TRUE(title_waits());
  EXPECT_EQ(logo, 121);
  frame(PAD_CROSS);
  EXPECT_EQ(td_jobcnt, TD_JOB_TTL_MENU_END);
  EXPECT_LT(until_stage1(300), 300);
  rvStepTrace = watch_flush;
  for (int i = 0; i < 3; ++i) frame();
  rvStepTrace = nullptr;
  EXPECT_EQ(GameGbl.vision, 0x100);
  EXPECT_EQ(stage_line, "STAGE= 00000100") << "the debug text writes %x in eight digits";
  EXPECT_EQ(GameGbl.playdemo_flag, 0);
}

TEST_F(TitleRun, WithNoInputTheTitleTimesOutIntoTheDemoOfStageOne) {
  int frames = 0;
  for (; frames < 600 && !title_waits(); ++frames) frame();
  ASSERT_TRUE(title_waits());
  for (int n = 0; n < 700 && GameGbl.init_vision == 0; ++n) frame();
  EXPECT_EQ(GameGbl.init_vision, 0x100);
  EXPECT_EQ(GameGbl.playdemo_flag, 1);
  EXPECT_EQ(demo_no, 1) << "the next demo plays the second vision";
  EXPECT_LT(until_stage1(300), 300);
}

// The title menu's sky: the gradient and the cloud layers, seen around the
// title picture in the margins it leaves, drifting with the fields.
TEST_F(TitleRun, TheTitleStandsOnTheDriftingCloudSky) {
  for (int frames = 0; frames < 600 && !title_waits(); ++frames) frame();
  ASSERT_TRUE(title_waits());
  const display::Image first = platform::console().display->picture();
  for (int n = 0; n < 300; ++n) frame();
  ASSERT_EQ(td_jobcnt, TD_JOB_TTL_MENU_MAIN);
  const display::Image later = platform::console().display->picture();
  // The margins left and right of the title picture (28 to 619).
  int sky = 0, cloud = 0, moved = 0, margin = 0;
  for (int y = 0; y < 448; ++y) {
    for (const int x0 : {0, 620}) {
      for (int x = x0; x < x0 + 20; ++x) {
        const u32 c = first.at(x, y);
        const int r = c & 0xff, g = c >> 8 & 0xff, b = c >> 16 & 0xff;
        ++margin;
        sky += b >= g && g >= r && b >= 100;
        cloud += r > 90;  // the gradient's red is 50 at most
        moved += c != later.at(x, y);
      }
    }
  }
  EXPECT_GT(sky, margin * 9 / 10) << "blue all the way down";
  EXPECT_GT(cloud, margin / 20) << "clouds in the sky";
  EXPECT_GT(moved, margin / 10) << "the clouds drift";
  // At the bottom the clouds have faded: the gradient's dark end.
  const u32 bottom = first.at(10, 446);
  EXPECT_NEAR(static_cast<int>(bottom & 0xff), 25, 4);
  EXPECT_NEAR(static_cast<int>(bottom >> 8 & 0xff), 75, 4);
  EXPECT_NEAR(static_cast<int>(bottom >> 16 & 0xff), 128, 4);
}

}  // namespace
