/*
 * Checks how long a burst of square fragments lives, how it flies and what it draws. Tests start a
 * burst through cvSetHahenA, step its record with cvObjFunc and read the particle pool in the
 * record's work block. The first dispatch fills that pool, so a test must dispatch once before it
 * looks at particles or draws them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "effects/fire/cvhahena.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

using cvhahena::CParticle;
using cvhahena::CWork;

class Fragments : public testutil::FireWorld {
 protected:
  // Returns the last record of this type, or null when no burst started. The red of 200.9 is there
  // to show that colours lose their fraction: the drawing test expects 200.
  static _objwork* burst(float x, float gravity) {
    alignas(16) float colour[4] = {200.9f, 100.0f, 50.0f, 128.0f};
    cvSetHahenA(at(x, 0, 0), colour, gravity);
    const auto r = records(cvhahena::STAT1);
    return r.empty() ? nullptr : r.back();
  }
  static CObjwork<CParticle>& pool(_objwork* objw) { return static_cast<CWork*>(objw->Work.get())->m_pwork; }
};

TEST_F(Fragments, ABurstLives122DispatchesAndFreesItsBlocks) {
  _objwork* objw = burst(0, 0.3f);
  ASSERT_NE(objw, nullptr);
  EXPECT_NE(objw->Draw, nullptr) << "drawn in the object pass";
  EXPECT_EQ(objw->DrEff, nullptr);
  int dispatches = 0;
  // The limit of 200 turns a burst that is not released into a wrong count instead of an endless
  // loop.
  while (objw->stat0 == 6 && dispatches < 200) {
    cvObjFunc(objw);
    ++dispatches;
  }
  EXPECT_EQ(dispatches, 122) << "one start, 120 runs, the release";
  EXPECT_TRUE(records(cvhahena::STAT1).empty());
}

TEST_F(Fragments, WithoutGravityTheyKeepTheirLaunchSpeed) {
  _objwork* objw = burst(0, 0.0f);
  cvObjFunc(objw);
  int n = 0;
  for (CParticle* p = pool(objw).Begin(); p; p = pool(objw).Next(p), ++n) {
    EXPECT_LE(std::fabs(p->m_speed.x), 12.0f);
    EXPECT_LE(p->m_speed.y, 0.0f) << "up";
    EXPECT_GE(p->m_speed.y, -12.0f);
    EXPECT_LE(std::fabs(p->m_speed.z), 12.0f);
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(p->m_rot[k]), 3.1416f);
  }
  EXPECT_EQ(n, 32);
  CParticle* p = pool(objw).Begin();
  const CFVector v = p->m_speed, at0 = p->m_posi;
  run(objw, 50);
  EXPECT_EQ(p->m_speed.y, v.y);
  // Fifty additions are compared with one product, so rounding needs a tolerance here; the
  // untouched speed does not.
  EXPECT_FLOAT_EQ(p->m_posi.x, at0.x + 50.0f * v.x);
  for (int k = 0; k < 3; ++k) EXPECT_LE(p->m_rot[k], 3.141592f) << "the spin wraps";
}

TEST_F(Fragments, EachFragmentIsAFlatSquareAndOffScreenOnesAreNotSent) {
  _objwork* on = burst(0, 0.0f);
  _objwork* off = burst(5000, 0.0f);
  cvObjFunc(on);
  cvObjFunc(off);
  {
    testutil::GsTrace gs;
    on->Draw(on);
    const auto prim = gs.values_of(SCE_GS_PRIM);
    EXPECT_EQ(std::count(prim.begin(), prim.end(), 0x304u), 32);
    EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_2).front(), 0x0a00008cu) << "depth written";
    EXPECT_EQ(gs.values_of(SCE_GS_RGBAQ).front() & 0xffffffffu, 200u | 100u << 8 | 50u << 16 | 128u << 24);
  }
  testutil::GsTrace gs;
  const float x = pool(off).Begin()->m_posi.x;
  off->Draw(off);
  const auto prim = gs.values_of(SCE_GS_PRIM);
  EXPECT_EQ(std::count(prim.begin(), prim.end(), 0x304u), 0);
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u) << "the pass's environment is back";
  // Nothing was sent for this burst, yet its dispatch must still move the particles.
  cvObjFunc(off);
  EXPECT_NE(pool(off).Begin()->m_posi.x, x) << "they move on";
}

}  // namespace
