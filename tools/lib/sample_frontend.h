// The sample disc's front-end stages beyond the boot stage: the world map
// (stage 34: areas 0x2200 to 0x2202), the vision-over stage (32: area
// 0x2000), the house (35: areas 0x2300 and 0x2301) and the save stage (31:
// area 0x1F00). Their model data
// pack is stage 1's with the front end's box models; the world map's areas
// carry its object models: piece 0 the island under the hero, pieces 1 to 3
// the shelves of the racks.
//
// GS memory: the box models' textures at blocks kFrontBoxGsFirst to
// kFrontBoxGsLast; the object models use the sample object models' white
// texture (sample_vpa.h).
#pragma once

#include <map>
#include <vector>

#include "tools/lib/sample_vpa.h"
#include "tools/lib/stagedata_writer.h"

namespace tools {

constexpr int kWorldMapStage = 34;
constexpr int kWorldMapAreas = 3;
constexpr int kVisionOverStage = 32;
constexpr int kHouseStage = 35;
constexpr int kHouseAreas = 2;
constexpr int kSaveStage = 31;  // the save screens' area 0x1F00

constexpr int kFrontBoxGsFirst = 0x3600;
constexpr int kFrontBoxGsLast = 0x361B;  // seven textures of four blocks

// The front end's box models (the house 10, the racks' 661 to 673 and 495 to
// 499), each with actions 1 and 2 as poses.
std::vector<int> frontend_box_models();
// Stage 1's models and the box models.
Bytes frontend_model_pack();
// The world map's object models: 0 the island, 1 to 3 the shelves.
std::vector<std::vector<Piece>> world_map_pieces();
// The top of the island, where the hero stands (y down).
constexpr float kIslandTop = -29;

// The phase-0 and phase-1 files of stages 32, 34 and 35 by archive number.
std::map<int, PackFile> frontend_stage_files();

}  // namespace tools
