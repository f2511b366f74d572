// The sample stages of the hero group's stage mechanisms, each a minimal
// stage of one area written by the same writers as stage 1:
// - stage 4 area 0 (0x0400): the swing boat, the two bridges, Dov and the
//   two gates, routes 0 to 9, entered on route 4 at kMechS4StartCnt;
// - stage 7 area 5 (0x0705): the train on route 3, the hero's route 0
//   beside it;
// - stage 9 area 9 (0x0909): route 0 for the test floor read from the
//   development host (mech_host.h).
// Their models (bridges, gates, Dov, locomotive and car) are still figures of
// the species builder in GS blocks kMechGsFirst to kMechGsLast, the two
// species slots after stage 1's species.
#pragma once

#include <map>
#include <vector>

#include "tools/lib/model_writer.h"
#include "tools/lib/sample_world.h"
#include "tools/lib/stagedata_writer.h"

namespace tools {

constexpr int kMechStage4 = 4;
constexpr int kMechStage7 = 7;
constexpr int kMechStage9 = 9;
constexpr int kMechTrainArea = 5;
constexpr int kMechTestArea = 9;

constexpr int kMechGsFirst = 0x3570;
constexpr int kMechGsLast = 0x3577;

// Stage 4: the start on route 4, route 4's floor height, the boat's route 1
// height, and the gates' and Dov's stretch of route 4.
constexpr int kMechS4StartCnt = 1500;
constexpr double kMechS4FloorY = -454;
constexpr double kMechS4BoatY = 240;
// A switch the hero's nearness sets, on route 4 past the start: its id
// (switch event 1 starts Dov's scene).
constexpr int kMechS4DovSwitchCnt = 1530;
constexpr int kMechS4DovSwitchId = 1;
// Stage 7: route 3 along x at y kMechS7Y, route 0 beside it from x
// kMechS7FloorX0; the start on route 0.
constexpr double kMechS7Y = -6900;
constexpr double kMechS7RouteEnd = 20480;
constexpr double kMechS7FloorX0 = 17800;
constexpr int kMechS7StartCnt = 18200;
// Stage 9: route 0 along x from 0 to kMechS9RouteEnd; the start on it.
constexpr double kMechS9RouteEnd = 6000;
constexpr int kMechS9StartCnt = 400;

// The geometry of the three areas.
const sample::Area& mech_area(int vision);
// The hit maps of the gimmick packs: the boat's deck, the locomotive's and a
// car's roof (in their own space).
Bytes mech_boat_hit_map();
Bytes mech_train_hit_map(bool loco);
// The boat's object model: a hull of lit faces.
Bytes mech_boat_model();
// The mechanisms' models of a stage (4 or 7) added to models.
void add_mechanism_models(std::map<int, PackModel>& models, int stage);
// The stage data files of stages 4, 7 and 9 by archive number.
std::map<int, PackFile> sample_mechanism_files();

}  // namespace tools
