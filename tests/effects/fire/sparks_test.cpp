/*
 * Checks a burst of sparks and the particle pool it is built on. The first dispatch creates the
 * sparks, later ones move them and spend the colour, and a last one frees the record. Drawing is
 * more than output here: each DrEff call also moves the trail on, so the number of draws matters
 * as much as the number of dispatches. The creation test replays the random generator, so it
 * depends on the exact order of the draws.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graph/gstypes.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

using cvsparca::CParticle;
using cvsparca::CWork;

class Sparks : public testutil::FireWorld {
 protected:
  // Returns the newest burst, or null when none exists. The count is passed on unlimited, so a
  // test can ask for more than the pool's 32.
  static _objwork* burst(int num, int alpha, float x = 0.0f) {
    alignas(16) CIVector c;
    c.Set(128, 32, 0, 128);
    cvSetSparcA(at(x, 0, 0), num, alpha, &c, 0.3f);
    const auto r = records(cvsparca::STAT1);
    return r.empty() ? nullptr : r.back();
  }
  static CObjwork<CParticle>& pool(_objwork* objw) { return static_cast<CWork*>(objw->Work.get())->m_pwork; }
};

TEST_F(Sparks, PoolClaimsInOrderThenRefusesAndReusesFreedElements) {
  _objwork* objw = burst(5, 1);
  ASSERT_NE(objw, nullptr);
  CObjwork<CParticle>& p = pool(objw);
  std::vector<CParticle*> got;
  for (int i = 0; i < 6; ++i) got.push_back(p.Search(p.m_begin));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], p.m_begin.get() + i);
  EXPECT_EQ(got[5], nullptr) << "the sixth claim of a pool of five";
  // Clearing m_stat0 is all it takes to free an element; the pool keeps no list that would need an
  // update.
  got[1]->m_stat0 = 0;
  got[3]->m_stat0 = 0;
  // Next starts with the element after its argument, so one before the beginning gives the first
  // live element.
  EXPECT_EQ(p.Next(p.m_begin.get() - 1), got[0]);
  EXPECT_EQ(p.Next(got[0]), got[2]) << "freed elements are skipped";
  EXPECT_EQ(p.Next(got[2]), got[4]);
  EXPECT_EQ(p.Next(got[4]), nullptr);
  // Both 1 and 3 are free, and the search from the beginning returns the lower one.
  EXPECT_EQ(p.Search(p.m_begin), got[1]) << "the freed element is found again";
  EXPECT_EQ(p.m_free.get(), p.m_end.get()) << "the mark does not move";

  p.Reset(4);
  EXPECT_EQ(p.Next(p.m_begin.get() - 1), nullptr) << "an untouched pool has no live element";
}

TEST_F(Sparks, ABurstCreatesAllItsSparksFromTheEffectPoint) {
  _objwork* objw = burst(40, 1, 10.0f);
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(pool(objw).capacity(), 32) << "at most 32";
  EXPECT_EQ(objw->posi[3], 1.0f);
  // Set just before the dispatch, so that the local copy below starts from the same state.
  rndnum = 0;
  cvObjFunc(objw);
  EXPECT_EQ(objw->bun0, 1);
  u16 r = 0;
  // From 0 the first state is 1021; 1021 % 257 is 250, which gives 0.9766 and an x speed of
  // 11.4375. The cast to 16 bits matters: without it the later states would differ.
  auto draw = [&r] {
    r = static_cast<u16>(r * 109 + 1021);
    return static_cast<float>(r % 257) / 256.0f;
  };
  int n = 0;
  for (CParticle* s = pool(objw).Begin(); s; s = pool(objw).Next(s), ++n) {
    // Three separate initialisers run from left to right, which fixes the order x, y, z. As
    // arguments of one call they could be evaluated in another order.
    const float sx = draw() * 24.0f - 12.0f, sy = draw() * 12.0f, sz = draw() * 24.0f - 12.0f;
    EXPECT_EQ(s->m_speed.x, sx);
    EXPECT_EQ(s->m_speed.y, sy);
    EXPECT_EQ(s->m_speed.z, sz);
    EXPECT_EQ(s->m_posi.x, 10.0f);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(s->m_zanzou.m_tail[k].x, s->m_zanzou.m_tail[0].x) << "collapsed trail";
  }
  EXPECT_EQ(n, 32);
  alignas(16) CIVector c;
  c.Set(1, 1, 1, 1);
  // The one record expected is the burst from the start of the test.
  cvSetSparcA(at(0, 0, 0), 0, 1, &c, 0.3f);
  EXPECT_EQ(records(cvsparca::STAT1).size(), 1u) << "a burst of no spark starts nothing";
}

TEST_F(Sparks, TheBurstLastsUntilItsColourIsSpent) {
  struct Case {
    int step, main_frames;
  };
  // From 128, 41 steps of 3 leave 5 and the 42nd leaves 2, less than a step, which ends the phase.
  // With steps of 1 the end comes at 1, after 127.
  for (const Case c : {Case{1, 127}, Case{3, 42}}) {
    _objwork* objw = burst(32, c.step);
    cvObjFunc(objw);  // the sparks are made
    int n = 0;
    while (objw->bun0 == 1 && n < 1000) {
      cvObjFunc(objw);
      ++n;
    }
    EXPECT_EQ(n, c.main_frames) << "step " << c.step;
    cvObjFunc(objw);
    EXPECT_EQ(objw->stat0, 0) << "released in the delete phase's first frame";
    EXPECT_EQ(effect_records(), 0);
  }
}

TEST_F(Sparks, GravityBendsTheFlight) {
  _objwork* objw = burst(1, 1);
  cvObjFunc(objw);
  CParticle* s = pool(objw).Begin();
  const float vy = s->m_speed.y;
  run(objw, 2);
  EXPECT_FLOAT_EQ(s->m_speed.y, vy + 0.6f);
  // The position moves before gravity is added: vy in the first frame and vy + 0.3 in the second.
  // The other order would give 2 * vy + 0.9.
  EXPECT_FLOAT_EQ(s->m_posi.y, vy + vy + 0.3f);
}

TEST_F(Sparks, ANewSparkDrawsAZeroLengthTrail) {
  _objwork* objw = burst(1, 1);
  cvObjFunc(objw);
  testutil::GsTrace gs;
  objw->DrEff(objw);
  const auto xyz = gs.values_of(SCE_GS_XYZF2);
  ASSERT_EQ(xyz.size(), 4u) << "the head and three segments";
  for (u64 v : xyz) EXPECT_EQ(v, xyz[0]);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM), (std::vector<u64>{0, 0x340, 0x24a, 0}));
  // Colours fade along the trail by a quarter of the alpha.
  const auto rgba = gs.values_of(SCE_GS_RGBAQ);
  ASSERT_EQ(rgba.size(), 5u);
  // The first colour is not part of the fade; the next four have alpha 96, 64, 32 and 0.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(rgba[1 + k] >> 24 & 0xff, static_cast<u64>(128 - (k + 1) * 32)) << k;
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u);
  EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_2).back(), 0x0a00008cu) << "the pass's environment is back";
}

TEST_F(Sparks, SegmentsNeedOnePointOnScreenAndBothInRange) {
  struct Case {
    const char* what;
    float x;
    size_t first_kicks;  // segments drawn by the first draw after the move
  };
  // The old trail points stay near the origin. At 400 the segment that joins them to the moved
  // spark still has one end on screen and is drawn; at 4000 that end is out of range, so one
  // segment fewer is drawn.
  for (const Case c : {Case{"off screen", 400.0f, 3}, Case{"out of range", 4000.0f, 2}}) {
    _objwork* objw = burst(1, 1);
    cvObjFunc(objw);
    CParticle* s = pool(objw).Begin();
    s->m_posi.x = c.x;
    s->m_speed.Set(0, 0, 0, 0);
    {
      testutil::GsTrace gs;
      objw->DrEff(objw);
      EXPECT_EQ(gs.values_of(SCE_GS_XYZF2).size(), c.first_kicks) << c.what << ": the head is never drawn";
      EXPECT_EQ(gs.values_of(0x0c).size(), 5u - c.first_kicks) << c.what;
    }
    // No dispatch runs here: the draws alone push the old points out of the trail.
    for (int i = 0; i < 3; ++i) objw->DrEff(objw);
    testutil::GsTrace gs;
    objw->DrEff(objw);
    EXPECT_TRUE(gs.values_of(SCE_GS_XYZF2).empty()) << c.what << ": no endpoint on screen";
    // Clears the record before the next case starts its own burst.
    InitObjWork(objw);
  }
}

}  // namespace
