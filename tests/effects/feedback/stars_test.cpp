/*
 * Drives the star pool of cv_kazedama_b from outside: cvSetKazedamaB2 starts a star, the fixture's
 * frames age it, and ObjDraw sends it to a GS trace. Objw, Pool() and rndnum are globals shared
 * with the code under test, so tests of random values set rndnum first and replay the same draws.
 * A star owns two things, a pool element and a history block, and the tests check that both come
 * back when it dies or fails to start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/feedback/cv_kazedama_b.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cvsupport.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/feedback/feedback_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

using namespace cv_kazedama_b;

class Stars : public testutil::FeedbackWorld {
 protected:
  static int live() {
    int n = 0;
    for (CParticle* p = Pool()->Begin(); p; p = Pool()->Next(p)) ++n;
    return n;
  }
  // The star just started is taken to be the last on the list, so call this with an empty pool:
  // were the start refused, an older star would come back. The style replaces the random choice
  // made at the start.
  static CParticle* star(float x, float y, float z, int style) {
    alignas(16) float at[4] = {x, y, z, 1}, spin[4] = {0, 1, 0, 1};
    cvSetKazedamaB2(at, spin, 4.0f);
    CParticle* p = Pool()->Begin();
    while (p && Pool()->Next(p)) p = Pool()->Next(p);
    if (p) p->m_drawfunc = static_cast<s16>(style);
    return p;
  }
};

TEST_F(Stars, TheAreaStartClaimsOneRecordThatNeverIdles) {
  ASSERT_NE(Objw, nullptr);
  EXPECT_EQ(records_of(STAT1), 1);
  EXPECT_EQ(Objw->bun0, 1);
  EXPECT_EQ(Objw->DrEff.get(), &ObjDraw);
  EXPECT_EQ(Pool()->size(), N_STAR);
  EXPECT_EQ(hoshiModel, hoshiModelData);
  // Corner k stands at angle -pi + (k - 1) x pi / 3, so corner 4 is at angle 0, where x is 1.
  // Point 7 closes the rim on point 1.
  EXPECT_FLOAT_EQ(hoshiModel->m_point[4].x, 1.0f) << "the rim from angle -pi on";
  EXPECT_EQ(hoshiModel->m_point[7].y, hoshiModel->m_point[1].y);
}

TEST_F(Stars, TheHundredAndFirstLiveStarIsRefused) {
  alignas(16) float at[4] = {0, 0, 0, 1}, spin[4] = {0, 1, 0, 1};
  for (int i = 0; i < N_STAR; ++i) cvSetKazedamaB2(at, spin, 3.0f);
  EXPECT_EQ(live(), 100);
  EXPECT_EQ(screen_text(5, 2, 8), "");
  const u16 before = rndnum;
  cvSetKazedamaB2(at, spin, 3.0f);
  EXPECT_EQ(live(), 100);
  EXPECT_EQ(screen_text(5, 2, 8).substr(0, 12), "CAN'T CREATE");
  EXPECT_EQ(rndnum, before) << "a refused star draws nothing";
}

TEST_F(Stars, AStarLivesThirtyTwoUpdatesWithItsHistoryBlock) {
  CParticle* p = star(0, 0, 0, 0);
  ASSERT_NE(p, nullptr);
  // Kept as a plain address, because the star is gone by the time it is compared.
  const u32 block = p->m_zanzou.raw();
  EXPECT_EQ(p->m_life, 128);
  frames(31);
  EXPECT_EQ(live(), 1);
  // An update costs 4 of life: 128 - 31 x 4 = 4, and the 32nd update brings it to 0.
  EXPECT_EQ(p->m_life, 4);
  frame();
  EXPECT_EQ(live(), 0);
  EXPECT_EQ(getmem(ZANZOU_BYTES), block) << "the history block is free again";
}

TEST_F(Stars, StartFlightAndSpin) {
  rndnum = 1234;
  alignas(16) float at[4] = {10, 20, 30, 1}, spin[4] = {0, 1, 0, 1};
  cvSetKazedamaB2(at, spin, 4.0f);
  CParticle* p = Pool()->Begin();
  ASSERT_NE(p, nullptr);
  float v[3];
  u16 r = 1234;
  // Replays the start's first three draws, in the order x, y, z. The remainder runs from 0 to 256,
  // so an offset lies between -0.5 and 0.5, both ends included.
  for (float& c : v) {
    r = steps(r, 1);
    c = static_cast<float>(r % 257) / 256.0f - 0.5f;
  }
  EXPECT_FLOAT_EQ(p->m_posi.x, 10 + v[0]);
  EXPECT_FLOAT_EQ(p->m_posi.z, 30 + v[2]);
  EXPECT_EQ(p->m_posi.w, 1.0f);
  // The flight leads away from the given point: the birth offset is brought to length 1 and
  // multiplied by the speed of 4.
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  EXPECT_NEAR(p->m_speed.y, v[1] / len * 4.0f, 1e-5f);
  // Spin 1 x 0.2 / speed 4 = 0.05.
  EXPECT_FLOAT_EQ(p->m_vct.y, 0.05f) << "muki x 0.2 / speed";
  // The fourth draw picks the shape; r still holds the third.
  EXPECT_EQ(p->m_drawfunc, (steps(r, 1) & 0xff) < 60 ? 1 : 0);
  // Right after the start all four history entries are the birth point.
  for (int k = 1; k < 4; ++k) EXPECT_EQ(p->m_zanzou->m_tail[k].x, p->m_zanzou->m_tail[0].x);

  // Copied before the frame, since the position moves by the old speed and only then do the turn
  // and the drag change it.
  const CFVector s = p->m_speed;
  frame();
  EXPECT_FLOAT_EQ(p->m_posi.x, 10 + v[0] + s.x);
  // speed + speed x (0, 0.05, 0), then the drag.
  EXPECT_NEAR(p->m_speed.x, (s.x - s.z * 0.05f) * 0.94f, 1e-6f);
  EXPECT_NEAR(p->m_speed.z, (s.z + s.x * 0.05f) * 0.94f, 1e-6f);
  EXPECT_NEAR(p->m_speed.y, s.y * 0.94f, 1e-6f);
}

TEST_F(Stars, SixtyInTwoHundredFiftySixAreHexagons) {
  alignas(16) float at[4] = {0, 0, 0, 1}, spin[4] = {0, 1, 0, 1};
  int hexagons = 0;
  // A generator step is x * 109 + 1021. As 109 is odd, a step only reorders the low bytes, so 256
  // consecutive seeds give each low byte once at the fourth draw and exactly 60 of them fall below
  // 60.
  for (int seed = 0; seed < 256; ++seed) {
    rndnum = static_cast<u16>(seed);
    cvSetKazedamaB2(at, spin, 1.0f);
    CParticle* p = Pool()->Begin();
    hexagons += p->m_drawfunc;
    freemem(p->m_zanzou.get());
    p->Delete();
  }
  EXPECT_EQ(hexagons, 60);
}

TEST_F(Stars, ALineTrailIsAPointHeadAndAFadingStrip) {
  CParticle* p = star(0, 0, 0, 0);
  p->m_life = 126;
  testutil::GsTrace gs;
  ObjDraw(Objw);
  const auto prims = gs.values_of(SCE_GS_PRIM);
  ASSERT_GE(prims.size(), 4u);
  EXPECT_EQ(prims[1], 0x340u);
  EXPECT_EQ(prims[2], 0x24au);
  std::vector<u64> alphas;
  for (u64 c : gs.values_of(SCE_GS_RGBAQ)) alphas.push_back(c >> 24 & 0xff);
  // The point takes the full 126. The strip starts there too and loses 126 / 4 = 31 per vertex:
  // 95, 64, 33, 2.
  EXPECT_EQ(alphas, (std::vector<u64>{126, 126, 95, 64, 33, 2})) << "the last alpha is the life mod 4";
  // The point and four strip vertices kick; the strip's first does not.
  EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), 5u);
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u) << "the pass state is back";
  EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_2).front(), 0x10a00008cu);
}

TEST_F(Stars, AHexagonIsAFanOfEightPoints) {
  star(0, 0, 0, 1);
  testutil::GsTrace gs;
  ObjDraw(Objw);
  const auto prims = gs.values_of(SCE_GS_PRIM);
  ASSERT_EQ(prims.size(), 3u);
  EXPECT_EQ(prims[1], 0x24du);
  EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), 8u);
}

TEST_F(Stars, AHexagonPastTheRangeIsLeftOutATrailIsStillSent) {
  // 703.7 puts the centre just inside the 16-bit range, the right corner of
  // the hexagon past it.
  struct Case {
    int style;
    size_t prims;
  };
  // A drawn star's PRIM stands between two others, so two writes mean that the star was left out
  // and three that one primitive was sent.
  for (const Case c : {Case{1, 2}, Case{0, 3}}) {
    CParticle* p = star(703.7f, 0, 0, c.style);
    // Undoes the random birth offset, which could carry the centre across the limit.
    p->m_posi.Set(703.7f, 0, 0, 1);
    testutil::GsTrace gs;
    ObjDraw(Objw);
    const auto prims = gs.values_of(SCE_GS_PRIM);
    EXPECT_EQ(prims.size(), c.prims) << c.style;
    if (c.style == 0) {
      ASSERT_EQ(prims.size(), 3u);
      EXPECT_EQ(prims[1], 0x24au) << "only the strip, every vertex without a kick";
      EXPECT_TRUE(gs.values_of(SCE_GS_XYZ2).empty());
    }
    p->Delete();
  }
}

TEST_F(Stars, NoHistoryBlockNoStar) {
  exhaust(ZANZOU_BYTES);
  alignas(16) float at[4] = {0, 0, 0, 1}, spin[4] = {0, 1, 0, 1};
  cvSetKazedamaB2(at, spin, 4.0f);
  EXPECT_EQ(live(), 0);
  // A search from the pool's head stops at the head itself only if that element is free.
  EXPECT_EQ(Pool()->Search(Pool()->m_begin), Pool()->m_begin.get()) << "the element went back";
}

TEST_F(Stars, WithoutTheRecordNothingHappens) {
  _objwork* const saved = Objw;
  Objw = nullptr;
  alignas(16) float at[4] = {0, 0, 0, 1}, spin[4] = {0, 1, 0, 1};
  const u16 before = rndnum;
  cvSetKazedamaB2(at, spin, 4.0f);
  ObjDraw(saved);
  EXPECT_EQ(rndnum, before);
  Objw = saved;
  // Asked between the two halves on purpose: live() walks the pool, and once stat1 has changed
  // Pool() is null.
  EXPECT_EQ(live(), 0);
  // A record the pool gave to something else is not the stars' any more.
  saved->stat1 = 5;
  cvSetKazedamaB2(at, spin, 4.0f);
  EXPECT_EQ(rndnum, before);
  EXPECT_EQ(Pool(), nullptr);
}

}  // namespace
