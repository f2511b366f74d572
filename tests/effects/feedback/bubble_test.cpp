/*
 * Tests the bubble sphere by making a record with cvSetShabonA, running updates with frame() and
 * tracing the GS registers its DrEff writes. The camera rotation is reset in both fixtures, so the
 * expected screen widths can be worked out by hand. A burst goes through cvDeleteShabonA, which
 * marks the record and leaves the next update to free it. The last test compares a rendered
 * picture instead of register values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/feedback/cv_enemywave_a.h"
#include "effects/feedback/cv_itemptcl_a.h"
#include "effects/feedback/cv_shabon_a.h"
#include "effects/feedback/cvfeedback.h"
#include "effects/framework/cveffect.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/feedback/feedback_fixture.h"
#include "tests/effects/fire/fire_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

// The camera looks along +z unturned.
void unturned_camera() { sceVu0UnitMatrix(corvy_sys::camrev); }

class Bubbles : public testutil::FeedbackWorld {
 protected:
  void SetUp() override {
    FeedbackWorld::SetUp();
    // Comes after the base set-up, so the tests see the unit matrix whatever that left in camrev.
    unturned_camera();
  }
  static _objwork* make(float x, float s) {
    // Both arrays die when make returns, so a test that draws later relies on the record holding
    // its own values.
    alignas(16) float at[4] = {x, 0, 0, 1}, scale[4] = {s, s, s, 1};
    return static_cast<_objwork*>(cvSetShabonA(at, scale));
  }
  // A sphere of radius r at the origin, 200 before the camera, shows the
  // widest of its rings, the nearer ones seen larger.
  static float seen_width(float r) {
    float w = 0.0f;
    // The equator is not the widest ring once the sphere is large against its distance. For r = 30
    // ring 5 wins with 60 x 582 / 200 = 174.6 pixels; for r = 60 ring 4 wins with about 366
    // against 349 for ring 5.
    for (int j = 1; j <= 5; ++j) {
      const float phi = static_cast<float>(j) * 3.14159265f / 10.0f;
      w = std::max(w, 2 * r * std::sin(phi) * 582.0f / (200.0f - r * std::cos(phi)));
    }
    return w;
  }
  static CObjShabonA* bubble(_objwork* objw) { return static_cast<CObjShabonA*>(objw->Work.get()); }
  // The horizontal extent in pixels of the vertices one draw sends.
  static float width(const testutil::GsTrace& gs) {
    const auto xyz = gs.values_of(SCE_GS_XYZF2);
    if (xyz.empty()) return 0.0f;
    // x is the low 16 bits in sixteenths of a pixel, so lo starts at the largest value it can hold
    // and the difference is divided by 16.
    u64 lo = 0xffff, hi = 0;
    for (u64 v : xyz) {
      lo = std::min(lo, v & 0xffff);
      hi = std::max(hi, v & 0xffff);
    }
    return static_cast<float>(hi - lo) / 16.0f;
  }
};

TEST_F(Bubbles, TheMeshIsAHemisphereFromThePole) {
  const CObjShabonA::MODEL* m = CObjShabonA::modelData;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->m_texid, 35);
  EXPECT_NEAR(m->m_size, 1.0f, 1e-5f);
  for (const CFVector& p : m->m_point[0]) EXPECT_NEAR(p.z, -1.0f, 1e-6f);
  for (const CFVector& p : m->m_point[5]) {
    // The game's own series sine and cosine, least exact near -pi.
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 0.03f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  }
  EXPECT_NEAR(m->m_point[5][0].x, -1.0f, 0.03f) << "point 0 at longitude -pi";
  // Four points on from longitude -pi is a quarter turn, hence y = -1.
  EXPECT_NEAR(m->m_point[5][4].y, -1.0f, 1e-4f);
}

TEST_F(Bubbles, ASphereIsOneStripThatFollowsItsScale) {
  _objwork* objw = make(0, 30);
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(objw->stat1, CObjShabonA::STAT1);
  frame();
  float w30;
  {
    testutil::GsTrace gs;
    objw->DrEff(objw);
    // 170 is what five bands of 17 point pairs come to.
    EXPECT_EQ(gs.values_of(SCE_GS_XYZF2).size(), 170u);
    const auto prims = gs.values_of(SCE_GS_PRIM);
    EXPECT_EQ(std::count(prims.begin(), prims.end(), 0x25cu), 1);
    EXPECT_EQ(gs.values_of(SCE_GS_RGBAQ).front() >> 24 & 0xff, 64u) << "alpha 128 x 64 / 128";
    EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_2).back(), 0xa00008cu) << "the pass state is back";
    w30 = width(gs);
  }
  alignas(16) float bigger[4] = {60, 60, 60, 1};
  // No frame() follows, so the new scale has to reach the very next draw without an update.
  cvSetShabonAScale(objw, bigger);
  testutil::GsTrace gs;
  objw->DrEff(objw);
  EXPECT_NEAR(w30, seen_width(30), 0.02f * w30);
  EXPECT_NEAR(width(gs), seen_width(60), 0.02f * seen_width(60));
}

TEST_F(Bubbles, OffScreenOrOutOfRangeSendsNothing) {
  // At depth 200, x = 3000 lands 3000 x 582 / 200 = 8730 pixels from the centre, past the 4096
  // pixels a GS coordinate can span.
  for (float x : {3000.0f, 1.0e7f}) {
    _objwork* objw = make(x, 30);
    testutil::GsTrace gs;
    objw->DrEff(objw);
    EXPECT_TRUE(gs.values_of(SCE_GS_XYZF2).empty()) << x;
    EXPECT_TRUE(gs.values_of(SCE_GS_ZBUF_2).empty()) << x;
  }
}

TEST_F(Bubbles, ABurstStartsARingAndSixteenBubblesAndEndsTheSphere) {
  _objwork* objw = make(10, 30);
  frame();
  cvDeleteShabonA(objw);
  ASSERT_EQ(records_of(CObjEbWaveA::STAT1), 1);
  const auto* ring = static_cast<CObjEbWaveA*>(record_of(CObjEbWaveA::STAT1)->Work.get());
  EXPECT_FLOAT_EQ(ring->m_zoom, 30.0f);
  EXPECT_EQ(ring->m_texture, 1) << "the bubble ring";
  CObjBubbleB* b = CObjBubbleB::Instance();
  int n = 0;
  for (CParticleItemptclA* p = b->Begin(); p; p = b->Next(p)) {
    ++n;
    EXPECT_NEAR(p->m_posi.x, 10.0f, 15.0f + 1e-3f) << "spread 30, its edge included";
  }
  EXPECT_EQ(n, 16);
  // The record is still held here in phase 2; the next update releases it.
  EXPECT_EQ(objw->bun0, 2);
  frame();
  EXPECT_EQ(records_of(CObjShabonA::STAT1), 0);
}

TEST_F(Bubbles, NullRecordsAreIgnored) {
  alignas(16) float s[4] = {1, 1, 1, 1};
  const int before = effect_records();
  cvSetShabonAScale(nullptr, s);
  cvDeleteShabonA(nullptr);
  EXPECT_EQ(effect_records(), before);
}

TEST_F(Bubbles, NoMemoryNoBubble) {
  exhaust(sizeof(CObjShabonA));
  // Counted after the blocks are used up, so a record claimed and then left behind by the failed
  // creation would show.
  const int before = effect_records();
  EXPECT_EQ(make(0, 30), nullptr);
  EXPECT_EQ(effect_records(), before);
}

class BubblePicture : public testutil::FireWorld {
 protected:
  void SetUp() override {
    FireWorld::SetUp();
    unturned_camera();
  }
};

TEST_F(BubblePicture, ASphere) {
  load_sample_textures();
  alignas(16) float scale[4] = {40, 40, 40, 1};
  auto* objw = static_cast<_objwork*>(cvSetShabonA(at(0, 0, 0), scale));
  ASSERT_NE(objw, nullptr);
  // One update comes before the draw, as it would in the object pass.
  cvObjFunc(objw);
  cvEff2Begin();
  objw->DrEff(objw);
  gstest::expect_golden(centre_picture(), "effects/bubble_sphere");
}

}  // namespace
