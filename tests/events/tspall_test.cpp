/*
 * Runs puppet scenes from small scripts assembled out of text and checks how they start, get
 * skipped, end and find their data. A test starts a scene, steps it frame by frame, then reads the
 * globals the scene code shares: ppsys for the skip state, the tspt words for the request and
 * script address, ppmes for the font, and GameGbl for the camera and pad. A scene must be started
 * before it is stepped, and ts_pt_fclear zeroes the request words between scenes. Angle wrapping
 * is checked apart, without a scene.
 */
#include "events/tspall.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/hostfs/hostfs.h"
#include "tests/events/puppet_fixture.h"
#include "tools/lib/fhm.h"

namespace {

using Puppet = testutil::PuppetTest;

constexpr u16 kStart = 0x800;

TEST_F(Puppet, StartSkipsFromTheSixtyFourthFrameAndTheSceneEndsAfterTheWipe) {
  const std::string out = start({"CMD_END"});
  EXPECT_NE(out.find("Alone puppet 0 "), std::string::npos) << out;
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY);
  GameGbl.kpd[0].trg = kStart;
  // The trigger stays set on every call, so only the count of calls can hold the skip back: calls
  // 1 to 63 must leave the flag clear and the 64th sets it.
  for (int call = 1; call < 64; ++call) {
    ASSERT_EQ(frame(), 0);
    ASSERT_FALSE(ppsys.flag & PSYS_SKIP) << "call " << call;
  }
  EXPECT_EQ(frame(), 0);
  ASSERT_TRUE(ppsys.flag & PSYS_SKIP);
  EXPECT_EQ(ppsys.skipcnt, 79) << "the wipe counted its first frame";
  GameGbl.kpd[0].trg = 0;
  // The skip's own frame left 79, so 79 more frames bring the count to 0. The scene still runs at
  // 0 and ends on the call after.
  for (int left = 78; left >= 0; --left) {
    ASSERT_EQ(frame(), 0);
    ASSERT_EQ(ppsys.skipcnt, left);
  }
  testutil::begin_capture();
  EXPECT_EQ(ts_pall_work(), 0x101);
  const std::string end = testutil::end_capture();
  EXPECT_NE(end.find("Exit Flag : "), std::string::npos);
  EXPECT_EQ(ppsys.ecount0, 10);
  EXPECT_EQ(tspt_flag, 0);
  EXPECT_EQ(tspt_addr, 0xffffffffu);

  // The trigger object marks the skipped scene's end; the wipe's last
  // drawing clears it.
  tspt_flag = TSPT_SKIPEND;
  // The request still counts as a scene here, so ts_pt_check answers 1 until ts_pall_aftdraw has
  // cleared the flag.
  EXPECT_EQ(ts_pt_check(), 1);
  ts_pall_aftdraw();
  EXPECT_EQ(tspt_flag, 0);
  EXPECT_EQ(ts_pt_check(), 0);
}

TEST_F(Puppet, ASceneThatForbidsSkippingOrHasEndedIsNotSkipped) {
  start({"CMD_FLAG 0 0 0 0x200\nCMD_END"});
  GameGbl.kpd[0].trg = kStart;
  // A hundred calls go well past the 64th, where a scene without the 0x200 flag begins its skip.
  for (int call = 0; call < 100; ++call) frame();
  EXPECT_FALSE(ppsys.flag & PSYS_SKIP);
}

TEST_F(Puppet, ExitCodesFollowTheSceneFlags) {
  const struct {
    u32 flag;
    int code;
  } cases[] = {{0, 1}, {0x10, 2}, {0x40, 3}, {0x50, 3}, {0x1000, 1}};
  // 0x40 outranks 0x10: 0x50 has both bits and still gives 3. 0x1000 gives the same 1 as no flag
  // at all, and the operand 4 of CMD_EXIT does not show up in the result.
  for (const auto& c : cases) {
    start({"CMD_FLAG 0 0 0 " + std::to_string(c.flag) + "\nCMD_EXIT 4"});
    int frames = 0;
    EXPECT_EQ(run(10, &frames), c.code) << c.flag;
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(ts_pt_check(), 0);
  }
}

