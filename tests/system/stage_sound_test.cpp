// Stage 1 of the sample disc, loaded and played by the game's own steps: its
// first area's song streams from the music pack into the mix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "platform/spu2/spu2.h"
#include "system/bgm.h"
#include "system/se.h"
#include "system/sound.h"
#include "tests/system/game_fixture.h"

namespace {

int peak(const std::vector<int16_t>& mix, size_t from) {
  int p = 0;
  for (size_t i = from; i < mix.size(); ++i) p = std::max(p, std::abs(int{mix[i]}));
  return p;
}

// With the sound effects (the area's ambient loops among them) silenced, what
// is heard is the song: it is loud, and it is gone once the music is muted.
TEST(StageSound, FirstAreaSongStreamsIntoTheMix) {
  std::vector<int16_t> mix;
  platform::console().spu2->set_capture(&mix);
  testutil::begin_capture();
  testutil::boot_game(0x100);
  ASSERT_LT(testutil::load_stage(), 100);
  ySeSetMVol(0.0f);
  const size_t after_load = mix.size();
  for (int f = 0; f < 240; ++f) testutil::play_frame();
  const size_t played = mix.size();
  BgmData.bgmMute = 1;
  for (int f = 0; f < 60; ++f) testutil::play_frame();
  testutil::end_capture();
  platform::console().spu2->set_capture(nullptr);

  EXPECT_EQ(yBgmGetPlayNo(), BGM001) << "the stage's first area plays its song";
  EXPECT_GT(SndData.envNum, 0) << "the area's ambient loops run, silenced";
  ASSERT_GT(played, after_load + 2 * 48000);
  // The last second before the mute (stereo frames at 48 kHz).
  std::vector<int16_t> song(mix.begin() + static_cast<long>(played - 2 * 48000),
                            mix.begin() + static_cast<long>(played));
  EXPECT_GT(peak(song, 0), 1000);
  // Half a second after the mute the mix is silent.
  EXPECT_LT(peak(mix, mix.size() - 48000), 8);
}

}  // namespace
