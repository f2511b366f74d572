// The development host's files of the test floors: the floor of area 0x909
// ("rovik/data/okuidouyuka.vpo", "okuidoyuka.hmp", "okuidoyuka.rt") and the
// scripted test floor ("rovik/data/yuka0630.vpo", "yuka0630.hmp"), written
// under a host folder.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/host_files.h"
#include "tools/lib/model_writer.h"

namespace tools {

// The floor: a slab kTestFloorHalfX either side of its route, from local z
// kTestFloorZ0 to kTestFloorZ1, its top at local y 0; its own route runs
// along local z from 0 to kTestFloorRouteEnd.
constexpr double kTestFloorHalfX = 200;
constexpr double kTestFloorZ0 = -100;
constexpr double kTestFloorZ1 = 900;
constexpr double kTestFloorRouteEnd = 800;

// Paths relative to the host folder, and their bytes.
std::vector<HostFile> test_floor_host_files();
// Writes them under dir (folders made as needed); false on a failed write.
// mkhost writes them into the build's host folder too.
bool write_test_floor_host_files(const std::string& dir);

}  // namespace tools
