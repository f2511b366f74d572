/*
 * Checks fades, cross-fades and the skip wipe by drawing them and reading pixels back. Each frame
 * clears the screen to a known colour, steps the fade with ts_pfade_work, draws it with
 * ts_pfade_draw and compares the result with the blend formula. The wipe needs only
 * ts_pt_skipdraw, which both counts and draws, working from ppsys and tspt_flag.
 */
#include "events/tspfade.h"

#include <gtest/gtest.h>

#include <vector>

#include "events/tsevent.h"
#include "events/tspall.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

// What the GS leaves of background d under source s at alpha a.
int blend(int s, int d, int a) { return std::clamp(((s - d) * a >> 7) + d, 0, 255); }

// Red sits in the low byte, so masking a grey pixel with 0xff gives its grey level.
u32 rgb(int r, int g, int b) { return static_cast<u32>(r | g << 8 | b << 16); }

class Fades : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    ts_corvyoff = 0;
    fade = TS_FADE{};
  }
  // One frame: the scene drawn in grey, the fade stepped and drawn; the
  // centre pixel's grey.
  int frame_grey(int bg = 200) {
    clear_screen(static_cast<u8>(bg), static_cast<u8>(bg), static_cast<u8>(bg));
    // The step comes before the draw, so the first picture already shows the first change in alpha
    // and not the starting value.
    ts_pfade_work(&fade);
    ts_pfade_draw(&fade);
    return static_cast<int>(pixel(320, 112) & 0xff);
  }
  TS_FADE fade;
};

TEST_F(Fades, FadeInShowsFallingAlphaThenNothing) {
  ts_pfade_in(&fade, 0, 0, 0, 128, 4);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) seen.push_back(frame_grey());
  // Alpha loses 128 / 4 = 32 per frame. At 96 the background of 200 becomes 200 - 150 = 50, and
  // the fourth frame has alpha 0, so nothing covers the scene.
  EXPECT_EQ(seen, (std::vector<int>{blend(0, 200, 96), blend(0, 200, 64), blend(0, 200, 32), 200, 200}));
  EXPECT_EQ(fade.flag, 0);
}

TEST_F(Fades, FadeOutRisesAndHolds) {
  ts_pfade_out(&fade, 0, 0, 0, 128, 4);
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) seen.push_back(frame_grey());
  EXPECT_EQ(seen, (std::vector<int>{blend(0, 200, 32), blend(0, 200, 64), blend(0, 200, 96), 0, 0, 0}));
  EXPECT_EQ(fade.count, 4);
  EXPECT_EQ(fade.flag, 0x5);
}

TEST_F(Fades, AdditiveFillAddsItsColour) {
  ts_pfade_set(&fade, 64, 64, 64, 64);
  // ts_pfade_set does not keep this bit, so it must be added after the call; the second set leaves
  // it out and gets the ordinary blend, 50.
  fade.flag |= 0x8;
  // Cs * As + Cd: 64 * 64 / 128 added to 100.
  EXPECT_EQ(frame_grey(100), 132);
  ts_pfade_set(&fade, 0, 0, 0, 64);
  EXPECT_EQ(frame_grey(100), blend(0, 100, 64));
}

TEST_F(Fades, ZeroFrameFadesRunAsOne) {
  ts_pfade_in(&fade, 0, 0, 0, 128, 0);
  EXPECT_EQ(frame_grey(), 200);
  EXPECT_EQ(fade.flag, 0);
  ts_pfade_out(&fade, 0, 0, 0, 128, 0);
  EXPECT_EQ(frame_grey(), 0);
  ts_pfade_x(&fade, 0);
  EXPECT_EQ(fade.time, 1);
}

