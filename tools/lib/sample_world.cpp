/*
 * Builds the geometry of the sample areas as routes, flat quads and boxes, and turns it into
 * triangles for the hit map and quads for the map. Small piece builders wind each quad through one
 * helper so that it faces a given direction; the area builders join the pieces using the header's
 * constants. The accessors build their areas once, on first use, and hand out references that stay
 * valid. The two converters at the end take such an area, expand its boxes into faces and filter
 * by the solid or drawn flags. The route distance helpers keep things placed by distance in line
 * with the x coordinates used here.
 */
#include "tools/lib/sample_world.h"

#include <cmath>

#include "tools/lib/sample_yard3.h"

namespace tools::sample {

namespace {

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Orders the corners so that (p1 - p0) x (p3 - p0) points along `out`.
Quad facing(std::array<Vec3, 4> p, const Vec3& out) {
  // Swapping p1 and p3 reverses the winding but keeps the outline and the diagonal p0-p2. Only the
  // sign of the dot product counts, so `out` need not have unit length. The corners must go around
  // the outline, with p0, p1 and p3 not on one line. For a floor with edges (1,0,0) and (0,0,1)
  // from p0 the cross product is (0,-1,0), which already points up, so nothing is swapped.
  if (dot(cross(sub(p[1], p[0]), sub(p[3], p[0])), out) < 0) std::swap(p[1], p[3]);
  Quad q;
  q.p = p;
  return q;
}

}  // namespace

// Up is -y here, since y grows downward.
Quad floor_quad(double x0, double x1, double z0, double z1, double y, uint32_t attr) {
  Quad q = facing({Vec3{x0, y, z0}, Vec3{x1, y, z0}, Vec3{x1, y, z1}, Vec3{x0, y, z1}}, {0, -1, 0});
  q.attr = attr;
  return q;
}

// The slope runs along (x1 - x0, y1 - y0), and the `out` given here is perpendicular to it. Its y
// part is negative, so the ramp faces up, only while x0 < x1. For area 0's climb of 200 over 1000
// it is (-200, -1000, 0).
Quad ramp_quad(double x0, double x1, double z0, double z1, double y0, double y1) {
  return facing({Vec3{x0, y0, z0}, Vec3{x1, y1, z0}, Vec3{x1, y1, z1}, Vec3{x0, y0, z1}}, {y1 - y0, -(x1 - x0), 0});
}

// As listed, the corners face -x, so a positive `dir` makes the helper swap two of them. y_top is
// the smaller number of the two heights.
Quad cross_wall(double x, double z0, double z1, double y_top, double y_bottom, double dir, uint32_t attr) {
  Quad q = facing({Vec3{x, y_top, z0}, Vec3{x, y_top, z1}, Vec3{x, y_bottom, z1}, Vec3{x, y_bottom, z0}}, {dir, 0, 0});
  q.attr = attr;
  q.texture = kTexWall;
  return q;
}

// The arguments are stored unsorted, so each pair must come in rising order; y_top goes into `lo`
// because the higher point has the smaller y.
Box box(double x0, double x1, double y_top, double y_bottom, double z0, double z1, int texture, uint32_t attr) {
  Box b;
  b.lo = {x0, y_top, z0};
  b.hi = {x1, y_bottom, z1};
  b.texture = texture;
  b.attr = attr;
  return b;
}

namespace {

constexpr double kW = kRouteHalfWidth;

Area make_area0() {
  Area a;
  // The order of the pushes gives the routes their numbers: this is route 0, the loop below it
  // route 1.
  a.routes.push_back(
      {{{0, 0, 0}, {kA0SlopeStart, 0, 0}, {kA0SlopeEnd, kA0TopY, 0}, {kA0RouteEndX, kA0TopY, 0}}, false});
  a.routes.push_back({{{0, 0, 500}, {500, 0, 500}, {500, 0, 1000}, {0, 0, 1000}}, true});

  // The floor starts 100 units before the route and ends 100 after it, so neither end of the route
  // lies on an edge. The pieces share their x limits, leaving no opening except the gap.
  a.floors.push_back(floor_quad(-100, kA0SlopeStart, -kW, kW, 0));
  a.floors.push_back(ramp_quad(kA0SlopeStart, kA0SlopeEnd, -kW, kW, 0, kA0TopY));
  a.floors.push_back(floor_quad(kA0SlopeEnd, kA0GapX0, -kW, kW, kA0TopY));
  a.floors.push_back(floor_quad(kA0GapX1, kA0RouteEndX + 100, -kW, kW, kA0TopY));
  // A fall into the gap ends on a pit floor between two walls.
  a.floors.push_back(floor_quad(kA0GapX0, kA0GapX1, -kW, kW, kA0TopY + kA0PitDepth, kAttrPit));
  // Both walls face into the gap: the one at its low x end looks along +x, the one at its high end
  // along -x. They reach from y -200 down to the pit floor at y 100.
  a.floors.push_back(cross_wall(kA0GapX0, -kW, kW, kA0TopY, kA0TopY + kA0PitDepth, +1, kAttrWall));
  a.floors.push_back(cross_wall(kA0GapX1, -kW, kW, kA0TopY, kA0TopY + kA0PitDepth, -1, kAttrWall));
  // Route 1's loop stands on a floor of its own.
  a.floors.push_back(floor_quad(-200, 700, 300, 1200, 0));

  // The limits are route distances and must be turned into x, because the slope makes distance run
  // ahead of x: 4700 becomes x 4680 and 5200 becomes 5180.
  a.event_routes.push_back({{{a0_x_at_route_distance(kA0EvRouteCnt0), kA0TopY, kA0EvRouteZ},
                             {a0_x_at_route_distance(kA0EvRouteCnt1), kA0TopY, kA0EvRouteZ}},
                            false});

  // The wall stands before the slope, where the floor is at y 0, so its foot is 0 and not kA0TopY.
  a.boxes.push_back(box(kA0WallX, kA0WallX + kA0WallThick, -kA0WallHeight, 0, -kW, kW, kTexWall, kAttrWall));
  // The curved mirror's frame: a pillar beyond each end, from the floor to
  // above its top. Nothing stands behind the mirror, where its reflected
  // view is seen from.
  {
    const auto cols = a0_curved_mirror_columns();
    const double pi = 3.14159265358979, r = kA0CMirRim;
    // Half the arc's opening: 3 facets of 15 degrees give 22.5, so with the yaw of 25 the mirror's
    // ends lie at 2.5 and 47.5 degrees. (cos t, sin t) is the arc's tangent there, pointing
    // towards +x.
    const double half = (kA0CMirFacets / 2.0 * kA0CMirFacetDeg) * pi / 180, yaw = kA0CMirYawDeg * pi / 180;
    for (const int end : {-1, 1}) {
      const auto& c = end < 0 ? cols.front() : cols.back();
      // Half a pillar further along the arc's tangent at that end.
      const double t = yaw + end * half, x = c[0][0] + end * r * std::cos(t), z = c[0][2] + end * r * std::sin(t);
      a.boxes.push_back(box(x - r / 2, x + r / 2, kA0CMirTopY - r, kA0TopY, z - r / 2, z + r / 2, kTexWall, kAttrWall));
    }
  }
  // Scenery beside the run, clear of the route's line.
  const double tops[] = {4400, 4900, 5600, 6100};
  // Even boxes stand behind the route at z 100 to 180, odd ones in front at -180 to -100. The
  // listed positions are x values, not route distances.
  for (int i = 0; i < 4; ++i) {
    const double x = tops[i];
    const double z0 = (i & 1) ? -180 : 100;
    a.boxes.push_back(box(x, x + 80, kA0TopY - 60, kA0TopY, z0, z0 + 80, kTexBox, kAttrWall));
  }
  return a;
}

Area make_area1() {
  Area a;
  a.routes.push_back({{{0, 0, 0}, {kA1RouteEndX, 0, 0}}, false});
  a.enemy_routes.push_back({{{kA1EnemyRouteX0, 0, kA1EnemyRouteZ}, {kA1EnemyRouteX1, 0, kA1EnemyRouteZ}}, false});

  // Floor, pit and floor again share the x limits 800 and 880, so the only drop is the pit, whose
  // floor lies at y 300.
  a.floors.push_back(floor_quad(-100, kA1PitX0, -kW, kW, 0));
  a.floors.push_back(floor_quad(kA1PitX0, kA1PitX1, -kW, kW, kA1PitDepth, kAttrPit));
  a.floors.push_back(cross_wall(kA1PitX0, -kW, kW, 0, kA1PitDepth, +1, kAttrWall));
  a.floors.push_back(cross_wall(kA1PitX1, -kW, kW, 0, kA1PitDepth, -1, kAttrWall));
  a.floors.push_back(floor_quad(kA1PitX1, kA1RouteEndX + 100, -kW, kW, 0));

  a.boxes.push_back(box(kA1WallX, kA1WallX + kA0WallThick, -kA0WallHeight, 0, -kW, kW, kTexWall, kAttrWall));
  // Each basin is a solid block from its top down to the ground at y 0; the first covers x 647 to
  // 767 and rises 99 units.
  for (const A1Basin& b : kA1Basins) {
    a.boxes.push_back(box(b.x - kA1BasinHalf, b.x + kA1BasinHalf, b.top_y, 0, b.z - kA1BasinHalf, b.z + kA1BasinHalf,
                          kTexWall, kAttrWall));
  }
  return a;
}

// Area 2: route 0, its floors and the half-tube.
Area make_area2() {
  Area a;
  a.routes.push_back({{{0, 0, 0}, {kA2DownX0, 0, 0}, {kA2DownX1, kA2LowY, 0}, {kA2RouteEndX, kA2LowY, 0}}, false});

  a.floors.push_back(floor_quad(-100, kA2DownX0, -kW, kW, 0));
  a.floors.push_back(ramp_quad(kA2DownX0, kA2DownX1, -kW, kW, 0, kA2LowY));
  a.floors.push_back(floor_quad(kA2DownX1, kA2WideX0, -kW, kW, kA2LowY));
  a.floors.push_back(floor_quad(kA2WideX0, kA2TubeX0, -kA2WideHalfWidth, kA2WideHalfWidth, kA2LowY));
  // The tube's cross-section: a half circle about the line kA2TubeRadius
  // above the floor, from one wall top (z = -radius) to the other; each
  // piece faces the line.
  const double pi = 3.14159265358979;
  // The axis lies at y 200 - 300 = -100. Angle 0 is straight down, so the tube's bottom is at y
  // 200, level with the floor before it, and its wall tops at -90 and +90 degrees are at the axis'
  // height.
  const double cy = kA2LowY - kA2TubeRadius;
  for (int i = 0; i < kA2TubeSteps; ++i) {
    const double t0 = -pi / 2 + pi * i / kA2TubeSteps, t1 = -pi / 2 + pi * (i + 1) / kA2TubeSteps;
    const double z0 = kA2TubeRadius * std::sin(t0), y0 = cy + kA2TubeRadius * std::cos(t0);
    const double z1 = kA2TubeRadius * std::sin(t1), y1 = cy + kA2TubeRadius * std::cos(t1);
    // The middle angle gives the direction from the piece back to the axis. In the first piece, 15
    // degrees wide, it is -82.5, so `out` is about (0, -0.13, 0.99): almost level, looking across
    // the tube.
    const double tm = (t0 + t1) / 2;
    a.floors.push_back(facing({Vec3{kA2TubeX0, y0, z0}, Vec3{kA2RouteEndX + 100, y0, z0},
                               Vec3{kA2RouteEndX + 100, y1, z1}, Vec3{kA2TubeX0, y1, z1}},
                              {0, -std::cos(tm), -std::sin(tm)}));
  }
  return a;
}

// A straight route along x at height 0.
Route along_x(double x0, double x1, double z) { return {{{x0, 0, z}, {x1, 0, z}}, false}; }

// Stage 1 area 3 and stage 2's plain areas: route 0 over one floor.
Area plain_area(double length) {
  Area a;
  a.routes.push_back(along_x(0, length, 0));
  a.floors.push_back(floor_quad(-100, length + 100, -kW, kW, 0));
  return a;
}

// Stage 1 area 4: the four routes on one floor, boxes beside route 3.
Area make_area4() {
  // Routes are numbered by push order, so these four lines must stay in this order.
  Area a;
  a.routes.push_back(along_x(0, kA4ShortEndX, kA4Route0Z));
  a.routes.push_back(along_x(0, kA4ShortEndX, kA4Route1Z));
  a.routes.push_back(along_x(0, kA4Route2EndX, kA4Route2Z));
  a.routes.push_back(along_x(0, kA4Route3EndX, 0));
  a.floors.push_back(floor_quad(-100, kA4Route3EndX + 100, kA4FloorZ0, kA4FloorZ1, 0));
  a.boxes.push_back(
      box(kA4WallX, kA4WallX + kA0WallThick, -kA0WallHeight, 0, kA4WallFrontZ, kA4FloorZ1, kTexWall, kAttrWall));
  // Starting at 1 leaves the routes' start free, and the limit keeps boxes before the wall: x runs
  // from 300 to 2700. Odd boxes stand at z -200 to -120, even ones at 120 to 200, so route 3 at z
  // 0 stays open between them, and routes 1 and 2 pass outside.
  for (int i = 1; i * kA4BoxStep < kA4WallX; ++i) {
    const double x = i * kA4BoxStep;
    const double z0 = (i & 1) ? -200 : 120;
    a.boxes.push_back(box(x, x + 60, -60, 0, z0, z0 + 80, kTexBox, kAttrWall));
  }
  return a;
}

// Stage 2 area 3: the floor around the shaft, its walls and its floor.
Area make_s2_area3() {
  Area a;
  a.routes.push_back(along_x(0, kS2Route0EndX, kS2Route0Z));
  a.routes.push_back(along_x(0, kS2RouteEndX, 0));
  a.floors.push_back(floor_quad(-100, kS2ShaftX0, -kW, kW, 0));
  a.floors.push_back(floor_quad(kS2ShaftX1, kS2RouteEndX + 100, -kW, kW, 0));
  // The shaft's floor keeps the plain attribute, unlike the pits of stage 1, so landing here is
  // not marked as a pit.
  a.floors.push_back(floor_quad(kS2ShaftX0, kS2ShaftX1, -kW, kW, kS2ShaftDepth));
  a.floors.push_back(cross_wall(kS2ShaftX0, -kW, kW, 0, kS2ShaftDepth, +1, kAttrWall));
  a.floors.push_back(cross_wall(kS2ShaftX1, -kW, kW, 0, kS2ShaftDepth, -1, kAttrWall));
  return a;
}

// Stage 13 area 0: floor and back wall along route 0.
Area make_dark_area() {
  Area a;
  a.routes.push_back({{{0, 0, 0}, {kD0RouteEndX, 0, 0}}, false});
  const double x0 = -100, x1 = kD0RouteEndX + 100;
  a.floors.push_back(floor_quad(x0, x1, kD0FrontZ, kD0BackZ, 0));
  // This wall runs along x, which cross_wall cannot make, so it is built directly; it faces -z,
  // towards the route and the camera's side.
  Quad back = facing(
      {Vec3{x0, kD0WallTop, kD0BackZ}, Vec3{x1, kD0WallTop, kD0BackZ}, Vec3{x1, 0, kD0BackZ}, Vec3{x0, 0, kD0BackZ}},
      {0, 0, -1});
  back.attr = kAttrWall;
  back.texture = kTexWall;
  a.floors.push_back(back);
  return a;
}

// A point at radius r and angle a (radians, from +x towards +z) at height y.
Vec3 polar(double r, double a, double y) { return {r * std::cos(a), y, r * std::sin(a)}; }

// The boss arena: route 0's circle, route 1 outside it, the round floor
// (a middle piece of kites about the centre, then two rings of sectors) and
// the rim (inner face, top, outer face) around it.
Area make_boss_arena() {
  const double pi = 3.14159265358979;
  Area a;
  Route loop;
  // The first point is not repeated at the end; the loop flag stands for the closing segment.
  for (int i = 0; i < kArenaRouteSteps; ++i)
    loop.points.push_back(polar(kArenaRouteRadius, 2 * pi * i / kArenaRouteSteps, kArenaFloorY));
  loop.loop = true;
  a.routes.push_back(loop);
  a.routes.push_back({{{0, kArenaFloorY, -kArenaBallRouteR0}, {0, kArenaFloorY, -kArenaBallRouteR1}}, false});

  const int n = kArenaFloorSectors;
  const auto angle = [&](int i) { return 2 * pi * i / n; };
  const Vec3 up = {0, -1, 0};
  // Each kite spans two sectors, 30 degrees, so kArenaFloorSectors must be even or the last kite
  // would overlap the first. Its middle outer corner at i + 1 makes its edge match the ring
  // outside it, leaving no cracks.
  for (int i = 0; i < n; i += 2) {
    a.floors.push_back(facing(
        {Vec3{0, kArenaFloorY, 0}, polar(kArenaInnerRadius, angle(i), kArenaFloorY),
         polar(kArenaInnerRadius, angle(i + 1), kArenaFloorY), polar(kArenaInnerRadius, angle(i + 2), kArenaFloorY)},
        up));
  }
  // The radii are 400, 750 and 1100, so both rings are 350 wide.
  const double rings[] = {kArenaInnerRadius, (kArenaInnerRadius + kArenaFloorRadius) / 2, kArenaFloorRadius};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < n; ++i) {
      a.floors.push_back(
          facing({polar(rings[k], angle(i), kArenaFloorY), polar(rings[k], angle(i + 1), kArenaFloorY),
                  polar(rings[k + 1], angle(i + 1), kArenaFloorY), polar(rings[k + 1], angle(i), kArenaFloorY)},
                 up));
    }
  }
  const double top = kArenaFloorY - kArenaRimHeight, r0 = kArenaFloorRadius, r1 = kArenaFloorRadius + kArenaRimThick;
  for (int i = 0; i < n; ++i) {
    // One outward direction, taken at the sector's middle, serves both upright faces: negated for
    // the inner one, as it is for the outer one. The rim has no underside.
    const double a0 = angle(i), a1 = angle(i + 1), mid = (a0 + a1) / 2;
    const Vec3 out = {std::cos(mid), 0, std::sin(mid)};
    Quad inner =
        facing({polar(r0, a0, top), polar(r0, a1, top), polar(r0, a1, kArenaFloorY), polar(r0, a0, kArenaFloorY)},
               {-out[0], 0, -out[2]});
    Quad outer =
        facing({polar(r1, a0, top), polar(r1, a1, top), polar(r1, a1, kArenaFloorY), polar(r1, a0, kArenaFloorY)}, out);
    Quad cap = facing({polar(r0, a0, top), polar(r0, a1, top), polar(r1, a1, top), polar(r1, a0, top)}, up);
    for (Quad* q : {&inner, &outer, &cap}) {
      q->attr = kAttrWall;
      q->texture = kTexWall;
      a.floors.push_back(*q);
    }
  }
  return a;
}

