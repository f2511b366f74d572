/*
 * Tests the flashes shown on a pick-up: a single ring of sixteen sprites with a flare, and a set
 * of three rainbow rings. Each setter claims its own record; the first update starts the flash, 42
 * more fade and spread it, and one after that frees it. Random values come from rndnum, so a test
 * fixes the seed and uses steps() to predict the draws. The last test compares a picture taken in
 * mid-life.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cv_itemptcl_b.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/feedback/feedback_fixture.h"
#include "tests/effects/fire/fire_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

// Compared exactly with m_rot, so it has to be the same float the effect uses; 3.14159265f rounds
// to a different one and EXPECT_EQ would fail.
constexpr float kPi = 3.141592f;

class PickUpFlashes : public testutil::FeedbackWorld {
 protected:
  static CObjItemptclB* ring(_objwork* objw) { return static_cast<CObjItemptclB*>(objw->Work.get()); }
  static CObjItemptclC* rings(_objwork* objw) { return static_cast<CObjItemptclC*>(objw->Work.get()); }
  static void expect_rgb(const CIVector& c, int r, int g, int b) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
  }
  // The screen centres of the sprites of one draw, from their two corners.
  static std::vector<std::pair<float, float>> sprite_centres(const testutil::GsTrace& gs) {
    // A sprite's first corner goes out as XYZF3, which draws nothing, and its second as XYZF2,
    // which does, so entry i of both lists belongs to one sprite.
    const auto first = gs.values_of(SCE_GS_XYZF3), second = gs.values_of(SCE_GS_XYZF2);
    std::vector<std::pair<float, float>> out;
    for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
      // Coordinates are in sixteenths of a pixel with x in the low 16 bits and y in the next 16:
      // 0x8000 is 2048.0.
      const auto x = [](u64 v) { return static_cast<float>(v & 0xffff) / 16.0f; };
      const auto y = [](u64 v) { return static_cast<float>(v >> 16 & 0xffff) / 16.0f; };
      out.push_back({(x(first[i]) + x(second[i])) / 2, (y(first[i]) + y(second[i])) / 2});
    }
    return out;
  }
};

TEST_F(PickUpFlashes, ARingFadesOverFortyTwoUpdatesAndSpreadsToFortyThree) {
  alignas(16) float at[4] = {10, 20, 30, 1};
  cvSetItemptclB(at, 2);
  _objwork* objw = record_of(CObjItemptclB::STAT1);
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(objw->posi[0], 10.0f);
  CObjItemptclB* b = ring(objw);
  expect_rgb(b->m_color, 32, 255, 32);  // green
  EXPECT_EQ(b->m_color.a, 255);
  for (const CIVector& c : b->m_color2) expect_rgb(c, 32, 255, 32);
  for (float s : b->m_scale) {
    EXPECT_GE(s, 3.0f);
    EXPECT_LE(s, 33.0f);
  }
  EXPECT_EQ(b->m_rot, -kPi);
  frame();  // start
  for (int k = 1; k <= 42; ++k) {
    frame();
    // The last value is 255 - 6 x 42 = 3; another step of 6 would pass zero, so phase 2 begins
    // here.
    ASSERT_EQ(b->m_color.a, 255 - 6 * k);
    EXPECT_GE(b->m_rot, -kPi);
    EXPECT_LE(b->m_rot, kPi);
    EXPECT_EQ(objw->bun0, k < 42 ? 1 : 2) << k;
  }
  // The spread starts at 1.5 an update and shrinks by 2 % each time, a geometric sum: 75 x (1 -
  // 0.98^42) is about 42.9.
  EXPECT_NEAR(b->m_zoom, 1.5f * (1 - std::pow(0.98f, 42.0f)) / 0.02f, 1e-3f);
  EXPECT_NEAR(b->m_zoom, 43.0f, 0.2f);
  frame();
  EXPECT_EQ(records_of(CObjItemptclB::STAT1), 0) << "freed the update after";
}

TEST_F(PickUpFlashes, MaskFourIsBlueAndTheStartDrawsEighteenTimes) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  rndnum = 5;
  cvSetItemptclB(at, 4);
  CObjItemptclB* b = ring(record_of(CObjItemptclB::STAT1));
  expect_rgb(b->m_color, 0, 64, 255);
  // Two draws for the tilt and sixteen for the sizes make 18, and the colour takes one more.
  EXPECT_EQ(rndnum, steps(5, 18 + 1)) << "tilt, sizes and the colour";
  const u16 first = steps(5, 1);
  // The tilt uses the first draw: 5 x 109 + 1021 = 1566, 1566 % 257 = 24, and 24 / 256 of a full
  // turn less pi is about -2.55. The remainder runs from 0 to 256, so both ends of the range can
  // occur.
  EXPECT_FLOAT_EQ(b->m_roty, static_cast<float>(first % 257) / 256.0f * 2 * kPi - kPi);
}

TEST_F(PickUpFlashes, ThreeRainbowRingsSpreadAtThreeSpeeds) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetItemptclC(at, 4);
  _objwork* objw = record_of(CObjItemptclC::STAT1);
  ASSERT_NE(objw, nullptr);
  CObjItemptclC* c = rings(objw);
  for (const CObjItemptclB& b : c->m_itemptclB) {
    expect_rgb(b.m_color, 0, 64, 255);  // the mask colours the flare only
    expect_rgb(b.m_color2[0], 255, 0, 0);
    expect_rgb(b.m_color2[1], 255, 63, 0);
    expect_rgb(b.m_color2[5], 192, 255, 0);
    expect_rgb(b.m_color2[9], 0, 192, 63);
    expect_rgb(b.m_color2[13], 63, 0, 192);
    expect_rgb(b.m_color2[15], 191, 0, 64);
  }
  frames(1 + 42);
  EXPECT_EQ(objw->bun0, 2);
  // Two, three and four times the single ring's 43. The exact sums are about 85.8, 128.7 and
  // 171.6, which is why the tolerance is 0.6.
  const float ends[3] = {86.0f, 129.0f, 172.0f};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(c->m_itemptclB[k].m_zoom, ends[k], 0.6f) << k;
  frame();
  EXPECT_EQ(records_of(CObjItemptclC::STAT1), 0);
}

TEST_F(PickUpFlashes, ANullPositionKeepsTheRecordsAndTwoPickUpsMakeTwo) {
  _objwork* next = nullptr;
  // Finds the first free record, the one the setter is expected to claim, so that its old position
  // can be planted before the call.
  for (auto& o : ObjWorkBuff) {
    if (o.stat0 == 0) {
      next = &o;
      break;
    }
  }
  ASSERT_NE(next, nullptr);
  const float was[4] = {7, 8, 9, 1};
  std::memcpy(next->posi, was, sizeof was);
  cvSetItemptclB(nullptr, 2);
  ASSERT_EQ(record_of(CObjItemptclB::STAT1), next);
  EXPECT_EQ(std::memcmp(next->posi, was, sizeof was), 0);
  // Unlike the sparkles, a second call does not share the first one's record.
  cvSetItemptclB(nullptr, 2);
  EXPECT_EQ(records_of(CObjItemptclB::STAT1), 2);
}

TEST_F(PickUpFlashes, SixteenSpritesEvenlyRoundTheRingThenTheFlare) {
  alignas(16) float at[4] = {0, 0, 0, 1};
  cvSetItemptclB(at, 2);
  _objwork* objw = record_of(CObjItemptclB::STAT1);
  CObjItemptclB* b = ring(objw);
  // Set by hand with no update after, since the start values are random and an update would change
  // the zoom and alpha.
  b->m_roty = b->m_rotz = 0.0f;  // the ring in the screen's plane
  b->m_zoom = 40.0f;
  b->m_color.a = 100;
  testutil::GsTrace gs;
  objw->DrEff(objw);
  std::vector<u64> prims;
  // Zero writes to PRIM are left out, so that the first two entries are the sprites and the flare.
  for (u64 p : gs.values_of(SCE_GS_PRIM))
    if (p != 0) prims.push_back(p);
  ASSERT_GE(prims.size(), 2u);
  EXPECT_EQ(prims[0], 0x256u) << "sprites";
  EXPECT_EQ(prims[1], 0x34du) << "then the flare's fan";
  const auto centres = sprite_centres(gs);
  ASSERT_EQ(centres.size(), 16u);
  for (size_t i = 0; i < centres.size(); ++i) {
    const auto& p = centres[i];
    const auto& q = centres[(i + 1) % 16];
    // Round the screen's centre, the field's lines counted twice.
    const float a = std::atan2(2 * (p.second - 2048.0f), p.first - 2048.0f);
    const float c = std::atan2(2 * (q.second - 2048.0f), q.first - 2048.0f);
    float d = std::fabs(c - a);
    // The last sprite is compared with the first, and that step may cross the jump of atan2 from
    // pi to -pi; the shorter way round is taken.
    if (d > kPi) d = 2 * kPi - d;
    EXPECT_NEAR(d, kPi / 8, 0.01f) << i;
  }
  const u64 colour = gs.values_of(SCE_GS_RGBAQ).front() & 0xffffffff;
  // Alpha 100 adds 50 to each channel: 32 becomes 82, while 255 + 50 is held at 255.
  EXPECT_EQ(colour, (32u + 50) | 255u << 8 | (32u + 50) << 16 | 100u << 24) << "half the alpha added";
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u) << "the pass state is back";
}

TEST_F(PickUpFlashes, NoMemoryNoRecord) {
  exhaust(sizeof(CObjItemptclB));
  // The two objects differ in size and may be served from different blocks, so both supplies are
  // used up.
  exhaust(sizeof(CObjItemptclC));
  alignas(16) float at[4] = {0, 0, 0, 1};
  const int before = effect_records();
  cvSetItemptclB(at, 2);
  cvSetItemptclC(at, 2);
  EXPECT_EQ(effect_records(), before);
}

class PickUpFlashPicture : public testutil::FireWorld {};

TEST_F(PickUpFlashPicture, AMidLifeRainbowFlash) {
  load_sample_textures();
  // A fixed seed makes tilt and sprite sizes repeat, without which the picture would differ
  // between runs.
  rndnum = 3;
  cvSetItemptclC(at(0, 0, 0), 2);
  const std::vector<_objwork*> r = records(CObjItemptclC::STAT1);
  ASSERT_EQ(r.size(), 1u);
  // One start update and ten of the 42 that follow.
  for (int i = 0; i < 1 + 10; ++i) cvObjFunc(r[0]);
  cvEff2Begin();
  r[0]->DrEff(r[0]);
  gstest::expect_golden(centre_picture(), "effects/pickup_flash");
}

}  // namespace
