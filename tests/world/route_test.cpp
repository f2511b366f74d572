/*
 * Checks how a position on a route is placed, moved and turned into world coordinates, and how
 * route tables are installed and searched. A test builds a table with the route writer, places it
 * in main memory and hands it to InitMichi or rvInitEvRt; the position calls then work on an
 * RT_WRK, which holds a route pointer, a segment index and distances in 1/4096 of a unit. The
 * installed tables, GameGbl and the scratchpad are global, so a test installs the tables it relies
 * on, and those that set pad or matrix values clear them at the end.
 */
#include "world/route.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/place.h"
#include "tools/lib/route_writer.h"
#include "world/evrt.h"
#include "world/tmddraw.h"

namespace {

using tools::route_from_points;

// Route tables live in main memory, where the area data lie.
using testutil::place;

// Route 0 ends: 100 units along +x, 50 along +z, 30 up (y falls).
// Route 1 loops round a square of 40-unit sides: 160 units.
std::vector<std::vector<ROUTE>> area_routes() {
  // Route 0's segments start at distances 0, 100 and 150, and it ends at 180. Route 1's four start
  // at 0, 40, 80 and 120, the last one leading back to the first point. The segment numbers and
  // offsets expected below follow from these sums.
  return {route_from_points({{0, 0, 0}, {100, 0, 0}, {100, 0, 50}, {100, -30, 50}}, false),
          route_from_points({{0, 0, 200}, {40, 0, 200}, {40, 0, 240}, {0, 0, 240}}, true)};
}

// Installs both area routes anew before each test, which matters because some tests replace the
// table with another one.
class Routes : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitMichi(place(tools::build_route_table(area_routes()))), 2); }
  // SetRouteNo has to come first, because SetMichinori walks the segments of the route that rtp
  // points to. mcn is in 1/4096 of a unit, so 100 units are 409600.
  static RT_WRK on(int rtn, int mcn) {
    RT_WRK w{};
    SetRouteNo(&w, rtn);
    SetMichinori(&w, mcn);
    return w;
  }
};

// Looking up a pointer by number and a number by pointer are inverses for route starts only: a
// pointer one record into a route gives -1, and a number past the last route gives null. Lengths
// come back in whole units.
TEST_F(Routes, TableAndRouteNumbers) {
  EXPECT_EQ(GetMichiNo(GetMichiAdrs(1)), 1);
  EXPECT_EQ(GetMichiNo(GetMichiAdrs(0) + 1), -1) << "not a route start";
  EXPECT_EQ(GetMichiAdrs(2), nullptr);
  EXPECT_EQ(GetRouteLength(GetMichiAdrs(0)), 180);
  EXPECT_EQ(GetRouteLength(GetMichiAdrs(1)), 160);

  // The values set beforehand show that SetRouteNo leaves the segment and both distances alone.
  // They still describe the old route, so the position must be placed again after a change of
  // route.
  RT_WRK w{};
  w.cnt = 5;
  w.plc = 2;
  w.mcn = 7;
  SetRouteNo(&w, 1);
  EXPECT_EQ(w.rtp.get(), GetMichiAdrs(1));
  EXPECT_EQ(w.rtn, 1);
  EXPECT_EQ(w.cnt, 5);
  EXPECT_EQ(w.plc, 2);
  EXPECT_EQ(w.mcn, 7);

  // A table that is a single zero word holds no routes. Installing it also drops the routes from
  // SetUp, so route 0 no longer has a number.
  const u32 none[1] = {0};
  std::memcpy(ee_ptr<void>(MAIN_BUFF_START + 0x1000), none, 4);
  EXPECT_EQ(InitMichi(ee_ptr<u32>(MAIN_BUFF_START + 0x1000)), 0);
  EXPECT_EQ(GetMichiNo(GetMichiAdrs(0)), -1);
}

