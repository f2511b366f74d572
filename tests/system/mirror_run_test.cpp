// The sample disc's mirrors in play: stage 1 area 1's wall mirror reflects
// the map and the hero, and the frame shows them through the mirror.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/display/display.h"
#include "platform/graph/gstypes.h"
#include "render/mirror.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/startarea.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"

namespace {

constexpr int kW = 640, kH = 224;

std::string screen1_at(int x, int y) {
  const char* row = reinterpret_cast<const char*>(scr_p[1]) + y * PDbuf[1].cols + x;
  return std::string(row, strnlen(row, static_cast<size_t>(PDbuf[1].cols - x)));
}

TEST(MirrorRun, AreaOneWallMirrorReflectsTheYard) {
  platform::reset_console();
  testutil::begin_capture();
  testutil::boot_game(0x1e00);
  ASSERT_TRUE(rvStartVisionCheck(0x101));
  GameGbl.vision = 0x101;
  testutil::load_stage();
  for (int i = 0; i < 90; ++i) testutil::play_frame();
  testutil::end_capture();
  ASSERT_EQ(tsmirflush, 1);
  ASSERT_EQ(hfmcam.type, TS_MIR_FLAT);
  const HFMIR* m = static_cast<const HFMIR*>(hfmcam.mir.get());
  const int cx = static_cast<int>(m->cx) - 1728, cy = static_cast<int>(m->cy) - 1936;
  ASSERT_TRUE(cx > 10 && cx < kW - 10 && cy > 10 && cy < kH - 10) << cx << " " << cy;
  const display::Image with = platform::console().display->picture();
  // Hidden, the mirror leaves the frame to the map and the background.
  hfmcam.flag = 1;
  testutil::begin_capture();
  for (int i = 0; i < 3; ++i) testutil::play_frame();
  testutil::end_capture();
  EXPECT_EQ(hfmcam.type, 0);
  const display::Image without = platform::console().display->picture();
  int differ = 0;
  for (int y = cy - 10; y < cy + 10; ++y)
    for (int x = cx - 10; x < cx + 10; ++x) differ += with.at(x, 2 * y) != without.at(x, 2 * y);
  EXPECT_GT(differ, 200);
  // The pass names itself on debug screen 1 (the frame's end clears the
  // screens, so the pass runs once more here).
  hfmcam.flag = 0;
  testutil::begin_capture();
  testutil::play_frame();
  UgFontScreenClr(scr_p[1]);
  rvMirDraw();
  testutil::end_capture();
  EXPECT_EQ(screen1_at(2, 20), "MIRROR!!");
}

}  // namespace
