// Stage 1 of the sample disc played by the game's own steps, with the camera
// test object made where the hero stands and the hero running on past it:
// screen 1 shows the test holding the camera, the hand-back, and the table
// camera again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/pad/pads.h"
#include "system/debugtext.h"
#include "tests/platform/gs_test_util.h"
#include "tests/system/debugscreen_render.h"
#include "tests/system/game_fixture.h"
#include "world/camera.h"
#include "world/camtest.h"

namespace {

// The rows of screen 1 that the camera and the test object write.
constexpr int kCameraRows[] = {1, 14, 20, 22};
constexpr int kShownRows = 23;

std::vector<u8>& flushed() {
  static std::vector<u8> s;
  return s;
}

// Screen 1's cells as the frame flushes the screens.
void watch_flush(const char* call) {
  if (std::string(call).rfind("UgPFontFlush", 0) != 0) return;
  flushed().assign(scr_p[1], scr_p[1] + PDbuf[1].cols * PDbuf[1].rows);
}

std::string row_text(const std::vector<u8>& cells, int x, int y) {
  std::string s;
  for (int c = x; c < PDbuf[1].cols && cells[y * PDbuf[1].cols + c]; ++c)
    s += static_cast<char>(cells[y * PDbuf[1].cols + c]);
  return s;
}

// Only the camera's rows, so that what other parts print does not enter
// the picture.
std::vector<u8> camera_rows(const std::vector<u8>& cells) {
  std::vector<u8> out(cells.size(), 0);
  for (int y : kCameraRows)
    for (int c = 0; c < PDbuf[1].cols; ++c) out[y * PDbuf[1].cols + c] = cells[y * PDbuf[1].cols + c];
  return out;
}

display::Image picture(const std::vector<u8>& cells) {
  const std::vector<uint32_t> px = testutil::render_text_screen(1, camera_rows(cells));
  const int h = kShownRows * PDbuf[1].ch;
  display::Image img(640, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 640; ++x) img.at(x, y) = px[y * 640 + x] | 0xff000000u;
  return img;
}

TEST(CamTestFrames, TheTestObjectHoldsTheCameraAndHandsItBackAfterTheHeroPasses) {
  std::string error;
  ASSERT_TRUE(platform::console().pads->load_script_text(
      "0 1 connect digital\n0 2 connect digital\n0 2 hold select\n0 1 hold right\n", &error))
      << error;
  testutil::begin_capture();
  testutil::boot_game(0x0100);
  testutil::load_stage();
  testutil::play_frame();
  rvSetOCamTest();

  struct Shot {
    int frame;
    std::vector<u8> cells;
  };
  std::vector<Shot> held, release, table;
  rvStepTrace = watch_flush;
  for (int f = 0; f < 400 && table.empty(); ++f) {
    testutil::play_frame();
    const std::vector<u8>& c = flushed();
    if (c.empty()) continue;
    if (row_text(c, 2, 20) == "ON OCAMTEST" && row_text(c, 2, 14) == "rvCmTHR") held.push_back({f, c});
    if (row_text(c, 2, 22).rfind("Release! = ", 0) == 0) release.push_back({f, c});
    if (!release.empty() && row_text(c, 2, 1) == "Game Tbl Camera") table.push_back({f, c});
  }
  rvStepTrace = nullptr;
  testutil::end_capture();
  platform::console().pads->reset();

  ASSERT_FALSE(held.empty());
  ASSERT_FALSE(release.empty());
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(held.front().frame, 1) << "the hero stands at the object when it first looks";
  EXPECT_LT(held.back().frame, release.front().frame);
  EXPECT_EQ(release.front().frame, held.back().frame + 1) << "handed back as the hero leaves the window";
  // The hand-back may pass through a fixed record of the stage's camera
  // data before the table camera follows again.
  EXPECT_GT(table.front().frame, release.back().frame);
  EXPECT_EQ(row_text(release.front().cells, 2, 22), "Release! = 120.000000");

  platform::reset_console();
  gstest::expect_golden(picture(held.front().cells), "system/camtest_held");
  gstest::expect_golden(picture(release.front().cells), "system/camtest_release");
  gstest::expect_golden(picture(table.front().cells), "system/camtest_table");
}

}  // namespace
