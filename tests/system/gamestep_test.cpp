#include "system/gamestep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "platform/vblank.h"
#include "render/filter.h"
#include "system/cdqueue.h"
#include "system/stageinit.h"
#include "tests/platform/gs_trace.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/frontend_pictures.h"
#include "tools/lib/hud_pictures.h"
#include "tools/lib/sample_items.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/sample_stages.h"

namespace {

using testutil::lines_of;

bool has_line(const std::vector<std::string>& lines, const std::string& s) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}

// Lines that report a fault of the data or of a step.
std::vector<std::string> fault_lines(const std::vector<std::string>& lines) {
  static const std::regex fault("^area [0-9a-f]{2}: .*|^rvStageInit[01]: .*|.*HLZ.*|.*error.*|no support file.*");
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (std::regex_match(l, fault)) out.push_back(l);
  }
  return out;
}

struct Slot {
  int family, type;
  bool operator==(const Slot&) const = default;
};

std::vector<Slot> live_slots() {
  std::vector<Slot> out;
  for (int i = 0; i < SysGbl.n_objw; ++i) {
    if (SysGbl.objwork[i].stat0 != 0) out.push_back({SysGbl.objwork[i].stat0, SysGbl.objwork[i].stat1});
  }
  return out;
}

// The bytes the sample area decodes to: its map, then its hit map on the
// next quadword.
int sample_decoded_bytes(int area) {
  const tools::AreaBlock a = tools::sample_area(area);
  return static_cast<int>((a.map.size() + 15) / 16 * 16 + a.hit_map.size());
}

TEST(GameSteps, PlayableStageLoadsOverFramesAndPlays) {
  testutil::boot_game(0x100);
  testutil::GsTrace gs;
  testutil::begin_capture();
  const int frames = testutil::load_stage();
  const auto lines = lines_of(testutil::end_capture());
  ASSERT_EQ(SysGbl.smode, 2) << "the stage never finished loading";
  EXPECT_GE(frames, 2) << "one frame per read at least";
  EXPECT_EQ(fault_lines(lines), std::vector<std::string>{});

  EXPECT_TRUE(has_line(lines, "Decode = " + std::to_string(sample_decoded_bytes(0))));
  EXPECT_EQ(GameGbl.area_max, tools::kSampleAreas);
  EXPECT_EQ(GameGbl.route_max, static_cast<int>(tools::sample_routes(0).size()));
  EXPECT_EQ(rvDG.flag & 0x1c, 0) << "route links, camera and light data are all there";
  EXPECT_EQ(GameGbl.flag, 0);
  // The hero, the wind bullet, the area's scene trigger list and struck
  // tree, the item manager and the carried-enemy restorer of the enemy
  // system, the screen distortion's and the wind-bullet stars' records,
  // the gate, the cascade, the fire, the smoke and the splash spots of the
  // area's effect data, the rain's two layers and the storm of its fixed
  // effects and the area's fade-in filter.
  EXPECT_EQ(live_slots(), (std::vector<Slot>{{1, 1},
                                             {1, 2},
                                             {5, 2},
                                             {5, 6},
                                             {2, 0x1000},
                                             {2, 2},
                                             {6, 62},
                                             {6, 20},
                                             {6, 48},
                                             {6, 48},
                                             {6, 3},
                                             {6, 4},
                                             {6, 40},
                                             {6, 45},
                                             {6, 45},
                                             {6, 46},
                                             {1, OBJR_FILTER}}));
  EXPECT_EQ(GameGbl.pirwen.get(), &SysGbl.objwork[0]);
  EXPECT_EQ(GameGbl.kazd.get(), &SysGbl.objwork[1]);

  // The stage's effect textures, the front end's common pictures (with the
  // HUD's) and the
  // stage's early texture after the phase-0 file, the two gem textures of
  // its placement block, then area 0's: its map textures in order, and those
  // of its renderer's texture pack (background layers, animation set, object
  // models).
  const auto dests = gs.values_of(SCE_GS_BITBLTBUF);
  const size_t effect = tools::sample_effect_textures().size();
  const size_t common = tools::frontend_common_images().size() + tools::hud_images().size();
  const auto area_textures = tools::sample_area_textures(0);
  const size_t renderer = tools::sample_bg_textures(0).size() + 2;
  const size_t gems = 2;
  ASSERT_EQ(dests.size(), effect + common + 1 + gems + area_textures.size() + renderer);
  EXPECT_EQ((dests[effect] >> 32) & 0x3fff, static_cast<u64>(tools::frontend_common_images()[0].dbp));
  EXPECT_EQ((dests[effect + common] >> 32) & 0x3fff, static_cast<u64>(tools::sample_stage_texture().dbp));
  std::vector<u64> area_blocks, loaded;
  for (const auto& t : area_textures) area_blocks.push_back(static_cast<u64>(t.dbp));
  for (size_t i = effect + common + 1; i < dests.size(); ++i) loaded.push_back((dests[i] >> 32) & 0x3fff);
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), static_cast<u64>(tools::kGemGoldBlock)), loaded.end());
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), static_cast<u64>(tools::kGemBlueBlock)), loaded.end());
  EXPECT_NE(std::search(loaded.begin(), loaded.end(), area_blocks.begin(), area_blocks.end()), loaded.end());
  const auto area_pixels = area_textures.back().pixels;
  EXPECT_NE(std::search(gs.image.begin(), gs.image.end(), area_pixels.begin(), area_pixels.end()), gs.image.end());

  for (int i = 0; i < 10; ++i) testutil::play_frame();
  EXPECT_EQ(GameGbl.fr, 10u);
  EXPECT_EQ(SysGbl.smode, 2);
  EXPECT_EQ(yPre2Check(), 1);
}