TEST_F(Routes, PlacingAtDistances) {
  struct Case {
    int mcn;
    int plc;
    int cnt;
  };
  // Segment ends are judged in whole units: 100 units and 4095/4096 still count as 100 and stay on
  // segment 0, while 101 units give segment 1 with 101 - 100 = 1 unit. Positions off either end
  // are not clamped: 200 units become 200 - 150 = 50 on segment 2, though that segment is 30 long.
  const Case cases[] = {
      {0, 0, 0},
      {100 * 4096, 0, 100 * 4096},  // a segment's end point stays on that segment
      {100 * 4096 + 4095, 0, 100 * 4096 + 4095},
      {101 * 4096, 1, 4096},  // one unit more is the next segment
      {150 * 4096, 1, 50 * 4096},
      {151 * 4096, 2, 4096},
      {200 * 4096, 2, 50 * 4096},  // past the end: beyond the last segment
      {-5 * 4096, 0, -5 * 4096},   // before the start: negative on segment 0
  };
  for (const Case& c : cases) {
    RT_WRK w = on(0, c.mcn);
    EXPECT_EQ(w.plc, c.plc) << c.mcn;
    EXPECT_EQ(w.cnt, c.cnt) << c.mcn;
    EXPECT_EQ(GetMichinori(&w), c.mcn);
    EXPECT_EQ(w.mcn, c.mcn);
  }
  // Moving across segments always arrives at least a unit in.
  RT_WRK w = on(0, 99 * 4096);
  // 99 + 2 = 101 units, which is 4096 on segment 1. Going back 8193 gives -4097, below that
  // segment's start, so segment 0's 409600 is added: 405503, or 99 * 4096 - 1.
  MichiMove(&w, 2 * 4096);
  EXPECT_EQ(w.plc, 1);
  EXPECT_EQ(w.cnt, 4096);
  // Backwards across the segment start.
  MichiMove(&w, -2 * 4096 - 1);
  EXPECT_EQ(w.plc, 0);
  EXPECT_EQ(w.cnt, 99 * 4096 - 1);
}

TEST_F(Routes, LoopsWrapBothWays) {
  constexpr int L = 160;
  // One lap of 160 units is taken off 163, leaving 3 units on segment 0.
  RT_WRK w = on(1, (L + 3) * 4096);
  EXPECT_EQ(w.plc, 0);
  EXPECT_EQ(w.cnt, 3 * 4096);

  w = on(1, 0);
  // One unit back from the start lands on the last segment, 40 - 1 = 39 units in, where an open
  // route would give a negative offset on segment 0.
  MichiMove(&w, -4096);
  EXPECT_EQ(w.plc, 3);
  EXPECT_EQ(w.cnt, 39 * 4096);

  // Several laps in one call, either way.
  w = on(1, 10 * 4096);
  // Five whole laps cancel out and leave the 7/4096. The next move takes off three laps and 20
  // units: 10 - 20 = -10, plus one lap is 150 units, which lies on segment 3 because that starts
  // at 120.
  MichiMove(&w, 5 * L * 4096 + 7);
  EXPECT_EQ(GetMichinori(&w), 10 * 4096 + 7);
  MichiMove(&w, -3 * L * 4096 - 20 * 4096);
  EXPECT_EQ(w.plc, 3);
  EXPECT_EQ(GetMichinori(&w), (L - 10) * 4096 + 7);
}

TEST_F(Routes, EndRecords) {
  // The return value is the kind of the closing record, and last receives the index of the final
  // real segment: 2 for three segments, 3 for the loop's four.
  RT_WRK w = on(0, 0);
  s16 last = 0;
  EXPECT_EQ(GetRootEndCode(&w, &last), ROUTE_END);
  EXPECT_EQ(last, 2);
  w = on(1, 0);
  EXPECT_EQ(GetRootEndCode(&w, &last), ROUTE_LOOP);
  EXPECT_EQ(last, 3);

  // An open route keeps its last segment and lets the offset run on: 175 + 20 = 195 units is 45
  // into the 30-unit climb, hence y -45. Moving back 400 gives 195 - 400 = -205 units, held on
  // segment 0.
  w = on(0, 175 * 4096);
  MichiMove(&w, 20 * 4096);
  EXPECT_EQ(w.plc, 2);
  EXPECT_GT(GetMichinori(&w), GetRouteLength(w.rtp) * 4096);
  float p[4] = {0, 0, 0, 1};
  MichiPosi(&w, p);  // extrapolated along the last segment
  EXPECT_EQ(p[1], -45.0f);
  MichiMove(&w, -400 * 4096);
  EXPECT_EQ(w.plc, 0);
  EXPECT_EQ(w.cnt, -205 * 4096);
}