// The five faces of a box that can be seen or hit (not its underside).
std::vector<Quad> box_faces(const Box& b) {
  // With y growing downward, l[1] is the height of the top and h[1] that of the foot.
  const Vec3& l = b.lo;
  const Vec3& h = b.hi;
  std::vector<Quad> f;
  f.push_back(facing({Vec3{l[0], l[1], l[2]}, Vec3{h[0], l[1], l[2]}, Vec3{h[0], l[1], h[2]}, Vec3{l[0], l[1], h[2]}},
                     {0, -1, 0}));
  f.push_back(facing({Vec3{l[0], l[1], l[2]}, Vec3{l[0], l[1], h[2]}, Vec3{l[0], h[1], h[2]}, Vec3{l[0], h[1], l[2]}},
                     {-1, 0, 0}));
  f.push_back(facing({Vec3{h[0], l[1], l[2]}, Vec3{h[0], l[1], h[2]}, Vec3{h[0], h[1], h[2]}, Vec3{h[0], h[1], l[2]}},
                     {1, 0, 0}));
  f.push_back(facing({Vec3{l[0], l[1], l[2]}, Vec3{h[0], l[1], l[2]}, Vec3{h[0], h[1], l[2]}, Vec3{l[0], h[1], l[2]}},
                     {0, 0, -1}));
  f.push_back(facing({Vec3{l[0], l[1], h[2]}, Vec3{h[0], l[1], h[2]}, Vec3{h[0], h[1], h[2]}, Vec3{l[0], h[1], h[2]}},
                     {0, 0, 1}));
  // Passing on `solid` lets solid_triangles drop the faces of a box that is not solid. A box has
  // no drawn flag, so its faces keep the quad's default of true.
  for (Quad& q : f) {
    q.attr = b.attr;
    q.texture = b.texture;
    q.solid = b.solid;
  }
  return f;
}

}  // namespace

