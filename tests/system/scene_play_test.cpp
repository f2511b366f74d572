// Stage 1's event scenes played by the game's own steps with scenes switched
// on: the area-start scene of area 0 with its camera and music, its skip by
// START, and the route trigger that the walking hero passes.
#include <gtest/gtest.h>

#include <string>

#include "events/tspall.h"
#include "events/tspflag.h"
#include "platform/console.h"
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

TEST_F(ScenePlay, StartAfterTheSixtyFourthFrameSkipsTheScene) {
  start("scene-skip.input", false);
  const std::string out = play(70 + 100);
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
