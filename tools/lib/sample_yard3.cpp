/*
 * Builds the data of one long test yard: its collision area and route, the placed objects, their
 * models, and the camera and light. Map and objects take their positions from the same constants,
 * so moving a gap also moves the floor meant to cross it. A placed object is a record that names a
 * row in a parameter sub-table, so row order and record numbers must agree. Since y points down,
 * depths are positive and heights negative.
 */
#include "tools/lib/sample_yard3.h"

#include "stage/gimbase.h"
#include "stage/gimgun.h"
#include "tools/lib/fhm.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_items.h"
#include "tools/lib/sample_vpa.h"
#include "tools/lib/sample_yard3_fliers.h"
#include "tools/lib/sample_yard3_walkers.h"
#include "tools/lib/sample_yard3_winds.h"
#include "tools/lib/vpa_writer.h"

namespace tools::sample {

namespace {

constexpr double kW = kRouteHalfWidth;

}  // namespace

// Lays a bottom at depth d and closes both ends with walls from y 0 down to d. The walls take
// opposite signs because they face each other across the gap. The sides at -kW and kW get no wall.
void add_yard3_pit(Area& a, double x0, double x1, double d, uint32_t attr) {
  a.floors.push_back(floor_quad(x0, x1, -kW, kW, d, attr));
  a.floors.push_back(cross_wall(x0, -kW, kW, 0, d, +1, kAttrWall));
  a.floors.push_back(cross_wall(x1, -kW, kW, 0, d, -1, kAttrWall));
}

Area make_yard3() {
  Area a;
  // Straight, in pieces: the hero finds its way back onto a route only near
  // a piece's start (from a floor's carried route, say).
  Route r0;
  // The strict comparison leaves the end point to the line below, so it is never added twice, even
  // when the route's length is a multiple of the piece. Otherwise the last piece is just shorter.
  for (double x = 0; x < kA3RouteEndX; x += kY3RoutePiece) r0.points.push_back({x, 0, 0});
  r0.points.push_back({kA3RouteEndX, 0, 0});
  a.routes.push_back(r0);
  // The ground between the gaps, left open over them.
  std::vector<std::array<double, 2>> gaps = {
      {kY3Pit0X0, kY3Pit0X1}, {kY3Pit1X0, kY3Pit1X1}, {kY3TrenchX0, kY3TrenchX1}};
  for (const auto& g : kY3WindGaps) gaps.push_back({g[0], g[1]});
  double x = -100;
  // Each gap ends one ground quad and starts the next: -100 to 400, 700 to 1200, 1400 to 1600,
  // then on from 1760. Gaps must therefore stay in rising x without overlap, or a quad would run
  // backwards.
  for (const auto& g : gaps) {
    a.floors.push_back(floor_quad(x, g[0], -kW, kW, 0));
    x = g[1];
  }
  a.floors.push_back(floor_quad(x, kA3RouteEndX + 100, -kW, kW, 0));
  add_yard3_pit(a, kY3Pit0X0, kY3Pit0X1, kY3PitDepth, kAttrPit);
  add_yard3_pit(a, kY3Pit1X0, kY3Pit1X1, kY3PitDepth, kAttrPit);
  add_yard3_pit(a, kY3TrenchX0, kY3TrenchX1, kY3TrenchDepth, kAttrPlain);
  add_yard3_wind_pits(a);
  // The wall stands on the ground at y 0 and reaches up to y -30, from x 1060 to 1080.
  a.boxes.push_back(
      box(kY3LowWallX, kY3LowWallX + kY3LowWallThick, -kY3LowWallHeight, 0, -kW, kW, kTexWall, kAttrWall));
  add_yard3_walkers_map(a);
  return a;
}

}  // namespace tools::sample