// Before the slope distance equals x, on it x is stretched by the segment's length over its run,
// and after it the offset is constant. The slope is 1020 long over a run of 1000, so x 1500 gives
// 1510 and x 4700 gives 4720. Nothing is clamped at the route's ends.
double a0_route_distance_at_x(double x) {
  if (x <= kA0SlopeStart) return x;
  const double run = kA0SlopeEnd - kA0SlopeStart;
  // The length is rounded to whole units, 1019.8 to 1020, as route distances are whole; a fraction
  // kept here would shift everything placed beyond the slope.
  const double slope_len = std::lround(std::sqrt(run * run + kA0SlopeRise * kA0SlopeRise));
  if (x <= kA0SlopeEnd) return kA0SlopeStart + (x - kA0SlopeStart) * slope_len / run;
  return kA0SlopeStart + slope_len + (x - kA0SlopeEnd);
}

// Works like the area 0 version; kA2LowY serves as the height difference because the route starts
// at y 0. At x 4200 the distance is 4220.
double a2_route_distance_at_x(double x) {
  if (x <= kA2DownX0) return x;
  const double run = kA2DownX1 - kA2DownX0;
  const double len = std::lround(std::sqrt(run * run + kA2LowY * kA2LowY));
  if (x <= kA2DownX1) return kA2DownX0 + (x - kA2DownX0) * len / run;
  return kA2DownX0 + len + (x - kA2DownX1);
}

