/*
 * Builds a placement section with camera triggers of three kinds and a table of poses, copies it
 * into the game's main buffer and lets the game's own reader set up tekidata from it. The values
 * are then checked through tekidata's tables, and the table sizes straight from the section's
 * bytes. Writer and reader are so held to the same layout.
 */
#include "tools/lib/camtrigger_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "stage/ugzako.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/globals_guard.h"

namespace {

// The writer's tables come back through the game's reader of the placement
// section, each record where its kind's table and its index say.
TEST(CameraTriggerWriter, TheGamesReaderFindsEveryTableAndRecord) {
  testutil::GlobalsGuard g{tekidata};
  tools::CameraTriggers t;
  // Marked values sit mostly in a table's last record, so they are found only if the reader's
  // record size matches the writer's.
  t.single.resize(2);
  t.single[1].index = 9;
  t.single[1].retdiv0 = 12.5f;
  t.two.resize(3);
  t.two[2].time3 = 77;
  t.two[2].fdir[1] = 45.0f;
  t.three.resize(1);
  // The pair comes back as bake 1 and nbake 2.
  t.three[0].zgene = tools::camera_poses(1, 2);
  t.three[0].time5 = -3;
  t.three[0].cdir[2] = 8.0f;
  t.poses = {tools::camera_pose(0x3000, 1, 0, 2), tools::camera_pose(0x3001, 2, 30, 1),
             tools::camera_pose(0x3002, 0, 60, 0)};
  tools::PlacementSection s;
  tools::add_camera_triggers(s, t);
  const tools::Bytes b = tools::build_placement_section(s);
  u8* at = ee_ptr<u8>(MAIN_BUFF_START + 0x100000);
  std::memcpy(at, b.data(), b.size());
  testutil::begin_capture();
  // The checks below go through the tables this call sets up, so a refusal has to end the test
  // here.
  ASSERT_EQ(setTEKI_DATA(at, static_cast<u32>(b.size())), 1);
  testutil::end_capture();

  EXPECT_EQ(tekidata.misc_cam00[1].index, 9);
  EXPECT_EQ(tekidata.misc_cam00[1].retdiv0, 12.5f);
  EXPECT_EQ(tekidata.misc_cam01[2].time3, 77);
  EXPECT_EQ(tekidata.misc_cam01[2].fdir[1], 45.0f);
  EXPECT_EQ(tekidata.misc_cam02[0].zgene.bake, 1);
  EXPECT_EQ(tekidata.misc_cam02[0].zgene.nbake, 2);
  EXPECT_EQ(tekidata.misc_cam02[0].time5, -3);
  EXPECT_EQ(tekidata.misc_cam02[0].cdir[2], 8.0f);
  EXPECT_EQ(tekidata.bake[1].ba_stat, 0x3001);
  EXPECT_EQ(tekidata.bake[1].ba_option, 2);
  EXPECT_EQ(tekidata.bake[1].ba_heroot, 30);
  EXPECT_EQ(tekidata.bake[1].ba_myroot, 1);
  // The tables' sizes in the section's header.
  auto size_of = [&](int k) {
    s16 v;
    std::memcpy(&v, b.data() + 2 + 2 * k, 2);
    return v;
  };
  // Sizes are in bytes, records times record length: 2 * 128 = 256 here, then 3 * 208 = 624, 288
  // for one record, and 3 * 32 = 96.
  EXPECT_EQ(size_of(TS_MISC_CAM00), 2 * 128);
  EXPECT_EQ(size_of(TS_MISC_CAM01), 3 * 208);
  EXPECT_EQ(size_of(TS_MISC_CAM02), 288);
  EXPECT_EQ(size_of(TS_BAKE), 3 * 32);
}

}  // namespace