TEST_F(Fades, CrossFadeCapturesThenBlendsTheOldPictureAway) {
  clear_screen(200, 0, 0);
  ts_pfade_x(&fade, 4);
  EXPECT_EQ(ts_corvyoff, 1);
  ts_pfade_work(&fade);
  ts_pfade_draw(&fade);
  // The capture frame draws nothing new.
  EXPECT_EQ(pixel(320, 112), rgb(200, 0, 0));
  EXPECT_EQ(fade.flag, 0x11);
  // The frame before only captured, so the four steps of 32 start here. At 96 the old red is 150
  // and the new blue 50; the pixel near the corner shows that the blend covers more than the
  // centre. ts_corvyoff stays 1 until the old picture is gone.
  for (int a : {96, 64, 32}) {
    clear_screen(0, 0, 200);
    ts_pfade_work(&fade);
    ts_pfade_draw(&fade);
    EXPECT_EQ(pixel(320, 112), rgb(blend(200, 0, a), 0, blend(0, 200, a))) << a;
    EXPECT_EQ(pixel(5, 220), rgb(blend(200, 0, a), 0, blend(0, 200, a))) << a;
    EXPECT_EQ(ts_corvyoff, 1);
  }
  clear_screen(0, 0, 200);
  ts_pfade_work(&fade);
  ts_pfade_draw(&fade);
  EXPECT_EQ(pixel(320, 112), rgb(0, 0, 200));
  EXPECT_EQ(ts_corvyoff, 0);
}

class Wipe : public Fades {
 protected:
  // No skip left running by an earlier test.
  void SetUp() override {
    // The base set-up runs first; then the skip state is cleared, because these are globals that
    // outlive a test.
    Fades::SetUp();
    ppsys.flag &= ~PSYS_SKIP;
    ppsys.skipcnt = 0;
    tspt_flag = 0;
  }
  // The wipe of a scene skipped with this many frames left, over white.
  void wipe_at(int skipcnt) {
    clear_screen(255, 255, 255);
    ppsys.flag |= PSYS_SKIP;
    ppsys.skipcnt = static_cast<s16>(skipcnt);
    ts_pt_skipdraw(&ppsys);
  }
  int grey(int x) { return static_cast<int>(pixel(x, 100) & 0xff); }
  void TearDown() override {
    ppsys.flag &= ~PSYS_SKIP;
    ppsys.skipcnt = 0;
    tspt_flag = 0;
  }
};

TEST_F(Wipe, FirstFrameSoftensOnlyTheLeftEdge) {
  wipe_at(80);
  EXPECT_EQ(ppsys.skipcnt, 79);
  EXPECT_LT(grey(0), 255);
  EXPECT_GT(grey(0), 0);
  EXPECT_LT(grey(0), grey(6));
  EXPECT_EQ(grey(8), 255);
  EXPECT_EQ(grey(639), 255);
}

TEST_F(Wipe, HalfwayIsBlackThenSoftThenClear) {
  // The expected pixels fit a front that covers 672 pixels, the 640 of the screen plus a 32 pixel
  // soft edge, in 80 counts of 8.4. At 41 it is on its 40th step, at 336, so black ends just
  // before 304.
  wipe_at(41);
  EXPECT_EQ(grey(0), 0);
  EXPECT_EQ(grey(303), 0);
  EXPECT_GT(grey(320), 0);
  EXPECT_LT(grey(320), 255);
  EXPECT_EQ(grey(336), 255);
  EXPECT_EQ(static_cast<int>(pixel(303, 223) & 0xff), 0);
}

TEST_F(Wipe, LastCountAndTheEndedSceneAreAllBlack) {
  wipe_at(1);
  EXPECT_EQ(grey(0), 0);
  EXPECT_EQ(grey(639), 0);
  clear_screen(255, 255, 255);
  // With the skip flag gone, tspt_flag alone asks for one more black frame, and drawing it clears
  // the request.
  ppsys.flag &= ~PSYS_SKIP;
  tspt_flag = 8;
  ts_pt_skipdraw(&ppsys);
  EXPECT_EQ(tspt_flag, 0);
  EXPECT_EQ(grey(639), 0);
  // The frame after, play shows.
  clear_screen(255, 255, 255);
  ts_pt_skipdraw(&ppsys);
  EXPECT_EQ(grey(0), 255);
}

TEST_F(Wipe, NotSkippingDrawsNothing) {
  clear_screen(255, 255, 255);
  // The count alone starts nothing: without PSYS_SKIP it is neither used nor lowered.
  ppsys.skipcnt = 80;
  ts_pt_skipdraw(&ppsys);
  EXPECT_EQ(ppsys.skipcnt, 80);
  EXPECT_EQ(grey(0), 255);
}

}  // namespace
