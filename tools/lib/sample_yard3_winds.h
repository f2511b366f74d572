// Stage 1, area 3, from kY3WindsFrom to kY3WindsTo of route 0: the winds and
// the small gimmicks, in the order a player meets them:
// - a whirlwind of row 4 (species 64) that throws the hero up and along;
// - two jump stands: one that hops the hero after a while of standing
//   (type 0, species 65), one that throws it at once (type 1, species 71);
// - an updraft zone over a pit, lifting the hero toward kY3UpHeight;
// - a one-shot switch (kind 24) and, across the route, a door of species 88
//   that it opens (its hit map, a slab of kY3DoorSize, in the stage's
//   gimmick pack entry 16);
// - a rubber ball (species 69) swinging over a pit, to catch with the wind
//   bullet and hang from.
#pragma once

#include <array>

#include "tools/lib/placement_writer.h"
#include "tools/lib/sample_world.h"

namespace tools::sample {

constexpr double kY3WindsFrom = 2800, kY3WindsTo = 4500;
constexpr int kY3WhirlCnt = 2900, kY3WhirlRow = 4;
constexpr int kY3WhirlSpawn = 2650;  // the hero's route position that spawns it, past the cannon's landing
constexpr int kY3HopCnt = 3150, kY3ThrowCnt = 3300;
constexpr float kY3ThrowSpeed = -9.0f;
// The updraft and its pit.
constexpr int kY3UpFrom = 3400, kY3UpTo = 3600;
constexpr float kY3UpHeight = -300.0f;
constexpr double kY3UpPitDepth = 200;
// The switch and the door.
constexpr int kY3SwitchCnt = 3700, kY3SwitchId = 0x14, kY3DoorCnt = 3800;
constexpr std::array<double, 3> kY3DoorSize = {40, 160, 120};  // along the route, up, across
// The rubber ball and its pit.
constexpr double kY3BallPitX0 = 4000, kY3BallPitX1 = 4300;
constexpr int kY3BallCnt = 4100, kY3BallEnd1 = 4250, kY3BallEnd0 = 3950;
constexpr float kY3BallY = -80.0f;
constexpr int kY3BallTime = 40, kY3BallWait = 10;
// Species of the stretch's models.
constexpr int kY3WhirlSpecies = 64, kY3HopSpecies = 65, kY3ThrowSpecies = 71, kY3DoorSpecies = 88, kY3BallSpecies = 69;

// The stretch's gaps in the ground, in order along x.
constexpr double kY3WindGaps[][2] = {{kY3UpFrom, kY3UpTo}, {kY3BallPitX0, kY3BallPitX1}};
// The pits under them.
void add_yard3_wind_pits(Area& a);

}  // namespace tools::sample

namespace tools {

// The stretch's records, added to the area's section and to route 0's
// spawn list.
void add_yard3_winds(PlacementSection& s);
// The door's hit map, for the stage's gimmick pack.
Bytes sample_yard3_door_hit_map();

}  // namespace tools
