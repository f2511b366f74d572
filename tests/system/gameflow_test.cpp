/*
 * Plays whole frames of the game on the sample disc and checks how one area gives way to the next:
 * through a link that starts a wipe, through a direct request, or through a return to the
 * initialise step for another stage. start() has to come first in a StageFlow test, since it
 * boots, loads and plays until pad 1 is read; frame() then plays one frame and returns its console
 * lines. Changes are judged by those lines, the call trace and the globals GameGbl and SysGbl. The
 * last test loads no stage and checks which start codes are accepted.
 */
#include "system/gameflow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "events/tsevent.h"
#include "platform/pad/pads.h"
#include "system/debugtext.h"
#include "system/gamestep.h"
#include "system/modes.h"
#include "system/startarea.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

using testutil::lines_of;
using testutil::StepTrace;
namespace sample = tools::sample;

// Matches a whole console line, so a message with more text around it does not count.
bool has_line(const std::vector<std::string>& lines, const std::string& s) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}
int count_lines(const std::vector<std::string>& lines, const std::string& s) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), s));
}

// The text on debug screen 1 at a cell.
std::string screen1_at(int x, int y) {
  // Rows lie cols cells apart. The length is capped at the rest of the row, so text reaching the
  // edge does not run into the next row, and a zero in the cell gives an empty string.
  const char* row = reinterpret_cast<const char*>(scr_p[1]) + y * PDbuf[1].cols + x;
  return std::string(row, strnlen(row, static_cast<size_t>(PDbuf[1].cols - x)));
}

// The sample disc, its stage chosen as the start hook chooses it, loaded by
// the game's own steps and played for a few frames.
class StageFlow : public testing::Test {
 protected:
  // A failed ASSERT in here leaves only start(); the calling test still goes on.
  void start(int vision) {
    platform::reset_console();
    testutil::begin_capture();
    testutil::boot_game(0x1e00);
    ASSERT_TRUE(rvStartVisionCheck(vision));
    GameGbl.vision = vision;
    testutil::load_stage();
    // Long enough for pad 1 to be found and read.
    for (int i = 0; i < 20; ++i) testutil::play_frame();
    testutil::end_capture();
    ASSERT_EQ(SysGbl.smode, 2);
  }

  // One frame of play with pad 1 holding `buttons`; returns its console lines.
  static std::vector<std::string> frame(u16 buttons = 0) {
    padlib::Input in = platform::console().pads->input(0);
    in.buttons = buttons;
    platform::console().pads->set_input(0, in);
    testutil::begin_capture();
    testutil::play_frame();
    return lines_of(testutil::end_capture());
  }

  // The scene flag is a global, so a test that raises it would pass it on to the next one.
  void TearDown() override { tspt_flag = 0; }

  // The hero placed by hand: running on foot (step 1, mode 1), standing, on
  // route 0 of the area, without a model (the one the stage made lies in
  // memory an area change hands to the next area's effects).
  static _objwork* place_hero(int units) {
    _objwork* h = GameGbl.pirwen;
    h->Prim = nullptr;
    auto* w = ee_ptr<HERO_WORK>(getBuff(1, sizeof(HERO_WORK), nullptr, nullptr));
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    w->yuka_hit = 2;
    h->Work = w;
    h->bun0 = 1;
    h->bun1 = 1;
    SetRouteNo(&h->rtw, 0);
    SetMichinori(&h->rtw, units * FX12_ONE);
    return h;
  }
};

