// Seen flags, the area-start rule and the scenes' music.
#include "events/tspflag.h"

#include <gtest/gtest.h>

#include <string>

#include "events/tspall.h"
#include "frontend/lmmain.h"
#include "tests/events/puppet_fixture.h"

namespace {

using SeenFlags = testutil::PuppetTest;

// Rows are packed 32 to a word: row 81 is bit 17 of word 2. The row must lie inside the set, as
// nothing here checks it.
void seen(int row) { ptflag_ar[row / 32] |= 1u << (row % 32); }

TEST_F(SeenFlags, TheAreaStartRuleAsksForTheFirstUnseenSceneOfItsArea) {
  // Flag 0 stands for no request. Area 0x2801 starts at scene 0, goes on to scene 2 once rows 6
  // and 11 are seen, and asks for nothing when 26 and 36 are seen too.
  const struct {
    int vision;
    std::vector<int> rows;  // seen before
    int flag, scene;
  } cases[] = {
      {0x0100, {}, TSPT_AREA, 0},      {0x0100, {2}, 0, 0},
      {0x0505, {}, TSPT_AREA, 2},      {0x2801, {}, TSPT_AREA, 0},
      {0x2801, {6, 11}, TSPT_AREA, 2}, {0x2801, {6, 11, 26, 36}, 0, 0},
      {0x1E01, {81}, TSPT_AREA, 0},    {0x0101, {}, 0, 0},
  };
  for (const auto& c : cases) {
    ts_pflag_init();
    for (int r : c.rows) seen(r);
    GameGbl.vision = c.vision;
    // Where the case expects 0, 0, the rule has to wipe this request, not just leave it alone.
    ts_pt_set(TSPT_GAME, 9, 0, 0);  // a stale request
    ts_pflag_AreaStart(3);
    EXPECT_EQ(tspt_flag, c.flag) << std::hex << c.vision;
    EXPECT_EQ(tspt_scene, c.scene) << std::hex << c.vision;
    if (c.flag) {
      EXPECT_EQ(tspt_view, 3);
    }
  }
  const s32 mode = zezora_mode;
  zezora_mode = MOM_MODE_THEATER;
  ts_pt_set(TSPT_AREA, 4, 0, 1);
  // No row is marked after the last case, so outside the theater this area would ask for scene 0,
  // which tells a kept scene 4 from a new request.
  GameGbl.vision = 0x0100;
  ts_pflag_AreaStart(0);
  zezora_mode = mode;
  EXPECT_EQ(tspt_flag, TSPT_AREA) << "the theater's request is kept";
  EXPECT_EQ(tspt_scene, 4);
}

TEST_F(SeenFlags, SetsLiveByAreaStageAndSaveAndTheTheaterHasItsOwn) {
  EXPECT_NE(ts_pflag_check(128), 0) << "rows past the sets count as seen";
  EXPECT_NE(ts_pflag_check(-1), 0);
  EXPECT_EQ(ts_pflag_check(127), 0);
  GameGbl.vision = 0x0100;
  // Scene 1 of 0x0100 is row 3, so ts_pflag_onS sets bit 3 of word 0.
  tspt_scene = 1;
  ts_pflag_onS();
  EXPECT_EQ(ptflag_ar[0], 1u << 3);
  ts_pflag_EndCopy(ptflag_ar, ptflag_st);
  ts_pflag_initAr();
  EXPECT_NE(ts_pflag_check(3), 0) << "seen in this stage";
  tspt_th = 1;
  EXPECT_EQ(ts_pflag_check(3), 0) << "the theater asks its own set";
  ts_pflag_on(40);
  EXPECT_EQ(ptflag_th[1], 1u << 8);
  ts_pflag_theatar(30, 1);
  EXPECT_NE(ts_pflag_check(31), 0);
  EXPECT_EQ(ts_pflag_check(40), 0) << "cleared first";
  tspt_th = 0;
  EXPECT_EQ(ts_pflag_check(31), 0);
  ts_pflag_initSt();
  EXPECT_EQ(ts_pflag_check(3), 0);
  // The lookup returns the vision and leaves the scene in tspt_scene as a side effect.
  EXPECT_EQ(ts_pflag_get_vs(21), 0x0505);
  EXPECT_EQ(tspt_scene, 2);
  EXPECT_EQ(ts_pflag_get_vs(82), 0);
  EXPECT_EQ(tspt_scene, 0);
}

TEST_F(SeenFlags, AStartedSceneIsSeenAndSwitchesItsMusic) {
  GameGbl.vision = 0x0100;
  use_pack({"CMD_TIME 2\nCMD_EXIT 0"});
  ts_pt_set(TSPT_AREA, 0, 0, 0);
  testutil::begin_capture();
  ASSERT_EQ(ts_start_gpt(0, TSPT_AREA), 1);
  frame();
  const std::string out = testutil::end_capture();
  EXPECT_NE(ts_pflag_check(2), 0);
  EXPECT_NE(out.find("PuppetBGM 1 mode 2"), std::string::npos) << out;
}

TEST_F(SeenFlags, AtTheEndTheSceneRestoresItsMusicUnlessItAlreadyDid) {
  GameGbl.vision = 0x0505;
  use_pack({"CMD_END", "CMD_END", "CMD_TIME 100\nCMD_END"});
  ts_pt_set(TSPT_AREA, 2, 0, 0);
  ASSERT_EQ(ts_start_gpt(4, TSPT_AREA), 1);
  GameGbl.kpd[0].trg = 0x800;
  testutil::begin_capture();
  // 64 frames are fewer than the 100 the third script waits, so the restore cannot come from that
  // wait running out.
  for (int f = 0; f < 64; ++f) frame();
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("PuppetExitBGM 2 mode 0"), std::string::npos) << out;

  ts_pflag_init();
  ppsys.reqbgm = 2;  // the scene asked for its own end music
  testutil::begin_capture();
  ts_ptbgm_end(&ppsys, 0);
  EXPECT_EQ(testutil::end_capture().find("PuppetExitBGM"), std::string::npos);
  // Not every non-zero request holds the restore back: 2 did, 5 does not.
  ppsys.reqbgm = 5;
  testutil::begin_capture();
  ts_ptbgm_end(&ppsys, 0);
  EXPECT_NE(testutil::end_capture().find("PuppetExitBGM 2 mode 0"), std::string::npos);
}

}  // namespace
