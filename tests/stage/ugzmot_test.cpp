/*
 * Checks how a motion request is held and consumed, then how distance picks a model level and how
 * a light record is cached. UgSetMotStat stores a request in the enemy's work, UgZMot takes it
 * when the species has a handler, and the getters show whether it is still pending. The level and
 * light cases call their functions directly, without the fixture.
 */
#include "stage/ugzmot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "stage/ugdraw.h"
#include "stage/ugsub.h"
#include "system/gamework.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::ZakoStage;

// Gives each test a live object with its own zeroed work block; stat0 must be nonzero, since
// UgZMot reports an object whose stat0 is 0.
struct Motion : ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    w = ee_ptr<ZAKO_WORK>(getmem(ZAKO_WORK_BLOCK));
    std::memset(w, 0, ZAKO_WORK_BLOCK);
    o = &ObjWorkBuff[9];
    InitObjWork(o);
    o->stat0 = 3;
    o->Work = w;
  }
  ZAKO_WORK* w = nullptr;
  OBJWORK* o = nullptr;
};

TEST_F(Motion, OnlyTheLastRequestOfAFrameIsPendingAndTheDriverTakesIt) {
  UgSetMotStat(w, UG_MOT_WALK);
  UgSetMotStat(w, UG_MOT_TURN);
  EXPECT_EQ(UgGetMotTrg(w), -1);
  EXPECT_EQ(UgGetMotStat(w), UG_MOT_TURN);
  UgZMot(o, 1);
  EXPECT_EQ(UgGetMotTrg(w), 0);
  EXPECT_EQ(UgGetMotStat(w), UG_MOT_TURN);
  // A number the species does not map is taken all the same and reported.
  UgSetMotStat(w, 0x77);
  UgZMot(o, 1);
  EXPECT_EQ(UgGetMotTrg(w), 0);
  EXPECT_EQ(UgGetMotStat(w), 0x77);
  // Species without a handler leave the request pending.
  UgSetMotStat(w, UG_MOT_WALK);
  UgZMot(o, 5);
  EXPECT_EQ(UgGetMotTrg(w), -1);
  UgResetMotStat(w);
  EXPECT_EQ(static_cast<u32>(w->motno), 1u);
}

TEST_F(Motion, AFreeObjectIsReported) {
  o->stat0 = 0;
  const std::string out = console([&] { UgZMot(o, 1); });
  EXPECT_NE(out.find("stat0=0 ->Mot start?"), std::string::npos);
}

TEST_F(Motion, TheFuseSpeciesWobblesOncePerCycle) {
  // Both bounds start on the wrong side of the possible changes, so the first frame replaces them.
  float lo = 10.0f, hi = -10.0f;
  int wraps = 0;
  for (int f = 0; f < 31; ++f) {
    const float before = o->rot[1];
    const float phase_before = o->freg4;
    UgZMot(o, 38);
    if (o->freg4 < phase_before) ++wraps;
    const float d = UgAngDef(before, o->rot[1]);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  EXPECT_EQ(wraps, 1) << "freg4 runs 0 to 30, 31 frames";
  EXPECT_NEAR(hi, 0.125f, 0.01f);
  EXPECT_NEAR(lo, -0.125f, 0.01f);
}

TEST(UgDrawLevel, DistanceChoosesTheCondition) {
  // With the camera at the origin, the x of p is the distance itself. The limits belong to the
  // farther level: for pic 1, 200 already gives 2 and 512 gives 4.
  GameGbl.cam.posi[0] = GameGbl.cam.posi[1] = GameGbl.cam.posi[2] = 0.0f;
  const struct {
    float d;
    int pic, level;
  } cases[] = {{199, 1, 1},  {200, 1, 2},  {511, 1, 2},   {512, 1, 4},
               {599, 29, 1}, {600, 31, 2}, {1600, 32, 4}, {5000, 33, 1}};
  for (const auto& c : cases) {
    FVECTOR p = {c.d, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(UgGetModelLevel(p, c.pic), c.level) << c.d << " " << c.pic;
  }
}

TEST(UgDrawLight, ARecordWithoutPerFrameUpdateIsComputedOnce) {
  ZLT_WORK z{};
  z.rno = -1;  // no route: the two numbered sets
  z.type = 0;
  RT_WRK none{};
  const int first = UgGetLight(nullptr, &none, nullptr, &z, z.nlx, z.lcx, 1);
  EXPECT_EQ(first & 0xff00, 0x0a00);
  EXPECT_TRUE(first & 2);
  // The first call turns type 0 into 2, which is why the same arguments give 0x0a03 next time.
  EXPECT_EQ(z.type, 2);
  // Marked cached: the choice falls outside the computing modes from now on.
  EXPECT_EQ(UgGetLight(nullptr, &none, nullptr, &z, z.nlx, z.lcx, 1), 0x0a03);
  EXPECT_EQ(z.type, 2);
  // Per-frame records keep recomputing; without a record the route light.
  z.type = 1;
  EXPECT_EQ(UgGetLight(nullptr, &none, nullptr, &z, z.nlx, z.lcx, 1), 0x0a01);
  EXPECT_EQ(UgGetLight(nullptr, &none, nullptr, nullptr, nullptr, nullptr, 0), 0x401);
}

}  // namespace
