// Stage 1, area 3: the long yard (--area 0x0103, which starts on route 0 at
// kY3StartCnt). Route 0 runs straight along x from 0 to kA3RouteEndX at
// y 0; route distances are x. Nothing links to it. From kY3OwnFrom to
// kY3OwnTo it holds the moving platforms and the cannon, in the order a
// player meets them:
// - a pit crossed by a shuttle of species 87 that starts when ridden;
// - a walking block of species 46 between two limits before a low wall;
// - a second pit with a swinging floor on a rope (drawn with the area's
//   object model 0, a slab of kY3SlabSize);
// - a floor that rises and falls and drops away once ridden;
// - a trench (shallow, plain-floored) crossed once by a route floor that
//   carries its own route (the area's object model 1, its hit map and route
//   in the stage's gimmick pack entries 12 and 17);
// - a cannon of species 66 that lands the hero on route 0 at kY3LandCnt.
// The rest of the yard, to kA3RouteEndX, is plain floor.
#pragma once

#include <array>

#include "tools/lib/placement_writer.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/stagedata_writer.h"

namespace tools::sample {

constexpr int kY3StartCnt = 100;
constexpr double kY3RoutePiece = 400;  // route 0's segments
constexpr double kY3OwnFrom = 300;
constexpr double kY3OwnTo = 2700;
constexpr double kY3PitDepth = 300;  // the pits' floors (kAttrPit)
constexpr double kY3TrenchDepth = 40;
// The shuttle over the first pit.
constexpr double kY3Pit0X0 = 400, kY3Pit0X1 = 700;
constexpr int kY3ShuttleLo = 380, kY3ShuttleHi = 720;
constexpr int kY3ShuttleSpeed = 0x1000;
constexpr int kY3ShuttleEase = 20, kY3ShuttleWait = 30;
constexpr float kY3ShuttleY = -2.0f;  // a step above the ground, so that a hero walking on is on it
// The walking block and the low wall.
constexpr int kY3BlockLo = 800, kY3BlockHi = 1000, kY3BlockCnt = 900;
constexpr int kY3BlockSpeed = 0x800;
constexpr double kY3LowWallX = 1060, kY3LowWallThick = 20, kY3LowWallHeight = 30;
// The swinging floor over the second pit.
constexpr double kY3Pit1X0 = 1200, kY3Pit1X1 = 1400;
constexpr int kY3SwingCnt = 1300, kY3SwingRope = 150, kY3SwingTime = 120, kY3SwingLim = 4;
// The floor that drops away, rising and falling between two heights.
constexpr int kY3DropCnt = 1500;
constexpr float kY3DropY0 = -30.0f, kY3DropY1 = -90.0f;
// The route floor across the trench.
constexpr double kY3TrenchX0 = 1600, kY3TrenchX1 = 1760;
constexpr int kY3RideLo = 1600, kY3RideHi = 1800, kY3RideSpeed = 0x3000, kY3RideEase = 20;
// The cannon and its landing point.
constexpr int kY3CannonCnt = 2000, kY3LandCnt = 2600, kY3FlightTime = 60;
constexpr float kY3FlightRise = -4.0f;
constexpr float kY3CannonY = -30.0f;  // it floats this far above the ground
// The sizes (x, y, z) of the object models 0 and 1 and the hit map of the
// route floor; each has its top at its origin. The swinging floor keeps its
// x along the route; the route floor turns its z along it (its yaw is the
// route's + pi), so its length, and its carried route, lie along z.
constexpr std::array<double, 3> kY3SlabSize = {120, 20, 80};
constexpr std::array<double, 3> kY3FloorSize = {100, 20, 160};
// Species of the three gimmicks' models.
constexpr int kY3ShuttleSpecies = 87, kY3BlockSpecies = 46, kY3CannonSpecies = 66;

Area make_yard3();

}  // namespace tools::sample

namespace tools {

PlacementSection sample_yard3_placement();
// A placement record of the yard on route 0 at cnt, placed as the hero
// comes within 400 units and retired 700 away.
ZAKO_SHUTUGEN sample_yard3_record(u16 stat, int species, int cnt, s16 row, s16 index, float y = 0.0f);
// The area's object models (0 the slab, 1 the route floor), textured by
// area 0's object-model texture.
Bytes sample_yard3_vpo_pack();
// The route floor's hit map and its carried route (a route table, one
// route along its top), for the stage's gimmick pack.
Bytes sample_yard3_floor_hit_map();
Bytes sample_yard3_floor_route();
// The normal follow camera and one light set on every route.
Bytes sample_yard3_camera(int routes);
Bytes sample_yard3_light(int routes);

}  // namespace tools