namespace tools {

namespace {

using namespace sample;

constexpr int kPlaceAhead = 400;  // each object spawns when the hero is this far before it
constexpr int kPlaceReach = 700;  // and retires this far from the hero
enum : s16 { kIdShuttle = 1, kIdDrop = 2, kIdSwing = 3, kIdRide = 4 };

ZAKO_SHUTUGEN record(u16 stat, int species, int cnt, s16 row, s16 index, float y = 0.0f) {
  ZAKO_SHUTUGEN r{};
  // The trigger distance is clamped to the yard's start: cnt 1300 gives 900, but cnt 380 would
  // give -20 and so becomes 100. Without the clamp the unsigned cast would turn -20 into 65516, a
  // distance far out of reach.
  r.heroot = static_cast<u16>(cnt - kPlaceAhead > kY3StartCnt ? cnt - kPlaceAhead : kY3StartCnt);
  r.stat = stat;
  r.myrootno = 0;
  r.myroot = cnt;
  r.posi[1] = y;
  r.posi[3] = 1.0f;
  r.dis = r.ydis = kPlaceReach;
  // The row counts within the sub-table that belongs to stat, while index is the record's own
  // number.
  r.option = row;
  r.index = index;
  r.tekipic = static_cast<s16>(species);
  return r;
}

ZAKO_BORN at_once() {
  ZAKO_BORN z{};
  z.herootno = -1;
  z.bake = -1;
  return z;
}

// One row shape serves two movers. Equal heights give level travel between lo and hi; equal lo and
// hi keep the floor in place along the route, so that only its height changes.
GIMM_BASE10 floor10(int lo, int hi, float y0, float y1, s16 type, s16 id) {
  GIMM_BASE10 r{};
  r.zgene = at_once();
  r.walkspd = kY3ShuttleSpeed;
  r.type = type;
  r.scale = 4096;
  r.ypos0 = y0;
  r.ypos1 = y1;
  r.target0 = static_cast<s16>(lo);
  r.target1 = static_cast<s16>(hi);
  r.wait = kY3ShuttleWait;
  r.dcnt = kY3ShuttleEase;
  r.id = id;
  return r;
}

}  // namespace

// Exposes the local helper, so that objects added from other files get the same trigger clamp and
// retire distance.
ZAKO_SHUTUGEN yard3_record(u16 stat, int species, int cnt, s16 row, s16 index, float y) {
  return record(stat, species, cnt, row, index, y);
}
ZAKO_BORN yard3_at_once() { return at_once(); }

namespace {

// A box of the given size with its top at the origin (y down).
std::vector<Piece> slab(const std::array<double, 3>& size, uint32_t top, uint32_t side) {
  Piece p;
  p.tex0 = ct32_tex0(kVpoTexBlock, 3);
  // The centre sits half the height below the origin, which puts the top at y 0: a height of 20
  // gives centre 10, half 10 and a span of 0 to 20.
  const std::array<float, 3> c = {0, static_cast<float>(size[1] / 2), 0};
  const std::array<float, 3> h = {static_cast<float>(size[0] / 2), static_cast<float>(size[1] / 2),
                                  static_cast<float>(size[2] / 2)};
  p.quads = vpo_box_quads(c, h, top, side);
  return {p};
}

}  // namespace

PlacementSection sample_yard3_placement() {
  PlacementSection s;
  // Row order matters: the 0x2005 records below pick the shuttle as row 0 and the dropping floor
  // as row 1. The shuttle's limits, 380 and 720, lie 20 beyond each edge of its pit.
  s.set(TS_GIMM_BASE10, std::vector<GIMM_BASE10>{
                            floor10(kY3ShuttleLo, kY3ShuttleHi, kY3ShuttleY, kY3ShuttleY, GB10_RIDE_START, kIdShuttle),
                            floor10(kY3DropCnt, kY3DropCnt, kY3DropY0, kY3DropY1, GB10_FALL, kIdDrop)});
  GIMM_BASE00 block{};
  block.zgene = at_once();
  block.walkspd = kY3BlockSpeed;
  block.jumphigh = 40;
  block.jumptime = 20;
  block.target0 = kY3BlockLo;
  // The far limit, 1000, stops the block's origin 60 short of the low wall at 1060.
  block.target1 = kY3BlockHi;
  block.wait = kY3ShuttleWait;
  s.set(TS_GIMM_BASE00, std::vector<GIMM_BASE00>{block});
  GIMM_BASE12 swing{};
  swing.zgene = at_once();
  swing.r = kY3SwingRope;
  swing.time = kY3SwingTime;
  swing.lim = kY3SwingLim << 12;  // the divisor in 1/4096
  swing.id = kIdSwing;
  s.set(TS_GIMM_BASE12, std::vector<GIMM_BASE12>{swing});
  GIMM_BASE11 ride{};
  ride.zgene = at_once();
  ride.walkspd = kY3RideSpeed;
  ride.type = 1;
  ride.scale = 4096;
  ride.dcnt = kY3RideEase;
  ride.id = kIdRide;
  ride.target0 = kY3RideLo;
  // The floor is 160 long and centred on its origin, so at 1800 it covers 1720 to 1880 and
  // overlaps the ground past the trench's end at 1760.
  ride.target1 = kY3RideHi;
  ride.wait = kY3ShuttleWait;
  ride.mdl = 0;
  ride.ytype = 1;
  s.set(TS_GIMM_BASE11, std::vector<GIMM_BASE11>{ride});
  GIMM_GUN00 gun{};
  gun.zgene = at_once();
  gun.rootno = 0;
  gun.root = kY3LandCnt;
  gun.spd = kY3FlightRise;
  gun.time = kY3FlightTime;
  gun.pad2 = 0;
  s.set(TS_GIMM_GUN00, std::vector<GIMM_GUN00>{gun});
  // The fifth argument numbers the records 0 to 5 in table order; list 0 below refers to them by
  // these numbers.
  s.set(TS_ZAKOSHUTUGEN, std::vector<ZAKO_SHUTUGEN>{
                             record(0x2005, kY3ShuttleSpecies, kY3ShuttleLo, 0, 0, kY3ShuttleY),
                             record(0x2004, kY3BlockSpecies, kY3BlockCnt, 0, 1),
                             record(0x2007, 0, kY3SwingCnt, 0, 2),
                             record(0x2005, 0, kY3DropCnt, 1, 3, kY3DropY0),
                             record(0x2006, 0, kY3RideLo, 0, 4),
                             record(0x2003, kY3CannonSpecies, kY3CannonCnt, 0, 5, kY3CannonY),
                         });
  s.lists[0] = {0, 1, 2, 3, 4, 5};
  // These calls come after the table and list 0 are set: the fliers number their records from the
  // table's current size, and assigning list 0 later would discard their entries.
  add_yard3_winds(s);
  add_yard3_fliers(s);
  add_yard3_walkers(s);
  return s;
}

Bytes sample_yard3_vpo_pack() {
  // The order of adding gives the model numbers, slab 0 and route floor 1.
  FhmWriter w;
  w.add(build_vpo_model(slab(kY3SlabSize, 0x80c0a060u, 0x80806040u)));
  w.add(build_vpo_model(slab(kY3FloorSize, 0x8060c0a0u, 0x80408060u)));
  return w.build();
}

Bytes sample_yard3_floor_hit_map() {
  const auto& s = kY3FloorSize;
  // Matches the drawn model: x -50 to 50, y 0 to 20, z -80 to 80. Both come from kY3FloorSize, so
  // they resize together.
  return solid_box_hit_map({-s[0] / 2, 0, -s[2] / 2}, {s[0] / 2, s[1], s[2] / 2});
}

Bytes sample_yard3_floor_route() {
  const double half = kY3FloorSize[2] / 2;
  return build_route_table({route_from_points({{0, 0, -half}, {0, 0, half}}, false)});
}

Bytes sample_yard3_camera(int routes) {
  const rvCamNOR follow{400, 11, 0, 0, 0, -40, 582, 0};
  return camera_block_all_routes(routes, {follow});
}

Bytes sample_yard3_light(int routes) {
  LgtWorkDat day{};
  day.lgt[0] = {-20, 30, 170, 165, 140, 0, 0};
  day.lgt[1] = {100, -40, 50, 50, 40, 0, 0};
  day.lgt[2] = {0, -89, 0, 0, 0, 0, 0};
  day.amb[0] = 66;
  day.amb[1] = 66;
  day.amb[2] = 62;
  return light_block_all_routes(routes, day);
}

}  // namespace tools
