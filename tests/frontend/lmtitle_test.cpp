/*
 * Runs the logo, puppet-wait and title-menu jobs one frame at a time with made-up pad input, and
 * checks frame counts, the chosen area and the demo start. enter switches to a job at once;
 * until_waiting, until_decided and until_changed then follow the menu from its entry through its
 * main slot and its end slot to idle. The result is the area left in GameGbl.init_vision, which a
 * test clears before until_changed so that an earlier request can't pass for a new one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/lmstage.h"
#include "system/pad.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

class Title : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    GameGbl.vision = 0x1E00;
    kpd0 = &GameGbl.kpd[0];
    demo_no = 0;
    load_common_pictures();
    // The sound groups and an empty packet for the menus' key-ons.
    ySeInitGrp();
    SndData.Pk = SndPacket + 2;
    SndData.PkNum = 0;
  }
  // Sets the fade, queues the job and applies the change straight away, so the next frame already
  // runs the new job.
  static void enter(int job, int fade) {
    lmTD_Init_Fade(fade);
    td_jobcnt_next0 = job;
    lmTD_Change_Job();
  }
  // One frame of the screen jobs with pad 1's pressed and held bits.
  static void frame(u16 trg = 0, u32 lvl = 0) {
    // Both words are written on each call, so a plain frame() also releases whatever the last one
    // pressed.
    GameGbl.kpd[0].trg = trg;
    GameGbl.kpd[0].lvl = lvl;
    lmGameMainTD();
  }
  // Enters the title menu from dark and runs it until its plates wait;
  // returns the frames taken since the entry frame (the first counted).
  static int until_waiting() {
    enter(TD_JOB_TTL_MENU, 1);
    while (td_jobcnt == TD_JOB_TTL_MENU) frame();
    int counted = 1;  // the entry frame counts
    // The plates take input once both counters are 0.
    while (Selectors[SELECT_TRI_TTLMENU].io_count != 0 || Selectors[SELECT_TRI_TTLMENU].pop_count != 0) {
      frame();
      ++counted;
    }
    return counted;
  }
  // Runs until the title menu leaves its main slot; the frames taken.
  static int until_decided(int max = 1000) {
    int n = 0;
    // The limit turns a menu that never leaves its slot into a failed expectation instead of a
    // hang.
    while (td_jobcnt == TD_JOB_TTL_MENU_MAIN && n < max) {
      frame();
      ++n;
    }
    return n;
  }
  // Runs the end slot until the machine is idle; the area requested.
  static int until_changed() {
    for (int n = 0; n < 100 && td_jobcnt == TD_JOB_TTL_MENU_END; ++n) frame();
    EXPECT_EQ(td_jobcnt, TD_JOB_IDLE);
    return GameGbl.init_vision;
  }
};

// Each frame falls in one class by comparing the fade before and after it: 0 on both sides is
// shown, falling is the fade-in, rising the fade-out.
TEST_F(Title, TheLogoShowsFor121FramesBetweenItsFades) {
  enter(TD_JOB_1ST_LOGO, 1);
  int fade_in = 0, shown = 0, fade_out = 0;
  for (int f = 0; f < 400 && td_jobcnt != TD_JOB_TTL_MENU; ++f) {
    const int before = fade_count;
    frame();
    if (before == 0 && fade_count == 0)
      ++shown;
    else if (fade_count < before)
      ++fade_in;
    else if (fade_count > before)
      ++fade_out;
  }
  EXPECT_EQ(fade_in, 30);
  EXPECT_EQ(shown, 121);
  EXPECT_EQ(fade_out, 30);
  EXPECT_EQ(td_jobcnt, TD_JOB_TTL_MENU) << "the title menu follows on the same area";
  EXPECT_EQ(fade_count, 30);
  EXPECT_EQ(GameGbl.init_vision, 0);
}

TEST_F(Title, ThePuppetWaitChangesAreaOnItsThirdFrame) {
  GameGbl.vision = 0x1E01;
  after_puppet_dst = 0x1E02;
  enter(TD_JOB_PUP_WAIT, -1);
  // Two frames pass without a request; the third makes it and leaves the machine idle.
  frame();
  frame();
  EXPECT_EQ(GameGbl.init_vision, 0);
  frame();
  EXPECT_EQ(GameGbl.init_vision, 0x1E02);
  EXPECT_EQ(td_jobcnt, TD_JOB_IDLE);
}

TEST_F(Title, AConfirmOnEitherPlateStartsItsVision) {
  struct Case {
    u16 button;
    bool right;
    int area;
  };
  // Cross and Start both confirm. The left plate leads to 0x0100 and the right one to 0x0500.
  for (const Case& c : {Case{PAD_CROSS, false, 0x0100}, Case{PAD_START, true, 0x0500}, Case{PAD_CROSS, true, 0x0500}}) {
    until_waiting();
    if (c.right) frame(PAD_RIGHT);
    EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_TRI_TTLMENU), c.right ? 1 : 0);
    frame(c.button);
    EXPECT_EQ(td_jobcnt, TD_JOB_TTL_MENU_END);
    GameGbl.init_vision = 0;
    EXPECT_EQ(until_changed(), c.area);
    EXPECT_EQ(GameGbl.playdemo_flag, 0);
    EXPECT_EQ(fade_count, 30);
  }
  // The menu opens on plate 0 again, whatever was chosen before.
  until_waiting();
  EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_TRI_TTLMENU), 0);
}

TEST_F(Title, ButtonsAreIgnoredWhileThePlatesComeIn) {
  enter(TD_JOB_TTL_MENU, 1);
  while (td_jobcnt == TD_JOB_TTL_MENU) frame();
  int frames = 0;
  while (Selectors[SELECT_TRI_TTLMENU].io_count != 0 || Selectors[SELECT_TRI_TTLMENU].pop_count != 0) {
    // Right and cross alternate, so both moving and confirming are tried during the slide-in.
    frame(frames % 2 ? PAD_CROSS : PAD_RIGHT);
    ++frames;
    ASSERT_EQ(td_jobcnt, TD_JOB_TTL_MENU_MAIN);
  }
  // Guards against a loop that ended at once and so tested nothing.
  EXPECT_GT(frames, 20);
  EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_TRI_TTLMENU), 0);
}

TEST_F(Title, SixHundredIdleFramesStartTheDemoAlternatingBetweenTheVisions) {
  // demo_no carries over from one pass to the next, which is what makes the areas alternate; the
  // third pass shows the wrap back to the first.
  for (const int area : {0x0100, 0x0500, 0x0100}) {
    const int before = until_waiting();
    const int after = until_decided();
    EXPECT_EQ(before + after, 601) << "the 601st frame counted times out";
    EXPECT_EQ(td_jobcnt, TD_JOB_TTL_MENU_END);
    EXPECT_EQ(Selectors[SELECT_TRI_TTLMENU].pop_count, 0) << "the selector is not closed";
    GameGbl.init_vision = 0;
    GameGbl.playdemo_flag = 0;
    EXPECT_EQ(until_changed(), area);
    EXPECT_EQ(GameGbl.playdemo_flag, 1);
  }
}

TEST_F(Title, OnlyPressesOfLeftOrRightRestartTheIdleCount) {
  struct Case {
    const char* what;
    u16 trg;
    u32 lvl;
    bool restarts;
  };
  const Case cases[] = {
      {"left at the first plate", PAD_LEFT, PAD_LEFT, true},
      {"right", PAD_RIGHT, PAD_RIGHT, true},
      {"held left", 0, PAD_LEFT, false},
      {"up", PAD_UP, PAD_UP, false},
  };
  for (const Case& c : cases) {
    const int before = until_waiting();
    for (int f = before; f < 300; ++f) frame();
    frame(c.trg, c.lvl);
    for (int f = 0; f < 50; ++f) frame(0, c.lvl);
    const int after = until_decided();
    // The press comes after 300 counted frames. If it restarts the count, it is itself frame 1 of
    // a new 601, giving 901 in total; if not, the total stays 601.
    EXPECT_EQ(300 + 1 + 50 + after, c.restarts ? 300 + 601 : 601) << c.what;
    // Lets the end slot finish, so that the next case enters from an idle machine.
    for (int n = 0; n < 100 && td_jobcnt != TD_JOB_IDLE; ++n) frame();
  }
}

TEST_F(Title, AConfirmOnTheFrameTheCountWouldTimeOutStartsTheChosenVision) {
  const int before = until_waiting();
  // 600 frames are now counted, so the next one would time out. The confirm on that frame has to
  // win over the demo.
  for (int f = before; f < 600; ++f) frame();
  ASSERT_EQ(td_jobcnt, TD_JOB_TTL_MENU_MAIN);
  frame(PAD_CROSS);
  EXPECT_EQ(td_jobcnt, TD_JOB_TTL_MENU_END);
  EXPECT_EQ(until_changed(), 0x0100);
  EXPECT_EQ(GameGbl.playdemo_flag, 0);
  EXPECT_EQ(demo_no, 0) << "no demo was started";
}

TEST_F(Title, TheTitleRequestsTheCloudSkyEveryFrame) {
  enter(TD_JOB_TTL_MENU, 1);
  for (int f = 0; f < 40; ++f) {
    // Cleared before each frame, so a request made just once at entry would fail on the second.
    cloud_flag = CLOUD_NONE;
    frame();
    EXPECT_EQ(cloud_flag, CLOUD_NORMAL);
  }
}

}  // namespace
