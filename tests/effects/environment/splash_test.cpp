/*
 * Covers the droplet burst and the ripple, two effects that each keep one shared instance with a
 * fixed number of slots. A set call makes the record when needed and fills free slots; Pass then
 * ages what is live and frees what has run out. Some droplet cases set and read rndnum, since the
 * number of random draws a call takes is part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/effects/environment/water_helpers.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

using water::live;
using water::point;

class Splashes : public testutil::FireWorld {
 protected:
  static std::vector<CParticleShibukiC*> droplets() { return live<CParticleShibukiC>(CObjShibukiC::m_instance); }
  static std::vector<CParticleHamonB*> ripples() { return live<CParticleHamonB>(CObjHamonB::m_instance); }
  static void step(CObjParticle<CParticleShibukiC>* o, int n) {
    for (int i = 0; i < n; ++i) o->Pass();
  }
};

TEST_F(Splashes, NoDropletsStillMakeTheRecordAndDrawNothing) {
  CFVector at = point(1, 2, 3);
  for (int num : {0, -3}) {
    rndnum = 77;
    cvSetShibukiC(&at, 10.0f, 1.0f, num);
    EXPECT_EQ(rndnum, 77) << num;
    EXPECT_TRUE(droplets().empty()) << num;
  }
  ASSERT_NE(CObjShibukiC::m_instance, nullptr);
  EXPECT_EQ(records(CObjShibukiC::STAT1).size(), 1u);
  int capacity = 0, blocks = 0;
  for (auto* n = CObjShibukiC::m_instance->m_objlist.first(); n != CObjShibukiC::m_instance->m_objlist.sentinel();
       n = n->m_next, ++blocks)
    capacity += n->m_param.capacity();
  EXPECT_EQ(capacity, 264);
  EXPECT_EQ(blocks, 6);
}

TEST_F(Splashes, ABurstStartsInItsCubeWithSpeedScaledTwice) {
  CFVector at = point(100, -50, 20);
  cvSetShibukiC(&at, 0.0f, 2.0f, 40);
  const auto d = droplets();
  ASSERT_EQ(d.size(), 40u);
  float lo = 0, hi = -100;
  for (const CParticleShibukiC* p : d) {
    EXPECT_EQ(p->m_posi.x, 100.0f);
    EXPECT_EQ(p->m_posi.y, -50.0f);
    EXPECT_EQ(p->m_posi.z, 20.0f);
    // With a speed of 2 the factor is 2 * 2 = 4, so the range -2 to -8 is 0.5 to 2 times that. A
    // single factor of 2 would stop at -4, and the check of lo below would fail.
    EXPECT_GE(p->m_speed.y, -8.0f);
    EXPECT_LE(p->m_speed.y, -2.0f);
    EXPECT_LE(std::abs(p->m_speed.x), 1.6f);
    EXPECT_EQ(p->m_alpha, 128);
    EXPECT_GE(p->m_zoom, 1.25f);
    EXPECT_LE(p->m_zoom, 5.0f);
    lo = std::min(lo, p->m_speed.y);
    hi = std::max(hi, p->m_speed.y);
  }
  EXPECT_LT(lo, -6.0f) << "the square of the speed, not the speed";
  EXPECT_GT(hi, -4.0f);

  cvSetShibukiC(&at, 10.0f, 0.0f, 20);
  for (const CParticleShibukiC* p : droplets()) {
    // The first 40 droplets are still in the set with speeds of -2 or less, so a speed of 0 marks
    // the new ones.
    if (p->m_speed.y != 0.0f) continue;
    EXPECT_LE(std::abs(p->m_posi.x - 100.0f), 5.0f);
    EXPECT_LE(std::abs(p->m_posi.y + 50.0f), 5.0f);
    EXPECT_LE(std::abs(p->m_posi.z - 20.0f), 5.0f);
  }
}

TEST_F(Splashes, ADropletSinksSlowsAndIsGoneByItsSixtyFourthUpdate) {
  CFVector at = point(0, 0, 0);
  cvSetShibukiC(&at, 0.0f, 0.0f, 1);
  CObjShibukiC* o = CObjShibukiC::m_instance;
  CParticleShibukiC* p = droplets().at(0);
  step(o, 1);
  // The pull of 0.06 is added before the slowing by 0.99; the other order would give 0.06.
  EXPECT_FLOAT_EQ(p->m_speed.y, 0.06f * 0.99f) << "at rest it only sinks";
  step(o, 62);
  // Alpha loses 2 an update: 128 - 63 * 2 = 2, and the 64th brings it to 0.
  EXPECT_EQ(p->m_alpha, 2);
  EXPECT_EQ(droplets().size(), 1u);
  step(o, 1);
  EXPECT_TRUE(droplets().empty());
}

TEST_F(Splashes, AFullSetDropsTheRestButKeepsTheDraws) {
  CFVector at = point(0, 0, 0);
  cvSetShibukiC(&at, 4.0f, 1.0f, 264);
  EXPECT_EQ(droplets().size(), 264u);
  rndnum = 5;
  cvSetShibukiC(&at, 4.0f, 1.0f, 1);
  u16 r = 5;
  // The same generator run by hand: 5 gives 5 * 109 + 1021 = 1566, and so on. A refused droplet
  // still uses its draws, so later random values do not depend on whether there was room.
  for (int i = 0; i < 6; ++i) r = static_cast<u16>(r * 109 + 1021);
  EXPECT_EQ(rndnum, r) << "six draws for a droplet with no room";
  EXPECT_EQ(droplets().size(), 264u);
}

TEST_F(Splashes, NoFreeRecordMakesNothing) {
  // A stat0 of 0 means a free record, so filling just those makes the pool full and leaves the
  // records in use as they were.
  for (auto& o : ObjWorkBuff) o.stat0 = o.stat0 ? o.stat0 : 1;
  CFVector at = point(0, 0, 0);
  cvSetShibukiC(&at, 0.0f, 1.0f, 5);
  cvSetHamonB(at, at, 5);
  EXPECT_EQ(CObjShibukiC::m_instance, nullptr);
  EXPECT_EQ(CObjHamonB::m_instance, nullptr);
}

// ---- Ripples.

TEST_F(Splashes, ARippleGrowsAndLivesItsAlphaInFrames) {
  CFVector at = point(0, 0, 0), n = point(0, -1, 0);
  cvSetHamonB(at, n, 64);
  CObjHamonB* o = CObjHamonB::m_instance;
  ASSERT_NE(o, nullptr);
  CParticleHamonB* p = ripples().at(0);
  EXPECT_EQ(p->m_scale, 0.0f);
  EXPECT_GE(p->m_zoom_spd, 0.7f);
  EXPECT_LE(p->m_zoom_spd, 1.2f);
  EXPECT_EQ(o->m_command.m_color.a, 64);
  for (int i = 1; i < 64; ++i) o->Pass();
  EXPECT_EQ(ripples().size(), 1u);
  EXPECT_FLOAT_EQ(p->m_scale, 63 * p->m_zoom_spd);
  o->Pass();
  EXPECT_TRUE(ripples().empty()) << "freed by its 64th update";

  for (int a : {0, -5}) cvSetHamonB(at, n, a);
  EXPECT_EQ(ripples().size(), 2u);
  o->Pass();
  EXPECT_TRUE(ripples().empty()) << "no alpha, no life";
}

TEST_F(Splashes, AThirteenthRippleIsRefused) {
  CFVector at = point(0, 0, 0), n = point(0, -1, 0);
  for (int i = 0; i < 13; ++i) cvSetHamonB(at, n, 10 + i);
  const auto r = ripples();
  ASSERT_EQ(r.size(), 12u);
  // Alphas run from 10, so the twelfth ripple has 10 + 11 = 21; the thirteenth, with 22, replaced
  // nothing.
  EXPECT_EQ(r.back()->m_alpha, 21);
}

TEST_F(Splashes, DebugLineOfTheRipples) {
  fontDispID = 5;
  testutil::begin_capture();
  CObjHamonB::Enable();
  EXPECT_EQ(testutil::end_capture(), "HamonB:SPAD size..0x34c0\n");
  testutil::begin_capture();
  CObjHamonB::Enable();
  EXPECT_EQ(testutil::end_capture(), "") << "made once";
}

}  // namespace