// Routes with nothing to wrap round must not hang.
TEST_F(Routes, DegenerateLoopsStop) {
  // The first loop is nothing but its closing record, the second has one segment without length. A
  // lap of 0 never brings a distance into range however often it is added or taken off, so the
  // calls need a stop of their own.
  const std::vector<std::vector<ROUTE>> bad = {
      {tools::route_close({0, 0, 0}, ROUTE_LOOP)},
      {tools::route_segment({0, 0, 0}, {1, 0, 0}, 0), tools::route_close({0, 0, 0}, ROUTE_LOOP)},
  };
  ASSERT_EQ(InitMichi(place(tools::build_route_table(bad))), 2);
  for (int r = 0; r < 2; ++r) {
    RT_WRK w = on(r, 5 * 4096);
    MichiMove(&w, -20 * 4096);
    EXPECT_EQ(w.plc, 0) << r;
  }
}

TEST_F(Routes, PositionsDirectionsAndSlopes) {
  struct Case {
    int mcn;
    float x, y, z;
  };
  // Positions come out in whole units, rounded down and not toward zero: 4095/4096 gives 0 but
  // -1/4096 gives -1. 160 units are 10 into the climb, hence y -10.
  const Case cases[] = {
      {4095, 0, 0, 0},  // the fraction is dropped
      {-1, -1, 0, 0},   // one unit before the start
      {60 * 4096, 60, 0, 0},
      {160 * 4096, 100, -10, 50},
  };
  for (const Case& c : cases) {
    RT_WRK w = on(0, c.mcn);
    float p[4] = {9, 9, 9, 1};
    MichiPosi(&w, p);
    EXPECT_EQ(p[0], c.x) << c.mcn;
    EXPECT_EQ(p[1], c.y) << c.mcn;
    EXPECT_EQ(p[2], c.z) << c.mcn;
    EXPECT_EQ(MichiPosiY(&w), c.y);
    // The 9 in y must survive, since MichiPosiXZ fills in x and z and leaves the height to the
    // caller.
    float xz[4] = {9, 9, 9, 9};
    MichiPosiXZ(&w, xz);
    EXPECT_EQ(xz[0], c.x);
    EXPECT_EQ(xz[1], 9.0f);
    EXPECT_EQ(xz[2], c.z);
  }

  // Segment 2 goes straight up, which is negative y, so its unit direction has y -1 and its slope
  // is a quarter turn. With 1 as the second argument the slope has the same size and the opposite
  // sign.
  RT_WRK w = on(0, 160 * 4096);
  float v[4] = {};
  GetMichiVec(&w, v);
  EXPECT_EQ(v[1], -1.0f);
  EXPECT_NEAR(GetMichiSaka(&w, 0), -1.5707963f, 1e-6f);
  EXPECT_NEAR(GetMichiSaka(&w, 1), 1.5707963f, 1e-6f);
  w = on(0, 10 * 4096);
  EXPECT_EQ(GetMichiSaka(&w, 0), 0.0f);

  // The 7s reveal which elements are written: the pitch goes to rot[0] and the heading to rot[1],
  // while rot[2] is left alone.
  float back[4] = {0, 0, -1, 0}, rot[4] = {7, 7, 7, 7};
  GetMichiRotXY(back, rot);
  EXPECT_NEAR(rot[0], 0.0f, 1e-6f);
  EXPECT_EQ(rot[1], 0.0f) << "the heading pi + pi wraps to 0";
  EXPECT_EQ(rot[2], 7.0f);
  float up[4] = {0, 1, 0, 0};
  GetMichiRotXY(up, rot);
  EXPECT_NEAR(rot[0], 1.570796f, 1e-6f);
}

TEST(RouteVectors, Helpers) {
  // From a to b is 3 in x, 4 in y and 0 in z, so the distance is 3 on the ground and 5 in space,
  // and the unit vector's y is 4 / 5 = 0.8. Points a and same differ in height alone;
  // GetTaniVector then returns 1 with a zero direction, which spares a division by 0.
  float a[4] = {1, 2, 3, 0}, b[4] = {4, 6, 3, 0}, same[4] = {1, 50, 3, 5}, v[4] = {9, 9, 9, 9};
  EXPECT_EQ(GetDistanceXZ(a, b), 3.0f);
  EXPECT_EQ(GetDistanceXYZ(a, b), 5.0f);
  EXPECT_EQ(GetVectorLenXZ(b), 5.0f);
  EXPECT_EQ(GetTaniVector(a, same, v), 1.0f);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_EQ(v[3], 9.0f);
  EXPECT_EQ(GetTaniVector2(a, b, v), 5.0f);
  EXPECT_FLOAT_EQ(v[1], 0.8f);
  // VertClip returns 0 for a point to keep and 1 for one to leave out: here one with w 31, too
  // near, and one with x 1600, off the drawing area.
  float clip_in[4] = {2048, 2048, 0, 100}, clip_near[4] = {2048, 2048, 0, 31}, clip_off[4] = {1600, 2048, 0, 100};
  EXPECT_EQ(VertClip(clip_in), 0);
  EXPECT_EQ(VertClip(clip_near), 1);
  EXPECT_EQ(VertClip(clip_off), 1);
}

