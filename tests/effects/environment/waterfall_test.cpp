/*
 * Checks the waterfall effects from spline data down to drawn pixels. The tests build splines as
 * lists of points, pack them into the loader's byte layout and hand them to cvLoadTakiA, then read
 * back the ribbons, the splash spots at their feet and the GS registers written while drawing.
 * Several tests call a ribbon's Func directly, so one call is one step and the hero's place and
 * the spray counter can be set before it. A second group covers the waterfall model, whose texture
 * coordinates shift with an offset that corvy_sys advances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effects/framework/cvxsi.h"
#include "tests/effects/environment/hero_fixture.h"
#include "tests/effects/environment/water_helpers.h"
#include "tools/lib/sample_area_effects.h"
#include "tools/lib/strip_writer.h"

namespace {

using water::live;
using water::point;

// A spline section as the loader reads it: counts and s16 half units.
std::vector<u8> section(const std::vector<std::vector<CFVector>>& splines) {
  // The layout is the number of splines, then for each spline its point count and the x, y and z
  // of its points, low byte first. Coordinates are doubled, so -10 is stored as -20, bytes 0xec
  // 0xff. Doubled values must fit an s16, which limits a coordinate to about 16383 either way.
  std::vector<u8> out;
  auto put = [&out](int v) {
    const s16 s = static_cast<s16>(v);
    out.push_back(static_cast<u8>(s & 0xff));
    out.push_back(static_cast<u8>((s >> 8) & 0xff));
  };
  put(static_cast<int>(splines.size()));
  for (const auto& s : splines) {
    put(static_cast<int>(s.size()));
    for (const CFVector& p : s) {
      // The cast cuts towards zero, so anything finer than half a unit is lost: -7.86 doubles to
      // -15.71, is stored as -15 and stands for -7.5.
      put(static_cast<int>(p.x * 2));
      put(static_cast<int>(p.y * 2));
      put(static_cast<int>(p.z * 2));
    }
  }
  return out;
}

// k points straight down at (x, z) from y0, step apart.
std::vector<CFVector> fall(int k, float x, float z, float y0 = -300.0f, float step = 60.0f) {
  // Larger y is lower in the world. With the defaults, 8 points run from -300 to 120 and 6 points
  // from -300 to 0.
  std::vector<CFVector> out;
  for (int i = 0; i < k; ++i) out.push_back(point(x, y0 + step * static_cast<float>(i), z));
  return out;
}

class Waterfalls : public water::HeroWorld {
 protected:
  void SetUp() override {
    HeroWorld::SetUp();
    // The hero starts far from the falls, so a test that wants his spray or a nearby foot has to
    // bring him in itself.
    move_hero(5000, 0, 0);
  }
  static std::vector<CParticleTakiA*> ribbons() { return live<CParticleTakiA>(CObjTakiA::m_instance); }
  static int bursts() { return static_cast<int>(live<CObjShibukiB>(CObjShibukiBManager::m_instance).size()); }
  static void load(const std::vector<std::vector<CFVector>>& splines) {
    std::vector<u8> s = section(splines);
    cvLoadTakiA(reinterpret_cast<char*>(s.data()));
  }
  // The alphas of the mask layer's vertices of the one ribbon drawn.
  static std::vector<int> mask_alphas() {
    // A ribbon sends one RGBAQ per vertex for each of three layers, the mask first, so the first
    // third of the values is the mask. With a second ribbon live that third would mix layers. A
    // six-point spline has 4 ribbon points with 2 vertices each, hence 8 alphas.
    testutil::GsTrace gs;
    CObjTakiA::m_instance->OnDrEff(nullptr);
    const auto rgba = gs.values_of(SCE_GS_RGBAQ);
    std::vector<int> out;
    for (size_t i = 0; i < rgba.size() / 3; ++i) out.push_back(static_cast<int>((rgba[i] >> 24) & 0xff));
    return out;
  }
};

TEST_F(Waterfalls, AFallInItsThreeLayersWithItsFootSprayingOverAGreyFloor) {
  load_sample_textures();
  look_along_z(-600.0f);
  {
    // The packet is built in the scratchpad and sent from there, so the sync has to finish before
    // frame code may write over it. The grey floor must be down before the effects blend onto it.
    CGifPacket pk;
    pk.Init(ee_ptr<void>(0x70000000u));
    alignas(16) int grey[4] = {60, 64, 72, 128};
    cvScreenFlush(&pk, grey);
    cvSetEff2GsEnv(&pk);
    pk.SendFromSPAD();
    sceDmaSync(DmaChGIF, 0, 0);
  }
  std::vector<CFVector> s;
  for (int i = 0; i < 8; ++i) {
    // t runs from 0 to 1 over the eight points, which slants the sheet from (-10, -100, 60) to (5,
    // 75, 30).
    const float t = static_cast<float>(i) / 7.0f;
    s.push_back(point(-10.0f + 15.0f * t, -100.0f + 25.0f * static_cast<float>(i), 60.0f - 30.0f * t));
  }
  load({s});
  move_hero(200, 0, 0);  // near enough for the foot's spot, clear of the sheet
  // The random state is fixed just before the frames run, because the spray depends on it and the
  // picture has to repeat exactly.
  rndnum = 3;
  for (int i = 0; i < 20; ++i) frame();
  gstest::expect_golden(centre_picture(), "effects/waterfall");
}

TEST_F(Waterfalls, SplinesOutsideTheirCountsAreSkippedAndTheOthersLoad) {
  testutil::begin_capture();
  // The rejected splines stand first and third, so the loader must step over all the points of a
  // bad one to find the next count in the right place.
  load({fall(3, 0, 0), fall(8, 100, 0), fall(21, 200, 0), fall(6, 300, 0)});
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("corvy > waterfall spline 0 of 3 points skipped"), std::string::npos) << out;
  EXPECT_NE(out.find("corvy > waterfall spline 2 of 21 points skipped"), std::string::npos) << out;
  const auto r = ribbons();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]->m_end, 6) << "k - 2 ribbon points";
  EXPECT_EQ(r[0]->m_param.m_point[0].x, 100.0f);
  EXPECT_EQ(r[0]->m_param.m_point[0].y, -240.0f) << "from the second point";
  EXPECT_EQ(r[1]->m_end, 4);
  EXPECT_EQ(r[1]->m_param.m_point[0].x, 300.0f) << "the spline after the skipped one";
  // Both ribbons share a single object record.
  EXPECT_EQ(records(CObjTakiA::STAT1).size(), 1u);
}

TEST_F(Waterfalls, EveryRibbonFootIsASplashSpotSizedByItsBottomWidth) {
  std::vector<CFVector> s = fall(8, 100, 40);
  // Spline point 6 moves to (220, 60, 40) while point 5 stays at (100, 0, 40). These two bound the
  // last ribbon segment, whose middle (160, 30, 40) is where the splash spot is expected. Its half
  // length, sqrt(120² + 60²) / 2, is about 67.1 and sets the bottom width, while the untouched top
  // segment gives 60 / 2 = 30.
  s[6].x += 120.0f;  // the last segment 2 x 60 wide across, 2 x 60 down
  load({s});
  ASSERT_EQ(ribbons().size(), 1u);
  const float w1 = ribbons()[0]->m_param.m_width[1];
  EXPECT_NEAR(w1, std::sqrt(120.0f * 120.0f + 60.0f * 60.0f) * 0.5f, 1e-3f);
  EXPECT_EQ(ribbons()[0]->m_param.m_width[0], 30.0f);
  const CObjShibukiAManager* m = CObjShibukiAManager::m_instance;
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->m_node_num, 1);
  const CObjShibukiAManager::CNode& n = m->m_node[0];
  EXPECT_EQ(n.m_posi.x, 160.0f);
  EXPECT_EQ(n.m_posi.y, 30.0f);
  EXPECT_EQ(n.m_posi.z, 40.0f);
  // The spot's settings all follow from that width: 67.1 gives an area of about 50.3, a zoom speed
  // of about 8.19 and a gravity of about 0.2.
  EXPECT_NEAR(n.m_area, 0.75f * w1, 1e-4f);
  EXPECT_NEAR(n.m_zoomspd, std::sqrt(w1), 1e-4f);
  EXPECT_NEAR(n.m_grav, 0.003f * w1, 1e-6f);
}

TEST_F(Waterfalls, AThirtyFirstSplineHasNoRibbonAndNoFoot) {
  std::vector<std::vector<CFVector>> all;
  // Six points is an accepted length, so the limit of thirty ribbons is the one reason left for
  // dropping a spline.
  for (int i = 0; i < 31; ++i) all.push_back(fall(6, static_cast<float>(i * 100), 0));
  load(all);
  EXPECT_EQ(ribbons().size(), 30u);
  EXPECT_EQ(CObjShibukiAManager::m_instance->m_node_num, 30);
}

TEST_F(Waterfalls, OnlyTheMiddleOfASixPointSplineShowsAndEndOnItFades) {
  load_sample_textures();
  look_along_z(-400.0f);
  load({fall(6, 0, 200)});
  // The ribbon points are spline points 1 to 4, two vertices each. Just the third of them, at y
  // -120, has alpha 48, and its neighbours are at 0 so that the sheet fades out towards both ends.
  EXPECT_EQ(mask_alphas(), (std::vector<int>{0, 0, 0, 0, 48, 48, 0, 0}));

  // Its points along the line of sight: seen end-on.
  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  // mask_alphas relies on a single ribbon, so the six-point fall has to be gone before the second
  // spline loads.
  CObjTakiA::Initialize();
  std::vector<CFVector> ray;
  for (int i = 0; i < 8; ++i) ray.push_back(point(0, 0, 100.0f + 50.0f * static_cast<float>(i)));
  load({ray});
  for (int a : mask_alphas()) EXPECT_EQ(a, 0);
}

TEST_F(Waterfalls, TheHeroInAFallingSheetIsSprayedEveryThirdFrame) {
  load({fall(8, 0, 0, -300.0f, 60.0f)});
  CParticleTakiA* r = ribbons().at(0);
  struct Case {
    float dx;
    bool burst;
  };
  // The sheet's half width is 60 / 2 = 30 around x 0, and the edge itself lies outside: 29.9
  // sprays and 30.0 does not.
  for (const Case c : {Case{29.9f, true}, Case{30.0f, false}}) {
    // Emptying the pool also drops the hero's record and the last round's bursts, so the hero is
    // marked live again and the burst manager restarted. The set's own record goes too, which is
    // why Func is called straight on the ribbon.
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    hero_->stat0 = 1;
    CObjShibukiBManager::Initialize();
    // A count of 0 lets the very next call spray, so neither case depends on the one before.
    r->m_count = 0;
    move_hero(c.dx, 0, 0);
    const int keyed = water::sounds([&] { r->Func(nullptr); });
    EXPECT_EQ(bursts(), c.burst ? 1 : 0) << c.dx;
    EXPECT_EQ(keyed, c.burst ? 1 : 0) << c.dx;
  }

  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  hero_->stat0 = 1;
  CObjShibukiBManager::Initialize();
  r->m_count = 0;
  move_hero(0, 0, 0);
  std::vector<int> counts;
  // The call that sprays leaves the count at 2 and the next two bring it back to 0, so of these
  // seven calls the first, fourth and seventh spray.
  for (int f = 0; f < 7; ++f) {
    r->Func(nullptr);
    counts.push_back(r->m_count);
  }
  EXPECT_EQ(counts, (std::vector<int>{2, 1, 0, 2, 1, 0, 2}));
}

TEST_F(Waterfalls, ScrollsStayWithinTheirRangeAndTheNegativeOneWraps) {
  load({fall(6, 0, 0)});
  CParticleTakiA* r = ribbons().at(0);
  r->Func(nullptr);
  EXPECT_NEAR(r->m_param.m_texscr[4], 0.002f, 1e-5f) << "layer 2's u wraps from above 3 to just above 0";
  EXPECT_NEAR(r->m_param.m_texscr[1], 2.975f, 1e-5f);
  for (int f = 0; f < 2000; ++f) {
    r->Func(nullptr);
    for (float s : r->m_param.m_texscr) {
      // Both ends of the range are allowed, so a scroll may rest on exactly 0 or 3.
      ASSERT_GE(s, 0.0f);
      ASSERT_LE(s, 3.0f);
    }
  }
}

TEST_F(Waterfalls, AModelWithoutGroupsSendsOnlyTheOpeningAndClosingState) {
  const tools::Bytes empty = tools::build_strip_model(XSI_TAG_TAK, {});
  auto* header = reinterpret_cast<CBasicModel::CHeader*>(testutil::in_memory(empty, 0x300000));
  _objwork* objw = cvSetTakiB(header);
  ASSERT_NE(objw, nullptr);
  EXPECT_EQ(objw->stat1, 48);
  testutil::GsTrace gs;
  objw->DrEff(objw);
  // One blend setting comes from the opening state and one from the closing state. A group would
  // add vertex colours, and there are none.
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2).size(), 2u);
  EXPECT_TRUE(gs.values_of(SCE_GS_RGBAQ).empty());
}

TEST_F(Waterfalls, TheModelFlowsWithTheSharedOffsetAndStandsWhilePaused) {
  corvy_sys::Initialize();
  GameGbl.pause_flag = 1;
  for (int i = 0; i < 10; ++i) corvy_sys::Update();
  EXPECT_EQ(corvy_sys::taki_offset.y, 0.0f);
  GameGbl.pause_flag = 0;
  int wrapped_at = 0;
  // Stops at the first update that lowers the offset. The limit of 200 ends the loop if it does
  // not wrap, and wrapped_at then stays 0 and fails the range check below.
  for (int i = 1; i <= 200 && wrapped_at == 0; ++i) {
    const float before = corvy_sys::taki_offset.y;
    corvy_sys::Update();
    if (corvy_sys::taki_offset.y < before) wrapped_at = i;
    ASSERT_LE(corvy_sys::taki_offset.y, 1.0f);
  }
  // A step of about 0.008 reaches 1 after 1 / 0.008 = 125 updates, and rounding in the float sum
  // may push the wrap one update later.
  EXPECT_GE(wrapped_at, 125);
  EXPECT_LE(wrapped_at, 126);

  // The cascade's groups take the shifted coordinates.
  load_sample_textures();
  const tools::Bytes model = tools::sample_cascade_model();
  auto* header = reinterpret_cast<CBasicModel::CHeader*>(testutil::in_memory(model, 0x300000));
  EXPECT_EQ(header->m_group_num, 2);
  _objwork* objw = cvSetTakiB(header);
  ASSERT_NE(objw, nullptr);
  std::vector<u64> st[2];
  // Nothing but the shared offset changes between the two passes, so differing coordinates show
  // that it is read at draw time and not fixed when the model is set.
  for (int pass = 0; pass < 2; ++pass) {
    testutil::GsTrace gs;
    objw->DrEff(objw);
    st[pass] = gs.values_of(SCE_GS_ST);
    corvy_sys::taki_offset.y += 0.25f;
  }
  EXPECT_NE(st[0], st[1]);
}

}  // namespace
