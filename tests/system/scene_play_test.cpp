// Stage 1's event scenes played by the game's own steps with scenes switched
// on: the area-start scene of area 0 with its camera and music, its skip by
// START, and the route trigger that the walking hero passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "events/tsevent.h"
#include "events/tspall.h"
#include "events/tspfade.h"
#include "events/tspflag.h"
#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/pad/pads.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_scenes.h"

namespace {

namespace sample = tools::sample;

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The screen's field pixels (the picture holds each field line twice).
u32 at(int x, int y) { return platform::console().display->picture().at(x, 2 * y) & 0xffffff; }
int luma(u32 c) { return static_cast<int>((c & 0xff) + (c >> 8 & 0xff) + (c >> 16 & 0xff)); }
// The mean brightness of the field above the window.
int brightness() {
  long sum = 0;
  for (int y = 0; y < 150; y += 2)
    for (int x = 0; x < 640; x += 4) sum += luma(at(x, y));
  return static_cast<int>(sum / (75 * 160));
}
// The leftmost and rightmost x of near-white pixels on the window's first
// text line; -1 when there are none.
std::pair<int, int> text_extent() {
  int lo = -1, hi = -1;
  for (int y = 168; y < 180; ++y)
    for (int x = 24; x < 616; ++x) {
      const u32 c = at(x, y);
      if ((c & 0xff) > 200 && (c >> 8 & 0xff) > 200 && (c >> 16 & 0xff) > 200) {
        if (lo < 0 || x < lo) lo = x;
        hi = std::max(hi, x);
      }
    }
  return {lo, hi};
}
// The first x on a ground line that is not black; 640 when all are.
int wipe_edge() {
  for (int x = 0; x < 640; ++x)
    if (luma(at(x, 120)) > 30) return x;
  return 640;
}

class ScenePlay : public testing::Test {
 protected:
  // Stage 1 area 0 loaded with event scenes on; the load's console lines.
  std::string start(const char* script, bool opening_seen) {
    platform::reset_console();
    std::string error;
    EXPECT_TRUE(
        platform::console().pads->load_script_file(std::string(PW_SOURCE_DIR) + "/tests/data/" + script, &error))
        << error;
    testutil::begin_capture();
    testutil::boot_game(0x0100);
    tspt_deb = 1;
    if (opening_seen) ptflag_buff[0] |= 1u << 2;
    testutil::load_stage();
    return testutil::end_capture();
  }
  std::string play(int frames) {
    testutil::begin_capture();
    for (int f = 0; f < frames; ++f) testutil::play_frame();
    return testutil::end_capture();
  }
  void TearDown() override { ts_cold_start(); }
};

TEST_F(ScenePlay, TheOpeningScenePlaysWithItsCameraAndMusic) {
  const std::string load = start("hold-right.input", false);
  EXPECT_EQ(count(load, "Pack == Puppet\n"), 1) << load;
  EXPECT_EQ(count(load, "Alone puppet 0 "), 1) << load;
  std::string out = play(2);
  EXPECT_NE(out.find("PuppetBGM 1 mode 2"), std::string::npos) << out;
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY);
  EXPECT_EQ(GameGbl.cam.posi[0], ppcam.pos[0]) << "the scene's camera";
  out = play(sample::kA0Scene0CamFrame + 10);
  EXPECT_NE(out.find("Exit Flag :"), std::string::npos) << out;
  EXPECT_NE(out.find("Release = 60.000000"), std::string::npos);
  EXPECT_EQ(ts_pt_check(), 0);
  EXPECT_NE(ts_pflag_check(2), 0);
}

TEST_F(ScenePlay, TheOpeningSceneFadesInShowsItsPageGlyphByGlyphAndCrossFadesItsCut) {
  start("scene-watch.input", false);
  int bright[3] = {}, first_seen = -1, grew = 0, widest = 0;
  std::pair<int, int> last = {-1, -1};
  for (int f = 1; f < 120; ++f) {
    play(1);
    if (f == 1) bright[0] = brightness();
    if (f == 15) bright[1] = brightness();
    if (f == 35) bright[2] = brightness();
    // The page: glyphs appear from x 40 one by one.
    const std::pair<int, int> e = text_extent();
    if (e.first >= 0 && first_seen < 0) {
      first_seen = f;
      EXPECT_GE(e.first, 40);
      EXPECT_LT(e.second, 40 + 20) << "one glyph";
    }
    if (e.second > last.second) {
      ++grew;
      if (last.second >= 0) widest = std::max(widest, e.second - last.second);
    }
    if (e.first >= 0) last = e;
  }
  EXPECT_LT(bright[0] * 2 + 10, bright[1]) << bright[0] << " " << bright[1];
  EXPECT_LT(bright[1] + 10, bright[2]) << bright[1] << " " << bright[2];
  EXPECT_GT(first_seen, sample::kA0Scene0FadeIn) << "the page after the fade";
  // The page's speed is fitted to its voice clip: a glyph a frame, the
  // line's eighteen in some nine steps of the picture.
  EXPECT_GT(grew, 6) << "revealed glyph by glyph";
  EXPECT_LT(widest, 50) << "no more than a couple of glyphs a step";
  // The cross-fade over the camera's cut: the effect pass is off meanwhile.
  const int cut = 1 + sample::kA0CamMove + sample::kA0CamRide + sample::kA0CamTurn;
  int on = -1, off = -1;
  for (int f = 120; f < cut + 60 && off < 0; ++f) {
    play(1);
    if (ts_corvyoff != 0 && on < 0) {
      on = f;
      EXPECT_TRUE(ppsys.fade.flag & 0x30);
    }
    if (on >= 0 && ts_corvyoff == 0) off = f;
  }
  EXPECT_GT(on, 120);
  EXPECT_NEAR(off - on, sample::kA0Scene0XFade, 2);
  EXPECT_EQ(ppsys.fade.flag, 0);
}

TEST_F(ScenePlay, StartAfterTheSixtyFourthFrameSkipsTheScene) {
  start("scene-skip.input", false);
  // The black wipe crosses from the left, then play shows again.
  std::string out;
  int moved = 0, edge = 0;
  for (int f = 0; f < 170; ++f) {
    out += play(1);
    const int e = wipe_edge();
    if (e > edge && e < 640) ++moved;
    if (e < 640) edge = e;
  }
  EXPECT_GT(moved, 20);
  EXPECT_LT(wipe_edge(), 40);
  EXPECT_NE(out.find("PuppetExitBGM 0 mode 0"), std::string::npos) << out;
  EXPECT_NE(out.find("Release = 0.000000"), std::string::npos) << out;
  EXPECT_EQ(out.find("Release = 60"), std::string::npos);
  EXPECT_EQ(ts_pt_check(), 0);
}

TEST_F(ScenePlay, TheWalkingHeroStartsTheTriggerSceneOnce) {
  const std::string load = start("hero-run.input", true);
  EXPECT_EQ(count(load, "Alone puppet"), 0) << "the opening was seen";
  const std::string out = play(420);
  EXPECT_EQ(count(out, "game puppet 2 "), 1) << out;
  EXPECT_EQ(count(out, "Alone puppet"), 0);
}

}  // namespace
