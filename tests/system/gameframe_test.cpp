/*
 * Plays single frames of the loaded sample stage and reads the calls they leave in a trace, to pin
 * down the order of a frame and what each game state holds back. SetUp() loads the stage; frame()
 * plays one frame, traced() records its calls, and traced_frame() plays an untraced frame first so
 * that a button can go from released to pressed. The tests write the game's globals directly and
 * undo this where a later case depends on it. Further tests cover quitting, the flip of the hero,
 * the attract demo and the debug text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devtools/meter/meter.h"
#include "events/tsevent.h"
#include "platform/pad/pads.h"
#include "render/mirror.h"
#include "stage/ugzako.h"
#include "system/debugtext.h"
#include "system/gamestep.h"
#include "system/keyframe.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_stages.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

using Names = std::vector<std::string>;
using testutil::StepTrace;

// The buttons that must be down for a quit. START is left out because it has to be newly pressed.
constexpr u16 kQuit = PAD_SELECT | PAD_L1 | PAD_L2 | PAD_R1 | PAD_R2;

// The sample stage loaded, pad 1 found and read, the frame counter running.
class GameFrame : public testing::Test {
 protected:
  void SetUp() override {
    testutil::begin_capture();
    testutil::boot_game(0x100);
    testutil::load_stage();
    for (int i = 0; i < 20; ++i) frame(0);
    testutil::end_capture();
    ASSERT_EQ(SysGbl.smode, 2);
    ASSERT_NE(GameGbl.pirwen.get(), nullptr);
    // The order is read in the normal flush mode: area 0's curved mirror is
    // hidden and its flush mode off (the mirror flush case turns it on).
    hfmcam.flag = 1;
    tsmirflush = 0;
  }

  // One frame of play with pad 1 holding `buttons`.
  static void frame(u16 buttons = 0) {
    padlib::Input in = platform::console().pads->input(0);
    in.buttons = buttons;
    platform::console().pads->set_input(0, in);
    testutil::play_frame();
  }
  // A frame in which pad 1 goes from holding `before` to holding `now`.
  static Names traced_frame(u16 before, u16 now) {
    // Played outside the trace. It gives the pad its earlier state, against which the next frame
    // tells a press from a hold.
    frame(before);
    return traced(now);
  }
  static Names traced(u16 now = 0) {
    StepTrace t;
    frame(now);
    return t.names();
  }

  // The hero's own record, in main memory.
  static HERO_WORK* hero_work() {
    // Zeroed so that gimm_flag and ex_lvl start clear, then given to the hero in place of the
    // record he had from the stage.
    auto* h = ee_ptr<HERO_WORK>(getBuff(1, sizeof(HERO_WORK), nullptr, nullptr));
    std::memset(static_cast<void*>(h), 0, sizeof *h);
    GameGbl.pirwen->Work = h;
    return h;
  }
};

bool has(const Names& n, const char* s) { return std::find(n.begin(), n.end(), s) != n.end(); }

// The 35 steps of a frame of play in their order, as the calls show them.
const Names kFrame = {
    "rvResetMeter",  "rvPathFlush",   "rvGetPad",         "rvPathReset",    "rvVisionStartMain", "MapVDrawBG",
    "lmGameMainCL",  "SortObjWork",   "ObjFunc",          "SetObjAllPause", "rvSetMeter",        "UgZakoJobMain",
    "dv_MainGbl",    "cvEffectMain",  "CamControl",       "CamCalMatrix",   "tsMainWork",        "rvMirDraw",
    "tsMainDraw",    "rvSetMeter",    "Vu0ProgTrans",     "OutLineEnvInit", "tsDrawVpo_st",      "DrawObjFunc",
    "rvSetMeter",    "yEvInitFrame",  "yEvObjMain",       "lmGameMainWM",   "tsDrawVpo_end",     "rvSetMeter",
    "yGameMain",     "sceGsSyncPath", "rvSetMeter",       "cvEff2Begin",    "DrEffObjFunc",      "cvEff2End",
    "rvSetMeter",    "rvDrawFilter",  "rvPirMissMain",    "DrawGameScreen", "dv_GblDrawScreen",  "rvSetMeter",
    "sceGsSyncPath", "rvDrawFilter",  "rvSetMeter",       "lmGameMainTD",   "sceGsSyncPath",     "UgPFontFlush",
    "yLoopBottom",   "sceGsSyncV",    "sceGsSwapDBuffDc", "ts_pt_check",    "GameFlow"};

TEST_F(GameFrame, StepsRunInOrderAndHoldBackAsTheStateSays) {
  EXPECT_TRUE(testutil::in_order(traced_frame(0, 0), kFrame));
  // Each case holds a state for one traced frame. present and absent name calls that must or must
  // not occur anywhere in it; their order is not looked at, and an empty list checks nothing. The
  // values 1, 2 and 4 of GameGbl.flag are tried one at a time, and undo writes 0 to the whole
  // word.
  const struct {
    const char* state;
    std::function<void()> set, undo;
    Names present, absent;
  } cases[] = {
      {"paused",
       [] { GameGbl.pause_flag = 1; },
       [] { GameGbl.pause_flag = 0; },
       {"SetObjAllPause", "CamCalMatrix", "tsMainDraw", "DrawObjFunc", "DrEffObjFunc"},
       {"SortObjWork", "ObjFunc", "CamControl"}},
      {"game off",
       [] { GameGbl.flag = 4; },
       [] { GameGbl.flag = 0; },
       {"ObjFunc", "CamCalMatrix", "tsMainDraw", "DrEffObjFunc", "lmGameMainTD"},
       {"UgZakoJobMain", "CamControl", "rvPirMissMain"}},
      {"enemy jobs off", [] { UgZakoFuncOn = 0; }, [] { UgZakoFuncOn = 1; }, {"dv_MainGbl"}, {"UgZakoJobMain"}},
      {"no map",
       [] { GameGbl.flag = 1; },
       [] { GameGbl.flag = 0; },
       {"DrawObjFunc"},
       {"tsMainWork", "rvMirDraw", "tsMainDraw", "rvDrawHitModel"}},
      {"hit model",
       [] { rvDG.map_draw_flag = 1; },
       [] { rvDG.map_draw_flag = 0; },
       {"rvDrawHitModel"},
       {"tsMainWork", "tsMainDraw"}},
      {"no object drawing",
       [] { GameGbl.flag = 2; },
       [] { GameGbl.flag = 0; },
       {"tsMainDraw", "yGameMain"},
       {"tsDrawVpo_st", "DrawObjFunc", "yEvObjMain", "lmGameMainWM", "cvEff2Begin", "DrEffObjFunc"}},
      {"effects off",
       [] { ts_corvyoff = 1; },
       [] { ts_corvyoff = 0; },
       {"DrawObjFunc"},
       {"Vu0ProgTrans", "OutLineEnvInit", "cvEff2Begin", "DrEffObjFunc"}},
      {"mirror flush",
       [] { tsmirflush = 1; },
       [] { tsmirflush = 0; },
       {"ts_check_mir", "tsPathClear", "tsPathFlushOld"},
       {"rvPathFlush"}},
      {"wipe-out", [] { GameGbl.wipe.outtime = 5; }, [] { GameGbl.wipe.outtime = 0; }, {"rvDrawWipe"}, {}},
      {"work meter", [] { fontDispID = 1; }, [] { fontDispID = 0; }, {"rvDrawWorkMeter"}, {}},
  };
  for (const auto& c : cases) {
    // A plain frame between cases lets the undone state of the last one pass before the next is
    // set.
    frame(0);
    c.set();
    StepTrace t;
    frame(0);
    const Names seen = t.names();
    c.undo();
    for (const std::string& n : c.present) EXPECT_TRUE(has(seen, n.c_str())) << c.state << ": " << n;
    for (const std::string& n : c.absent) EXPECT_FALSE(has(seen, n.c_str())) << c.state << ": " << n;
  }
}

TEST_F(GameFrame, PauseOpensOnStartUnlessSomethingForbidsIt) {
  const struct {
    const char* state;
    std::function<void()> set, undo;
    bool opens;
  } cases[] = {
      {"playing", [] {}, [] {}, true},
      {"end screen", [] { GameGbl.vision = 0x1ee; }, [] { GameGbl.vision = 0x100; }, false},
      {"no health", [] { GameGbl.pirLife[0] = 0; }, [] { GameGbl.pirLife[0] = 3; }, false},
      {"attract demo",
       [] {
         // With 1000 frames left the demo cannot run out during the tested frame.
         GameGbl.playdemo_flag = 1;
         GameGbl.playdemo_time = 1000;
       },
       [] { GameGbl.playdemo_flag = 0; }, false},
      {"wipe-out", [] { GameGbl.wipe.outtime = 10; }, [] { GameGbl.wipe.outtime = 0; }, false},
  };
  for (const auto& c : cases) {
    // Releases the pad first, so START is a fresh press in the next frame and a pause that stays
    // shut is due to the state alone.
    frame(0);
    c.set();
    StepTrace t;
    frame(PAD_START);
    c.undo();
    EXPECT_EQ(t.has("lmPauseOn"), c.opens) << c.state;
  }
  EXPECT_FALSE(has(traced_frame(PAD_START, PAD_START), "lmPauseOn")) << "START held, not pressed";

  // The pause follows the pause screen's request at the end of the frame.
  GameGbl.pause_flag2 = 1;
  frame(0);
  EXPECT_EQ(GameGbl.pause_flag, 1);
  EXPECT_FALSE(has(traced_frame(0, 0), "ObjFunc")) << "objects hold still in the next frame";
  GameGbl.non_pause_flag = 1;
  frame(0);
  EXPECT_EQ(GameGbl.pause_flag, 0);
}

TEST_F(GameFrame, QuitNeedsTheFourShouldersAndSelectHeldAndStartPressed) {
  // What decides in before is START. Going from nothing to the full set quits, although all
  // buttons came down at once; with START already down, the same set does not. One missing
  // shoulder, R2 in the last case, is enough to refuse.
  const struct {
    u16 before, now;
    bool quits;
  } cases[] = {
      {kQuit, kQuit | PAD_START, true},
      {0, kQuit | PAD_START, true},
      {kQuit | PAD_START, kQuit | PAD_START, false},
      {PAD_START, kQuit | PAD_START, false},
      {0, PAD_START, false},
      {0, (kQuit & ~PAD_R2) | PAD_START, false},
  };
  for (const auto& c : cases) {
    // A quit leaves yPre2Check() at 0, so the switch is set again before each case.
    yPre2SetSW(1);
    const Names seen = traced_frame(c.before, c.now);
    EXPECT_EQ(yPre2Check() == 0, c.quits) << std::hex << c.before << " then " << c.now;
    EXPECT_EQ(has(seen, "ySndReset"), c.quits);
  }
  yPre2SetSW(1);
}

TEST_F(GameFrame, FlipComesWhenTheCountReachesZeroAndToggles) {
  HERO_WORK* h = hero_work();
  _objwork* hero = GameGbl.pirwen;
  // Where the flip puts the hero: route 1, 100 units along. The expected position below is built
  // from the same two values.
  GameGbl.wipe.rtn = 1;
  GameGbl.wipe.mcn = 100 * FX12_ONE;
  // Falls by 1.0 a frame: first to 1.0 with nothing flipped, then to 0.0 with the flip in that
  // same frame.
  GameGbl.reverse_cnt = 2.0f;
  frame(0);
  EXPECT_EQ(GameGbl.reverse_cnt, 1.0f);
  EXPECT_EQ(h->gimm_flag & PIR_GIMM_REVERSE, 0u) << "not before the count ends";
  const Names seen = traced();
  EXPECT_EQ(GameGbl.reverse_cnt, 0.0f);
  EXPECT_EQ(h->gimm_flag & PIR_GIMM_REVERSE, PIR_GIMM_REVERSE);
  EXPECT_TRUE(testutil::in_order(seen, {"SetRouteNo", "SetMichinori", "MichiPosi", "CamVWorkInit", "CamReverseInit"}));
  EXPECT_EQ(hero->rtw.rtn, 1);
  RT_WRK at{};
  SetRouteNo(&at, 1);
  SetMichinori(&at, 100 * FX12_ONE);
  FVECTOR want;
  MichiPosi(&at, want);
  // Compares the first 12 bytes bit for bit, without tolerance, since the expected point comes
  // from the same route and distance.
  EXPECT_EQ(std::memcmp(hero->posi, want, 12), 0);
  // A second flip sets the hero upright again.
  GameGbl.reverse_cnt = 1.0f;
  frame(0);
  EXPECT_EQ(h->gimm_flag & PIR_GIMM_REVERSE, 0u);
}

TEST_F(GameFrame, AttractDemoPlaysKeysAndEndsAtTheTitle) {
  HERO_WORK* h = hero_work();
  u32* keys = ee_ptr<u32>(getBuff(1, 64, nullptr, nullptr));
  // Two leading words, then two pairs. ex_lvl shows the first word of a pair: PAD_RIGHT after one
  // frame, then PAD_RIGHT | PAD_CROSS, which stays when the pairs run out.
  const u32 data[] = {2, 0, PAD_RIGHT, PAD_RIGHT, PAD_RIGHT | PAD_CROSS, PAD_CROSS};
  std::memcpy(keys, data, sizeof data);
  rvKeyFrameSet(keys);
  rvKeyFrameStart();
  GameGbl.playdemo_flag = 1;
  GameGbl.playdemo_time = 1800;
  frame(0);
  EXPECT_EQ(h->ex_lvl, static_cast<s32>(PAD_RIGHT));
  EXPECT_EQ(h->gimm_flag & PIR_GIMM_EXINPUT, PIR_GIMM_EXINPUT);
  // START cuts the demo to its 60-frame fade.
  const Names start = traced_frame(0, PAD_START);
  EXPECT_TRUE(has(start, "rvSetFilterObj"));
  EXPECT_EQ(GameGbl.playdemo_time, 60);
  EXPECT_EQ(h->ex_lvl, static_cast<s32>(PAD_RIGHT | PAD_CROSS)) << "the last record holds";
  // Starting from 60, these 59 frames leave 1 and the demo still runs; the traced frame after them
  // takes it to 0 and returns to the title.
  for (int i = 0; i < 59; ++i) frame(0);
  EXPECT_EQ(GameGbl.playdemo_flag, 1);
  const Names last = traced();
  EXPECT_TRUE(has(last, "lmReturnTitle"));
  EXPECT_EQ(GameGbl.playdemo_flag, 0);
  EXPECT_EQ(tspt_deb, 1);
}

// The text screen 1 holds when the frame flushes its debug text.
std::string shown_at_flush;
// Gets the name of each traced call. Only the 12 characters of UgPFontFlush are compared, so
// anything after them is ignored. The text has to be copied at this moment, because its cells are
// cleared by the end of the frame. It takes 15 characters from row 1, column 28, the length of
// "STAGE= 00000100".
void watch_flush(const char* call) {
  if (std::strncmp(call, "UgPFontFlush", 12) != 0) return;
  const int cols = PDbuf[1].cols;
  shown_at_flush.assign(reinterpret_cast<const char*>(scr_p[1]) + cols * 1 + 28, 15);
}

TEST_F(GameFrame, FrameFlushesItsOwnDebugText) {
  shown_at_flush.clear();
  rvStepTrace = watch_flush;
  frame(0);
  // Taken off again at once, so that later frames do not go through this hook.
  rvStepTrace = nullptr;
  EXPECT_EQ(shown_at_flush, "STAGE= 00000100");
  EXPECT_EQ(scr_p[1][PDbuf[1].cols + 28], 0) << "cleared once drawn";
}

}  // namespace
