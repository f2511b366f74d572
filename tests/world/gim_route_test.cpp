/*
 * Checks routes that belong to moving mechanisms and are stored in the mechanism's own space. A
 * position is tried against such a route through the mechanism's matrix, and a rider that joins
 * gets the route, a segment and a 20.12 count along it. The same matrix later turns that count
 * back into a world position or direction. The last test covers a hero who reads route number and
 * distance from the object it rides.
 */
#include "world/gim_route.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tools/lib/route_writer.h"
#include "world/gimsys.h"
#include "world/objfunc.h"
#include "world/objpir0.h"

namespace {

using tools::route_from_points;

// Routes in a mechanism's space, each in a table of its own.
ROUTE* carried(const std::vector<tools::RoutePoint>& points, u32 at) {
  // The table is copied into game memory before it is set up, and the returned route points into
  // that copy, so nothing may overwrite it while a test uses the route. Tables sit 0x1000 bytes
  // apart and each must fit in that.
  const auto table = tools::build_route_table({route_from_points(points, false)});
  std::memcpy(ee_ptr<void>(at), table.data(), table.size());
  return GimInitMichi(ee_ptr<u32>(at));
}

constexpr u32 kTables = MAIN_BUFF_START + 0x100000;

class GimRoutes : public testing::Test {
 protected:
  void SetUp() override {
    testutil::format_game_memory(true);
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    // Along x, then along z.
    bend = carried({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}}, kTables);
    // Along x, then back towards a point near the start.
    hook = carried({{0, 0, 0}, {100, 0, 0}, {20, 0, 20}}, kTables + 0x1000);
    line = carried({{0, 0, 0}, {100, 0, 0}}, kTables + 0x2000);
    sceVu0UnitMatrix(at1000);
    // Shifts the mechanism 1000 along x, so world x 1100 is x 100 on its route.
    at1000[3][0] = 1000;
  }

  // A mechanism in slot with a route, placed by m.
  static GIMWORK* mechanism(int slot, ROUTE* rtp, FMATRIX m) {
    GIMWORK* g = GetGimWork();
    sceVu0CopyMatrix(g->hpo_mat, m);
    g->rtp = rtp;
    // The search over the pool finds a mechanism by this state and its gimmick pointer, so both
    // are set by hand here.
    ObjWorkBuff[slot].stat0 = 3;
    ObjWorkBuff[slot].gimmick = reinterpret_cast<u32*>(g);
    return g;
  }

  ROUTE *bend = nullptr, *hook = nullptr, *line = nullptr;
  FMATRIX at1000;
};

TEST_F(GimRoutes, TheFirstRouteOfATable) {
  EXPECT_EQ(line->co, 100);
  // The entry after the last segment carries the end mark in its length field.
  EXPECT_EQ(line[1].co, ROUTE_END);
  const u32 none[1] = {0};
  std::memcpy(ee_ptr<void>(kTables + 0x3000), none, 4);
  EXPECT_EQ(GimInitMichi(ee_ptr<u32>(kTables + 0x3000)), nullptr);
}

// Segments are chosen by the distance to their end point, and the count is then the projection
// onto the chosen one. The projection may run a little past the end: 10 units over is accepted, 20
// is refused. A refusal leaves the rider's route, segment and count as they were.
TEST_F(GimRoutes, JoiningTheSegmentWhoseEndIsNearest) {
  // t = (L^2 + d0^2 - d1^2) / 2L on hook's second segment, with its stored
  // direction and length.
  const ROUTE& h1 = hook[1];
  const double ex = 100 + h1.vec.vx / 4096.0 * h1.co, ez = h1.vec.vz / 4096.0 * h1.co;
  // The point is local (10, 0, 5). It lies 5 from the first segment's line but 90 from its end,
  // and about 18 from the second's end, so the second wins. There t is roughly (6800 + 8125 - 325)
  // / 164.9 = 88.5 units, some 6 past the end.
  const double d0 = 90.0 * 90 + 25, d1 = (10 - ex) * (10 - ex) + (5 - ez) * (5 - ez), L = h1.co;
  const int hook_cnt = static_cast<int>((L * L + d0 - d1) / (2 * L) * 4096);

  const struct {
    const char* what;
    ROUTE* route;
    float pos[3];
    int result, plc, cnt;
  } cases[] = {
      {"ends equally near: the first", bend, {1100, 0, 50}, 0, 0, 100 * 4096},
      {"the nearer end", bend, {1100, 0, 90}, 0, 1, 90 * 4096},
      {"nearest end, not nearest line", hook, {1010, 0, 5}, 0, 1, hook_cnt},
      {"10 beyond the end", line, {1110, 0, 0}, 0, 0, 110 * 4096},
      {"20 beyond the end", line, {1120, 0, 0}, -1, 3, 99},
      {"start further than 1024", line, {1000, 0, 1100}, -1, 3, 99},
  };
  for (const auto& c : cases) {
    RT_WRK w{};
    w.cnt = 99;
    w.plc = 3;
    w.rtn = 7;
    w.mcn = 1234;
    // Starts on a different route from the one offered, because joining the route already held is
    // refused, as the end of this test shows.
    w.rtp = bend == c.route ? line : bend;
    ROUTE* const before = w.rtp;
    float pos[4] = {c.pos[0], c.pos[1], c.pos[2], 1};
    EXPECT_EQ(GimMichiBunki(&w, pos, at1000, c.route), c.result) << c.what;
    EXPECT_EQ(w.plc, c.plc) << c.what;
    // The tolerance of 64 counts is 1/64 of a unit.
    EXPECT_NEAR(w.cnt, c.cnt, 64) << c.what;
    EXPECT_EQ(w.rtp.get(), c.result == 0 ? c.route : before) << c.what;
    EXPECT_EQ(w.rtn, 7) << c.what;
    EXPECT_EQ(w.mcn, 1234) << c.what;
  }

  RT_WRK on{};
  on.rtp = line;
  float pos[4] = {1050, 0, 0, 1};
  EXPECT_EQ(GimMichiBunki(&on, pos, at1000, line), -1) << "onto its own route";
}