double a0_x_at_route_distance(double cnt) { return kA0SlopeEnd + (cnt - a0_route_distance_at_x(kA0SlopeEnd)); }

std::vector<std::array<Vec3, 2>> a0_curved_mirror_columns() {
  const double pi = 3.14159265358979;
  const double yaw = kA0CMirYawDeg * pi / 180;
  // The centre is set back from the arc's middle point against the yaw direction, so that the arc
  // passes through x 4610, route distance 4630, at z 140. It lies at a greater z than the mirror,
  // which therefore bulges towards the route.
  const double cx = a0_x_at_route_distance(kA0CMirCnt) - kA0CMirRadius * std::sin(yaw);
  const double cz = kA0CMirZ + kA0CMirRadius * std::cos(yaw);
  std::vector<std::array<Vec3, 2>> out;
  // Three facets need four columns, hence the `<=`. Their angles are 2.5, 17.5, 32.5 and 47.5
  // degrees, evenly about the yaw of 25.
  for (int k = 0; k <= kA0CMirFacets; ++k) {
    const double deg = (k - kA0CMirFacets / 2.0) * kA0CMirFacetDeg + kA0CMirYawDeg;
    const double x = cx + kA0CMirRadius * std::sin(deg * pi / 180), z = cz - kA0CMirRadius * std::cos(deg * pi / 180);
    out.push_back({Vec3{x, kA0CMirTopY, z}, Vec3{x, kA0CMirFootY, z}});
  }
  return out;
}