// The firing frame sets outtime to 64. The next 63 frames take it from 63 down to 1 with the old
// area still current; the 64th takes it to 0 and sets up area 0x101 in that same frame.
TEST_F(StageFlow, FiredLinkWipesOutThenStartsTheNextArea) {
  start(0x100);
  _objwork* hero = place_hero(sample::kA0LinkCnt);
  // As while a scene holds the game, the hero's own step leaves it standing
  // where it was put: the sample's hit map has no floor for it to find.
  tspt_flag = 2;
  frame(0);
  EXPECT_EQ(GameGbl.wipe.outtime, 0) << "not without right held";

  const auto fired = frame(PAD_RIGHT);
  EXPECT_TRUE(has_line(fired, "NEXTAREA=0101"));
  EXPECT_EQ(GameGbl.wipe.outtime, 64);
  EXPECT_EQ(GameGbl.wipe.next_vision, 0x101);

  for (int left = 63; left > 0; --left) {
    StepTrace trace;
    frame(PAD_RIGHT);
    ASSERT_EQ(GameGbl.wipe.outtime, left);
    ASSERT_EQ(screen1_at(2, 20), "WIPE CNT = " + std::to_string(left));
    ASSERT_TRUE(trace.has("rvDrawWipe"));
    ASSERT_FALSE(trace.has("rvRtConnMng")) << "the wipe holds the links back";
    ASSERT_EQ(GameGbl.vision, 0x100);
  }

  // Given a value other than -1, so that the check below can see it being reset.
  GameGbl.Re_st_rtn = 3;
  StepTrace trace;
  const auto changed = frame(PAD_RIGHT);
  EXPECT_EQ(screen1_at(2, 20), "WIPE CNT = 0");
  EXPECT_TRUE(has_line(changed, "Init Area OK!!"));
  EXPECT_EQ(GameGbl.vision, 0x101);
  EXPECT_EQ(GameGbl.wipe.intime, 64);
  EXPECT_EQ(GameGbl.wipe.next_vision, 0);
  EXPECT_EQ(GameGbl.st_rtn, 0);
  EXPECT_EQ(GameGbl.st_mcn, sample::kA1ArriveCnt * FX12_ONE);
  EXPECT_EQ(GameGbl.Re_st_rtn, -1) << "the restart point is forgotten";
  EXPECT_TRUE(testutil::in_order(
      trace.names(), {"rvPathReset", "rvPathBlock", "rvInitPS2", "InitAllObjWork2", "rvAreaInit", "rvDecodeData"}));
  EXPECT_EQ(SysGbl.smode, 2) << "the stage stays loaded";
  EXPECT_EQ(hero->bun0, 0);
  EXPECT_EQ(hero->bun1, 0);

  // The wipe-in stands at 64 when the changing frame ends and loses its first count in the frame
  // after: 63, 62, 61.
  for (int left = 63; left > 60; --left) {
    frame();
    EXPECT_EQ(GameGbl.wipe.intime, left);
  }
}

TEST_F(StageFlow, WipeWithoutATargetChangesNothing) {
  start(0x100);
  GameGbl.wipe.outtime = 64;
  GameGbl.wipe.next_vision = 0;
  // One trace spans all 64 frames, so a single call of rvAreaInit or rvRtConnMng in any of them,
  // the one that reaches 0 included, fails the test.
  StepTrace trace;
  int inits = 0;
  for (int i = 0; i < 64; ++i) inits += count_lines(frame(), "Init Area OK!!");
  EXPECT_EQ(GameGbl.wipe.outtime, 0);
  EXPECT_EQ(inits, 0);
  EXPECT_FALSE(trace.has("rvAreaInit"));
  EXPECT_FALSE(trace.has("rvRtConnMng")) << "not while the wipe runs";
  EXPECT_EQ(GameGbl.vision, 0x100);
  StepTrace after;
  frame();
  EXPECT_TRUE(after.has("rvRtConnMng"));
}

