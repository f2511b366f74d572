/*
 * Checks the lookup from species to model and the bursts of chips thrown from an object, then the
 * status calls on a walker. A burst is one pool object: UgSetChip makes it from the parent, its
 * first ObjUTest builds the pieces, and later calls fly them until the object frees itself. The
 * tests step the burst directly, so each call is one frame of its life.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "stage/ugchip.h"
#include "stage/ugdraw.h"
#include "stage/ugfunc.h"
#include "stage/ugmodel.h"
#include "stage/ugout.h"
#include "stage/ugzif.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::ZakoStage;

// -1 means no model. Species 80 has none in the first table but is entry 0 of the second.
TEST(UgModelTable, SpeciesMapToTheirModels) {
  const struct {
    int species, model;
  } cases[] = {{1, 456},   {29, 456}, {40, 1}, {42, 666}, {242, 173}, {245, 176}, {254, 145},
               {296, 680}, {0, -1},   {2, -1}, {297, -1}, {-1, -1},   {255, -1},  {80, -1}};
  for (const auto& c : cases) EXPECT_EQ(UgGetZmodelIdx(c.species), c.model) << c.species;
  EXPECT_EQ(UgGetVmodelIdx(80), 0);
  EXPECT_EQ(UgGetVmodelIdx(81), 1);
  EXPECT_EQ(UgGetVmodelIdx(82), -1);
}

struct Chips : ZakoStage {
  // Rebuilds slot 3 on every call. Position and route words are distinct nonzero values, so a
  // field the burst fails to copy shows up.
  OBJWORK* parent() {
    OBJWORK* p = &ObjWorkBuff[3];
    InitObjWork(p);
    p->stat0 = 3;
    p->posi[0] = 100.0f;
    p->posi[1] = -50.0f;
    p->posi[2] = 20.0f;
    p->reg6 = 4;
    p->reg7 = 0x5000;
    return p;
  }
  // Null for two bursts as well as for none, so a burst left over from an earlier case also fails
  // the check.
  static OBJWORK* chip_object() {
    auto v = objects(UG_CHIP_TYPE, 2);
    return v.size() == 1 ? v[0] : nullptr;
  }
};

TEST_F(Chips, AShieldBreaksIntoFourChipsThatFallAndGo) {
  OBJWORK* p = parent();
  UgSetChip(p, 20);
  OBJWORK* c = chip_object();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->reg0, 20);
  EXPECT_EQ(c->htblid, -0x10000);
  EXPECT_EQ(c->reg6, 4);
  EXPECT_EQ(c->reg7, 0x5000);
  EXPECT_FLOAT_EQ(c->posi[3], 1.0f);
  auto* w = static_cast<ZAKO_WORK*>(c->Work.get());
  EXPECT_EQ(w->xzdis, 2048);
  EXPECT_EQ(w->ydis, 2048);

  ObjUTest(c);  // set-up
  ASSERT_EQ(c->reg4, 4);
  // reg5 holds the address of the piece array and reg4 its length; both are read only after the
  // set-up step has filled them.
  auto* z = ee_ptr<ZM_WORK>(static_cast<u32>(c->reg5));
  const float dx[4] = {1, 1, -1, -1}, dz[4] = {1, -1, 1, -1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(z[i].tekipic, 242 + i);
    EXPECT_EQ(UgGetZmodelIdx(z[i].tekipic), 173 + i);
    EXPECT_FLOAT_EQ(z[i].vec[0], 2 * dx[i]);
    EXPECT_FLOAT_EQ(z[i].vec[1], -10.0f);
    EXPECT_FLOAT_EQ(z[i].vec[2], 2 * dz[i]);
    EXPECT_FLOAT_EQ(z[i].pos[0], 100.0f);
  }
  EXPECT_EQ(c->Draw.get(), &UgDrawGeneralN2T);

  // Position moves before the fall is added: y goes from -50 by -10 to -60, and only then does the
  // speed become -9.5.
  ObjUTest(c);  // the first flight frame
  EXPECT_FLOAT_EQ(z[0].pos[1], -60.0f);
  EXPECT_FLOAT_EQ(z[0].vec[1], -9.5f);
  EXPECT_FLOAT_EQ(z[2].pos[0], 98.0f);
  EXPECT_NEAR(z[1].rot[0], 3.141592f / 64, 1e-6);
  EXPECT_NEAR(z[1].rot[1], 3.141592f / 64, 1e-6);
  EXPECT_EQ(z[1].rot[2], 0.0f);
  // With the flight frame above, this brings the total to UG_CHIP_FRAMES - 1, the last frame on
  // which the burst still exists.
  for (int f = 1; f < UG_CHIP_FRAMES - 1; ++f) ObjUTest(c);
  ASSERT_EQ(c->stat0, 2) << "still there after 180 frames";
  for (int i = 0; i < 4; ++i) {
    // 180 steps of pi/64 would add up to about 2.8 pi, so staying within pi shows that the angles
    // wrap.
    EXPECT_LE(std::fabs(z[i].rot[0]), 3.141593f);
    EXPECT_LE(std::fabs(z[i].rot[1]), 3.141593f);
  }
  console([&] { ObjUTest(c); });
  EXPECT_EQ(c->stat0, 0) << "gone after 181";
}

TEST_F(Chips, TheSpeciesChooseCountSpeedAndPiece) {
  const struct {
    int type, n, species;
    float vx, vy, vz;
  } cases[] = {
      {12, 1, 254, 4, -6, 4},  {21, 4, 246, 2, -10, 2}, {22, 1, 128, 2, -12, 2},
      {31, 4, 242, 6, -10, 6}, {32, 4, 246, 6, -10, 6}, {7, 1, 129, 3, -14, 2},
  };
  for (const auto& k : cases) {
    UgSetChip(parent(), k.type);
    OBJWORK* c = chip_object();
    ASSERT_NE(c, nullptr);
    console([&] { ObjUTest(c); });
    ASSERT_EQ(c->reg4, k.n) << k.type;
    auto* z = ee_ptr<ZM_WORK>(static_cast<u32>(c->reg5));
    EXPECT_EQ(z[0].tekipic, k.species) << k.type;
    EXPECT_FLOAT_EQ(z[0].vec[0], k.vx) << k.type;
    EXPECT_FLOAT_EQ(z[0].vec[1], k.vy) << k.type;
    EXPECT_FLOAT_EQ(z[0].vec[2], k.vz) << k.type;
    // Clears the burst by hand before the next case, since chip_object accepts only a single one.
    console([&] {
      UgChipDel(c);
      UgFreeOBJWORK(c);
    });
  }
}

TEST_F(Chips, AFullPoolDropsTheBurst) {
  // Marks just the free slots with 9, so the loop at the end can free exactly those again and
  // leave objects in use alone.
  for (OBJWORK& o : ObjWorkBuff)
    if (o.stat0 == 0) o.stat0 = 9;
  UgSetChip(parent(), 20);
  EXPECT_TRUE(objects(UG_CHIP_TYPE, 2).empty());
  for (OBJWORK& o : ObjWorkBuff)
    if (o.stat0 == 9) o.stat0 = 0;
}

TEST_F(Chips, OnlyAWalkerInItsWalkingStepsTakesTheJumpStatus) {
  OBJWORK* p = parent();
  p->hitram = 0x10;
  // 0x10 becomes 0x11: the low bit is added and the bit already set is kept.
  EXPECT_EQ(UgSetZDie(p), 0x11);
  // Anything but status 2 on a basic walker is ignored.
  p->stat1 = 0x801;
  p->bun0 = 1;
  UgSetZStatus(p, UG_ZSTAT_JUMP);
  EXPECT_EQ(p->bun0, 1);
}

}  // namespace
