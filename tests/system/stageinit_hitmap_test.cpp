// The area set-up installs only a hit map that fits its decoded bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "system/gamestep.h"
#include "system/gamework.h"
#include "system/main.h"
#include "system/memory.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "system/stagedata.h"
#include "system/stageinit.h"
#include "tests/common/console_capture.h"
#include "tools/lib/sample_stages.h"
#include "world/raycrs.h"

namespace {

// Stage 1's phase-1 file with area 0 alone, whose hit map is `hit_map`,
// placed as the load buffer holds it; then the stage set-up.
std::vector<std::string> set_up_with(const std::vector<uint8_t>& hit_map) {
  memorySysFormat();
  memoryStageptrSet();
  rvInitPS2();
  GameGbl.pirwen = nullptr;
  GameGbl.kazd = nullptr;
  // The area start appends sound commands: an empty packet takes them.
  SndData.Pk = SndPacket + 2;
  SndData.PkNum = 0;
  tools::AreaBlock a = tools::sample_area(0);
  a.hit_map = hit_map;
  tools::PackFile f;
  f.set_pack(DATA_ROVIK, tools::build_game_flow_pack(tools::build_area_table({}, {tools::build_area_block(a)})));
  f.set_pack(DATA_TAMSEL, tools::map_pack_empty());
  const auto file = f.build();
  const u32 at = getBuff(1, static_cast<int>(file.size()), nullptr, nullptr);
  std::memcpy(ee_ptr<void>(at), file.data(), file.size());
  GameDataTop = ee_ptr<u32>(at);
  GameDataSize = static_cast<u32>(file.size());
  GameGbl.vision = 0x100;
  RovikPackAdr = yGetDataAddr(DATA_ROVIK);
  testutil::begin_capture();
  rvStageInit1();
  return testutil::lines_of(testutil::end_capture());
}

bool has_line(const std::vector<std::string>& lines, const std::string& s) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}

TEST(StageHitMap, AMapThatLeavesItsBytesIsReplacedByTheEmptyGrid) {
  auto map = tools::sample_hit_map(0);
  set_up_with(map);
  EXPECT_GT(HitMapInfo.gdx, 0) << "the whole map is installed";

  map.resize(map.size() - 4);  // the last attribute word cut off
  const auto lines = set_up_with(map);
  EXPECT_TRUE(has_line(
      lines, "area 00: the hit map does not fit its " + std::to_string(map.size()) + " bytes; none installed"));
  EXPECT_TRUE(has_line(lines, "grid  x:0  y:0  z:0"));
  EXPECT_EQ(HitMapInfo.gdw, 0);
  float a[4] = {300, -20, 0, 1}, b[4] = {300, 20, 0, 1};
  EXPECT_EQ(RayCrsJudgzNL(a, b), 65535.0f);
}

}  // namespace
