/*
 * Checks an emitter that releases ground bands one after another, and the bands themselves. The
 * first dispatch sets the emitter up, later ones count down to a release, and bun0 turns 2 with
 * the last release, after which the record lives until that band has ended. Tests reach a band
 * through until_release and then read it from the pool. The pool is part of the work block and
 * goes with the record, so stat0 must be checked before it is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/fire/cvshougrda.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

using cvshougrda::CParticle;
using cvshougrda::CWork;

class Strips : public testutil::FireWorld {
 protected:
  static _objwork* emitter(short life, float z = 600.0f) {
    cvSetShougrdA(at(0, 0, z), life, 20.0f);
    const auto r = records(cvshougrda::STAT1);
    return r.empty() ? nullptr : r.back();
  }
  static CWork* work(_objwork* objw) { return static_cast<CWork*>(objw->Work.get()); }
  static CObjwork<CParticle>& pool(_objwork* objw) { return work(objw)->m_pwork; }
  // Runs until the next release; false when none came in 400 frames.
  static bool until_release(_objwork* objw) {
    // A release shows as a change of m_life across one dispatch. stat0 is tested again after the
    // dispatch because the record may have been freed by it, and its work block with it.
    for (int i = 0; i < 400 && objw->stat0 == 6; ++i) {
      const s16 before = work(objw)->m_pwork.m_life;
      cvObjFunc(objw);
      if (objw->stat0 == 6 && work(objw)->m_pwork.m_life != before) return true;
    }
    return false;
  }
  static int bands(const testutil::GsTrace& gs) {
    const auto prim = gs.values_of(SCE_GS_PRIM);
    return static_cast<int>(std::count(prim.begin(), prim.end(), 0x25cu));
  }
};

TEST_F(Strips, LifeLReleasesLPlusOneBandsAndEndsWithTheLast) {
  for (short life : {0, 3}) {
    _objwork* objw = emitter(life);
    ASSERT_NE(objw, nullptr);
    cvObjFunc(objw);
    EXPECT_EQ(objw->bun0, 1);
    int released = 0;
    while (until_release(objw)) {
      ++released;
      // Stops at the last release. Another call would run the remaining band to its end, and there
      // would be no frames left to count below.
      if (objw->bun0 == 2) break;
    }
    EXPECT_EQ(released, life + 1) << life;
    EXPECT_EQ(objw->bun0, 2) << "phase 2 in the frame of the last release";
    int frames = 0;
    while (objw->stat0 == 6 && frames < 100) {
      cvObjFunc(objw);
      ++frames;
    }
    EXPECT_EQ(objw->stat0, 0) << "freed with its last band";
    // The last band has 60 updates, and the first of them falls in the frame of its release.
    EXPECT_LE(frames, 60);
  }
}

TEST_F(Strips, ABandIsDrawnAfter59OfIts60UpdatesFading124To4) {
  load_sample_textures();
  _objwork* objw = emitter(0);
  cvObjFunc(objw);
  ASSERT_TRUE(until_release(objw));
  CParticle* p = pool(objw).Begin();
  ASSERT_NE(p, nullptr);
  const float dz = p->m_dzoom[0];
  EXPECT_EQ(p->m_alpha, 124);
  // One update has already run in the frame of release, so the size is one step and not 0.
  EXPECT_FLOAT_EQ(p->m_zoom[0], dz);
  int drawn = 0;
  int last_alpha = -1;
  float last_zoom = 0.0f;
  while (objw->stat0 == 6) {
    testutil::GsTrace gs;
    objw->DrEff(objw);
    if (bands(gs) == 1) {
      ++drawn;
      const auto rgba = gs.values_of(SCE_GS_RGBAQ);
      last_alpha = static_cast<int>(rgba[2] >> 24 & 0xff);
      EXPECT_EQ(rgba[0] >> 24 & 0xff, 0u) << "the end columns are clear";
      // Read right after a draw that showed the band, while the record still exists; after the
      // last dispatch p would point into a freed block.
      last_zoom = p->m_zoom[0];
    }
    cvObjFunc(objw);
  }
  EXPECT_EQ(drawn, 59);
  EXPECT_EQ(last_alpha, 4);
  EXPECT_FLOAT_EQ(last_zoom, 59.0f * dz);
}

TEST_F(Strips, ABandWithAVertexBehindTheCameraIsNotDrawn) {
  load_sample_textures();
  // A band of radius 100 whose middle lies straight ahead of the camera
  // (at z -400): 70 units behind its centre it reaches past the camera at
  // both ends, while its middle stays on screen.
  struct Case {
    const char* what;
    float centre_z;
    int drawn;
  };
  // At -270 the centre is 130 ahead of the camera, so a radius of 100 leaves the whole band in
  // front. At -470 the centre is 70 behind, and the middle reaches 30 ahead while the ends stay
  // behind.
  for (const Case c : {Case{"all ahead", -270.0f, 1}, Case{"ends behind", -470.0f, 0}}) {
    _objwork* objw = emitter(0);
    cvObjFunc(objw);
    ASSERT_TRUE(until_release(objw));
    CParticle* p = pool(objw).Begin();
    p->m_posi.Set(0.0f, 0.0f, c.centre_z, 1.0f);
    p->m_zoom[0] = 100.0f;
    p->m_zoom[1] = 10.0f;
    p->m_rot = -0.6872f;
    testutil::GsTrace gs;
    objw->DrEff(objw);
    EXPECT_EQ(bands(gs), c.drawn) << c.what;
    EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u) << c.what;
    // Empties the whole pool so that the next emitter starts without the old record.
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  }
}

}  // namespace