// Three parallel routes along x: route 0 at z 0, route 1 at z 300, route 2 at
// z -300, each one segment of 100 units.
class Junctions : public testing::Test {
 protected:
  // All three routes cover x 0 to 100, so in these tests a point's z decides which route is
  // nearest and its x how far along it lies.
  void SetUp() override {
    const std::vector<std::vector<ROUTE>> routes = {
        route_from_points({{0, 0, 0}, {100, 0, 0}}, false),
        route_from_points({{0, 0, 300}, {100, 0, 300}}, false),
        route_from_points({{0, 0, -300}, {100, 0, -300}}, false),
    };
    ASSERT_EQ(InitMichi(place(tools::build_route_table(routes))), 3);
  }
  static RT_WRK on(int rtn) {
    RT_WRK w{};
    SetRouteNo(&w, rtn);
    SetMichinori(&w, 0);
    return w;
  }
};

TEST_F(Junctions, MarginsBeyondTheEnds) {
  struct Case {
    float x;
    int route;  // -1: no candidate
    int cnt;
  };
  // At z 5 route 0 is nearest. A point may lie a little past either end and still match, with its
  // offset unclamped: 116 and -16 are accepted, 120 and -20 are not. The other routes have the
  // same x range, so they offer no candidate either.
  const Case cases[] = {
      {50, 0, 50 * 4096},   {110, 0, 110 * 4096}, {116, 0, 116 * 4096}, {120, -1, 0},
      {-10, 0, -10 * 4096}, {-16, 0, -16 * 4096}, {-20, -1, 0},
  };
  for (const Case& c : cases) {
    RT_WRK w = on(1);
    float pos[4] = {c.x, 0, 5, 1};
    EXPECT_EQ(MichiBunki2(&w, pos), c.route) << c.x;
    if (c.route < 0) {
      EXPECT_EQ(w.rtp.get(), GetMichiAdrs(1)) << "untouched";
      continue;
    }
    EXPECT_EQ(w.rtp.get(), GetMichiAdrs(c.route));
    EXPECT_EQ(w.plc, 0);
    EXPECT_EQ(w.cnt, c.cnt) << c.x;
    // A found route changes rtp but not rtn, so a caller that needs the two in step has to store
    // the returned number itself.
    EXPECT_EQ(w.rtn, 1) << "the route number is the caller's";
  }
}

TEST_F(Junctions, Variants) {
  // MichiBunki reports changes of route only, so on the nearest route it returns -1 and keeps cnt
  // at 1234. MichiBunki2 accepts the current route too and places the position on it again, at x
  // 50.
  float near0[4] = {50, 0, 10, 1};
  RT_WRK w = on(0);
  w.cnt = 1234;
  EXPECT_EQ(MichiBunki(&w, near0), -1) << "already on the nearest route";
  EXPECT_EQ(w.cnt, 1234);
  EXPECT_EQ(MichiBunki2(&w, near0), 0);
  EXPECT_EQ(w.cnt, 50 * 4096);

  w = on(1);
  EXPECT_EQ(MichiBunki(&w, near0), 0);
  EXPECT_EQ(w.rtp.get(), GetMichiAdrs(0));

  // Nothing within 1024 units of a segment start: only the unfiltered search
  // finds the route 1700 units away.
  float far[4] = {50, 0, 2000, 1};
  w = on(0);
  EXPECT_EQ(MichiBunki(&w, far), -1);
  EXPECT_EQ(MichiBunki2(&w, far), 1);

  // Equally near to routes 0 and 1: the lower number wins.
  float between[4] = {50, 0, 150, 1};
  w = on(2);
  EXPECT_EQ(MichiBunki(&w, between), 0);

  // MichiBunki1 tries just the route it is given: near0 is 10 units from route 0 and 290 from
  // route 1, yet it lands on route 1. The result 0 means success and is not a route number.
  w = on(2);
  EXPECT_EQ(MichiBunki1(&w, near0, GetMichiAdrs(2)), -1) << "the route it is on";
  EXPECT_EQ(MichiBunki1(&w, near0, GetMichiAdrs(1)), 0);
  EXPECT_EQ(w.rtp.get(), GetMichiAdrs(1));
  EXPECT_EQ(w.cnt, 50 * 4096);

  // The point is 5 units along route 1, but MichiBunki2Cir puts the position at the route's start,
  // so cnt becomes 0 and not 5 * 4096.
  float start1[4] = {5, 99, 290, 1};
  w = on(0);
  w.cnt = 77;
  EXPECT_EQ(MichiBunki2Cir(&w, start1), 1);
  EXPECT_EQ(w.rtp.get(), GetMichiAdrs(1));
  EXPECT_EQ(w.cnt, 0);
}

