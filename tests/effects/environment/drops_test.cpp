/*
 * Tests falling water drops: when they appear, how they speed up, and what they leave on the hero,
 * on a water patch or on the ground. Most tests plant a drop, give it a speed, run one update
 * through fall() and count the droplets, ripples, patches and sounds that result. These objects
 * are reached through their classes' m_instance pointers, so a test that runs several cases calls
 * SetUp again for each. Height y grows downwards, so a positive speed falls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/effects/environment/water_helpers.h"
#include "tests/effects/fire/fire_fixture.h"
#include "tools/lib/hitmap_writer.h"
#include "world/raycrs.h"

namespace {

using water::live;
using water::point;
using water::sounds;

constexpr u32 kHitMapAt = 0x01800000;

class Drops : public testutil::FireWorld {
 protected:
  void SetUp() override {
    FireWorld::SetUp();
    no_ground();
  }
  // A hit map with nothing in it far away, so no drop meets the ground.
  static void no_ground() { ground_at(100000.0f); }
  // A floor over -1000..1000 in x and z at height y, hit from above.
  static void ground_at(double y) {
    std::vector<tools::HitTriangle> t;
    t.push_back({{{{-1000, y, -1000}, {1000, y, -1000}, {1000, y, 1000}}}, 1});
    t.push_back({{{{-1000, y, -1000}, {1000, y, 1000}, {-1000, y, 1000}}}, 1});
    const std::vector<uint8_t> map = tools::build_hit_map(t);
    std::memcpy(ee_ptr<void>(kHitMapAt), map.data(), map.size());
    testutil::begin_capture();
    InitHitPoly(ee_ptr<u32>(kHitMapAt));
    testutil::end_capture();
  }
  static std::vector<CParticleShizukuA*> drops() { return live<CParticleShizukuA>(CObjShizukuA::m_instance); }
  static std::vector<CParticleShibukiC*> droplets() { return live<CParticleShibukiC>(CObjShibukiC::m_instance); }
  static std::vector<CParticleHamonB*> ripples() { return live<CParticleHamonB>(CObjHamonB::m_instance); }
  static std::vector<CParticlePoolA*> patches() { return live<CParticlePoolA>(CObjPoolA::m_instance); }
  // A drop at (x, y, z) already falling at speed.
  static CParticleShizukuA* drop(float x, float y, float z, float speed) {
    // Gives null when no drop was added, as when twelve are already falling. A new drop joins at
    // the end of the list, so back() is the one to set.
    CFVector at = point(x, y, z);
    const size_t before = drops().size();
    cvSetShizukuA(at);
    const auto d = drops();
    if (d.size() == before) return nullptr;
    d.back()->m_speed = speed;
    return d.back();
  }
  // One update of every drop, and what it keyed.
  static int fall() {
    return sounds([] { CObjShizukuA::m_instance->Pass(); });
  }
  // A hero record standing at (x, y, z).
  static _objwork* hero_at(float x, float y, float z) {
    _objwork* h = &ObjWorkBuff[120];
    h->posi[0] = x;
    h->posi[1] = y;
    h->posi[2] = z;
    h->posi[3] = 1.0f;
    GameGbl.pirwen = h;
    return h;
  }
  // A level patch whose water lies at height y (side 100).
  static void water_at(float y, int alpha) {
    // The water lies 1.0 along the normal, towards negative y, so the patch itself is put at y +
    // 1. The colour goes first so that the patch has the given opacity.
    alignas(16) float posi[4] = {0, y + 1.0f, 0, 1}, up[4] = {0, -1, 0, 0};
    if (CObjPoolA* pool = CObjPoolA::Instance()) pool->SetColor(80, 80, 80, alpha);
    cvSetPoolA(posi, up, 100.0f, 0, 0);
  }
};

TEST_F(Drops, TheFirstDropFallsOnTheFirstRunningFrameThenAfterGaps) {
  CObjShizukuA::Enable();
  ASSERT_NE(CObjShizukuA::m_instance, nullptr);
  _objwork* objw = CObjShizukuA::m_objw;
  const CIVector& c = CObjShizukuA::m_instance->m_command.m_color;
  EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{128, 128, 128, 64}));
  GameGbl.cam.posi[1] = 50.0f;
  cvObjFunc(objw);
  EXPECT_TRUE(drops().empty()) << "the start phase spawns nothing";
  cvObjFunc(objw);
  const auto d = drops();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]->m_posi.y, 50.0f - 300.0f);
  EXPECT_GE(d[0]->m_alpha, 32);
  EXPECT_LE(d[0]->m_alpha, 63);
  // m_count is the number of updates that pass without a new drop. The second comes at most 120
  // updates later, long before the first one's end in its 481st, so both are counted.
  const int gap = CObjShizukuA::m_instance->m_count;
  EXPECT_GE(gap, 30);
  EXPECT_LE(gap, 119);
  for (int i = 0; i < gap; ++i) cvObjFunc(objw);
  EXPECT_EQ(drops().size(), 1u);
  cvObjFunc(objw);
  EXPECT_EQ(drops().size(), 2u) << gap + 1 << " frames later";
}

TEST_F(Drops, ADropFallsUnderGravityAndIsGoneAboveTopSpeed) {
  CParticleShizukuA* d = drop(10, -1000, 10, 0.0f);
  ASSERT_NE(d, nullptr);
  for (int n = 1; n <= 40; ++n) {
    fall();
    ASSERT_FLOAT_EQ(d->m_speed, 0.25f * n);
    // The drop moves by its old speed before the speed grows by 0.25. After 3 updates it has
    // fallen 0 + 0.25 + 0.5 = 0.75, which is 0.125 * 3 * 2.
    ASSERT_FLOAT_EQ(d->m_posi.y, -1000.0f + 0.125f * n * (n - 1)) << n;
  }
  // 480 updates bring the speed to exactly 120, which is still allowed. The drop is then at y
  // 27740, short of the ground at 100000.
  for (int n = 41; n <= 480; ++n) fall();
  EXPECT_EQ(drops().size(), 1u);
  fall();
  EXPECT_TRUE(drops().empty()) << "past 120 in its 481st update";
}

TEST_F(Drops, AtTheHeroFirstEvenOverWater) {
  hero_at(0, 100, 0);  // its plane at 52.5
  water_at(52.5f, 40);
  // One update takes the drop from 40 to 60, through the hero's plane and the water, both at 52.5,
  // so the order of the checks decides what it hits. Twice 20.25 is 40.5, cut to 40 droplets.
  drop(5, 40, 0, 20.0f);
  EXPECT_EQ(fall(), 1);
  EXPECT_TRUE(drops().empty());
  EXPECT_EQ(droplets().size(), 40u) << "one splash of twice the new speed, 20.25";
  EXPECT_TRUE(ripples().empty()) << "the water is not reached";
  EXPECT_EQ(patches().size(), 1u);
  for (const CParticleShibukiC* p : droplets()) EXPECT_NEAR(p->m_posi.y, 52.5f, 2.5f + 1e-4f);

  // Beside the hero the same drop goes on to the water.
  drop(25, 40, 0, 20.0f);
  fall();
  EXPECT_EQ(droplets().size(), 80u);
  ASSERT_EQ(ripples().size(), 1u);
  EXPECT_EQ(ripples()[0]->m_alpha, 192 - 40) << "192 less the patch's opacity";
}

struct PatchCase {
  const char* what;
  float x;
  size_t droplets, ripples;
};

TEST_F(Drops, OnAPatchASplashAndInsideItARipple) {
  // A side of 100 puts the edge at x 50: 49 is inside, 64 is within the margin that ends at 65,
  // and 66 is past it.
  const PatchCase cases[] = {
      {"inside", 49.0f, 20, 1},
      {"within 15 of its edge", 64.0f, 20, 0},
      {"beyond", 66.0f, 0, 0},
  };
  for (const PatchCase& c : cases) {
    SetUp();
    water_at(0.0f, 40);
    drop(c.x, -5, 0, 10.0f);
    const int keyed = fall();
    EXPECT_EQ(droplets().size(), c.droplets) << c.what;
    EXPECT_EQ(ripples().size(), c.ripples) << c.what;
    EXPECT_EQ(keyed, c.droplets ? 1 : 0) << c.what;
    const float s = 10.25f * 0.065f;
    for (const CParticleShibukiC* p : droplets()) {
      EXPECT_GE(p->m_speed.y, -2.0f * s * s - 1e-5f) << c.what;
      EXPECT_LE(p->m_speed.y, -0.5f * s * s + 1e-5f) << c.what;
    }
  }
}

TEST_F(Drops, OnTheGroundASplashAndAFadingPuddle) {
  ground_at(0.0);
  // The update moves the drop from -10 to 109.9, through the ground at 0, and raises its speed to
  // 120.15. The landing must still count although the drop is over the limit; twice the speed is
  // 240.3, cut to 240 droplets.
  CParticleShizukuA* d = drop(100, -10, 100, 119.9f);  // past 120 in the frame it lands
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(fall(), 1);
  EXPECT_TRUE(drops().empty());
  const auto s = droplets();
  ASSERT_EQ(s.size(), 240u);
  for (const CParticleShibukiC* p : s) EXPECT_EQ(p->m_posi.y, 0.0f) << "area 0: at the ground point";
  const auto pool = patches();
  ASSERT_EQ(pool.size(), 1u);
  EXPECT_EQ(pool[0]->m_scale, 30.0f);
  EXPECT_EQ(pool[0]->m_alpha_spd, 4);
  EXPECT_EQ(pool[0]->m_tex, 0);
  EXPECT_NEAR(pool[0]->m_param.m_plane.y, 1.0f, 1e-5f) << "facing up";
  EXPECT_NEAR(pool[0]->m_param.m_point[0].y, -1.0f, 1e-4f) << "1.0 above the ground";
}

TEST_F(Drops, NoRecordNoDrops) {
  // Marks every free work record as taken. With none left, both Enable and cvSetShizukuA have to
  // give up without making an instance.
  for (auto& o : ObjWorkBuff) o.stat0 = o.stat0 ? o.stat0 : 1;
  CObjShizukuA::Enable();
  EXPECT_EQ(CObjShizukuA::m_instance, nullptr);
  CFVector at = point(0, 0, 0);
  cvSetShizukuA(at);
  EXPECT_EQ(CObjShizukuA::m_instance, nullptr);
}

TEST_F(Drops, TwelveFallAtOnce) {
  // No update runs between the calls, so no drop has ended when the thirteenth is refused.
  for (int i = 0; i < 13; ++i) drop(0, -5000, 0, 0.0f);
  EXPECT_EQ(drops().size(), 12u);
}

}  // namespace