TEST_F(Puppet, AMiniPuppetHoldsNothingBackAndCannotBeSkipped) {
  // A mini-table entry: a route trigger, then the script.
  tools::FhmWriter table;
  std::vector<uint8_t> entry = tools::pt_assemble_or_throw("CMD_K_STRT 0 0 0 0");
  const std::vector<uint8_t> script = tools::pt_assemble_or_throw("CMD_TIME 200\nCMD_EXIT 0");
  entry.insert(entry.end(), script.begin(), script.end());
  table.add(entry);
  const std::vector<uint8_t> bytes = table.build();
  tspt_mini_addr = testutil::to_main(bytes);
  tspt_mini_size = static_cast<u32>(bytes.size());
  // Word 1 of the table is the offset of entry 0, used with its low two bits masked off. The
  // further 12 bytes step over the route trigger, so the start call gets the address of the script
  // itself.
  u8* at = ee_ptr<u8>(tspt_mini_addr) + (ee_ptr<u32>(tspt_mini_addr)[1] & ~3u) + 12;

  testutil::begin_capture();
  EXPECT_EQ(ts_start_ptmini(0, at), 1);
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("Mini puppet 0 "), std::string::npos) << out;
  EXPECT_EQ(tspt_flag, TSPT_MINI);
  EXPECT_EQ(ts_pt_check(), 0);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE) << "the game camera keeps its own mode";
  EXPECT_EQ(ppmes.font, 0xffffffffu);
  GameGbl.kpd[0].trg = kStart;
  int frames = 0;
  testutil::begin_capture();
  EXPECT_EQ(run(300, &frames), 1);
  testutil::end_capture();
  // CMD_TIME 200 takes 200 frames and CMD_EXIT ends the scene on the next. The trigger is set
  // throughout, far beyond the 64 calls that would skip an ordinary scene.
  EXPECT_EQ(frames, 201);
  EXPECT_FALSE(ppsys.flag & PSYS_SKIP);
}

TEST_F(Puppet, AMiniScriptOutsideItsEntryGetsNoRoom) {
  // With no mini table there is no entry to bound the script, so even its first command is
  // refused. The frame still returns 0 instead of ending the scene.
  tspt_mini_addr = 0xffffffffu;
  u32 lone = testutil::to_main(tools::pt_assemble_or_throw("CMD_EXIT 0"));
  testutil::begin_capture();
  ts_start_ptmini(3, ee_ptr<void>(lone));
  EXPECT_EQ(frame(), 0);
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("command outside the script"), std::string::npos) << out;
}