int demo_key_frames() {
  int n = 0;
  for (const DemoRun& r : kStage1DemoKeys) n += r.frames;
  return n;
}

// The strip is not among the floors of stage1_area(0), so neither converter below returns it for
// that area; whoever needs it must ask for it here.
Quad a0_water_channel() {
  Quad q = floor_quad(kA0ChannelX0, kA0ChannelX1, kA0ChannelZ0, kA0ChannelZ1, kA0ChannelY);
  q.solid = false;
  return q;
}

// The first call builds all five areas, whichever is asked for. Numbers other than 0, 1, 3 and 4
// give area 2.
const Area& stage1_area(int area) {
  static const Area a0 = make_area0();
  static const Area a1 = make_area1();
  static const Area a2 = make_area2();
  static const Area a3 = make_yard3();
  static const Area a4 = make_area4();
  switch (area) {
    case 0:
      return a0;
    case 1:
      return a1;
    case 3:
      return a3;
    case 4:
      return a4;
    default:
      return a2;
  }
}

// Every number but 3 shares one plain area, so the same reference comes back for 0, 1 and 2.
const Area& stage2_area(int area) {
  static const Area plain = plain_area(kS2RouteEndX);
  static const Area a3 = make_s2_area3();
  return area == 3 ? a3 : plain;
}

