// Stage 1, area 3: the stretch of route 0 beyond kY3WalkersFrom, in the
// order a player meets it: a pacer of species 8 turned across the route,
// pacing kY3PacerReach either side of its spawn point; a hopper of species
// 14 hopping between kY3HopperFrom and kY3HopperTo; a charger of species 20
// that charges back along the hero's way and turns at its limits (these
// three on the area's enemy route 2, a line beside route 0); a board rider of species 24 on the area's enemy route 1, a
// bend beside route 0; and the vacuum enemy of species 33 on the area's
// enemy route 0 beside route 0, which seizes the hero, swallows it and
// spits it out onto stage route 1 at kZVLandAt. Route 1 runs along x beside
// route 0 from kY3Route1X0 to kY3Route1X1, where the ground reaches. All
// are in spawn list 0.
#pragma once

#include <map>

#include "tools/lib/model_writer.h"
#include "tools/lib/placement_writer.h"
#include "tools/lib/sample_world.h"

namespace tools::sample {

constexpr int kY3WalkersFrom = 6400;
// The pacer, the hopper and the charger walk the area's enemy route 2, a
// line beside route 0, out of the hero's way.
constexpr double kY3WalkersX0 = 6400, kY3WalkersX1 = 7500, kY3WalkersZ = 120;
// The pacer: its spawn point, reach either side, stop and speed.
constexpr int kY3PacerCnt = 6500, kY3PacerSpecies = 8, kY3PacerReach = 40, kY3PacerWait = 20;
constexpr int kY3PacerSpeed = 0x1000;
// The hopper: its spawn point and the stretch it hops along.
constexpr int kY3HopperCnt = 6750, kY3HopperFrom = 6700, kY3HopperTo = 6900, kY3HopperSpecies = 14;
constexpr int kY3HopperHigh = 48, kY3HopperTime = 30, kY3HopperSpeed = 0x1800;
// The charger: it starts when the hero reaches kY3ChargeWakes and charges
// back at it; its limits on route 0.
constexpr int kY3ChargeCnt = 7000, kY3ChargeWakes = 6900, kY3ChargeSpecies = 20;
constexpr int kY3ChargeFrames = 30, kY3ChargePassed = 20, kY3ChargeSpeed = -0x3000;
constexpr int kY3ChargeLo = 6700, kY3ChargeHi = 7400;
// The board rider and its bend (enemy route 1 at kY3RiderZ, bending away).
constexpr int kY3RiderCnt = 7400, kY3RiderWakes = 7350, kY3RiderSpecies = 24, kY3RiderSpeed = 0x4000;
constexpr double kY3RiderX0 = 7400, kY3RiderX1 = 8000, kY3RiderZ = -100, kY3RiderBend = 120;
// The vacuum enemy's route (enemy route 0) and where it spawns.
constexpr double kY3VacuumX0 = 9000, kY3VacuumX1 = 9512, kY3VacuumZ = 100;
constexpr int kY3VacuumWakes = 8950, kY3VacuumSpecies = 33;
// Stage route 1, and the ground beyond route 0's end that carries it.
constexpr double kY3Route1X0 = 7800, kY3Route1X1 = 9800, kY3Route1Z = -150;
constexpr double kY3GroundTo = 9900;
// The species' textures.
constexpr int kWalkerSpeciesGsFirst = 0x35E0;
constexpr int kWalkerSpeciesGsLast = 0x35F3;  // 5 species of 4 blocks

// Route 1, the enemy routes and the ground beyond route 0's end.
void add_yard3_walkers_map(Area& a);

}  // namespace tools::sample

namespace tools {

// Adds the stretch's records to the area's placement section.
void add_yard3_walkers(PlacementSection& s);
// The models of the stretch's species.
void add_yard3_walker_models(std::map<int, PackModel>& models);

}  // namespace tools
