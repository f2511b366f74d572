// The sample disc played frame by frame from the input scripts kept with the
// tests: the event actor of stage 1 area 0, the wind slider of area 4 with
// its loop in the mix, and the updraft shaft of stage 2 area 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/pad/pads.h"
#include "platform/spu2/spu2.h"
#include "stage/yevent.h"
#include "system/bgm.h"
#include "system/se.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

namespace sample = tools::sample;

bool has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : testutil::lines_of(text))
    if (l == line) return true;
  return false;
}

class SamplePlay : public testing::Test {
 protected:
  // Boots the disc on vision with the script (none: no keys) and loads the
  // stage; returns the console lines of the load.
  std::string start(int vision, const char* script) {
    platform::reset_console();
    if (script) {
      std::string error;
      EXPECT_TRUE(
          platform::console().pads->load_script_file(std::string(PW_SOURCE_DIR) + "/tests/data/" + script, &error))
          << error;
    }
    platform::console().spu2->set_capture(&mix);
    testutil::begin_capture();
    testutil::boot_game(vision);
    testutil::load_stage();
    const std::string load = testutil::end_capture();
    EXPECT_EQ(SysGbl.smode, 2);
    BgmData.bgmMute = 1;  // the song would drown what is measured
    return load;
  }
  void TearDown() override { platform::console().spu2->set_capture(nullptr); }
  void frames(int n) {
    testutil::begin_capture();
    for (int i = 0; i < n; ++i) testutil::play_frame();
    testutil::end_capture();
  }
  _objwork* hero() const { return GameGbl.pirwen; }
  int hero_cnt() const { return hero()->rtw.mcn >> 12; }
  HERO_WORK* hero_work() const { return static_cast<HERO_WORK*>(hero()->Work.get()); }

  // The root mean square of the left channel's sample-to-sample changes
  // over the fields [from, to) of the capture: noise scores high, the
  // quiet and slow tones low.
  double roughness(size_t from_sample, size_t to_sample) const {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from_sample + 1; i < to_sample && 2 * i < mix.size(); ++i, ++n) {
      const double d = static_cast<double>(mix[2 * i]) - mix[2 * (i - 1)];
      sum += d * d;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
  }

  std::vector<int16_t> mix;
};

TEST_F(SamplePlay, StageOneAreaZeroWalksItsActorBesideTheHero) {
  const std::string load = start(0x0100, nullptr);  // the hero stands at the start point
  for (const char* line : {"yEvStageInit ...", "tblmax=1", "yEvAreaInit ... 0100", "yEvAreaInit ... done"})
    EXPECT_TRUE(has_line(load, line)) << line << " in\n" << load;
  EXPECT_EQ(NoEvent, 0);

  frames(1);
  EXPECT_EQ(ObjNum, 0) << "the start-of-area point fires on the second frame";
  frames(1);
  ASSERT_EQ(ObjNum, 1);
  yEvOBJECT& actor = *pEvObj[0];
  auto at = [&actor] {
    FVECTOR p;
    MichiPosi(&actor.RtWrk, p);
    return std::array<float, 3>{p[0], p[1], p[2]};
  };
  // Beside the hero's route at its kA0EvRouteCnt0.
  RT_WRK beside = hero()->rtw;
  SetMichinori(&beside, sample::kA0EvRouteCnt0 * FX12_ONE);
  FVECTOR p;
  MichiPosi(&beside, p);
  EXPECT_NEAR(at()[0], p[0], 1.5);
  EXPECT_NEAR(at()[2], sample::kA0EvRouteZ, 1.0);

  // Its first step: kA0EvWalk units along its route, faster as it goes.
  const float x0 = at()[0];
  float last = x0, first_gain = 0, late_gain = 0;
  for (int f = 0; f < 220 && actor.TblIdx == 0; ++f) {
    frames(1);
    ASSERT_EQ(ObjNum, 1) << "frame " << f;
    const float gain = at()[0] - last;
    EXPECT_GE(gain, 0.0f) << "frame " << f;
    if (f == 5) first_gain = gain;
    if (f == 190) late_gain = gain;
    last = at()[0];
  }
  EXPECT_GT(late_gain, first_gain * 1.5f);
  EXPECT_EQ(actor.TblIdx, 1) << "on to its motion step";
  // Its last moved frame is one short of the step's Time: 2 units short.
  EXPECT_EQ(actor.Mcn >> 12, sample::kA0EvWalk - 2);
  EXPECT_NEAR(last - x0, sample::kA0EvWalk - 2, 1.0);
  EXPECT_NEAR(at()[2], sample::kA0EvRouteZ, 1.0);

  // Deleted when the hero crosses its deletion point.
  SetMichinori(&hero()->rtw, (sample::kA0EvDelCnt - 2) * FX12_ONE);
  MichiPosi(&hero()->rtw, hero()->posi);
  frames(1);
  SetMichinori(&hero()->rtw, (sample::kA0EvDelCnt + 2) * FX12_ONE);
  MichiPosi(&hero()->rtw, hero()->posi);
  frames(1);
  EXPECT_EQ(ObjNum, 0);
}