// Both route tables keep at most 63 routes and their null end.
TEST(RouteTables, MoreThan63RoutesAreClamped) {
  std::vector<std::vector<ROUTE>> many(70, route_from_points({{0, 0, 0}, {10, 0, 0}}, false));
  u32* table = place(tools::build_route_table(many));
  struct Install {
    const char* name;
    int (*init)(u32*);
    ROUTE** starts;
    int (*number)(ROUTE*);
  };
  // Area and event routes have separate installers, start arrays and number lookups, so the same
  // 70-route table goes through both.
  const Install installs[] = {{"InitMichi", InitMichi, pRoute, GetMichiNo},
                              {"rvInitEvRt", rvInitEvRt, pEvRt, GetEvRtNo}};
  for (const Install& in : installs) {
    testutil::begin_capture();
    const int n = in.init(table);
    const std::string out = testutil::end_capture();
    EXPECT_EQ(n, ROUTE_MAX) << in.name;
    EXPECT_NE(out.find(std::string(in.name) + ": 70 routes, only 63 kept"), std::string::npos) << out;
    // Entry 62 is the last route kept and entry 63 the null end, so each array needs 64 places.
    EXPECT_NE(in.starts[62], nullptr);
    EXPECT_EQ(in.starts[63], nullptr);
    EXPECT_EQ(in.number(in.starts[62]), 62);
  }
}

TEST(EventRoutes, OwnTableBesideTheAreaRoutes) {
  const u32 none = 0;
  std::memcpy(ee_ptr<void>(MAIN_BUFF_START), &none, 4);
  EXPECT_EQ(rvInitEvRt(ee_ptr<u32>(MAIN_BUFF_START)), 0);
  for (ROUTE* r : pEvRt) EXPECT_EQ(r, nullptr);
  EXPECT_EQ(GetEvRtNo(nullptr), -1);

  // The area and event tables lie 0x1000 bytes apart so that neither overwrites the other; both
  // are in use below.
  InitMichi(place(tools::build_route_table(area_routes()), MAIN_BUFF_START + 0x1000));
  ASSERT_EQ(rvInitEvRt(place(tools::build_route_table({route_from_points({{0, 0, 0}, {0, 0, 80}}, true)}),
                             MAIN_BUFF_START + 0x2000)),
            1);
  ROUTE* ev = GetEvRtAdrs(0);
  EXPECT_EQ(GetEvRtNo(ev), 0);
  EXPECT_EQ(GetMichiNo(ev), -1) << "the area's numbers do not see event routes";
  EXPECT_EQ(GetEvRtNo(GetMichiAdrs(0)), -1);

  // The position operations work on any route through rtp.
  RT_WRK w{};
  // rtp is set by hand because SetRouteNo looks the number up among the area routes. The loop is
  // 80 out and 80 back, so 170 - 160 leaves 10 units on segment 0.
  w.rtp = ev;
  SetMichinori(&w, 170 * 4096);  // two 80-unit segments, looping
  EXPECT_EQ(w.plc, 0);
  EXPECT_EQ(w.cnt, 10 * 4096);

  // A new table replaces the old one.
  ASSERT_EQ(rvInitEvRt(place(tools::build_route_table(area_routes()), MAIN_BUFF_START + 0x3000)), 2);
  EXPECT_EQ(GetEvRtNo(ev), -1);
}

