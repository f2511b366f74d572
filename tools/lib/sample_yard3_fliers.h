// Stage 1, area 3: the stretch of route 0 from kY3FlyFrom to kY3FlyTo, in
// the order a player meets it: a flyer of species 7 on a straight path up
// and ahead (hovering at its ends); a flyer of species 41 on a vertical
// circle in the route's plane, which bumps the hero; a cactus of species 72
// that rises out of the ground as the hero comes, and one drawn with the
// area's object model 0 (species 80) beside the route; both break at a
// touch or a thrown enemy. Then an enemy spawner whose portal bears, one at a time and at
// most three alive, a jumper landing ahead of it, a flyer hovering above it
// and a walker that naps until the hero passes it. All are in spawn list 0.
#pragma once

#include "tools/lib/placement_writer.h"

namespace tools::sample {

constexpr int kY3FlyFrom = 4600, kY3FlyTo = 6400;
// The world flyer: its start, the end of its path ahead and up, its times.
constexpr int kY3Fly0Cnt = 4700, kY3Fly0Species = 7;
constexpr float kY3Fly0Y = -120.0f;  // its path stays above the hero's head
constexpr int kY3Fly0Ahead = 300, kY3Fly0Up = 80, kY3Fly0Time = 40, kY3Fly0Wait = 5;
// The route flyer: its circle reaches kY3Fly1To on route 0 and down to the
// ground from kY3Fly1Y.
constexpr int kY3Fly1Cnt = 4900, kY3Fly1To = 5000, kY3Fly1Species = 41, kY3Fly1Time = 60;
constexpr float kY3Fly1Y = -200.0f;
// The cacti: the rising one starts kY3CactusDepth under the ground and
// rises when the hero passes kY3CactusTrigger.
constexpr int kY3Cactus0Cnt = 5200, kY3Cactus1Cnt = 5300, kY3CactusTrigger = 4800;
constexpr int kY3CactusSpecies = 72, kY3CactusVpoSpecies = 80;
constexpr float kY3CactusDepth = 360.0f, kY3CactusVpoY = -24.0f;
constexpr float kY3CactusVpoSide = 110.0f;  // the object-model cactus stands beside the route
// The spawner and its children.
constexpr int kY3SpawnCnt = 5600, kY3SpawnMost = 3, kY3SpawnWait = 60, kY3SpawnTime = 30;
constexpr float kY3SpawnY = -40.0f;
constexpr int kY3JumpAhead = 200, kY3FlyUp = 150, kY3ChildTime = 40;
constexpr float kY3JumpSide = -120.0f;  // the jumper lands beside the route
constexpr int kY3JumperSpecies = 21, kY3FlyerSpecies = 43, kY3WalkerSpecies = 44;
constexpr int kY3WalkerWakes = 5700;  // the walker naps until the hero passes here
constexpr int kY3ScopeFrom = 5200, kY3ScopeTo = 6400;

}  // namespace tools::sample

namespace tools {

// Adds the stretch's records to the area's placement section, after what it
// holds already.
void add_yard3_fliers(PlacementSection& s);

}  // namespace tools