TEST_F(SamplePlay, AreasWithoutActorsSayNoEventData) {
  for (const int vision : {0x0101, 0x0103, 0x0104, 0x0203}) {
    const std::string load = start(vision, nullptr);
    EXPECT_TRUE(has_line(load, "EVENT DATA=NULL")) << std::hex << vision << "\n" << load;
    EXPECT_EQ(NoEvent, 1) << std::hex << vision;
    frames(3);
    EXPECT_EQ(ObjNum, 0) << std::hex << vision;
  }
}

// Area 4: started on route 3 short of the wind, the hero runs into it and
// rides at 5.5 units a frame with right held, the loop sounding meanwhile.
TEST_F(SamplePlay, StageOneAreaFourRidesTheWindWithItsLoop) {
  start(0x0104, "hold-right.input");
  frames(1);  // the hero is made on the first frame of play
  ASSERT_EQ(hero()->rtw.rtn, 3);
  EXPECT_NEAR(hero_cnt(), sample::kA4StartCnt, 40);

  int frame = 0;
  for (; frame < 200 && !(hero_work()->gimm_flag & PIR_GIMM_WINDSLIDE); ++frame) frames(1);
  ASSERT_LT(frame, 200) << "never reached the wind at " << sample::kA4WindFrom;
  EXPECT_GE(hero_cnt(), sample::kA4WindFrom);
  frames(20);
  const int voice = hero_work()->se_id8;
  ASSERT_GE(voice, 0) << "the wind loop";

  const int at0 = hero()->rtw.mcn;
  const size_t mix0 = mix.size() / 2;
  frames(100);
  const size_t mix1 = mix.size() / 2;
  EXPECT_NEAR((hero()->rtw.mcn - at0) / 100.0 / FX12_ONE, 5.5, 0.05) << "units a frame";
  EXPECT_EQ(hero_work()->se_id8, voice) << "held while riding";

  // 100 more frames with the loop keyed off (the slider keys it only while
  // the hero holds no voice): the loop is what made the mix rough.
  const double with_loop = roughness(mix0, mix1);
  ySeKeyOff(voice);
  frames(40);  // its fade
  const size_t mix2 = mix.size() / 2;
  frames(100);
  const double without = roughness(mix2, mix.size() / 2);
  EXPECT_GT(with_loop, 4 * without) << with_loop << " against " << without;
}

// Stage 2 area 3: started over the shaft, the hero lands, walks into the
// updraft and is lifted toward -500, where he hovers.
TEST_F(SamplePlay, StageTwoAreaThreeLiftsTheHeroUpTheShaft) {
  start(0x0203, "updraft.input");
  frames(1);
  ASSERT_EQ(hero()->rtw.rtn, 1);
  EXPECT_NEAR(hero_cnt(), sample::kS2StartCnt, 5);
  frames(90);
  EXPECT_GT(hero()->posi[1], 0.0f) << "down on the shaft's floor";
  frames(110);
  EXPECT_GE(hero_cnt(), sample::kS2UpFrom);
  EXPECT_LE(hero_cnt(), sample::kS2UpTo);
  float lo = 1e9f, hi = -1e9f;
  for (int f = 0; f < 100; ++f) {
    frames(1);
    lo = std::min(lo, hero()->posi[1]);
    hi = std::max(hi, hero()->posi[1]);
  }
  EXPECT_NEAR((lo + hi) / 2, -500.0f, 40.0f) << lo << " to " << hi;
  EXPECT_LT(hi - lo, 120.0f);
}

}  // namespace