TEST_F(StageFlow, SameStageRequestSetsUpTheAreaAgainWithoutLoading) {
  start(0x100);
  // Both codes have 0x01, the stage, in their high byte, so nothing has to be loaded. The second
  // case goes back from 0x101 to 0x100 and is a real change too.
  const struct {
    void (*request)(int, int, int, float);
    int vision;
  } cases[] = {{rvChangeArea, 0x101}, {rvChangeArea2, 0x100}};
  for (const auto& c : cases) {
    _objwork* hero = place_hero(0);
    hero->bun0 = 5;
    hero->bun1 = 2;
    _objwork* kazd = GameGbl.kazd;
    kazd->bun0 = 3;
    kazd->bun1 = 4;
    // A free record: the area's effects hold some of the first ones.
    _objwork& other = *SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    // Marks to recognise the record by; it counts as reset once this pair no longer stands
    // together.
    other.stat0 = 3;
    other.stat1 = 0x800;
    // Cleared so that the 0x8 found below must come from the request.
    GameGbl.st_flag = 0;
    c.request(c.vision, 1, 10 * FX12_ONE, -5.0f);
    EXPECT_EQ(GameGbl.init_vision, c.vision);
    EXPECT_EQ(GameGbl.st_flag, 0x8);

    StepTrace trace;
    const auto lines = frame();
    EXPECT_TRUE(has_line(lines, "Init Area OK!!"));
    EXPECT_TRUE(testutil::in_order(
        trace.names(), {"GameFlow", "rvPathReset", "rvPathBlock", "rvInitPS2", "InitAllObjWork2", "rvAreaInit"}));
    EXPECT_EQ(SysGbl.smode, 2) << "the play step goes on: no stage file is read";
    EXPECT_EQ(GameGbl.vision, c.vision);
    EXPECT_EQ(GameGbl.init_vision, 0);
    EXPECT_EQ(GameGbl.st_rtn, 1);
    EXPECT_EQ(GameGbl.st_mcn, 10 * FX12_ONE);
    EXPECT_EQ(GameGbl.st_height, -5.0f);
    // The hero and the wind bullet keep their records with their steps reset.
    EXPECT_EQ(hero->stat0, 1);
    EXPECT_EQ(hero->stat1, 1);
    EXPECT_EQ(hero->bun0, 0);
    EXPECT_EQ(hero->bun1, 0);
    EXPECT_NE(hero->Work.get(), nullptr);
    EXPECT_EQ(kazd->stat1, 2);
    EXPECT_EQ(kazd->bun0, 0);
    // Unlike the hero, the wind bullet has just bun0 reset; bun1 keeps the 4 set above.
    EXPECT_EQ(kazd->bun1, 4);
    EXPECT_FALSE(other.stat0 == 3 && other.stat1 == 0x800) << "cleared, perhaps taken by the new area's effects";
  }
}

TEST_F(StageFlow, OtherStageRequestReturnsToTheInitialiseStep) {
  start(0x100);
  // The high byte goes from 0x01 to 0x1e, so this is another stage. The frame takes over the code
  // and puts smode back to 0, but sets up no area yet.
  rvChangeArea(0x1e00, 0, 0, 0.0f);
  StepTrace trace;
  frame();
  EXPECT_EQ(SysGbl.smode, 0);
  EXPECT_EQ(GameGbl.vision, 0x1e00);
  EXPECT_FALSE(trace.has("rvAreaInit"));
  EXPECT_FALSE(trace.has("InitAllObjWork2"));

  // The mode dispatch then runs the initialise and load steps.
  testutil::begin_capture();
  // The limit of 100 passes turns a load that never finishes into a failed check instead of a
  // hang.
  for (int i = 0; i < 100 && !(i > 0 && SysGbl.smode == 2); ++i) {
    yLoopTop();
    MainFunc();
  }
  const auto lines = lines_of(testutil::end_capture());
  EXPECT_EQ(SysGbl.smode, 2);
  EXPECT_TRUE(has_line(lines, "game init"));
  EXPECT_TRUE(has_line(lines, "GameOff"));
  EXPECT_EQ(GameGbl.init_vision, 0);
  EXPECT_EQ(GameGbl.flag & 0x4, 0x4);
}

