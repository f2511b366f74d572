// Stage 1 of the sample disc begun on its first area (as --area 0x0100
// begins it), by the game's own steps: the vision-start caption after the
// area's opening scene, and the pause over play.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/water/nobbwave.h"
#include "events/tsevent.h"
#include "events/tspall.h"
#include "frontend/lmgimplace.h"
#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/pad/pads.h"
#include "system/main.h"
#include "system/modes.h"
#include "system/pad.h"
#include "tests/system/game_fixture.h"

namespace {

class StageOne : public testing::Test {
 protected:
  // Boots on area 0x0100 and plays until the stage is in; with scenes on,
  // the area opens with its scene.
  static void start(bool scenes) {
    platform::reset_console();
    testutil::begin_capture();
    testutil::boot_game(0x100);
    tspt_deb = scenes ? 1 : 0;
    testutil::end_capture();
    for (int n = 0; n < 300 && !(GameGbl.vision == 0x100 && SysGbl.smode == 2); ++n) frame();
    ASSERT_EQ(SysGbl.smode, 2) << "stage 1 plays";
    testutil::clear_weather();
  }
  void TearDown() override { ts_cold_start(); }
  static void frame(u16 buttons = 0) { testutil::main_frame(buttons); }
  static const display::Image& picture() { return platform::console().display->picture(); }
  // Runs until the caption is over; false when it never started.
  static bool until_caption_over() {
    int n = 0;
    while (td_jobcnt != TD_JOB_GAM_VISIONSTART && n++ < 2000) frame();
    while (td_jobcnt == TD_JOB_GAM_VISIONSTART && n++ < 2200) frame();
    return n < 2200;
  }
  // Pixels of the caption's light body in the logical rectangle of a picture.
  static int caption_ink(const display::Image& pic, int gim, int x0, int y0) {
    const LM_PLACE& p = lmGimPlace[gim];
    int ink = 0;
    for (int y = y0; y < y0 + p.h; ++y) {
      for (int x = x0; x < x0 + p.w; ++x) {
        const u32 c = pic.at(x, y);
        ink += (c & 0xff) > 200 && (c >> 8 & 0xff) > 190 && (c >> 16 & 0xff) > 120 && (c >> 16 & 0xff) < 215;
      }
    }
    return ink;
  }
};

TEST_F(StageOne, TheCaptionFollowsTheOpeningSceneAndShowsForItsFrames) {
  start(true);
  bool scene_seen = ts_pt_check() == 1;
  int n = 0;
  for (; n < 2000 && td_jobcnt != TD_JOB_GAM_VISIONSTART; ++n) {
    ASSERT_EQ(td_jobcnt, TD_JOB_IDLE);
    frame();
    scene_seen |= ts_pt_check() == 1;
  }
  ASSERT_EQ(td_jobcnt, TD_JOB_GAM_VISIONSTART);
  EXPECT_TRUE(scene_seen) << "the area opens with its scene";
  EXPECT_EQ(ts_pt_check(), 0) << "the caption waits for the scene's end";
  EXPECT_EQ(vision_count, 1) << "entered and run on the scene's first frame without it";
  const int hidden = caption_ink(picture(), GIM_SEL0005, 140, 224);
  while (vision_count < 80) frame();
  const int shown = caption_ink(picture(), GIM_SEL0005, 140, 224);
  EXPECT_GT(shown, hidden + 200) << "picture 61 at (140, 224)";
  while (td_jobcnt == TD_JOB_GAM_VISIONSTART) frame();
  EXPECT_EQ(vision_count, 130);
  EXPECT_EQ(td_jobcnt, TD_JOB_IDLE);
}

TEST_F(StageOne, StartPausesPlayUnderADarkenedFrameAndTheInterval) {
  start(false);
  ASSERT_TRUE(until_caption_over());
  // The sea's waves move on between the last played picture and the pause;
  // the ground alone shows the darkening.
  for (u32 i = 0; i < NOBB_MAX_PLANES; ++i) nobbWaveDrawDisable(i);
  for (int n = 0; n < 5; ++n) frame();
  frame(PAD_START);
  EXPECT_EQ(td_jobcnt, TD_JOB_GAM_PAUSE);
  EXPECT_EQ(GameGbl.pause_flag2, 1);
  EXPECT_EQ(GameGbl.pause_flag, 1);
  const display::Image before = picture();
  for (int n = 0; n < 3; ++n) frame();
  const display::Image paused = picture();
  // Away from picture 60 every channel is lowered by 255 x 16 / 128. The
  // probes keep to the ground: the sky's layers and the HUD's icons above it
  // change from frame to frame under the pause too.
  int probes = 0, darkened = 0;
  for (int y = 231; y < 448; y += 7) {
    for (int x = 0; x < 640; x += 7) {
      if (x >= 250 && x < 390 && y >= 120 && y < 190) continue;
      const u32 b = before.at(x, y), p = paused.at(x, y);
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        const int want = std::max(0, static_cast<int>(b >> (8 * k) & 0xff) - 32);
        ok &= static_cast<int>(p >> (8 * k) & 0xff) == want;
      }
      ++probes;
      darkened += ok;
    }
  }
  EXPECT_GT(darkened, probes * 9 / 10) << darkened << " of " << probes;
  EXPECT_GT(caption_ink(paused, GIM_SEL0003, 260, 130), 100) << "picture 60 at (260, 130)";

  frame(PAD_TRIANGLE);
  EXPECT_EQ(td_jobcnt, TD_JOB_IDLE);
  EXPECT_EQ(GameGbl.pause_flag2, 0);
  EXPECT_EQ(GameGbl.pause_flag, 0);
  // START on the 29th frame after the close is refused.
  for (int n = 1; n < 29; ++n) frame();
  frame(PAD_START);
  EXPECT_EQ(td_jobcnt, TD_JOB_IDLE);
  EXPECT_EQ(GameGbl.pause_flag2, 0);
  frame();
  frame(PAD_START);
  ASSERT_EQ(td_jobcnt, TD_JOB_GAM_PAUSE);
  // START closes the pause and, pressed on the closing frame, does not
  // reopen it; on the 30th frame after the close it does.
  frame();
  frame(PAD_START);
  EXPECT_EQ(td_jobcnt, TD_JOB_IDLE);
  EXPECT_EQ(GameGbl.pause_flag, 0);
  for (int n = 1; n < 30; ++n) frame();
  frame(PAD_START);
  EXPECT_EQ(td_jobcnt, TD_JOB_GAM_PAUSE);
  EXPECT_EQ(GameGbl.pause_flag, 1);
}

}  // namespace
