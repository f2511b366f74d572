/*
 * Builds small stage data files in memory and checks which demo key records GimStageInit takes
 * from them. place_stage nests a key entry inside the packs and points the stage data globals at
 * the result. GimStageInit then sets the key globals and the demo time, which the tests compare.
 * These globals outlive a test, so the fixture clears them afterwards.
 */
#include "stage/gimstage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "system/gamestep.h"
#include "system/gamework.h"
#include "system/keyframe.h"
#include "system/stagedata.h"
#include "tests/common/console_capture.h"
#include "tools/lib/fhm.h"

namespace {

// An empty list gives an empty vector. The copy is skipped then, since data() may be null.
std::vector<uint8_t> words(std::initializer_list<u32> w) {
  std::vector<uint8_t> b(w.size() * 4);
  if (!b.empty()) std::memcpy(b.data(), std::data(w), b.size());
  return b;
}

// A stage data file whose game-flow pack holds a gimmick pack with the keys
// as entry `entry` (10 stage 1's, 4 stage 5's).
void place_stage(const std::vector<uint8_t>& keys, int entry = GIM_DEMO_KEYS) {
  // Eleven entries are needed for index 10 to exist. The entries not under test hold a single zero
  // word.
  std::vector<std::vector<uint8_t>> gim(11, words({0}));
  gim[entry] = keys;
  const auto flow = tools::fhm_pack({words({0}), words({0}), tools::fhm_pack(gim)});
  const auto file = tools::fhm_pack({flow});
  u8* at = ee_ptr<u8>(0x00300000);
  std::memcpy(at, file.data(), file.size());
  // The data globals are set before yGetDataAddr is asked for the pack's address.
  GameDataTop = reinterpret_cast<u32*>(at);
  GameDataSize = static_cast<u32>(file.size());
  RovikPackAdr = yGetDataAddr(DATA_ROVIK);
}

class GimStage : public testing::Test {
 protected:
  void TearDown() override {
    GameGbl.playdemo_flag = 0;
    GameGbl.playdemo_time = 0;
    RovikPackAdr = nullptr;
    GameDataTop = nullptr;
    GameDataSize = 0;
    key_frame_max = 0;
    key_data_top = nullptr;
  }
};

TEST_F(GimStage, DemoStagesHandOverTheirKeys) {
  struct Case {
    int vision;
    int demo;
    int entry;
    bool keys;
  };
  const Case cases[] = {{0x0100, 1, GIM_DEMO_KEYS, true},
                        {0x0503, 1, GIM_DEMO_KEYS_ST5, true},
                        {0x0100, 0, GIM_DEMO_KEYS, false},
                        {0x0200, 1, GIM_DEMO_KEYS_ST5, false}};
  for (const auto& c : cases) {
    // Two header words, the first being the count, come before records of two words each. Record 1
    // therefore starts at word 4, which is why its lvl is 0x2040.
    place_stage(words({2, 0, 0x2000, 0x2000, 0x2040, 0x40}), c.entry);
    key_frame_max = 0;
    key_data_top = nullptr;
    GameGbl.playdemo_time = 0;
    GameGbl.playdemo_flag = c.demo;
    GimStageInit(c.vision);
    EXPECT_EQ(key_frame_max, c.keys ? 2 : 0) << std::hex << c.vision;
    EXPECT_EQ(GameGbl.playdemo_time, c.keys ? 1800 : 0) << std::hex << c.vision;
    if (c.keys) {
      EXPECT_EQ(key_data_top.get()[1].lvl, 0x2040u);
    }
  }
  EXPECT_NE(rvGimPackAdr.get(), nullptr);
}

TEST_F(GimStage, KeysClaimingMoreThanTheEntryHoldsAreCut) {
  // The entry has 16 bytes: 8 of header leave room for one 8-byte record, so the claimed 1000 is
  // cut to 1.
  place_stage(words({1000, 0, 0x2000, 0x2000}));
  GameGbl.playdemo_flag = 1;
  testutil::begin_capture();
  GimStageInit(0x0100);
  const std::string out = testutil::end_capture();
  EXPECT_EQ(key_frame_max, 1) << out;
  EXPECT_NE(out.find("claim 1000 records"), std::string::npos) << out;

  // With an empty entry there is not even a count to read, so the demo time must stay 0.
  place_stage(words({}));
  key_frame_max = 0;
  GameGbl.playdemo_time = 0;
  testutil::begin_capture();
  GimStageInit(0x0100);
  EXPECT_NE(testutil::end_capture().find("no demo keys"), std::string::npos);
  EXPECT_EQ(GameGbl.playdemo_time, 0);
}

}  // namespace
