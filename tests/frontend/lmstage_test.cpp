/*
 * Checks what the area and stage set-ups leave behind in the front end's globals and on the GS.
 * The parameterised suite seeds those globals, calls lmAreaInit and compares them with one table
 * row per area. The StageSetUp tests build a stage data file in memory, point GameDataTop at it,
 * run lmStageInit0 and read back, from the recorded BITBLTBUF writes, which pack entries were
 * uploaded and in what order. The last test spoils the settings and job counters first, so that
 * lmStageInit1 has something to reset.
 */
#include "frontend/lmstage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graph/gstypes.h"
#include "tests/frontend/frontend_fixture.h"
#include "tools/lib/fhm.h"
#include "tools/lib/stagedata_writer.h"

namespace {

using testutil::GsTrace;

// One row of the area table. The first two fields go in before lmAreaInit; the rest is the state
// expected after it.
struct AreaCase {
  int vision, house_mode;
  int fade;  // fade_count after the set-up
  // The seed bit 4 survives in each row, so bits are added and not assigned: 5 is 4 | 1 and 7 is 4
  // | 3.
  s32 flag;  // GameGbl.flag after it, from 0x4
  int wm, td;
  // after_puppet stays at the seeded -1 unless the area plays a scene first; then it is the area
  // to go to after the scene, such as 0x1E02 for 0x1E01.
  int after_puppet, house_mode_after, first_enter_after;
};

class AreaSetUp : public testutil::FrontEnd, public testing::WithParamInterface<AreaCase> {};

TEST_P(AreaSetUp, QueuesTheAreasFirstJobs) {
  const AreaCase& c = GetParam();
  GameGbl.vision = c.vision;
  GameGbl.flag = 4;
  zezora_mode = c.house_mode;
  // The seed 12 is neither of the two expected values, 0 and 30, so a set-up that left the fade
  // alone would fail in either kind of row.
  fade_count = 12;
  after_puppet_dst = -1;
  lmAreaInit();
  EXPECT_EQ(fade_count, c.fade);
  EXPECT_EQ(fade_mode, FD_MODE_STOP);
  EXPECT_EQ(GameGbl.flag, c.flag);
  EXPECT_EQ(wm_jobcnt, c.wm);
  EXPECT_EQ(td_jobcnt, c.td);
  // The set-up also performs the job change: the queue slots are back at -1 and the counters above
  // already hold the new jobs.
  EXPECT_EQ(td_jobcnt_next0, -1) << "applied";
  EXPECT_EQ(wm_jobcnt_next0, -1) << "applied";
  EXPECT_EQ(after_puppet_dst, c.after_puppet);
  EXPECT_EQ(zezora_mode, c.house_mode_after);
  EXPECT_EQ(first_enter, c.first_enter_after);
}

// The high byte of an area is its stage and the low byte the area within it, so 0x2301 is stage
// 35, area 1. For that area zezora_mode picks the job, 67, 70 or 79 for modes 0, 1 and 2, and is
// then put back to 0; the other rows leave the mode as it was.
INSTANTIATE_TEST_SUITE_P(Areas, AreaSetUp,
                         testing::Values(AreaCase{0x1E00, 0, 30, 5, 0, 4, -1, 0, 0},     // boot logo, dark
                                         AreaCase{0x1E01, 0, 0, 4, 0, 7, 0x1E02, 0, 1},  // scene before the title
                                         AreaCase{0x1E02, 0, 30, 5, 0, 10, -1, 0, 1},    // title menu
                                         AreaCase{0x1E03, 0, 0, 4, 0, 0, -1, 0, 1},    // another boot-stage area idles
                                         AreaCase{0x1F00, 0, 30, 7, 0, 25, -1, 0, 1},  // save
                                         AreaCase{0x2000, 0, 30, 5, 7, 64, -1, 0, 1},  // vision over
                                         AreaCase{0x2200, 0, 30, 7, 0, 48, -1, 0, 1},  // world map entry
                                         AreaCase{0x2201, 0, 30, 5, 3, 52, -1, 0, 1},  // world map status
                                         AreaCase{0x2202, 0, 30, 4, 1, 49, -1, 0, 1},  // world map
                                         AreaCase{0x2206, 0, 30, 4, 1, 49, -1, 0, 1},  //
                                         AreaCase{0x2207, 0, 0, 4, 0, 0, -1, 0, 1},    //
                                         AreaCase{0x2300, 1, 0, 4, 0, 7, 0x2301, 1, 1},     // scene before the house
                                         AreaCase{0x2301, 0, 30, 4, 5, 67, -1, 0, 1},       // house menu
                                         AreaCase{0x2301, 1, 30, 4, 5, 70, -1, 0, 1},       // back from a rematch
                                         AreaCase{0x2301, 2, 30, 4, 5, 79, -1, 0, 1},       // back from the theater
                                         AreaCase{0x2302, 2, 0, 4, 0, 0, -1, 2, 1},         //
                                         AreaCase{0x2000 | 0x10, 0, 0, 4, 0, 0, -1, 0, 1},  // stage 32, another area
                                         AreaCase{0x0100, 1, 0, 4, 0, 0, -1, 1, 1},         // play: no job
                                         AreaCase{0x2100, 0, 0, 4, 0, 0, -1, 0,
                                                  1}));  // stage 33 is not a front-end stage

// A stage data file whose 2D pack has `entries` entries, entry e a GMS that
// loads one 8 x 2 picture at block 0x3800 + 0x40 e.
std::vector<uint8_t> stage_file(int entries) {
  std::vector<std::vector<uint8_t>> chains;
  for (int e = 0; e < entries; ++e) {
    tools::GmsImage im;
    // Each entry gets its own block address, so an upload's destination tells which entry it came
    // from: entry 2 goes to 0x3880.
    im.dbp = 0x3800 + 0x40 * e;
    im.psm = SCE_GS_PSMCT32;
    im.w = 8;
    im.h = 2;
    // 8 x 2 pixels of 4 bytes each make 64 bytes.
    im.pixels.assign(64, static_cast<uint8_t>(e));
    chains.push_back(tools::build_gms({im}));
  }
  tools::PackFile f;
  f.set_pack(DATA_LUMEK, tools::fhm_pack(chains));
  return f.build();
}

std::vector<int> uploads(const GsTrace& t) {
  std::vector<int> out;
  // The destination block is the 14-bit field at bit 32 of BITBLTBUF. The shift binds tighter than
  // the mask, so no parentheses are needed.
  for (uint64_t b : t.values_of(SCE_GS_BITBLTBUF)) out.push_back(static_cast<int>(b >> 32 & 0x3fff));
  return out;
}

using StageSetUp = testutil::FrontEnd;

// The expected blocks are compared in order, so a changed upload order fails as well as a missing
// entry. Stage 34, for example, skips entry 1 and gives 0x3800, 0x3880, 0x38C0.
TEST_F(StageSetUp, EachFrontEndStageUploadsTheEntriesOfItsList) {
  struct Case {
    int stage;
    std::vector<int> blocks;
  };
  const Case cases[] = {
      {30, {0x3800, 0x3840, 0x3880, 0x38C0}},
      {34, {0x3800, 0x3880, 0x38C0}},
      {31, {0x3800, 0x3840, 0x3880, 0x38C0}},
      {32, {0x3800, 0x3880, 0x38C0}},  // the fixture's pack has no entry 4
      {35, {0x3800, 0x3880, 0x38C0}},
      {1, {}},
      {33, {}},
  };
  const auto file = stage_file(4);
  GameDataTop = place(file, 0x00300000);
  GameDataSize = static_cast<u32>(file.size());
  for (const Case& c : cases) {
    GameGbl.vision = c.stage << 8;
    // A fresh trace per stage keeps the uploads of the previous case out of the comparison.
    GsTrace t;
    lmStageInit0();
    EXPECT_EQ(uploads(t), c.blocks) << c.stage;
  }
}

TEST_F(StageSetUp, TheCommonPicturesComeFirstOnEveryStage) {
  const auto sys = tools::sys_data_file();
  SysDataTop = place(sys, 0x00600000);
  SysDataSize = static_cast<u32>(sys.size());
  const auto file = stage_file(4);
  GameDataTop = place(file, 0x00300000);
  GameDataSize = static_cast<u32>(file.size());
  // Stage 1 uploads nothing from its own pack and stage 34 uploads three entries, so the two cover
  // both shapes of the list.
  for (int vision : {0x0100, 0x2200}) {
    GameGbl.vision = vision;
    GsTrace t;
    lmStageInit0();
    const auto blocks = uploads(t);
    ASSERT_GE(blocks.size(), 2u);
    // The common sheets, then the HUD's six pictures and palettes.
    EXPECT_EQ(blocks[blocks.size() - (vision == 0x0100 ? 1 : 4) - 6], lmSheets[SHEET_CMN_B].tbp) << std::hex << vision;
  }
}

// Stage 30 wants entries 0 to 3 but the pack holds just entry 0. That one is still uploaded, and
// each missing entry gives one console line and does not stop the loop.
TEST_F(StageSetUp, AMissingEntryOrPackIsSkipped) {
  const auto short_file = stage_file(1);
  GameDataTop = place(short_file, 0x00300000);
  GameDataSize = static_cast<u32>(short_file.size());
  GameGbl.vision = 0x1E00;
  GsTrace t;
  testutil::begin_capture();
  lmStageInit0();
  const auto lines = testutil::lines_of(testutil::end_capture());
  EXPECT_EQ(uploads(t), std::vector<int>{0x3800});
  EXPECT_EQ(lines, (std::vector<std::string>{"lmStageInit0: the 2D pack has no picture chain in entry 1",
                                             "lmStageInit0: the 2D pack has no picture chain in entry 2",
                                             "lmStageInit0: the 2D pack has no picture chain in entry 3"}));

  // With no 2D pack in the file at all, the set-up is silent: no upload and no message.
  const auto no_pack = tools::PackFile{}.build();
  GameDataTop = place(no_pack, 0x00300000);
  GameDataSize = static_cast<u32>(no_pack.size());
  GsTrace none;
  testutil::begin_capture();
  lmStageInit0();
  EXPECT_EQ(testutil::end_capture(), "");
  EXPECT_TRUE(uploads(none).empty());
}

// Runs on a play stage and on a front-end stage, since both must start from the same settings.
// Each value is spoiled first so that a skipped reset shows.
TEST_F(StageSetUp, EveryStageResetsTheSettingsAndTheMachines) {
  for (int vision : {0x0100, 0x2301}) {
    GameGbl.vision = vision;
    lmMcInfo = {};
    lmMcInfo.sound = 7;
    mci = nullptr;
    td_jobcnt = td_jobcnt_current = 61;
    wm_jobcnt = 5;
    cloud_flag = 2;
    lmStageInit1();
    std::string name;
    // Empty slots become dots, which makes the unused tail of the name visible in the comparison.
    for (u16 c : lmMcInfo.name) name += c ? lm_glyph_char(c) : '.';
    // The name font's number, then the default name's codes 0x5A, 0x7D,
    // 0x6B, 0x53.
    EXPECT_EQ(lmMcInfo.name[0], FONT_JN);
    // The first character is dropped because slot 0 holds the font number and not a letter.
    EXPECT_EQ(name.substr(1), "Wren.....");
    EXPECT_EQ(lmMcInfo.pad, 0);
    EXPECT_EQ(lmMcInfo.sound, 1);
    EXPECT_EQ(lmMcInfo.adjust.vx, 0);
    EXPECT_EQ(lmMcInfo.adjust.vy, 0);
    EXPECT_EQ(mci, &lmMcInfo);
    EXPECT_EQ(kpd0, &GameGbl.kpd[0]);
    EXPECT_EQ(kpd1, &GameGbl.kpd[1]);
    EXPECT_EQ(td_jobcnt, 0);
    EXPECT_EQ(td_jobcnt_current, 0);
    EXPECT_EQ(wm_jobcnt, 0);
    EXPECT_EQ(cloud_flag, 0);
  }
}

}  // namespace
