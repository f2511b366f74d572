// The hero on the sample disc: the sounds of its jump and flutter in the
// mix, and stage 1 played by the game's own steps from the input scripts
// kept with the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/pad/pads.h"
#include "platform/spu2/spu2.h"
#include "system/bgm.h"
#include "system/debugtext.h"
#include "system/se.h"
#include "tests/system/game_fixture.h"
#include "tests/system/snd_frames.h"
#include "tools/lib/sample_world.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

namespace sample = tools::sample;

constexpr u64 kSeJump = 0x4B04B00CA10001;
constexpr u64 kSeFlutter = 0x4B04B00CA10004;

// Sign changes of one side of a stereo mix over n frames from `from`.
int crossings(const std::vector<int16_t>& mix, size_t from, size_t n) {
  int c = 0;
  for (size_t i = from + 1; i < from + n && 2 * i + 1 < mix.size(); ++i)
    c += (mix[2 * i] >= 0) != (mix[2 * (i - 1)] >= 0);
  return c;
}

// Where each field's mix begins, and the field of a mix frame.
struct Fields {
  std::vector<size_t> start;
  int of(size_t frame) const {
    return static_cast<int>(std::upper_bound(start.begin(), start.end(), frame) - start.begin()) - 1;
  }
};

// Keyed against the driver with the main bank of the sample disc, each word
// sounds in the field it is keyed, as a tone of its own of some hundred
// hertz (40 ms of it changes sign dozens of times).
TEST(HeroSounds, JumpAndFlutterWordsSoundFromTheMainBank) {
  constexpr int kJumpField = 10, kFlutterField = 50;
  std::vector<int16_t> mix;
  testutil::begin_capture();
  testutil::start_link();
  ySndBankSetMain();
  ySndSetMVol(1.0f);
  ySeSetMVol(1.0f);
  testutil::end_capture();
  platform::console().spu2->set_capture(&mix);
  Fields fields;
  testutil::begin_capture();
  for (int f = 0; f < 90; ++f) {
    testutil::sound_frame([&] {
      if (f == kJumpField) ySeKeyOn(kSeJump, nullptr, 0);
      if (f == kFlutterField) ySeKeyOn(kSeFlutter, nullptr, 0);
      fields.start.push_back(mix.size() / 2);
    });
  }
  testutil::end_capture();
  platform::console().spu2->set_capture(nullptr);
  const auto on = testutil::onsets(mix, 0, 1500, 2400);
  ASSERT_EQ(on.size(), 2u);
  EXPECT_EQ(fields.of(on[0]), kJumpField);
  EXPECT_EQ(fields.of(on[1]), kFlutterField);
  for (size_t at : on) EXPECT_GT(crossings(mix, at, 48000 / 25), 20) << "at field " << fields.of(at);
}

// The game on stage 1 area 0 with a script; the words it keys and the
// screen-1 text of every frame.
class HeroRun : public testing::Test {
 protected:
  void start(const char* script) {
    platform::reset_console();
    std::string error;
    ASSERT_TRUE(
        platform::console().pads->load_script_file(std::string(PW_SOURCE_DIR) + "/tests/data/" + script, &error))
        << error;
    platform::console().spu2->set_capture(&mix);
    testutil::begin_capture();
    testutil::boot_game(0x0100);
    testutil::load_stage();
    testutil::end_capture();
    ASSERT_EQ(SysGbl.smode, 2);
    // Without the song, the area's loops (voice group 3) and the chimes of
    // the gems the hero runs over (group 0) the hero's sounds stand alone in
    // the mix.
    BgmData.bgmMute = 1;
    ySeSetGrpVol(3, 0.0f);
    ySeSetGrpVol(0, 0.0f);
  }
  // The whole number at the end of a screen line.
  static int number(const std::string& line) { return std::atoi(line.substr(line.find_last_of(' ') + 1).c_str()); }
  void TearDown() override { platform::console().spu2->set_capture(nullptr); }

