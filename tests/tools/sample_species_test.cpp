// The species models and stage 1's item data on the sample disc, read back
// by the game's own readers.
#include "tools/lib/sample_species.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/sfxobj.h"
#include "render/vpm.h"
#include "stage/ugdata.h"
#include "stage/uggim.h"
#include "stage/ugmodel.h"
#include "system/stagecheck.h"
#include "tests/common/console_capture.h"
#include "tests/render/sfx_fixture.h"
#include "tools/lib/sample_items.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/sample_world.h"
#include "world/raycrs.h"

namespace {

class SpeciesModels : public sfxtest::ModelTest {};

TEST_F(SpeciesModels, TheWalkersModelHasFourRecordsAndItsActions) {
  SetSfxData(place(tools::sample_model_pack()));
  const int model = UgGetZmodelIdx(1);
  ASSERT_EQ(model, 456);
  SFXOBJ* o = GetSfxObjectData(model);
  ASSERT_NE(o, nullptr);
  u32 flags = 0;
  int records = 0;
  // Follows the pObjSub chain, counting records and merging their flags. A union of exactly 0xf
  // means that the four low bits each occur somewhere in the chain and that no record carries a
  // higher one.
  for (SFXOBJ* r = o; r; r = r->pObjSub) {
    flags |= r->Flag;
    ++records;
  }
  EXPECT_EQ(records, 4);
  EXPECT_EQ(flags, 0xfu);
  place_at(o, 0, 0, 500);
  // Every action its motion handler starts, 6 the standing pose.
  for (int act = 1; act <= 9; ++act) {
    SetAct(o, act);
    testutil::begin_capture();
    ModelDraw(o);
    // An empty capture means that drawing this action wrote no message to the console.
    EXPECT_EQ(testutil::end_capture(), "") << "action " << act;
  }
  // The pack is shared state, since the model lookups take just a number. Clearing it keeps a
  // later test from reading this one's memory.
  SetSfxData(nullptr);
}

TEST(SampleItems, AreaZerosItemsLieOnItsTopStretchAndAreaOneHasOne) {
  namespace s = tools::sample;
  const auto a0 = tools::sample_items(0);
  ASSERT_EQ(a0.size(), static_cast<size_t>(s::kA0Gems + 4));
  // The loop below indexes this table up to a0.size(), so it needs at least kA0Gems + 4 entries.
  // Extend it when items are added to area 0.
  const int kinds[] = {0, 0, 0, 0, 0, 1, 2, 3, 5};
  for (size_t i = 0; i < a0.size(); ++i) {
    EXPECT_EQ(a0[i].kind, kinds[i]) << i;
    EXPECT_EQ(a0[i].si.pos[1], static_cast<float>(s::kA0TopY - s::kA0ItemLift)) << i;
  }
  // Item 1 lies one kA0GemStep past the first along the route, and that distance is converted to
  // an x position.
  EXPECT_EQ(a0[1].si.pos[0], static_cast<float>(s::a0_x_at_route_distance(s::kA0GemFirstCnt + s::kA0GemStep)));
  const auto a1 = tools::sample_items(1);
  ASSERT_EQ(a1.size(), 1u);
  EXPECT_EQ(a1[0].kind, 8);
  EXPECT_TRUE(tools::sample_items(2).empty());
  const tools::Bytes sec = tools::sample_item_section(0);
  ITEM_DATA_HEAD h;
  std::memcpy(&h, sec.data(), sizeof h);
  EXPECT_EQ(h.itemcnt, s::kA0Gems + 4);
}

class StageWords : public sfxtest::ModelTest {};

// Runs the stage entries through the checker of their own format, passing the placed words with
// their size. The number printed on a failure is the entry's index.
TEST_F(StageWords, TheStageWordsAreWhatTheirReadersAsk) {
  const auto w = tools::sample_stage_words();
  const auto size = [&](int e) { return static_cast<u32>(w[e].size()); };
  for (int e : {UG_STAGE_HPO, UG_STAGE_HPO2, UG_STAGE_HPO3, UG_STAGE_HPO0})
    EXPECT_NE(ChkHitMap(place<u32>(w[e]), size(e)), 0) << e;
  for (int e : {UG_STAGE_VPO_G, UG_STAGE_VPO_B}) EXPECT_NE(Vpo2Fits(place<u32>(w[e]), size(e)), 0) << e;
  for (int e : {UG_STAGE_GMS_A, UG_STAGE_GMS_B}) EXPECT_TRUE(rvGmsFits(place<u32>(w[e]), size(e))) << e;
}

}  // namespace