TEST(RouteDebug, TestMoveStepsAlongRouteZero) {
  InitMichi(place(tools::build_route_table(area_routes())));
  _objwork o{};
  // The trigger bit stays set for all four calls, so each one steps to the next record until the
  // closing one stops it. It is cleared at the end because GameGbl outlives the test.
  GameGbl.kpd[0].trg = 0x20;
  const float expect_x[] = {100, 100, 100, 100};  // records 1, 2, the closing record, and no further
  const float expect_z[] = {0, 50, 50, 50};
  for (int i = 0; i < 4; ++i) {
    testmove(&o);
    EXPECT_EQ(o.posi[0], expect_x[i]) << i;
    EXPECT_EQ(o.posi[2], expect_z[i]) << i;
  }
  EXPECT_EQ(o.posi[1], -30.0f);
  GameGbl.kpd[0].trg = 0;
}

// The route views: one line per segment, built in the scratchpad; a
// segment with an end off the drawing area is left out.
TEST(RouteDebug, ViewsDrawVisibleSegments) {
  // x 500 becomes screen x 2548, off the drawing area, so the second segment is dropped and one
  // line remains.
  InitMichi(place(tools::build_route_table({route_from_points({{0, 0, 0}, {100, 0, 0}, {500, 0, 0}}, false)})));
  rvInitEvRt(
      place(tools::build_route_table({route_from_points({{0, 0, 0}, {0, -50, 0}}, false)}), MAIN_BUFF_START + 0x1000));
  // Screen = world + 2048 in x and y, w 100.
  std::memset(GameGbl.wsm, 0, sizeof GameGbl.wsm);
  // The scale and w are both 100, so the divide cancels them: x 100 gives (100 * 100 + 204800) /
  // 100 = 2148. World z has no effect, and the depth is 100 / 100 = 1.
  GameGbl.wsm[0][0] = GameGbl.wsm[1][1] = GameGbl.wsm[3][3] = 100.0f;
  GameGbl.wsm[3][0] = GameGbl.wsm[3][1] = 2048.0f * 100.0f;
  GameGbl.wsm[3][2] = 100.0f;

  struct View {
    void (*draw)();
    u8 r, g, b;
    int x1, y1;
  };
  for (const View& v : {View{DrawDebugRoute, 255, 0, 255, 2148, 2048}, View{DrawEvRt, 0, 255, 0, 2048, 1998}}) {
    // Cleared so that the packet of the previous view cannot satisfy the checks for this one.
    std::memset(gspk::scratchpad(), 0, 64);
    v.draw();
    // In 8-byte words, the DMA tag is at 0, the GIF tag at 2, the colour at 4 and the two ends at
    // 5 and 6. Three registers take 24 bytes, padded to two quadwords, which with the GIF tag
    // makes the count of 3. Screen coordinates are in 1/16 pixel.
    const u64* q = gspk::scratchpad();
    EXPECT_EQ(q[0], (7ull << 28) | 3) << "END tag of the GIF tag and two quadwords";
    sceGifTag tag;
    std::memcpy(&tag, q + 2, 16);
    EXPECT_EQ(tag.NLOOP, 1u) << "one visible segment";
    EXPECT_EQ(tag.PRE, 1u);
    EXPECT_EQ(tag.PRIM, 1u) << "lines";
    EXPECT_EQ(tag.FLG, 1u) << "register list";
    EXPECT_EQ(tag.NREG, 3u);
    EXPECT_EQ(q[3], 0x551u) << "RGBAQ, XYZ2, XYZ2";
    sceGsRgbaq c;
    std::memcpy(&c, q + 4, 8);
    EXPECT_EQ(c.R, v.r);
    EXPECT_EQ(c.G, v.g);
    EXPECT_EQ(c.B, v.b);
    EXPECT_EQ(c.A, 0x80u);
    sceGsXyz a, b;
    std::memcpy(&a, q + 5, 8);
    std::memcpy(&b, q + 6, 8);
    EXPECT_EQ(a.X, 2048u * 16);
    EXPECT_EQ(a.Y, 2048u * 16);
    EXPECT_EQ(a.Z, 1u);
    EXPECT_EQ(b.X, static_cast<u64>(v.x1) * 16);
    EXPECT_EQ(b.Y, static_cast<u64>(v.y1) * 16);
  }
  std::memset(GameGbl.wsm, 0, sizeof GameGbl.wsm);
}

}  // namespace
