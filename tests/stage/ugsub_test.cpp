/*
 * Checks the enemy group's shared helpers in three layers. Plain value functions run without a
 * stage; distance, cylinder, pool and hero services run on the fixture's stage; the route
 * functions run after a placement block with two enemy routes is loaded. Later lines often use
 * what earlier ones left behind, such as a search's resume index, the ridden bit or the route
 * work, so their order within a test matters.
 */
#include "stage/ugsub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "stage/ugmichi.h"
#include "tests/stage/zako_fixture.h"
#include "world/gimsys.h"
#include "world/k_math.h"

namespace {

// The time is halved in whole frames, then the speed is twice the height over that half and
// gravity the speed over the half: 64 in 32 frames gives 128 / 16 = 8 and 8 / 16 = 0.5. A time of
// 1 halves to 0, so 0 must be written instead of dividing.
TEST(UgValues, JumpSpeedAndGravityFromHeightAndTime) {
  struct {
    int high, time;
    float spd, g;
  } cases[] = {
      {64, 32, 8.0f, 0.5f},  {64, 33, 8.0f, 0.5f},  // the half of 33 frames is 16
      {30, 10, 12.0f, 2.4f}, {64, 1, 0.0f, 0.0f},   // no half: neither speed nor gravity
      {64, 0, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    float spd = -1, g = -1;
    UgSetZakoNomJumpSpd(c.high, c.time, &spd, &g);
    EXPECT_FLOAT_EQ(spd, c.spd) << c.high << "/" << c.time;
    EXPECT_FLOAT_EQ(g, c.g) << c.high << "/" << c.time;
  }
}

TEST(UgValues, ConvergenceSnapsOnlyInsideTheDeadBand) {
  EXPECT_FLOAT_EQ(UgfloatConverge(10.0f, 2.0f, 4.0f), 4.0f);
  EXPECT_EQ(UgfloatConvergeT(1.0f, 0.9999f, 2.0f), 1.0f) << "a step of 0.00005";
  EXPECT_FLOAT_EQ(UgfloatConvergeT(1.0f, 0.9f, 2.0f), 0.95f);
  // Component 1 moves halfway, 0 + 10 / 2 = 5. Component 2 has a step of (0 - 0.00005) / 2 =
  // -0.000025, small enough to snap, and so ends just past its target.
  FVECTOR target = {1.0f, 10.0f, 0.0f, 0.0f};
  FVECTOR cur = {1.0f, 0.0f, 0.00005f, 0.0f};
  EXPECT_EQ(UgfloatConvergeFV(target, cur, 2.0f), 3);
  EXPECT_FLOAT_EQ(cur[1], 5.0f);
  EXPECT_FLOAT_EQ(cur[2], -0.000025f) << "set to the target, then the step added";
  EXPECT_EQ(UgfloatConverge(1.0f, 0.0f, 0.0f), std::numeric_limits<float>::max()) << "a zero divisor does not trap";
}

// The result is the step to add, not the new angle: from 0.5 to 1.5 with divisor 2 it is 0.5. From
// 3 to -3 the plain difference of -6 gains a turn of 6.283184 and becomes 0.283184.
TEST(UgValues, AngleStepsTakeTheShortWay) {
  struct {
    float org, target, div, want;
  } cases[] = {
      {0.5f, 1.5f, 2.0f, 0.5f},
      {3.0f, -3.0f, 1.0f, -3.0f - 3.0f + 6.283184f},  // across pi: forwards
      {-3.0f, 3.0f, 1.0f, 3.0f - (-3.0f + 6.283184f)},
      {0.0f, 3.141592f, 1.0f, 3.141592f - 6.283184f},  // exactly pi turns back
  };
  for (const auto& c : cases) EXPECT_NEAR(UgAngSupplement(c.org, c.target, c.div), c.want, 1e-5f) << c.org;
  // Taking a full turn off infinity leaves infinity, so a wrap that repeats until the angle is in
  // range would not end. The call has to return.
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(std::isnan(UgAngSupplement(inf, 0.0f, 1.0f)) || std::isinf(UgAngSupplement(inf, 0.0f, 1.0f)));
  EXPECT_EQ(ugradK(0.1f, 0.2f), 1);
  EXPECT_EQ(ugradK(0.1f, 3.0f), -1);
}

// ug_beyond takes a squared distance and must agree with comparing the root, rounding included. A
// square just above r * r can have a root that rounds to r itself, so a bare d2 > r * r could
// differ there.
TEST(UgValues, TheRangeTestWithoutARootAnswersAsTheRootDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Two radii are hard for a test on squares: the square of 3e19 overflows to infinity, and
  // squaring -1 loses the sign although a root of 0 is already beyond it.
  for (float r : {1.0f, 12.0f, 36.5f, 4096.0f, 123456.7f, 3e18f, 3e19f, 0.5f, 0.0f, -1.0f}) {
    // Every square within a few thousand steps of r * r, and far ones.
    std::vector<float> d2 = {0.0f, r * r * 0.25f, r * r * 4.0f, inf, nan, 1e-40f};
    float lo = r * r, hi = r * r;
    for (int k = 0; k < 3000; ++k) {
      d2.push_back(lo = std::nextafter(lo, 0.0f));
      d2.push_back(hi = std::nextafter(hi, inf));
    }
    for (float d : d2) ASSERT_EQ(ug_beyond(d, r), _sqrt(d) > r) << "r " << r << " d2 " << d;
  }
  EXPECT_TRUE(ug_beyond(0.0f, nan) == (_sqrt(0.0f) > nan));
}

TEST(UgValues, ModelScalesBySpecies) {
  struct {
    int species;
    float scale;
  } cases[] = {{258, 0.825f}, {292, 1.33333f}, {293, 1.5f}, {87, 1.65f}, {26, 1.925f}, {281, 2.2f},
               {263, 2.5f},   {296, 2.75f},    {33, 3.3f},  {42, 4.4f},  {85, 6.6f},   {230, 6.66667f},
               {72, 8.0f},    {83, 8.0f},      {84, 6.6f},  {1, 1.1f},   {227, 1.1f},  {300, 1.1f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(UgZakoDefScale(c.species), c.scale) << c.species;
}

class UgServices : public testutil::ZakoStage {};

TEST_F(UgServices, BalloonScalesSayTheirDefault) {
  EXPECT_EQ(console([] { EXPECT_EQ(UgBallonDefScale(47), 1.5f); }), "");
  EXPECT_EQ(console([] { EXPECT_EQ(UgBallonDefScale(29), 2.0f); }), "");
  EXPECT_EQ(console([] { EXPECT_EQ(UgBallonDefScale(5), 1.0f); }), "balloon scale\n");
}

// The second table value is the offset of the lower end and the third the height, with y growing
// downwards. Moving b by 30 puts it at 0 to 10, where its top meets a's bottom at 0; 30.5 leaves a
// gap. Sideways, 9 and 12 make 15, equal to the radius sum, and equality counts as a touch.
TEST_F(UgServices, CylindersTouchAtAnEqualRadiusSumAndASharedEnd) {
  HITTBL2 a = {10.0f, 0.0f, 20.0f, 0};   // spans y -20 .. 0 at y 0
  HITTBL2 b = {5.0f, -20.0f, 10.0f, 0};  // spans y -30 .. -20 at y 0
  float p0[4] = {0, 0, 0, 1};
  struct {
    float dx, dz, dy;
    int want;
  } cases[] = {
      {9.0f, 12.0f, 0.0f, 1},   // 15 = 10 + 5, ends at -20 shared
      {9.0f, 12.1f, 0.0f, 0},   // just apart
      {3.0f, 0.0f, -0.01f, 0},  // b lifted off the top of a
      {3.0f, 0.0f, 15.0f, 1},   // b inside a
      {3.0f, 0.0f, 30.0f, 1},   // b's top on a's bottom
      {3.0f, 0.0f, 30.5f, 0},
  };
  for (const auto& c : cases) {
    float p1[4] = {c.dx, c.dy, c.dz, 1};
    EXPECT_EQ(UgCylinderHitCheck2(p0, &a, p1, &b), c.want) << c.dx << " " << c.dz << " " << c.dy;
  }
  EXPECT_EQ(UgCylinderHitCheck2(p0, nullptr, p0, &b), 0);
  // No cylinder (radius 0) and a table's closing row (-1) touch nothing.
  for (float len : {0.0f, -1.0f}) {
    // Both cylinders stand on one spot, where a radius sum of 0 + 10 or -1 + 10 would still cover
    // the distance of 0. The length itself has to be tested, for either argument.
    HITTBL2 none = {len, len, len, len};
    EXPECT_EQ(UgCylinderHitCheck2(p0, &none, p0, &a), 0) << len;
    EXPECT_EQ(UgCylinderHitCheck2(p0, &a, p0, &none), 0) << len;
  }
}

TEST_F(UgServices, DistancesAreTruncatedAndChecksAreStrict) {
  float a[4] = {0.0f, 0.0f, 0.0f, 1.0f}, b[4] = {3.0f, -7.9f, 4.0f, 1.0f};
  EXPECT_EQ(UgGetDistanceY(a, b), 7.0f);
  EXPECT_FLOAT_EQ(UgGetDistanceXZ(a, b), 5.0f);
  EXPECT_FLOAT_EQ(UgGetDistanceXYZ(a, b), std::sqrt(25.0f + 7.9f * 7.9f));
  EXPECT_EQ(UgDistCheckXZ(a, b, 6), 5);
  EXPECT_EQ(UgDistCheckXZ(a, b, 5), -1);
  EXPECT_EQ(UgDistCheckY(a, b, 8), 7);
  EXPECT_EQ(UgDistCheckY(a, b, 7), -1);
  hero->posi[0] = 0;
  hero->posi[1] = 0;
  hero->posi[2] = 0;
  EXPECT_EQ(UgPirDistCheckXZ(b, 6), 5);
  GameGbl.pirwen = nullptr;
  EXPECT_EQ(UgPirDistCheckXZ(b, 6), -1) << "no hero: out of range";
}

// A hit writes the slot after it to next, so passing next back continues the walk. A failed search
// writes 129, the pool size plus one, which differs from the 128 written for a hit in the last
// slot.
TEST_F(UgServices, SearchesWalkThePoolAndEndAt129) {
  ObjWorkBuff[5].stat0 = 3;
  ObjWorkBuff[5].stat1 = 0x2000;
  ObjWorkBuff[9].stat0 = 3;
  ObjWorkBuff[9].stat1 = 0x2003;
  ObjWorkBuff[127].stat0 = 3;
  ObjWorkBuff[127].stat1 = 0x2000;
  int next = 0;
  EXPECT_EQ(UgGetOBJWORKD(3, 0x2000, 0, &next), &ObjWorkBuff[5]);
  EXPECT_EQ(next, 6);
  EXPECT_EQ(UgGetOBJWORKD(3, 0x2000, next, &next), &ObjWorkBuff[127]);
  EXPECT_EQ(next, 128);
  EXPECT_EQ(UgGetOBJWORKD(3, 0x2000, next, &next), nullptr);
  EXPECT_EQ(next, 129);
  EXPECT_EQ(UgGetOBJWORKS(3, 6, &next), &ObjWorkBuff[9]);
  EXPECT_EQ(next, 10);
  EXPECT_EQ(UgGetOBJWORKS(7, 0, &next), nullptr);
  EXPECT_EQ(next, 129);
  EXPECT_EQ(UgSearchOBJWORKID(ObjWorkBuff, OBJ_POOL_SIZE), 1) << "slot 0 is the hero";
  EXPECT_EQ(UgSearchOBJWORKID(ObjWorkBuff, 1), -1);
  EXPECT_EQ(UgSearchOBJWORKID(ObjWorkBuff, 0), -1);
}

TEST_F(UgServices, TheFloorOfAJumpStandOrCannon) {
  static ITEM_WORK3 work;
  work = ITEM_WORK3{};
  work.ashiba = {16.0f, -38.0f, 12.0f, 0.0f};
  OBJWORK& stand = ObjWorkBuff[20];
  stand.stat0 = 3;
  stand.stat1 = 0x2000;
  stand.bun0 = 1;
  stand.Work = &work;
  stand.posi[0] = 100.0f;
  stand.posi[1] = -10.0f;
  stand.posi[2] = 0.0f;
  float foot[4] = {130.0f, -60.0f, 0.0f, 1.0f};  // 30 away; foot spans -124 .. -73
  EXPECT_EQ(NoriHitCheck4X(foot, &stand), UG_NO_FLOOR) << "the stand spans -60 .. -48";
  foot[1] = -40.0f;  // foot spans -104 .. -53
  // The floor lies 5 below the stand's top: -10 - 38 - 12 = -60 is the top, -55 the result. A hit
  // also sets bit 0 of reg2, cleared by hand below so the next miss can show that it leaves the
  // bit alone.
  EXPECT_EQ(NoriHitCheck4X(foot, &stand), -10.0f - (12.0f + 38.0f - 5.0f));
  EXPECT_EQ(stand.reg2 & 1, 1) << "ridden";
  stand.reg2 = 0;
  foot[0] = 148.0f;  // 48 away: beyond 31 + 16
  EXPECT_EQ(NoriHitCheck4X(foot, &stand), UG_NO_FLOOR);
  EXPECT_EQ(stand.reg2, 0);
  foot[0] = 130.0f;
  stand.bun0 = 0;
  EXPECT_EQ(NoriHitCheck4X(foot, &stand), UG_NO_FLOOR) << "not set up yet";
  stand.bun0 = 1;
  work.ashiba.len = 0.0f;
  EXPECT_EQ(NoriHitCheck4X(foot, &stand), UG_NO_FLOOR) << "no cylinder";
}

// Route -1 matches at any position, here 0 while the hero is at 500. On a real route the reach is
// 24 whole units to either side, ends included.
TEST_F(UgServices, SwitchChecksAroundTheHerosRoutePosition) {
  hero_at(0, 500);
  EXPECT_EQ(UgPWSwitchCheck(-1, 0), 1);
  EXPECT_EQ(UgPWSwitchCheck(1, 500), 0);
  EXPECT_EQ(UgPWSwitchCheck(0, 524), 1);
  EXPECT_EQ(UgPWSwitchCheck(0, 476), 1);
  EXPECT_EQ(UgPWSwitchCheck(0, 525), 0);
}

TEST_F(UgServices, TheHeroOnABackgroundObjectTakesItsRoute) {
  hero_at(0, 500);
  OBJWORK& floor = ObjWorkBuff[30];
  SetRouteNo(&floor.rtw, 1);
  SetMichinori(&floor.rtw, 200 * 4096);
  testutil::zako_hero_work.okuyuka = &floor;
  EXPECT_EQ(UgGetPirrno(), 0);
  EXPECT_EQ(UgGetPirmcn(), 500 * 4096);
  // Bit 0x200 of reg0 decides whose route counts; the okuyuka pointer set above has no effect
  // without it.
  hero->reg0 |= 0x200;
  EXPECT_EQ(UgGetPirrno(), 1);
  EXPECT_EQ(UgGetPirmcn(), 200 * 4096);
  EXPECT_EQ(UgGetPirrno1(), 0) << "the hero's own route";
  OBJWORK other{};
  SetRouteNo(&other.rtw, 1);
  SetMichinori(&other.rtw, 150 * 4096);
  EXPECT_EQ(UgGetPirDefMcn(&other), 50 * 4096);
}

TEST_F(UgServices, HeroRouteHelpers) {
  hero_at(0, 500);
  EXPECT_EQ(UgChkPirRoute(pRoute[0]), 1);
  EXPECT_EQ(UgChkPirRoute(pRoute[1]), 0);
  OBJWORK lift{};
  lift.freg3 = -2.0f;
  EXPECT_EQ(UgChkPirRouteYset(&lift, pRoute[0]), 1);
  EXPECT_EQ(hero->posi[1], -2.0f);
  EXPECT_EQ(UgGetGimRidePir(&lift), nullptr);
  testutil::zako_hero_work.movebox = &lift;
  EXPECT_EQ(UgGetGimRidePir(&lift), hero);

  // Moved onto route 1 where it passes nearest.
  OBJWORK carrier{};
  SetRouteNo(&carrier.rtw, 1);
  hero->posi[0] = 10.0f;
  hero->posi[2] = 800.0f;
  UgSetPirRoute(&carrier);
  EXPECT_EQ(hero->rtw.rtn, 1);
  EXPECT_EQ(hero->rtw.rtp.get(), pRoute[1]);
  EXPECT_EQ(hero->rtw.mcn >> 12, 300);

  testutil::zako_hero_work.mispd = -3 * 4096;
  hero_at(0, 500);
  EXPECT_EQ(UgPirLimGimMove(), 0.0f) << "route 0 is level";
}

// ---- Enemy routes.

class EnemyRoutes : public testutil::ZakoStage {
 protected:
  void SetUp() override {
    ZakoStage::SetUp();
    // Two enemy routes: along x at z 100 from x 200, and a climb.
    const auto sec = tools::build_enemy_route_section({tools::route_from_points({{200, 0, 100}, {600, 0, 100}}, false),
                                                       tools::route_from_points({{0, 0, 0}, {0, -300, 400}}, false)});
    start(tools::build_placement_block({{{}, {}, sec}}));
  }
};

// Bit 0x4000 selects the area's own table, bit 0x2000 a route carried by an object, and a plain
// number the stage's routes. A number past the table gives null, but an absent carrier gives a
// marker, which has to be tested with ug_is_unresolved before the result is used as a route.
TEST_F(EnemyRoutes, NumbersWithBit4000AddressTheAreasEnemyRoutes) {
  EXPECT_EQ(UgDebMichiCnt, 2);
  EXPECT_EQ(UgGetMichiAdrs(0x4000), pUGRoute[0]);
  EXPECT_EQ(UgGetMichiAdrs(0x4001), pUGRoute[1]);
  EXPECT_EQ(UgGetMichiAdrs(0x4002), nullptr);
  EXPECT_EQ(UgGetMichiAdrs(1), pRoute[1]);
  EXPECT_EQ(UgGetMichiAdrs(-1), nullptr);
  EXPECT_TRUE(ug_is_unresolved(UgGetMichiAdrs(0x2003))) << "no carrier";

  RT_WRK rtw{};
  EXPECT_EQ(UgSetRouteNo(&rtw, 0x4001), pUGRoute[1]);
  EXPECT_EQ(rtw.rtn, 0x4001);
  EXPECT_EQ(UgGetMichiNo(&rtw), 0x4001);
  rtw.rtp = pRoute[0];  // not one of the enemy routes
  EXPECT_EQ(UgGetMichiNo(&rtw), -1);
  rtw.rtn = 0;
  EXPECT_EQ(UgGetMichiNo(&rtw), 0);
  EXPECT_TRUE(ug_is_unresolved(UgSetRouteNo(&rtw, 0x2003)));
  EXPECT_EQ(rtw.rtp.get(), nullptr) << "no marker as a route start";

  console([] { UgInitMichi(nullptr); });
  rtw.rtn = 0x4000;
  rtw.rtp = pRoute[0];
  EXPECT_EQ(UgGetMichiNo(&rtw), -1) << "an empty table";
}

// 64 routes are one more than fit. The surplus one is dropped so that a walk of the table still
// finds its end.
TEST_F(EnemyRoutes, TheTableKeeps63RoutesAndSaysSo) {
  std::vector<std::vector<ROUTE>> many(64, tools::route_from_points({{0, 0, 0}, {10, 0, 0}}, false));
  const std::string out = start(tools::build_placement_block({{{}, {}, tools::build_enemy_route_section(many)}}));
  EXPECT_EQ(UgDebMichiCnt, 63);
  EXPECT_NE(pUGRoute[62], nullptr);
  EXPECT_EQ(pUGRoute[63], nullptr) << "the table's closing null";
  EXPECT_NE(out.find("UgInitMichi: 64 routes, only 63 kept"), std::string::npos) << out;
}

// Route positions are in 4096ths of a unit. A last argument of 0 writes x and z, 1 writes y as
// well. Route 0x4001 is 500 long, 300 up and 400 along, so 250 is its midpoint at y -150, z 200.
// Failures come back as -1 for no route and -2 for an absent carrier.
TEST_F(EnemyRoutes, PlacingOnARouteWritesThePositionByType) {
  RT_WRK rtw{};
  FVECTOR pos = {-1.0f, -1.0f, -1.0f, 1.0f};
  EXPECT_EQ(UgRoute2World2(nullptr, &rtw, pos, 0x4000, 100 * 4096, 0), 100 * 4096);
  EXPECT_FLOAT_EQ(pos[0], 300.0f);
  EXPECT_FLOAT_EQ(pos[1], -1.0f) << "x and z only";
  EXPECT_FLOAT_EQ(pos[2], 100.0f);
  EXPECT_EQ(UgRoute2World2(nullptr, &rtw, pos, 0x4001, 250 * 4096, 1), 250 * 4096);
  EXPECT_NEAR(pos[1], -150.0f, 0.5f);
  EXPECT_NEAR(pos[2], 200.0f, 0.5f);
  EXPECT_NEAR(UgMichiPosiY(&rtw), -150.0f * 4096, 4096.0f) << "in 20.12 units";
  EXPECT_EQ(UgRoute2World2(nullptr, &rtw, pos, -1, 0, 1), -1);
  EXPECT_EQ(UgRoute2World2(nullptr, &rtw, pos, 0x2005, 0, 1), -2);

  EXPECT_EQ(UgRouteMove2(nullptr, &rtw, pos, 0x4000, 100 * 4096, 50 * 4096, 1), 150 * 4096);
  EXPECT_FLOAT_EQ(pos[0], 350.0f);
}

TEST_F(EnemyRoutes, TheMovingFloorCarriesRoutePositionsRelativeToIt) {
  OBJWORK& floor = ObjWorkBuff[40];
  floor.stat0 = 3;
  floor.stat1 = 0x2005;
  SetRouteNo(&floor.rtw, 0);
  SetMichinori(&floor.rtw, 700 * 4096);
  floor.posi[1] = -50.0f;
  RT_WRK rtw{};
  FVECTOR pos = {0.0f, -20.0f, 0.0f, 1.0f};
  // The position 30 is added to the floor's 700, and the height already in pos, -20, to the
  // floor's -50.
  EXPECT_EQ(UgRoute2World2(&floor, &rtw, pos, 0x2001, 30 * 4096, 1), 730 * 4096);
  EXPECT_FLOAT_EQ(pos[0], 730.0f);
  EXPECT_FLOAT_EQ(pos[1], -70.0f);
  EXPECT_EQ(rtw.rtp.get(), pRoute[0]);
}

// reg6 holds the route number and reg7 the position in 4096ths. UgSetPosition keeps the height of
// -5; UgSetRoutePos with type 1 takes it from the route, here 0.
TEST_F(EnemyRoutes, ObjectsPlaceThemselvesByReg6AndReg7) {
  OBJWORK o{};
  o.reg6 = -1;
  EXPECT_EQ(UgSetPosition(&o), -1);
  EXPECT_EQ(UgSetRoutePos(&o, 1), -1);
  o.reg6 = 1;
  o.reg7 = 100 * 4096;
  o.posi[1] = -5.0f;
  EXPECT_EQ(UgSetPosition(&o), 100 * 4096);
  EXPECT_FLOAT_EQ(o.posi[2], 600.0f);
  EXPECT_FLOAT_EQ(o.posi[1], -5.0f);
  o.reg6 = 0x4000;
  o.reg7 = 10 * 4096;
  EXPECT_EQ(UgSetRoutePos(&o, 1), 10 * 4096);
  EXPECT_FLOAT_EQ(o.posi[0], 210.0f);
  EXPECT_FLOAT_EQ(o.posi[1], 0.0f);
  EXPECT_FLOAT_EQ(o.posi[2], 100.0f);
}

TEST_F(EnemyRoutes, TheSegmentDistanceOfMichiPosi2IsSixteenBits) {
  RT_WRK rtw{};
  rtw.rtp = pRoute[0];
  rtw.cnt = 0x10064 << 12;  // 65636 units: read as 100
  FVECTOR v = {0.0f, 7.0f, 0.0f, 1.0f};
  UgMichiPosi2(&rtw, v);
  EXPECT_FLOAT_EQ(v[0], 100.0f);
  EXPECT_FLOAT_EQ(v[1], 7.0f);
}

}  // namespace
