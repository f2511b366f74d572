/*
 * Files camera trigger tables into a placement section, each under its own table number, and
 * builds the records that tie a trigger to its poses; fields the builders do not set stay zero.
 */
#include "tools/lib/camtrigger_writer.h"

namespace tools {

void add_camera_triggers(PlacementSection& section, const CameraTriggers& triggers) {
  section.set(TS_MISC_CAM00, triggers.single);
  section.set(TS_MISC_CAM01, triggers.two);
  section.set(TS_MISC_CAM02, triggers.three);
  section.set(TS_BAKE, triggers.poses);
}

BAKE_PARA camera_pose(s16 stat, s16 option, s32 frames, s32 start) {
  BAKE_PARA b{};
  b.ba_stat = stat;
  b.ba_option = option;
  b.ba_heroot = frames;
  b.ba_myroot = start;
  return b;
}

ZAKO_BORN camera_poses(s8 bake, s8 n) {
  ZAKO_BORN z{};
  z.bake = bake;
  z.nbake = n;
  return z;
}

}  // namespace tools
