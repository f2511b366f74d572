/*
 * Exercises two kinds of spray. Registered spots sit as nodes in one manager, which gives a node
 * an emitter while the hero is within range and takes it away, with its particles, when the hero
 * leaves. Bursts hang under a second manager, give birth for a set number of updates and go after
 * their last particle. Both use the same particle type. The managers' OnMain is called directly,
 * so the tests decide how many updates pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/effects/environment/hero_fixture.h"
#include "tests/effects/environment/water_helpers.h"

namespace {

using water::live;
using water::point;

class SplashSpots : public water::HeroWorld {
 protected:
  void SetUp() override {
    HeroWorld::SetUp();
    // The area code is global and picks the clip range, so it is put back for the tests that
    // follow.
    vision_ = GameGbl.vision;
    GameGbl.vision = 0x500;
  }
  void TearDown() override {
    GameGbl.vision = vision_;
    HeroWorld::TearDown();
  }
  static CObjShibukiAManager* spots() { return CObjShibukiAManager::m_instance; }
  static std::vector<CObjShibukiA*> emitters() { return live<CObjShibukiA>(spots()); }
  static std::vector<CObjShibukiB*> bursts() { return live<CObjShibukiB>(CObjShibukiBManager::m_instance); }
  static void update_spots(int n = 1) {
    for (int i = 0; i < n; ++i) spots()->OnMain(nullptr);
  }
  static void update_bursts(int n = 1) {
    for (int i = 0; i < n; ++i) CObjShibukiBManager::m_instance->OnMain(nullptr);
  }

  int vision_ = 0;
};

TEST_F(SplashSpots, TheRangeFollowsTheAreaOfTheFirstRegistration) {
  struct Case {
    int vision;
    float x, y, z;
  };
  const Case cases[] = {{0x500, 2000, 1000, 2000},
                        {0x501, 100000, 2000, 100000},
                        {0x503, 100000, 2000, 100000},
                        {0x504, 1300, 5000, 1300},
                        {0x101, 2000, 1000, 2000}};  // areas without their own take the first row's
  for (const Case& c : cases) {
    // The range is taken at the first registration, so each area needs an empty pool and a fresh
    // manager to get its own row.
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    GameGbl.vision = c.vision;
    CObjShibukiAManager::Initialize();
    CFVector at = point(1, 2, 3);
    cvRegistShibukiA(at, 50.0f, 8.0f, 0.15f);
    ASSERT_NE(spots(), nullptr) << std::hex << c.vision;
    EXPECT_EQ(records(CObjShibukiAManager::STAT1).size(), 1u);
    EXPECT_EQ(spots()->m_clip_range.x, c.x) << std::hex << c.vision;
    EXPECT_EQ(spots()->m_clip_range.y, c.y) << std::hex << c.vision;
    EXPECT_EQ(spots()->m_clip_range.z, c.z) << std::hex << c.vision;
    EXPECT_EQ(spots()->m_node_num, 1);
  }
}

TEST_F(SplashSpots, AHundredAndFiftyFirstSpotIsIgnored) {
  for (int i = 0; i < 151; ++i) {
    CFVector at = point(static_cast<float>(i), 0, 0);
    cvRegistShibukiA(at, 50.0f, 8.0f, 0.15f);
  }
  EXPECT_EQ(spots()->m_node_num, 150);
  // Spot i has x = i, so 149 in the last node shows that the spot with x = 150 was dropped and did
  // not overwrite this one.
  const CObjShibukiAManager::CNode& last = spots()->m_node[149];
  EXPECT_EQ(last.m_posi.x, 149.0f);
  EXPECT_EQ(last.m_area, 50.0f);
  EXPECT_EQ(last.m_zoomspd, 8.0f);
  EXPECT_FALSE(last.m_child);
}

TEST_F(SplashSpots, ASpotAtTheRangeIsOutsideAndLeavingDropsItsSprayAtOnce) {
  CFVector at = point(2000, 0, 0);  // exactly at the x range from the hero
  cvRegistShibukiA(at, 50.0f, 8.0f, 0.15f);
  update_spots(5);
  EXPECT_TRUE(emitters().empty());

  // One unit nearer gives 1999 against a range of 2000, which is inside: the compare is strict.
  move_hero(1, 0, 0);
  update_spots(20);
  ASSERT_EQ(emitters().size(), 1u);
  CObjShibukiA* e = emitters()[0];
  EXPECT_EQ(spots()->m_node[0].m_child.get(), e);
  EXPECT_EQ(e->m_command.m_color.r, 96);
  EXPECT_EQ(e->m_command.m_speed, 4.0f);
  EXPECT_GT(live<CParticleShibukiA>(e).size(), 3u) << "about one birth in two frames";

  move_hero(0, 0, 0);
  update_spots();
  EXPECT_TRUE(emitters().empty());
  EXPECT_FALSE(spots()->m_node[0].m_child);
  EXPECT_TRUE(live<CParticleShibukiA>(e).empty()) << "its spray went with it";

  move_hero(1, 0, 1);
  rndnum = 0;
  update_spots();
  ASSERT_EQ(emitters().size(), 1u);
  EXPECT_LE(live<CParticleShibukiA>(emitters()[0]).size(), 1u) << "a fresh emitter starts from nothing";
}

TEST_F(SplashSpots, AParticleLivesByItsFadeStep) {
  struct Case {
    s16 dalpha;
    int updates;
  };
  // 28 and 55 are the limits NewbornsFadeBetweenTheirLimits checks for the fade step, so a
  // particle lives between 18 and 36 updates. The products 28 * 36 = 1008 and 55 * 18 = 990 lie
  // close together, as both start from the same alpha.
  for (const Case c : {Case{28, 36}, Case{55, 18}}) {
    CFVector at = point(0, 0, 0);
    CObjShibukiA* e = cvSetShibukiA(&at, 50.0f, 8.0f, 0.15f);
    ASSERT_NE(e, nullptr);
    CParticleShibukiA* p = e->Search();
    p->m_alpha = CParticleShibukiA::ALPHA_INIT;
    p->m_dalpha = c.dalpha;
    int n = 0;
    while (p->IsReserved() && n < 100) {
      e->Pass();
      ++n;
    }
    EXPECT_EQ(n, c.updates) << c.dalpha;
    e->Kill();
  }
}

TEST_F(SplashSpots, NewbornsFadeBetweenTheirLimits) {
  CFVector at = point(10, 20, 30);
  CObjShibukiA* e = cvSetShibukiA(&at, 50.0f, 8.0f, 0.15f);
  for (int i = 0; i < 60; ++i) e->Birth();
  const auto all = live<CParticleShibukiA>(e);
  ASSERT_EQ(all.size(), 60u);
  e->Birth();
  EXPECT_EQ(live<CParticleShibukiA>(e).size(), 60u) << "a full emitter births nothing";
  for (const CParticleShibukiA* p : all) {
    EXPECT_GE(p->m_dalpha, 28);
    EXPECT_LE(p->m_dalpha, 55);
    // Half the area of 50 to either side of the emitter. The speed likewise spreads over half the
    // command's 4.0.
    EXPECT_LE(std::fabs(p->m_posi.x - 10.0f), 25.0f);
    EXPECT_LE(std::fabs(p->m_speed.y), 2.0f);
    EXPECT_GE(p->m_rot, -3.141592f);
    EXPECT_EQ(p->m_zoom, 0.0f);
  }
}

TEST_F(SplashSpots, TheDrawFadesByDistanceAndLeavesOutFarEmitters) {
  load_sample_textures();
  look_along_z(-400.0f);
  struct Case {
    float z;        // the emitter's distance from the camera
    int cmd_alpha;  // -1: not drawn
  };
  for (const Case c : {Case{400, 244}, Case{5000, 127}, Case{10001, -1}}) {
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    CObjShibukiAManager::Initialize();
    // The camera is at -400, so this puts the emitter c.z in front of it.
    CFVector at = point(0, 0, c.z - 400.0f);
    CObjShibukiA* e = cvSetShibukiA(&at, 0.0f, 8.0f, 0.0f);
    // A mark the draw overwrites when it works out a fade; still -1 afterwards means the emitter
    // was left out.
    e->m_command.m_color.a = -1;
    e->Birth();
    e->Pass();
    testutil::GsTrace gs;
    spots()->OnDrEff(nullptr);
    EXPECT_EQ(e->m_command.m_color.a, c.cmd_alpha) << c.z;
    const auto colours = gs.values_of(SCE_GS_RGBAQ);
    if (c.cmd_alpha < 0) {
      EXPECT_TRUE(colours.empty()) << c.z;
      continue;
    }
    ASSERT_EQ(colours.size(), 4u) << c.z;
    const int alpha = static_cast<int>((colours[0] >> 24) & 0xff);
    const int fade = live<CParticleShibukiA>(e)[0]->m_alpha;
    // Two fades multiply: the particle's own, shifted down to at most 63, and the emitter's by
    // distance, which fits 255 * (1 - d / 10000) and so gives 244 at 400 and 127 at 5000. A
    // particle alpha of 960 at 400 would come out as 60 * 244 >> 8 = 57.
    EXPECT_EQ(alpha, ((fade >> 4) * c.cmd_alpha) >> 8) << c.z;
    EXPECT_LE(alpha, 63);
    EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2).front(), 0x48u);
  }
}

TEST_F(SplashSpots, TheStandardBurstBirthsTwentySevenWhileItsPointDrifts) {
  CFVector at = point(0, 0, 0);
  cvSetShibukiB(at);
  ASSERT_EQ(bursts().size(), 1u);
  CObjShibukiB* b = bursts()[0];
  EXPECT_EQ(b->m_command.m_color.r, 64);
  EXPECT_EQ(b->m_command.m_area, 90.0f);
  std::vector<int> births;
  size_t before = 0;
  for (int f = 0; f < 15; ++f) {
    update_bursts();
    const size_t now = live<CParticleShibukiA>(b).size();
    // A difference of live counts equals the births only while no particle dies, which holds over
    // these 15 updates.
    births.push_back(static_cast<int>(now) - static_cast<int>(before));
    before = now;
  }
  EXPECT_EQ(births, (std::vector<int>{4, 4, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_NEAR(b->m_command.m_posi.y, 118.95f, 1e-3f);

  // It waits for its last particle, then goes on the next update.
  int frames = 0;
  while (!live<CParticleShibukiA>(b).empty() && frames < 100) {
    update_bursts();
    ++frames;
  }
  EXPECT_EQ(bursts().size(), 1u);
  update_bursts();
  EXPECT_TRUE(bursts().empty());
}

TEST_F(SplashSpots, BurstCountsAtTheirEdges) {
  CFVector at = point(0, 0, 0);
  cvSetShibukiB2(&at, 3.0f, 5.0f, 0.002f, 0, 5);
  update_bursts();
  EXPECT_TRUE(bursts().empty()) << "life 0: released on its first update, no births";

  // Counts of 0, 1 and -3 act alike: the first update leaves m_create_num at 256 and makes a
  // single particle.
  for (int create : {0, 1, -3}) {
    cvSetShibukiB2(&at, 3.0f, 5.0f, 0.002f, 5, create);
    CObjShibukiB* b = bursts().back();
    update_bursts();
    EXPECT_EQ(b->m_create_num, 256) << create;
    EXPECT_EQ(live<CParticleShibukiA>(b).size(), 1u) << create;
    b->Kill();
  }
}

}  // namespace
