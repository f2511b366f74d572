/*
 * Tests the sparkles and their sibling, the bubbles, which live as particles inside one singleton
 * object each instead of a record per sparkle. A setter makes the singleton when there is none,
 * draws a colour from the mask, then places and starts particles in its pool. Updates fade and
 * sink them, and one DrEff call draws the whole pool. Expected random values are found by stepping
 * the generator from a known rndnum, so the order of the draws matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/feedback/feedback_fixture.h"
#include "tests/platform/gs_trace.h"
#include "world/objfunc.h"

namespace {

class Sparkles : public testutil::FeedbackWorld {
 protected:
  static int live(CObjItemptclA* obj) {
    int n = 0;
    for (CParticleItemptclA* p = obj->Begin(); p; p = obj->Next(p)) ++n;
    return n;
  }
  // Pointer difference within color_tbl, which gives the row; cvGetColor must return a pointer
  // into the table for this to hold.
  static int row_of(const CIVector* c) { return static_cast<int>(c - color_tbl); }
  static std::set<int> rows(int mask) {
    std::set<int> out;
    // 2000 draws are plenty to meet each of up to seven rows, so the set shows what a mask can
    // pick.
    for (int i = 0; i < 2000; ++i) out.insert(row_of(cvGetColor(mask)));
    return out;
  }
};

TEST_F(Sparkles, ColourMasksPickTheirRows) {
  EXPECT_EQ(rows(2), (std::set<int>{1})) << "green";
  // Bit i allows row i: 5 is bits 0 and 2.
  EXPECT_EQ(rows(5), (std::set<int>{0, 2})) << "red or blue";
  EXPECT_EQ(rows(0x7f).size(), 7u);
  EXPECT_EQ(rows(0), (std::set<int>{6})) << "no bit: white";
  EXPECT_EQ(rows(0x80), (std::set<int>{6})) << "bits past the table are not read";
  // 0x104 is bits 8 and 2; bit 8 lies past the table, which leaves row 2.
  EXPECT_EQ(rows(0x104), (std::set<int>{2}));
  const u16 before = rndnum;
  cvGetColor(0);
  EXPECT_EQ(rndnum, steps(before, 1)) << "one draw whatever the mask";
}

TEST_F(Sparkles, TheSingletonIsMadeOncePerArea) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  EXPECT_EQ(records_of(CObjItemptclA::STAT1), 0);
  cvSetItemptclA(at, 0.0f, 2, 0);
  EXPECT_EQ(records_of(CObjItemptclA::STAT1), 1) << "num 0 still makes it";
  CObjItemptclA* a = CObjItemptclA::Instance();
  cvSetItemptclA(at, 0.0f, 2, 3);
  cvSetBubbleB(at, 0.0f, 2);
  EXPECT_EQ(CObjItemptclA::Instance(), a);
  // Both singletons' records carry the same stat1, so they are counted together here.
  EXPECT_EQ(records_of(CObjItemptclA::STAT1), 2) << "the bubbles' own";
  EXPECT_EQ(live(a), 3);
  EXPECT_EQ(live(CObjBubbleB::Instance()), 2);
  EXPECT_EQ(CObjBubbleB::Instance()->m_command.m_grav, -0.1f);
  CObjItemptclA::Initialize();
  CObjBubbleB::Initialize();
  EXPECT_EQ(CObjItemptclA::m_instance, nullptr);
}

TEST_F(Sparkles, ASingletonWhoseRecordWasTakenIsMadeAgain) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetItemptclA(at, 0.0f, 2, 1);
  _objwork* objw = record_of(CObjItemptclA::STAT1);
  ASSERT_NE(objw, nullptr);
  // m_instance still points at the old object after this. The next call has to notice that the
  // record is gone and build anew.
  InitObjWork(objw);  // the pool cleared without an area start
  cvSetItemptclA(at, 0.0f, 2, 1);
  ASSERT_EQ(records_of(CObjItemptclA::STAT1), 1);
  // One particle and not two, since the first was in the old pool.
  EXPECT_EQ(live(CObjItemptclA::Instance()), 1) << "a new pool";
}

TEST_F(Sparkles, ASparkleStartsFadesAndDies) {
  alignas(16) float at[4] = {100, 50, 0, 1}, speed[4] = {1, 0, 0, 0};
  rndnum = 77;
  cvSetItemptclA3(at, 8.0f, 4, speed, 10.0f);
  CObjItemptclA* obj = CObjItemptclA::Instance();
  CParticleItemptclA* p = obj->Begin();
  ASSERT_NE(p, nullptr);
  // One draw for the colour, three for the place, two for the start.
  u16 r = steps(77, 2);
  // From 77 the second step is 44107, and 44107 % 257 = 160, so x = 100 + 8 x 160 / 256 - 4 = 101.
  // The spread of 8 reaches 4 to either side.
  EXPECT_FLOAT_EQ(p->m_posi.x, 100 + 8.0f * static_cast<float>(r % 257) / 256.0f - 4.0f);
  r = steps(77, 5);
  // Takes 0 to 31 off 128, so a start alpha lies between 97 and 128. Here the fifth step is 30338,
  // whose low bits are 2, giving 126.
  EXPECT_EQ(p->m_color.a, 128 - (r & 31));
  EXPECT_EQ(p->m_color.b, 255) << "blue";
  r = steps(77, 6);
  EXPECT_FLOAT_EQ(p->m_zoom, 10.0f * (0.25f + 0.75f * static_cast<float>(r % 257) / 256.0f));
  const int a0 = p->m_color.a;
  frame();
  frame();
  EXPECT_FLOAT_EQ(p->m_speed.x, 0.99f * 0.99f);
  // The 0.01 is added before the 0.99 damping: 0.0099 after one update, then (0.0099 + 0.01) x
  // 0.99 = 0.019701.
  EXPECT_NEAR(p->m_speed.y, 0.01f * 0.99f * 0.99f + 0.01f * 0.99f, 1e-7f) << "it sinks";
  EXPECT_EQ(p->m_color.a, a0 - 4);
  // Alpha falls by 2 an update. From 126 this makes 62 updates in all and leaves 2; the 63rd
  // reaches 0 and ends the sparkle.
  frames(a0 / 2 - 3);
  EXPECT_EQ(live(obj), 1);
  frame();
  EXPECT_EQ(live(obj), 0);
}

TEST_F(Sparkles, AFullPoolDropsTheSparkleButStillDraws) {
  alignas(16) float at[4] = {0, 0, 0, 1}, speed[4] = {0, 0, 0, 0};
  for (int i = 0; i < CObjItemptclA::N_PARTICLE; ++i) cvSetItemptclA2(at, 1.0f, 1, speed);
  CObjItemptclA* obj = CObjItemptclA::Instance();
  EXPECT_EQ(live(obj), 308);
  const u16 before = rndnum;
  cvSetItemptclA2(at, 1.0f, 1, speed);
  EXPECT_EQ(live(obj), 308);
  // Colour and place are drawn before the pool refuses; the two draws of the start are skipped.
  // Changing this would shift later random values.
  EXPECT_EQ(rndnum, steps(before, 1 + 3)) << "the colour and the three of the place";

  // Drawn: seven blocks of sprites, two vertices each, the 309th absent.
  testutil::GsTrace gs;
  record_of(CObjItemptclA::STAT1)->DrEff(record_of(CObjItemptclA::STAT1));
  const auto prims = gs.values_of(SCE_GS_PRIM);
  // 308 sprites in seven blocks is 44 a block.
  EXPECT_EQ(std::count(prims.begin(), prims.end(), 0x256u), 7);
  EXPECT_EQ(gs.values_of(SCE_GS_XYZF2).size(), 308u) << "one kick a sprite";
  EXPECT_EQ(gs.values_of(SCE_GS_XYZF3).size(), 308u) << "its first corner without";
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).front(), 0x73001u);
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u);
}

TEST_F(Sparkles, ASpriteWithBothCornersOffScreenIsNotKicked) {
  alignas(16) float at[4] = {1000, 0, 0, 1}, speed[4] = {0, 0, 0, 0};
  cvSetItemptclA2(at, 0.0f, 64, speed);
  testutil::GsTrace gs;
  record_of(CObjItemptclA::STAT1)->DrEff(record_of(CObjItemptclA::STAT1));
  EXPECT_TRUE(gs.values_of(SCE_GS_XYZF2).empty());
  // Both corners go out in the form that draws nothing, so the sprite's data keeps its place in
  // the packet.
  EXPECT_EQ(gs.values_of(SCE_GS_XYZF3).size(), 2u);
}

TEST_F(Sparkles, ASparkleIsPaleWhileYoung) {
  alignas(16) float at[4] = {0, 0, 0, 1}, speed[4] = {0, 0, 0, 0};
  cvSetItemptclA2(at, 0.0f, 1, speed);
  CParticleItemptclA* p = CObjItemptclA::Instance()->Begin();
  // The start alpha is random, so it is fixed here to make the colour sum predictable.
  p->m_color.a = 100;
  testutil::GsTrace gs;
  record_of(CObjItemptclA::STAT1)->DrEff(record_of(CObjItemptclA::STAT1));
  const u64 c = gs.values_of(SCE_GS_RGBAQ).front();
  EXPECT_EQ(c & 0xffffffff, 255u | 132u << 8 | 132u << 16 | 100u << 24);
}

TEST_F(Sparkles, NoPoolNoSingleton) {
  // Uses up the blocks that serve one pool block of N_BLOCK particles, so building the pool fails.
  // Neither the instance pointer nor a record may remain after that.
  exhaust(sizeof(CParticleItemptclA) * CParticleItemptclA::N_BLOCK);
  alignas(16) float at[4] = {0, 0, 0, 1};
  const int before = effect_records();
  cvSetItemptclA(at, 0.0f, 2, 5);
  EXPECT_EQ(CObjItemptclA::m_instance, nullptr);
  EXPECT_EQ(effect_records(), before) << "not made half-built";
}

}  // namespace