TEST_F(Puppet, ScenesComeInPairsOfPackEntries) {
  use_pack({"CMD_END", "CMD_END", "CMD_END"});
  u32* pack = ee_ptr<u32>(tspt_pack);
  auto entry = [&](int i) { return tspt_pack + (pack[1 + i] & ~3u); };
  // Entry n is the script and n + 1 the font, so n is good only while n + 1 exists: 4 passes with
  // its font in entry 5, and 5 fails. The scene number is n halved, so 3 gives 1. An odd n is
  // accepted too.
  const struct {
    int n;
    int ok;
    s16 scene;
  } cases[] = {{0, 1, 0}, {3, 1, 1}, {4, 1, 2}, {5, 0, 0}, {6, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    // Clears what the case before left behind; otherwise a refused start could not be told from an
    // old request by its zero flag.
    ts_pt_fclear();
    testutil::begin_capture();
    EXPECT_EQ(ts_start_gpt(c.n, TSPT_GAME), c.ok) << c.n;
    const std::string out = testutil::end_capture();
    if (!c.ok) {
      EXPECT_EQ(tspt_flag, 0);
      continue;
    }
    EXPECT_NE(out.find("game puppet " + std::to_string(c.n) + " "), std::string::npos) << out;
    EXPECT_EQ(tspt_flag, TSPT_GAME);
    EXPECT_EQ(tspt_scene, c.scene) << c.n;
    EXPECT_EQ(tspt_addr, entry(c.n));
    EXPECT_EQ(ppmes.font, entry(c.n + 1));
    EXPECT_EQ(tspt_stnk, 64);
  }
  tspt_pack = 0xffffffffu;
  EXPECT_EQ(ts_start_gpt(0, TSPT_GAME), 0) << "no pack";
}

TEST_F(Puppet, APackTooShortForItsTableIsRefused) {
  use_pack({"CMD_END"});
  tspt_pack_size = 8;  // the offset table does not fit
  testutil::begin_capture();
  EXPECT_EQ(ts_start_gpt(0, TSPT_AREA), 0);
  testutil::end_capture();
}

TEST_F(Puppet, LoadPackTakesTheRequestedScene) {
  use_pack({"CMD_END", "CMD_END"});
  // Scene 1 uses entries 2 and 3, whose offsets are words 3 and 4 because word 0 comes before the
  // offsets. Scene 2 would need entries 4 and 5, which two scripts do not fill.
  u32* pack = ee_ptr<u32>(tspt_pack);
  ts_pt_set(TSPT_AREA, 1, 0, 0);
  ts_pt_LoadPack();
  EXPECT_EQ(tspt_addr, tspt_pack + (pack[3] & ~3u));
  EXPECT_EQ(ppmes.font, tspt_pack + (pack[4] & ~3u));
  ts_pt_set(TSPT_AREA, 2, 0, 0);
  ts_pt_LoadPack();
  EXPECT_EQ(tspt_addr, 0xffffffffu);
  EXPECT_EQ(ppmes.font, 0xffffffffu);
}

TEST_F(Puppet, TheViewerLoadsItsSceneFromTheHost) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/pw_puppet_XXXXXX";
  // mkdtemp writes the unique name into its argument, so the template has to be a writable array.
  const fs::path root = mkdtemp(tmpl);
  platform::console().hostfs->set_root(root.string());
  fs::create_directories(root / "dat/st01");
  fs::create_directories(root / "dat/common");
  const std::vector<uint8_t> script = tools::pt_assemble_or_throw("CMD_TIME 5\nCMD_EXIT 0");
  // The temporary stream closes at the end of the statement, so the whole script is on disk before
  // the load below reads it.
  std::ofstream(root / "dat/st01/v010as3.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(script.data()), static_cast<std::streamsize>(script.size()));
  std::ofstream(root / "dat/common/pfntus.gms") << "font";

  GameGbl.vision = 0x010a;
  // Vision 0x010a and scene 0x13 together have to lead to dat/st01/v010as3.bin, the only script
  // written above.
  ts_pt_set(TSPT_AREA, 0x13, 1, 0);
  testutil::begin_capture();
  tsPtDataLoad();
  EXPECT_NE(tspt_addr, 0xffffffffu);
  EXPECT_EQ(tspt_send - tspt_addr, script.size());
  EXPECT_EQ(tsptm_addr, 0xffffffffu) << "no model pack";
  EXPECT_NE(ppmes.font, 0xffffffffu);
  EXPECT_EQ(ppwaku.gms, 0xffffffffu);
  ts_pall_init();
  EXPECT_EQ(run(10), 1);

  ts_pt_set(TSPT_AREA, 2, 1, 0);
  tsPtDataLoad();
  EXPECT_EQ(tspt_flag, 0) << "no script: no scene";
  testutil::end_capture();
  fs::remove_all(root);
}

TEST_F(Puppet, TheRequestWordsAndTheirCheck) {
  const struct {
    s16 flag;
    int check;
  } cases[] = {{0, 0}, {TSPT_AREA, 1}, {TSPT_GAME, 1}, {TSPT_MINI, 0}, {TSPT_SKIPEND, 1}};
  for (const auto& c : cases) {
    ts_pt_set(c.flag, 3, 4, 5);
    EXPECT_EQ(ts_pt_check(), c.check) << c.flag;
  }
  // Set by hand so that the zero below can only come from ts_pt_fclear; the scene was likewise
  // left at 3 by the last case.
  tspt_wq = 1;
  ts_pt_fclear();
  EXPECT_EQ(tspt_flag, 0);
  EXPECT_EQ(tspt_scene, 0);
  EXPECT_EQ(tspt_th, 0);
  EXPECT_EQ(tspt_wq, 0);
  EXPECT_EQ(ts_pall_work(), 0) << "no scene";
}

// One turn is 360 for ts_pall_rot180 and 6.283184 for ts_pall_rotpai: 190 becomes -170 in the
// first and, 30 turns lower, about 1.504 in the second. For 3e30 the gap between neighbouring
// floats is far larger than 360, so subtracting turns one at a time would never change it.
TEST(PuppetAngles, WrappingKeepsAnglesInRange) {
  const struct {
    float in, deg, rad;
  } cases[] = {
      {0, 0, 0},
      {190, -170, 190 - 6.283184f * 30},
      {-540, -180, -540 + 6.283184f * 86},  // -180 is not below -180
      {720, 0, 720 - 6.283184f * 115},
      {3.2f, 3.2f, 3.2f - 6.283184f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ts_pall_rot180(c.in), c.deg, 1e-3) << c.in;
    EXPECT_NEAR(ts_pall_rotpai(c.in), c.rad, 2e-3) << c.in;
  }
  // Far-off and broken values end too.
  EXPECT_LE(std::fabs(ts_pall_rot180(3e30f)), 180.0f);
  EXPECT_TRUE(std::isnan(ts_pall_rot180(NAN)));
  EXPECT_TRUE(std::isnan(ts_pall_rotpai(INFINITY)));
  FVECTOR v = {5, -2, 0.5f, 9};
  // The upper limit comes before the lower: 5 drops to 1, -2 rises to 0, and w keeps its 9
  // although it is out of range.
  ts_pall_limitV(&v, 1, 0);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 0.5f);
  EXPECT_EQ(v[3], 9);
}

TEST_F(Puppet, EachStartSetsTheCamerasScratchMatrixToTheUnitMatrix) {
  testutil::GlobalsGuard scratch{ppcmtx};
  // Filled with 7 first, so a start that left the matrix alone could not pass.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) ppcmtx[r][c] = 7.0f;
  start({"CMD_END"});
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(ppcmtx[r][c], r == c ? 1.0f : 0.0f) << r << " " << c;
}

}  // namespace
