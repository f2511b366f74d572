// Stage 1 of the sample disc, loaded and played by the game's own steps: its
// first area's song streams from the music pack into the mix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "platform/spu2/spu2.h"
#include "system/bgm.h"
#include "tests/system/game_fixture.h"

namespace {

TEST(StageSound, FirstAreaSongStreamsIntoTheMix) {
  std::vector<int16_t> mix;
  platform::console().spu2->set_capture(&mix);
  testutil::begin_capture();
  testutil::boot_game(0x100);
  ASSERT_LT(testutil::load_stage(), 100);
  const size_t after_load = mix.size();
  for (int f = 0; f < 240; ++f) testutil::play_frame();
  testutil::end_capture();
  platform::console().spu2->set_capture(nullptr);

  EXPECT_EQ(yBgmGetPlayNo(), BGM001) << "the stage's first area plays its song";
  ASSERT_GT(mix.size(), after_load + 2 * 48000);
  // The song (and the area's ambient loops) are heard in the last second.
  int peak = 0;
  for (size_t i = mix.size() - 2 * 48000; i < mix.size(); ++i) peak = std::max(peak, std::abs(int{mix[i]}));
  EXPECT_GT(peak, 1000);
}

}  // namespace
