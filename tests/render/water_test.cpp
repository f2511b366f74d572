// The water hooks: the area start's request to the water effect and the
// frame's calls.
#include "render/water.h"

#include <gtest/gtest.h>

#include <cstring>

#include "effects/framework/cvtexmanager.h"
#include "effects/water/wqwave.h"
#include "stage/gimstage.h"
#include "system/gamework.h"
#include "system/hostfile.h"

namespace {

// The tests work on globals shared with the rest of the program, so TearDown empties the slots and
// table entries again and lets an area start clear the data addresses.
class WaterHooks : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(CTexManager::Instance()->m_texID, 0, sizeof CTexManager::Instance()->m_texID);
    wqStartRequest = {};
  }
  void TearDown() override {
    std::memset(CTexManager::Instance()->m_texID, 0, sizeof CTexManager::Instance()->m_texID);
    for (int i = 1; i <= 4; ++i) texinfo[i].tex0 = 0;
    GameGbl.vision = 0;
    GimAreaInit(0);
  }
  // Effect slots 55, 56, 57 and 54 hold table entries 1 to 4 unless empty.
  static void textures(bool with_56) {
    const int slots[4] = {55, 56, 57, 54};
    for (int i = 0; i < 4; ++i) {
      texinfo[i + 1].tex0 = 0x1000u + static_cast<u64>(i);
      // Without slot 56 its table entry still has a tex0, so a zero in the request comes from the
      // empty slot and not from an empty entry.
      if (slots[i] != 56 || with_56) CTexManager::Instance()->m_texID[slots[i]] = i + 1;
    }
  }
};

// The high byte of vision picks the stage: 0x0100 and 0x0102 fill the request, 0x0200 and 0x0001
// leave it zero.
TEST_F(WaterHooks, StageOneFillsTheTexturesOfTheSlotsThatHoldOne) {
  struct Case {
    int vision;
    bool with_56;
    u64 tex0[4];
  } cases[] = {
      {0x0100, true, {0x1000, 0x1001, 0x1002, 0x1003}},
      {0x0102, false, {0x1000, 0, 0x1002, 0x1003}},
      {0x0200, true, {0, 0, 0, 0}},
      {0x0001, true, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Clears the slots and the request again; otherwise the cases that expect zeros would see the
    // textures of the case before.
    SetUp();
    textures(c.with_56);
    GameGbl.vision = c.vision;
    rvWQ_InitWave();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(wqStartRequest.tex0[i], c.tex0[i]) << std::hex << c.vision << " " << i;
  }
}

TEST_F(WaterHooks, RequestCarriesTheAreaDataAddresses) {
  alignas(16) static u8 data[64];
  wqWaveAdr = data;
  wqSprayAdr = data + 16;
  // Only one movie slot is set, so an address copied to the wrong index would show.
  for (int i = 0; i < WQ_MOVIE_SLOTS; ++i) wqMovieAdr[i] = i == 6 ? data + 32 : nullptr;
  wqDataPtr r{};
  rvWQ_LoadVisionData(&r, 0x0100);
  EXPECT_EQ(r.wave_data_buf.get(), data);
  EXPECT_EQ(r.spray_data_buf.get(), data + 16);
  for (int i = 0; i < WQ_MOVIE_SLOTS; ++i) EXPECT_EQ(r.movie_data_buf[i].get(), i == 6 ? data + 32 : nullptr) << i;
  // Every area start clears them until an area names its water.
  GimAreaInit(0x0100);
  // r still holds the earlier addresses, so the nulls below show that cleared addresses are copied
  // too, not skipped.
  rvWQ_LoadVisionData(&r, 0x0100);
  EXPECT_FALSE(r.wave_data_buf);
  EXPECT_FALSE(r.spray_data_buf);
  for (const auto& m : r.movie_data_buf) EXPECT_FALSE(m);
}

}  // namespace