const Area& dark_area() {
  static const Area a = make_dark_area();
  return a;
}

const Area& boss_arena() {
  static const Area a = make_boss_arena();
  return a;
}

// k = 0 gives 45 degrees, about (672, 0, 672). The angle is not limited, so k = 4 comes round to
// the place of 0.
Vec3 arena_spawner_position(int k) {
  const double deg = kArenaSpawnerDeg + 90.0 * k;
  return polar(kArenaSpawnerRadius, deg * 3.14159265358979 / 180, kArenaFloorY);
}

std::vector<Triangle> solid_triangles(const Area& area) {
  // A copy, since the box faces are appended to it while the area itself stays unchanged.
  std::vector<Quad> quads = area.floors;
  for (const Box& b : area.boxes) {
    for (const Quad& q : box_faces(b)) quads.push_back(q);
  }
  std::vector<Triangle> out;
  for (const Quad& q : quads) {
    if (!q.solid) continue;
    // Both triangles share the diagonal p0-p2 and keep the quad's winding, so they face the same
    // way as the quad. A solid box gives ten triangles.
    out.push_back({{q.p[0], q.p[1], q.p[2]}, q.attr});
    out.push_back({{q.p[0], q.p[2], q.p[3]}, q.attr});
  }
  return out;
}

// `solid` plays no part here: a piece can be drawn without being in the hit map, and the other way
// round. Floors come first, then the boxes' faces.
std::vector<Quad> drawn_quads(const Area& area) {
  std::vector<Quad> out;
  for (const Quad& q : area.floors) {
    if (q.drawn) out.push_back(q);
  }
  for (const Box& b : area.boxes) {
    for (const Quad& q : box_faces(b)) out.push_back(q);
  }
  return out;
}

}  // namespace tools::sample
