// Stage 1 of the sample disc played by the game's own steps with pad 2's
// SELECT stepping the debug text to screen 1: the camera's mode name is on
// it when the frame draws the screens.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/pad/pads.h"
#include "system/debugtext.h"
#include "tests/system/game_fixture.h"
#include "world/camera.h"

namespace {

std::string& shown() {
  static std::string s;
  return s;
}

// The text at (2, 1) of screen 1 as the frame flushes the screens.
void watch_flush(const char* call) {
  if (std::string(call).rfind("UgPFontFlush", 0) != 0) return;
  const u8* row = scr_p[1] + PDbuf[1].cols;
  shown().clear();
  for (int c = 2; c < PDbuf[1].cols && row[c]; ++c) shown() += static_cast<char>(row[c]);
}

TEST(CameraFrames, ScreenOneNamesTheCameraOfEachArea) {
  const struct {
    int vision;
    int mode;
    const char* name;
  } cases[] = {
      {0x0100, CAM_MODE_ROUTE, "Game Tbl Camera"},  // area 0 has camera data
      {0x0101, CAM_MODE_HERO, "Pir TGT Camera"},    // area 1 has none
  };
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(platform::console().pads->load_script_text("0 2 connect digital\n0 2 hold select\n", &error)) << error;
    testutil::begin_capture();
    testutil::boot_game(c.vision);
    testutil::load_stage();
    rvStepTrace = watch_flush;
    for (int f = 0; f < 30; ++f) testutil::play_frame();
    rvStepTrace = nullptr;
    testutil::end_capture();
    EXPECT_EQ(fontDispID, 1) << std::hex << c.vision;
    EXPECT_EQ(GameGbl.cam.mode, c.mode) << std::hex << c.vision;
    EXPECT_EQ(shown(), c.name) << std::hex << c.vision;
    platform::console().pads->reset();
  }
}

}  // namespace
