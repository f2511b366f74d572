// The now-loading text in the game's own load steps, on the sample disc.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/lmmain.h"
#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/gs/gs.h"
#include "tests/platform/gs_test_util.h"
#include "tests/system/game_fixture.h"

namespace {

// The brightness of the frame just drawn around the text's place, and the
// region as an image.
int ink_of_drawn_frame(display::Image* img) {
  const int page = ((GameGbl.fr - 1) & 1) ? 70 : 0;
  const gs::LocalMemory& vram = platform::console().gs->memory();
  int sum = 0;
  if (img) *img = display::Image(200, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 200; ++x) {
      const uint32_t p = vram.read(gs::Psm::CT32, page * 32, 10, 250 + x, 96 + y);
      sum += static_cast<int>((p & 0xff) + (p >> 8 & 0xff) + (p >> 16 & 0xff));
      if (img) img->at(x, y) = p | 0xff000000u;
    }
  }
  return sum;
}

TEST(Loading, TheNowLoadingTextFadesInWhileTheSecondFileLoads) {
  testutil::boot_game(0x100);
  testutil::begin_capture();
  GameInit(&SysGbl);
  std::vector<int> ink;
  display::Image last;
  int frames = 0;
  while (SysGbl.smode == 1 && frames < 400) {
    yLoopTop();
    GameLoad(&SysGbl);
    ++frames;
    if (rvLoadStat != 1) continue;
    // The first file is in, and with it the common pictures; a slow drive
    // stretches the second file over the text's fade-in.
    platform::console().cdvd->set_read_polls(40);
    ink.push_back(ink_of_drawn_frame(&last));
  }
  testutil::end_capture();
  platform::console().cdvd->set_read_polls(1);
  ASSERT_EQ(SysGbl.smode, 2);
  ASSERT_GE(ink.size(), 36u) << "the second file's frames";
  // Dark at first, brighter frame by frame (each buffer against itself: the
  // two differ by the field's half line) until full from count 80.
  EXPECT_LT(ink[0], ink.back() / 8);
  for (size_t i = 2; i < 34; ++i) EXPECT_GT(ink[i], ink[i - 2]) << i;
  EXPECT_EQ(nowload_count, 40 + frames);
  gstest::expect_golden(last, "frontend/now_loading");
}

}  // namespace
