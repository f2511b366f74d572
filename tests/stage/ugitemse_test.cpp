#include "stage/ugitemse.h"

#include <gtest/gtest.h>

#include <cstring>

#include "stage/ugse.h"
#include "system/sound.h"
#include "tests/stage/zako_fixture.h"

namespace {

// An item object and four request slots, the sound system ready.
struct ItemSe : testutil::ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    sound_ready();
    // In the pool: a held sound follows the object's position.
    item = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    InitObjWork(item);
    item->stat0 = 2;
    item->stat1 = 0x1001;
    item->posi[3] = 1.0f;
  }
  void TearDown() override {
    InitObjWork(item);
    ZakoStage::TearDown();
  }
  u32 slot(int i) const { return static_cast<u32>(sebuf[i]); }
  void pass(s16 stat = 0x1001) {
    console([&] { UgISe(item, stat, sebuf, 4); });
  }
  OBJWORK* item = nullptr;
  s32 sebuf[4] = {};
};

TEST_F(ItemSe, AFifthRequestOnFourBusySlotsFails) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(UgSeOnReqI(nullptr, 2068 + i, sebuf, 4), i);
  EXPECT_EQ(UgSeOnReqI(nullptr, 2080, sebuf, 4), -1);
  EXPECT_EQ(slot(1), 2069u | UG_SE_ON);
}

TEST_F(ItemSe, HeldSoundsKeepTheirSlotAndOneShotsFreeIt) {
  const struct {
    int se_no;
    bool busy_after;  // still busy after one sound pass
  } cases[] = {
      {2068, true},                               // held
      {2073, false},                              // one-shot
      {2077, false}, {2088, true}, {2086, true},  // no entry: never sounded, the slot taken for good
      {2071, true},  {2091, true},
  };
  for (const auto& c : cases) {
    std::memset(sebuf, 0, sizeof sebuf);
    ASSERT_EQ(UgSeOnReqI(item->posi, c.se_no, sebuf, 4), 0);
    pass();
    EXPECT_EQ(slot(0) >= UG_SE_BUSY, c.busy_after) << c.se_no;
    EXPECT_EQ(slot(0) & UG_SE_NUMBER, static_cast<u32>(c.se_no));
    u64 word = 0;
    bool held = false;
    EXPECT_EQ(UgItemSeWord(c.se_no, &word, &held), c.se_no != 2086 && c.se_no != 2071 && c.se_no != 2091);
  }
}

TEST_F(ItemSe, AnOffRequestFindsOnlyKeyedHeldVoices) {
  UgSeOnReqI(nullptr, 2080, sebuf, 4);  // held, not yet keyed
  EXPECT_EQ(UgSeOffReqI(nullptr, 2080, sebuf, 4), -1);
  pass();
  UgSeOnReqI(nullptr, 2078, sebuf, 4);  // one-shot: keyed and gone
  pass();
  UgSeOnReqI(nullptr, 2080, sebuf, 4);  // a second held one, pending
  EXPECT_EQ(UgSeOffReqI(nullptr, 2078, sebuf, 4), -1);
  EXPECT_EQ(UgSeOffReqI(nullptr, 2084, sebuf, 4), -1);
  EXPECT_EQ(UgSeOffReqI(nullptr, 2080, sebuf, 4), 0);
  EXPECT_TRUE(slot(0) & UG_SE_OFF);
  EXPECT_EQ(slot(1), 2080u | UG_SE_ON) << "the pending one, in the one-shot's freed slot, is not keyed yet";
  // The pass keys it off and frees the slot.
  pass();
  EXPECT_LT(slot(0), UG_SE_BUSY);
}

TEST_F(ItemSe, TheManagersPassSoundsNothing) {
  UgSeOnReqI(nullptr, 2068, sebuf, 4);
  const int before = SndData.PkNum;
  pass(UG_TYPE_ITEM_MAIN);
  EXPECT_EQ(slot(0), 2068u | UG_SE_ON);
  EXPECT_EQ(SndData.PkNum, before);
  pass();
  EXPECT_TRUE(slot(0) & UG_SE_LOOP) << "an item's own pass keys it";
}

}  // namespace