  struct Frame {
    int vision;
    std::string route_cnt, y;  // screen 1 as the frame flushed it
    bool jump, flutter;        // keyed this frame
    size_t mix_at;
  };
  void play(int frames) {
    testutil::begin_capture();
    for (int f = 0; f < frames; ++f) {
      Frame fr{};
      fr.mix_at = mix.size() / 2;
      shown().clear();
      rvStepTrace = watch;
      testutil::play_frame();
      rvStepTrace = nullptr;
      fr.vision = GameGbl.vision;
      fr.route_cnt = shown()[0];
      fr.y = shown()[1];
      for (const auto& c : testutil::snd_only(testutil::snd_sent(), SNDCMD_KEYON)) {
        const bool main_bank_program0 = c.arg[2] == 0 && c.arg[3] == 0;
        fr.jump |= main_bank_program0 && c.arg[4] == (kSeJump & 0xff);
        fr.flutter |= main_bank_program0 && c.arg[4] == (kSeFlutter & 0xff);
      }
      seen.push_back(fr);
    }
    testutil::end_capture();
  }
  static std::vector<std::string>& shown() {
    static std::vector<std::string> s(2);
    return s;
  }
  // Screen 1's "RouteCnt = " and "     y : " lines when the frame flushes.
  static void watch(const char* call) {
    if (std::string(call).rfind("UgPFontFlush", 0) != 0) return;
    auto at = [](int x, int y) {
      const char* row = reinterpret_cast<const char*>(scr_p[1]) + y * PDbuf[1].cols + x;
      return std::string(row, strnlen(row, static_cast<size_t>(PDbuf[1].cols - x)));
    };
    shown() = {at(0, 4), at(37, 27)};
  }

  std::vector<int16_t> mix;
  std::vector<Frame> seen;
};

// Enable once the hero's floor probes land: a standing hero needs a floor.
TEST_F(HeroRun, RunJumpAndFlutterThenReachTheNextArea) {
  start("hero-flutter.input");
  play(420);
  const auto jump = std::find_if(seen.begin(), seen.end(), [](const Frame& f) { return f.jump; });
  const auto flutter = std::find_if(seen.begin(), seen.end(), [](const Frame& f) { return f.flutter; });
  ASSERT_NE(jump, seen.end());
  ASSERT_NE(flutter, seen.end());
  EXPECT_LT(jump, flutter);
  // The route distance rises as it runs, the height shows the jump.
  EXPECT_EQ(seen[40].route_cnt.rfind("RouteCnt = ", 0), 0u) << seen[40].route_cnt;
  EXPECT_LT(seen[40].route_cnt, jump->route_cnt) << "eight hex digits, so they order as strings";
  const int ground = number((jump - 1)->y);
  EXPECT_EQ(ground, static_cast<int>(sample::kA0TopY));
  EXPECT_LT(number(flutter->y), ground - 50) << "the jump's height";
  // Both sounds start in the mix within a field of their key-on.
  const auto on = testutil::onsets(mix, 0, 1500, 600);
  for (const auto& keyed : {jump, flutter}) {
    EXPECT_TRUE(std::any_of(on.begin(), on.end(),
                            [&](size_t at) { return at >= keyed->mix_at && at < keyed->mix_at + 2 * 801; }))
        << "field " << keyed - seen.begin();
  }
  EXPECT_EQ(seen.back().vision, 0x0101) << "over the link";
}

// Enable once the hero's floor probes land: over the sample gap a standing
// hero keeps its height for 5 frames and falls at 5.0 on the sixth, on the
// floor before it nothing happens.
TEST_F(HeroRun, StandingOverTheGapFallsOnTheSixthFrame) {
  start("hero-run.input");
  play(30);
  _objwork* hero = GameGbl.pirwen;
  const struct {
    double x;
    bool falls;
  } cases[] = {{(sample::kA0GapX0 + sample::kA0GapX1) / 2, true}, {sample::kA0GapX0 - 50, false}};
  for (const auto& c : cases) {
    platform::console().pads->reset();
    SetRtwPirwen(0, static_cast<int>(sample::a0_route_distance_at_x(c.x)), 0);
    hero->spd[1] = 0.0f;
    for (int k = 1; k <= 5; ++k) {
      play(1);
      ASSERT_EQ(hero->spd[1], 0.0f) << c.x << " frame " << k;
      ASSERT_EQ(hero->posi[1], static_cast<float>(sample::kA0TopY)) << c.x << " frame " << k;
    }
    play(1);
    EXPECT_EQ(hero->spd[1], c.falls ? 5.0f : 0.0f) << c.x;
  }
}

}  // namespace

namespace {

// Enable once the hero's floor probes land: each script kept with the tests
// plays as its comment says.
TEST_F(HeroRun, ScriptsPlayAsTheyDescribe) {
  const struct {
    const char* script;
    int jumps;
    int vision;  // at the end
    bool stops;  // the route distance stays put at the end
  } cases[] = {
      {"hero-run.input", 0, 0x0101, false},
      {"hero-release.input", 0, 0x0100, true},
      {"hero-jump.input", 1, 0x0101, false},
      {"hero-held-jump.input", 1, 0x0101, false},
  };
  for (const auto& c : cases) {
    seen.clear();
    start(c.script);
    play(420);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Frame& f) { return f.jump; }), c.jumps) << c.script;
    EXPECT_EQ(seen.back().vision, c.vision) << c.script;
    if (c.stops) {
      EXPECT_EQ(seen[seen.size() - 100].route_cnt, seen.back().route_cnt) << c.script;
    }
  }
}

}  // namespace
