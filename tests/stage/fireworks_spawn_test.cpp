/*
 * Puts one fireworks launcher into a stage through the enemy spawner, then steps it by hand and
 * counts the shells in the object list. The spawn helper builds the area and places the hero
 * before it runs the spawner, so each test starts from a launcher that has not been stepped yet.
 * One test checks the launch rhythm, the other a stop condition that is already met.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/fire/cvhanabi.h"
#include "effects/framework/cvobjfunc.h"
#include "stage/ugout.h"
#include "stage/ugzif.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::record;

// A fireworks placement spawned by the enemy spawner, with its parameter
// row and, when given, the re-typing records its stop check reads.
class FireworksSpawn : public testutil::ZakoStage {
 protected:
  OBJWORK* spawn(s8 bake, s8 nbake, s32 wait, const std::vector<BAKE_PARA>& bakes = {}) {
    hero_at(0, 1000);
    tools::PlacementSection s;
    ZAKO_SHUTUGEN rec = record(0x4001, 0, 1000, 1000);
    rec.option = 0;  // its parameter row
    s.set(TS_ZAKOSHUTUGEN, std::vector<ZAKO_SHUTUGEN>{rec});
    EFCT_FIRE10 row{};
    row.zgene.bake = bake;
    row.zgene.nbake = nbake;
    row.wait = wait;
    s.set(TS_EFCT_FIRE10, std::vector<EFCT_FIRE10>{row});
    s.set(TS_BAKE, bakes);
    s.lists[0] = {0};
    start(one_area(s));
    ZAKO_Out();
    const auto r = objects(CObjHanabicntA::STAT1, 6);
    // Null unless exactly one launcher exists, so a double spawn fails the callers' null check as
    // well.
    return r.size() == 1 ? r[0] : nullptr;
  }
  static size_t shells() { return objects(CObjHanabitamaA::STAT1, 6).size(); }
};

TEST_F(FireworksSpawn, TheLauncherTakesItsRangeAndWaitFromItsRow) {
  OBJWORK* o = spawn(3, 2, 40);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->reg0, 40);
  EXPECT_EQ(o->reg1, 3);
  EXPECT_EQ(o->reg2, 2);
  cvObjFunc(o);
  std::vector<int> launches;
  // With a wait of 40 the launches are 41 frames apart: 1, 42, 83. The next would be at 124,
  // outside the 90 frames.
  for (int f = 1; f <= 90; ++f) {
    const size_t before = shells();
    cvObjFunc(o);
    if (shells() > before) launches.push_back(f);
  }
  EXPECT_EQ(launches, (std::vector<int>{1, 42, 83})) << "every wait + 1 frames";
}

TEST_F(FireworksSpawn, AStopCheckTrueInTheFirstRunFrameLaunchesNothing) {
  BAKE_PARA b{};
  b.ba_def = 0;
  b.ba_herootno = 0;
  // The hero already stands at 1000 on route 0, so the condition holds from the start.
  b.ba_heroot = 1000;
  OBJWORK* o = spawn(0, 1, 180, {b});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(teki_shutugen[0], 1);
  cvObjFunc(o);
  cvObjFunc(o);
  EXPECT_EQ(o->bun0, 2);
  EXPECT_EQ(shells(), 0u);
  cvObjFunc(o);
  EXPECT_EQ(o->stat0, 0) << "freed in the next frame";
}

}  // namespace