TEST_F(StageFlow, DirectRequestGoesBeforeARunningWipe) {
  start(0x100);
  GameGbl.wipe.outtime = 30;
  GameGbl.wipe.next_vision = 0x101;
  // The request and the wipe name different areas, 0x100 and 0x101, so the final vision tells
  // which one won.
  rvChangeArea(0x100, 0, 0, 0.0f);
  StepTrace trace;
  const auto lines = frame();
  EXPECT_TRUE(has_line(lines, "Init Area OK!!"));
  EXPECT_EQ(GameGbl.wipe.outtime, 0);
  EXPECT_EQ(GameGbl.wipe.next_vision, 0);
  EXPECT_EQ(screen1_at(2, 20), "") << "the wipe did not count";
  int inits = 0;
  // 40 frames outlast the 30 the wipe had left, so a surviving target would show as a second area
  // start.
  for (int i = 0; i < 40; ++i) inits += count_lines(frame(), "Init Area OK!!");
  EXPECT_EQ(inits, 0);
  EXPECT_EQ(GameGbl.vision, 0x100);
}

TEST_F(StageFlow, NoLinkIsTestedOnTheEndScreenOrWithTheGameOff) {
  for (const int vision : {0x1ee, 0x1e00}) {
    start(vision);
    // GameFlow must appear in the trace, or the absence of rvRtConnMng would prove nothing.
    StepTrace trace;
    for (int i = 0; i < 3; ++i) frame(PAD_RIGHT);
    EXPECT_TRUE(trace.has("GameFlow")) << std::hex << vision;
    EXPECT_FALSE(trace.has("rvRtConnMng")) << std::hex << vision;
  }
}

TEST(StartArea, RefusesCodesTheDiscCannotBeginOn) {
  // The high byte is the stage, the low byte the area, with 0xee for the end screen. 0x0105 asks
  // stage 1 for area 5 and is refused, as its last is 4; 0x1400 is stage 20 in decimal.
  const struct {
    int vision;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {0x0100, nullptr},
      {0x0101, nullptr},
      {0x01ee, nullptr},
      {0x1e00, nullptr},
      {0x1e04, nullptr},
      {0x0500, nullptr},  // the title menu's second vision
      {0x0501, "pirwen2: --area 0x0501 refused: stage 5 has no area 1 (areas 0 to 0, and the end screen 0xee)"},
      {0x1400, "pirwen2: --area 0x1400 refused: stage 20 has no game-flow pack on the disc"},
      {0x0102, nullptr},
      {0x0103, nullptr},
      {0x0104, nullptr},
      {0x0105, "pirwen2: --area 0x0105 refused: stage 1 has no area 5 (areas 0 to 4, and the end screen 0xee)"},
      {0x0203, nullptr},
      {0x0204, "pirwen2: --area 0x0204 refused: stage 2 has no area 4 (areas 0 to 3, and the end screen 0xee)"},
  };
  testutil::begin_capture();
  testutil::boot_game(0x1e00);
  testutil::end_capture();
  // The buffer top before the first check; accepted or refused, each check must bring it back
  // here.
  const u32 stage_top = buffstartptr;
  for (const auto& c : cases) {
    testutil::begin_capture();
    testing::internal::CaptureStderr();
    const bool ok = rvStartVisionCheck(c.vision);
    const std::string err = testing::internal::GetCapturedStderr();
    testutil::end_capture();
    EXPECT_EQ(ok, c.refusal == nullptr) << std::hex << c.vision;
    if (c.refusal) {
      // Searching from position 0 backwards can match only at the start, so the message must begin
      // with this text but may go on after it.
      EXPECT_EQ(err.rfind(c.refusal, 0), 0u) << err;
    }
    if (!c.refusal) {
      EXPECT_EQ(err, "");
    }
    EXPECT_EQ(buffstartptr, stage_top) << "the file read for the check is released";
  }
}

}  // namespace
