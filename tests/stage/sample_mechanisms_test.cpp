// The mechanisms' stages of the sample disc played frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/hostfs/hostfs.h"
#include "stage/gimfunc.h"
#include "stage/gimmech.h"
#include "stage/gimride.h"
#include "stage/gimstage.h"
#include "stage/ugswitch.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/mech_host.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

namespace fs = std::filesystem;

// Returns only the console text of the stage load; the boot runs before the capture begins.
std::string load(int vision) {
  testutil::boot_game(vision);
  ugitemSwitchID = 0;  // the event word a switch struck in an earlier play leaves
  testutil::begin_capture();
  testutil::load_stage();
  return testutil::end_capture();
}

std::string frames(int n) {
  testutil::begin_capture();
  for (int i = 0; i < n; ++i) testutil::play_frame();
  return testutil::end_capture();
}

// Gives pointers into the object pool in slot order, not copies, so a list taken before another
// load must be fetched again.
std::vector<_objwork*> mech(s16 type) {
  std::vector<_objwork*> out;
  for (_objwork& o : ObjWorkBuff)
    if (o.stat0 == GIM_FAMILY && o.stat1 == type) out.push_back(&o);
  return out;
}

TEST(SampleMechanisms, Area0400MakesTheBoatTheBridgesAndTheGates) {
  const std::string out = load(0x400);
  EXPECT_EQ(out.find("holds no hit map"), std::string::npos) << out;
  EXPECT_EQ(out.find("no model"), std::string::npos) << out;
  EXPECT_NE(rvGimPackHitMap(1), nullptr);
  frames(3);
  for (s16 t : {GIM_TYPE_VIKING, GIM_TYPE_BRIDGE_B7, GIM_TYPE_S2BRIDGE, GIM_TYPE_GPDOOR0, GIM_TYPE_GPDOOR1})
    EXPECT_EQ(mech(t).size(), 1u) << t;
  _objwork* boat = mech(GIM_TYPE_VIKING)[0];
  EXPECT_NE(boat->reg1, 0) << "the area's object model 0";
  EXPECT_EQ(mech(GIM_TYPE_BRIDGE_B7)[0]->reg0, 1) << "the event word's low byte is 0 from the start";
  EXPECT_EQ(GetMichiNo(GameGbl.pirwen->rtw.rtp), 4);
  // Saved by value, since boat points at the live object, whose freg0 changes as the frames run.
  const float theta = boat->freg0;
  frames(20);
  EXPECT_NE(boat->freg0, theta);
  // The switch beside the start sets switch event 1: Dov's scene starts.
  EXPECT_EQ(UggetSwitchID() & 0xff, 1) << std::hex << UggetSwitchID();
  EXPECT_NE(mech(GIM_TYPE_S2BRIDGE)[0]->reg0, 0);
  EXPECT_GT(rvTattoObj.reg1, 0);
}

TEST(SampleMechanisms, Area0705RunsTheTrainTowardLowerDistances) {
  load(0x705);
  EXPECT_NE(rvGimPackHitMap(1), nullptr);
  EXPECT_NE(rvGimPackHitMap(2), nullptr);
  frames(3);
  const auto train = mech(GIM_TYPE_TRAIN);
  // Must stop the test on a wrong count, as train[0] below would be out of range on an empty list.
  ASSERT_EQ(train.size(), 7u);
  const int at = GetMichinori(&train[0]->rtw);
  frames(10);
  // Exact equality: each of the ten frames has to move the first car by one full GIM_TRAIN_SPEED,
  // with no frame skipped.
  EXPECT_EQ(GetMichinori(&train[0]->rtw), at + 10 * GIM_TRAIN_SPEED);
}

// Loads the same area twice, first with an empty host folder, where the floor must not appear,
// then with its files written there.
TEST(SampleMechanisms, Area0909FloorCarriesTheHeroOrStaysOutWithoutItsFiles) {
  char tmpl[] = "/tmp/pw_mechs_XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  // The console's host root outlives this test, so it is kept here and put back at the end.
  const std::string old = platform::console().hostfs->root();
  platform::console().hostfs->set_root(root.string());
  std::string out = load(0x909);
  frames(3);
  EXPECT_TRUE(mech(GIM_TYPE_TEST2).empty());
  ASSERT_TRUE(tools::write_test_floor_host_files(root.string()));
  // The stage is loaded afresh so that the files just written are picked up; the first load ran
  // without them.
  load(0x909);
  // Long enough for the hero to have landed on the floor before his position is sampled.
  frames(120);
  const auto floor = mech(GIM_TYPE_TEST2);
  ASSERT_EQ(floor.size(), 1u);
  _objwork* hero = GameGbl.pirwen;
  EXPECT_EQ(floor[0]->bun1, 1) << "the hero landed on it";
  EXPECT_TRUE(hero->reg0 & PIR_R0_GIMROUTE) << "he is on its route";
  const float x = hero->posi[0];
  frames(50);
  // 50 frames at 2 units each make 100, with 1 unit of tolerance.
  EXPECT_NEAR(hero->posi[0], x + 100.0f, 1.0f) << "carried 2 units a frame";
  platform::console().hostfs->set_root(old);
  fs::remove_all(root);
}

}  // namespace
