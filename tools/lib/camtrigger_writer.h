// The camera triggers' tables of an area's placement section: the single-,
// two- and three-stage parameter records and the pose records that turn one
// trigger into another. Shares the game's records (world/ugcamdata.h).
#pragma once

#include <vector>

#include "stage/ugdata.h"
#include "tools/lib/placement_writer.h"
#include "world/ugcamdata.h"

namespace tools {

struct CameraTriggers {
  std::vector<MISC_CAM00> single;
  std::vector<MISC_CAM01> two;
  std::vector<MISC_CAM02> three;
  std::vector<BAKE_PARA> poses;  // the section's whole re-typing table
};

// Writes the three trigger tables and the pose records into the section.
void add_camera_triggers(PlacementSection& section, const CameraTriggers& triggers);

// A pose record: after `frames` frames of running the trigger becomes kind
// `stat` with record `option`; `start` 1 starts it at once, 2 waits for
// its partner, anything else keeps its state.
BAKE_PARA camera_pose(s16 stat, s16 option, s32 frames, s32 start);

// The head of a trigger's record with its pose records bake .. bake + n - 1.
ZAKO_BORN camera_poses(s8 bake, s8 n);

}  // namespace tools