TEST(GameSteps, SecondAreaHasNeitherCameraNorLightData) {
  testutil::boot_game(0x100);
  testutil::load_stage();
  GameGbl.vision = 0x101;
  testutil::begin_capture();
  rvAreaInit();
  const auto lines = lines_of(testutil::end_capture());
  EXPECT_EQ(GameGbl.route_max, static_cast<int>(tools::sample_routes(1).size()));
  EXPECT_EQ(rvDG.flag & 0x18, 0x18);
  EXPECT_EQ(rvDG.flag & 0x4, 0) << "the stage's route links stay";
  EXPECT_TRUE(has_line(lines, "Decode = " + std::to_string(sample_decoded_bytes(1))));
  EXPECT_EQ(fault_lines(lines), std::vector<std::string>{});
}

TEST(GameSteps, BootStageLoadsWithTheGameOff) {
  testutil::boot_game(0x1e00);
  testutil::begin_capture();
  testutil::load_stage();
  for (int i = 0; i < 5; ++i) testutil::play_frame();
  const auto lines = lines_of(testutil::end_capture());
  ASSERT_EQ(SysGbl.smode, 2);
  EXPECT_TRUE(has_line(lines, "GameOff"));
  EXPECT_TRUE(has_line(lines, "Init Area OK!!"));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Decode", 0) == 0; }),
            0)
      << "pseudo-stages decode no area data";
  EXPECT_EQ(fault_lines(lines), std::vector<std::string>{});
  EXPECT_EQ(GameGbl.flag, 5) << "game off, and the boot logo's area draws no map";
  EXPECT_EQ(GameGbl.area_max, tools::kSampleBootAreas);
  EXPECT_EQ(live_slots(), std::vector<Slot>{}) << "no hero, no wind bullet, and the fade-in is cleared away";
}

TEST(GameSteps, ProgramBootsAndPlaysTheBootStage) {
  platform::console().cdvd->insert(PW_SAMPLE_DISC);
  int smode_at_end = -1;
  platform::set_vblank_hook([&](uint64_t field) {
    if (field >= 120) {
      smode_at_end = SysGbl.smode;
      yPre2SetSW(0);
    }
  });
  testutil::begin_capture();
  EXPECT_EQ(game::main(0, nullptr), 0);
  const auto lines = lines_of(testutil::end_capture());
  EXPECT_EQ(smode_at_end, 2) << "the play frame runs";
  EXPECT_EQ(fault_lines(lines), std::vector<std::string>{});
  EXPECT_EQ(lines.back(), "finish!");
}

// Both files are read into the one load buffer in turn.
TEST(GameSteps, LoadBufferHoldsTheLargerPhaseFile) {
  const yCDFILEDATA saved[2] = {FileData[4], FileData[5]};
  FileData[4].sectors = 3;
  FileData[5].sectors = 1;
  memorySysFormat();
  GameGbl.vision = 0x200;
  SysGbl.smode = 0;
  testutil::begin_capture();
  GameInit(&SysGbl);
  const auto lines = lines_of(testutil::end_capture());
  FileData[4] = saved[0];
  FileData[5] = saved[1];
  EXPECT_TRUE(has_line(lines, "cd read size = 6144"));
  EXPECT_EQ(buffstartptr - rvLoadBuff.raw(), 6144u);
  EXPECT_EQ(SysGbl.smode, 1);
}

}  // namespace