TEST_F(GimRoutes, EveryMechanismsRouteIsOffered) {
  // Slot 2 would take the rider too, at x 40 on its line; slot 6 is tried later and replaces it.
  // Slot 3 must be passed over for its null route, and slot 4 lies 5000 away in z.
  mechanism(2, line, at1000);
  ObjWorkBuff[3].stat0 = 3;
  ObjWorkBuff[3].gimmick = reinterpret_cast<u32*>(GetGimWork());  // no route
  FMATRIX far;
  sceVu0UnitMatrix(far);
  far[3][2] = 5000;
  mechanism(4, bend, far);
  mechanism(6, bend, at1000);

  OBJWORK* rider = &ObjWorkBuff[0];
  rider->posi[0] = 1040;
  EXPECT_EQ(rvObjRouteBunki(rider), &ObjWorkBuff[6]) << "the last that took it";
  EXPECT_EQ(rider->rtw.rtp.get(), bend);
  EXPECT_EQ(rider->rtw.cnt, 40 * 4096);

  rider->posi[0] = 9000;
  // Clears the route joined above, so that a null route afterwards shows nothing was taken.
  rider->rtw = RT_WRK{};
  EXPECT_EQ(rvObjRouteBunki(rider), nullptr);
  EXPECT_EQ(rider->rtw.rtp.get(), nullptr);
}

TEST_F(GimRoutes, PositionsAndDirectionsOnACarriedRoute) {
  // Turned a quarter round y (local +x is world -z) and moved.
  FMATRIX unit, m;
  sceVu0UnitMatrix(unit);
  sceVu0RotMatrixY(m, unit, 1.570796f);
  m[3][0] = 1000;
  m[3][1] = -50;
  mechanism(1, bend, m);
  RT_WRK w{};
  w.rtp = bend;
  // 40.5 units reads as 40, which the quarter turn carries to world z -40.
  w.cnt = 40 * 4096 + 2048;  // the fraction is dropped

  // The nines show which components are written: the position call sets x and z only, while the
  // direction call overwrites all four.
  float vf[4] = {9, 9, 9, 9};
  GimMichiPosiXZ(&w, vf, &ObjWorkBuff[1]);
  EXPECT_NEAR(vf[0], 1000, 1e-3);
  EXPECT_EQ(vf[1], 9);
  EXPECT_NEAR(vf[2], -40, 1e-3);
  EXPECT_EQ(vf[3], 9);

  GimGetMichiVec(&w, vf, &ObjWorkBuff[1]);
  EXPECT_NEAR(vf[0], 0, 1e-6);
  EXPECT_NEAR(vf[1], 0, 1e-6);
  EXPECT_NEAR(vf[2], -1, 1e-6);
  EXPECT_EQ(vf[3], 0) << "a direction: no translation";

  float untouched[4] = {9, 9, 9, 9};
  GimMichiPosiXZ(&w, untouched, &ObjWorkBuff[5]);
  GimGetMichiVec(&w, untouched, &ObjWorkBuff[5]);
  for (float v : untouched) EXPECT_EQ(v, 9) << "no mechanism";
}

TEST_F(GimRoutes, TheHeroReadsTheRouteOfWhatItRides) {
  const auto table = tools::build_route_table(
      {route_from_points({{0, 0, 0}, {50, 0, 0}}, false), route_from_points({{0, 0, 100}, {300, 0, 100}}, false)});
  std::memcpy(ee_ptr<void>(kTables + 0x4000), table.data(), table.size());
  ASSERT_EQ(InitMichi(ee_ptr<u32>(kTables + 0x4000)), 2);

  OBJWORK* ride = &ObjWorkBuff[9];
  // Route 1 is 300 long and route 0 only 50, so 123 units fits only on the second.
  SetRouteNo(&ride->rtw, 1);
  SetMichinori(&ride->rtw, 123 * 4096);
  OBJWORK* hero = &ObjWorkBuff[0];
  auto* hw = ee_ptr<HERO_WORK>(getmem(sizeof(HERO_WORK)));
  std::memset(hw, 0, sizeof *hw);
  hw->okuyuka = ride;
  hero->Work = hw;

  // The ride is already set here, yet both calls return -1: the flag in reg0 decides whether it is
  // consulted.
  hero->reg0 = 0x10;
  EXPECT_EQ(GimGetMichiNo(hero), -1);
  EXPECT_EQ(GimGetMichinori(hero), -1);
  hero->reg0 = 0x10 | PIR_REG0_GIMROUTE;
  EXPECT_EQ(GimGetMichiNo(hero), 1);
  EXPECT_EQ(GimGetMichinori(hero), 123 * 4096);
}

}  // namespace
