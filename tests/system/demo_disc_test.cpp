// The attract demo on stage 1 of the sample disc: the recorded keys of its
// gimmick pack run the hero from the start point of area 0, and the demo ends
// at the title after its 1800 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/lmmain.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/keyframe.h"
#include "system/steptrace.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

namespace s = tools::sample;

// The text of debug screen 1 from a cell to the end of its row.
std::string screen1_at(int x, int y) {
  const char* row = reinterpret_cast<const char*>(scr_p[1]) + y * PDbuf[1].cols + x;
  return std::string(row, strnlen(row, static_cast<size_t>(PDbuf[1].cols - x)));
}

// Debug screen 1 as it stood at the step after the demo's keys, frame by
// frame (the screens are cleared when the frame's text is drawn).
std::vector<std::string>& key_lines() {
  static std::vector<std::string> lines;
  return lines;
}
void watch_keys(const char* call) {
  static bool after_keys = false;
  if (after_keys) key_lines().push_back(screen1_at(30, 8));
  after_keys = std::strncmp(call, "rvKeyFramePlay", 14) == 0;
}

TEST(DemoDisc, TheSampleKeysRunTheHeroRightAndBackAndTheDemoEndsAtTheTitle) {
  testutil::begin_capture();
  testutil::boot_game(0x0100);
  rvGoPlayDemo();
  testutil::load_stage();
  testutil::end_capture();
  ASSERT_EQ(key_frame_max, s::demo_key_frames());
  ASSERT_LT(key_frame_max, 1800);
  ASSERT_EQ(GameGbl.playdemo_time, 1800);
  _objwork* hero = GameGbl.pirwen;
  ASSERT_NE(hero, nullptr);

  // The route distance at the end of each run of keys.
  std::vector<int> at_run_end;
  int frame = 0, furthest = 0;
  key_lines().clear();
  rvStepTrace = watch_keys;
  testutil::begin_capture();
  for (const s::DemoRun& r : s::kStage1DemoKeys) {
    for (int f = 0; f < r.frames; ++f, ++frame) {
      testutil::play_frame();
      furthest = std::max(furthest, GetMichinori(&hero->rtw) >> 12);
    }
    at_run_end.push_back(GetMichinori(&hero->rtw) >> 12);
  }
  testutil::end_capture();
  rvStepTrace = nullptr;
  ASSERT_EQ(key_lines().size(), static_cast<size_t>(key_frame_max));
  EXPECT_EQ(key_lines()[10], "KEYFRAME PLAY = 10/" + std::to_string(key_frame_max));
  ASSERT_EQ(key_frame_cnt, key_frame_max);
  ASSERT_EQ(hero->rtw.rtn, 0) << "still on area 0's route";
  const int start = at_run_end[0];
  EXPECT_NEAR(start, s::kA0StartCnt, 10) << "standing through the wipe-in";
  EXPECT_GT(at_run_end[3], start + 120) << "ran right, jumping on the way";
  EXPECT_LT(furthest, s::kA0Walker0Trigger);
  EXPECT_LT(at_run_end[5], at_run_end[4] - 80) << "ran back left";
  const float y_before_jump = hero->posi[1];

  // The last record (nothing held) plays on: the hero stands where it is.
  const int stood = GetMichinori(&hero->rtw) >> 12;
  int title_frame = -1;
  testutil::begin_capture();
  for (; frame < 1900 && title_frame < 0; ++frame) {
    testutil::play_frame();
    if (GameGbl.playdemo_flag == 0) title_frame = frame;
  }
  testutil::end_capture();
  EXPECT_NEAR(hero->posi[1], y_before_jump, 0.5f);
  EXPECT_EQ(GetMichinori(&hero->rtw) >> 12, stood);
  EXPECT_EQ(title_frame, 1799) << "the 1800th frame of the demo";
  EXPECT_NE(GameGbl.init_vision, 0) << "the title requested";
  EXPECT_EQ(tspt_deb, 1);
}

}  // namespace
