// The pause overlay, the rematch pause, the vision-start caption and the
// vision-over screen, one frame of the screen jobs at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/lmgimplace.h"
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

using testutil::GsTrace;

// Drives the screen jobs the way the game loop does: enter switches job, each frame runs
// lmGameMainTD once, and the tests read the job, flags and counters left behind. Several tests
// call SetUp again inside a loop so that each case starts from the fixture's state, not from the
// one before.
class Screens : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    ready_screens();
  }
  static void enter(int job) {
    td_jobcnt_next0 = job;
    lmTD_Change_Job();
  }
  // The trigger word is rewritten on each call, so a button lasts one frame and a plain frame()
  // clears it.
  static void frame(u16 trg = 0) {
    GameGbl.kpd[0].trg = trg;
    lmGameMainTD();
  }
  // Runs frames until selector sel waits for a choice.
  static void until_waiting(int sel) {
    testutil::until_waiting(sel, [] { frame(); });
  }
  // The alpha of the last colour drawn, or -1 when nothing was.
  static int last_alpha(const GsTrace& t) {
    const auto rgbaq = t.values_of(SCE_GS_RGBAQ);
    // RGBAQ holds red in its low byte and alpha in bits 24 to 31.
    return rgbaq.empty() ? -1 : static_cast<int>(rgbaq.back() >> 24 & 0xff);
  }
};

TEST_F(Screens, ThePauseDarkensEveryChannelAndShowsItsCaption) {
  // The blend takes 32 from each channel: 100 gives 68 (0x44), 200 gives 168 (0xA8), and 20 would
  // go below zero and clamps to 0. pixel packs red lowest, hence 0x00A844.
  clear_screen(100, 200, 20);
  GameGbl.pause_flag2 = 1;
  enter(TD_JOB_GAM_PAUSE);
  frame();
  // (0 - 255) x 16 / 128 is -31.875, which the blend's shift floors.
  EXPECT_EQ(pixel(100, 20), 0x00A844u) << "(68, 168, 0)";
  EXPECT_EQ(pixel(600, 200), 0x00A844u);
  const LM_PLACE& p = lmGimPlace[GIM_SEL0003];
  int ink = 0;
  // Rows of the buffer are half as dense as screen coordinates, so the picture placed at y 130
  // begins at row 65 and covers h / 2 rows. Pixels that differ from the darkened background count
  // as ink.
  for (int y = 0; y < p.h / 2; ++y)
    for (int x = 0; x < p.w; ++x) ink += pixel(260 + x, 65 + y) != pixel(100, 20);
  EXPECT_GT(ink, 50) << "picture 60 at (260, 130)";
  EXPECT_EQ(td_jobcnt, TD_JOB_GAM_PAUSE);
  EXPECT_EQ(GameGbl.pause_flag2, 1);
}

TEST_F(Screens, StartOrTriangleClosesThePauseBackToTheJobItCameFrom) {
  struct Case {
    u16 button;
    int from;  // pause_return
    bool closes;
  };
  // START | UP shows that the button is tested as a bit: another press in the same frame does not
  // stop the pause from closing.
  const Case cases[] = {
      {PAD_START, 0, true},         {PAD_TRIANGLE, 0, true}, {PAD_START, TD_JOB_GAM_VISIONSTART, true},
      {PAD_CROSS, 0, false},        {PAD_CIRCLE, 0, false},  {PAD_SELECT, 0, false},
      {PAD_START | PAD_UP, 0, true}};
  for (const Case& c : cases) {
    SetUp();
    GameGbl.pause_flag2 = 1;
    // The job is entered directly here, without lmPauseOn, so the job to return to is set by hand.
    pause_return = c.from;
    enter(TD_JOB_GAM_PAUSE);
    for (int n = 0; n < 40; ++n) frame();
    ASSERT_EQ(td_jobcnt, TD_JOB_GAM_PAUSE) << "the pause never steps";
    frame(c.button);
    EXPECT_EQ(td_jobcnt, c.closes ? c.from : TD_JOB_GAM_PAUSE) << c.button;
    EXPECT_EQ(GameGbl.pause_flag2, c.closes ? 0 : 1) << c.button;
    // Closing leaves pause_interval at 30 and clears pause_flag2; an ignored button changes
    // neither.
    EXPECT_EQ(pause_interval, c.closes ? 30 : 0) << c.button;
  }
}

TEST_F(Screens, TheCaptionFadesInHoldsAndFadesOutOver130Frames) {
  struct Case {
    int count;  // vision_count after the frame
    int alpha;  // -1 nothing drawn
  };
  // Alpha rises as (count - 30) x 128 / 30 and falls as (130 - count) x 128 / 30, truncated. Count
  // 59 gives 29 x 128 / 30 = 123, and count 129 gives 128 / 30 = 4. At 130 nothing is drawn and
  // the job goes idle.
  const Case cases[] = {{1, -1},   {29, -1},   {30, 0},   {45, 64}, {59, 123}, {60, 128},
                        {99, 128}, {100, 128}, {115, 64}, {129, 4}, {130, -1}};
  for (const Case& c : cases) {
    SetUp();
    enter(TD_JOB_GAM_VISIONSTART);
    // The job advances the count before using it, so it is preset to one less. This reaches any
    // point of the caption without running the frames before it.
    vision_count = c.count - 1;
    GsTrace t;
    lmTD_Job_Gam_VisionStart();
    EXPECT_EQ(vision_count, c.count);
    EXPECT_EQ(last_alpha(t), c.alpha) << "c = " << c.count;
    if (c.alpha >= 0) {
      EXPECT_EQ(t.values_of(SCE_GS_TEX0_2).size(), 4u) << "four pictures";
      EXPECT_EQ(t.values_of(SCE_GS_RGBAQ).back() & 0xffffff, 0x808080u) << "grey (128, 128, 128)";
    }
    EXPECT_EQ(td_jobcnt, c.count >= 130 ? TD_JOB_IDLE : TD_JOB_GAM_VISIONSTART) << "c = " << c.count;
  }
}

TEST_F(Screens, APauseOverTheCaptionHoldsItsCount) {
  GameGbl.vision = 0x0100;
  lmVisionStartOn();
  while (vision_count < 80) frame();
  // Unlike the direct entry in the tests above, lmPauseOn picks the pause job itself and notes the
  // caption job to come back to.
  lmPauseOn();
  ASSERT_EQ(td_jobcnt, TD_JOB_GAM_PAUSE);
  for (int n = 0; n < 20; ++n) frame();
  EXPECT_EQ(vision_count, 80);
  frame(PAD_START);
  EXPECT_EQ(td_jobcnt, TD_JOB_GAM_VISIONSTART);
  // The frame that closes the pause does not advance the caption; the count moves to 81 on the
  // next one.
  frame();
  EXPECT_EQ(vision_count, 81);
  // Starts at 1 for the frame that already brought the count to 81. The limit of 100 ends the loop
  // if the caption fails to finish.
  int frames = 1;
  while (td_jobcnt == TD_JOB_GAM_VISIONSTART && frames < 100) {
    frame();
    ++frames;
  }
  EXPECT_EQ(vision_count, 130);
  EXPECT_EQ(frames, 50) << "81 to 130";
}

TEST_F(Screens, TheRematchPauseContinuesRetriesOrQuits) {
  struct Case {
    const char* what;
    int downs;
    int area;  // requested, 0 none
    int job;   // afterwards
    bool fades;
  };
  // From vision 0x1502, retry asks for 0x1500, the same high byte with a low byte of 0, while quit
  // asks for 0x2301. Continue asks for nothing and returns to the interrupted job.
  const Case cases[] = {
      {"continue", 0, 0, TD_JOB_GAM_VISIONSTART, false},
      {"retry", 1, 0x1500, TD_JOB_IDLE, true},
      {"quit", 2, 0x2301, TD_JOB_IDLE, true},
  };
  for (const Case& c : cases) {
    SetUp();
    GameGbl.vision = 0x1502;
    // With this vision and mode lmPauseOn opens TD_JOB_MOM_PAUSE, not the plain overlay that the
    // caption test gets.
    zezora_mode = MOM_MODE_VEDIV;
    // The caption job is made current first, so that continue has a job other than idle to return
    // to.
    td_jobcnt = td_jobcnt_current = TD_JOB_GAM_VISIONSTART;
    lmPauseOn();
    ASSERT_EQ(td_jobcnt, TD_JOB_MOM_PAUSE) << c.what;
    until_waiting(SELECT_MOM_PAUSE);
    ASSERT_EQ(td_jobcnt, TD_JOB_MOM_PAUSE_MAIN);
    for (int k = 0; k < c.downs; ++k) {
      frame(PAD_DOWN);
      // The selector must be waiting again before the next press, since the cursor move plays out
      // over several frames.
      until_waiting(SELECT_MOM_PAUSE);
    }
    for (u16 idle : {PAD_CIRCLE, PAD_START}) {
      frame(idle);
      EXPECT_EQ(td_jobcnt, TD_JOB_MOM_PAUSE_MAIN) << c.what << ": circle and start do nothing";
    }
    frame(PAD_CROSS);
    ASSERT_EQ(td_jobcnt, TD_JOB_MOM_PAUSE_END) << c.what;
    int max_fade = 0, frames = 0;
    // Follows the closing job to its end, keeping the highest fade_count seen. The area may be
    // requested only on the frame that leaves the job, so init_vision must stay 0 while the job is
    // still running.
    while (td_jobcnt == TD_JOB_MOM_PAUSE_END && frames < 200) {
      frame();
      max_fade = std::max(max_fade, fade_count);
      ++frames;
      if (td_jobcnt == TD_JOB_MOM_PAUSE_END) {
        EXPECT_EQ(GameGbl.init_vision, 0) << c.what << ": not before dark";
      }
    }
    EXPECT_EQ(td_jobcnt, c.job) << c.what;
    EXPECT_EQ(GameGbl.init_vision, c.area) << c.what;
    EXPECT_EQ(max_fade, c.fades ? 30 : 0) << c.what;
    // Retry and quit leave the pause flag set and pause_interval at 0; only continue releases the
    // pause and starts the interval of 30.
    EXPECT_EQ(GameGbl.pause_flag2, c.fades ? 1 : 0) << c.what;
    EXPECT_EQ(pause_interval, c.fades ? 0 : 30) << c.what;
  }
}

TEST_F(Screens, TheRematchContinueResumesOnTheFrameThePlatesAreOut) {
  GameGbl.vision = 0x1502;
  zezora_mode = MOM_MODE_VEDIV;
  lmPauseOn();
  until_waiting(SELECT_MOM_PAUSE);
  frame(PAD_CROSS);
  int frames = 0;
  while (td_jobcnt == TD_JOB_MOM_PAUSE_END) {
    // Sampled before the frame runs, because the job acts on the plate states left by the previous
    // frame. The job must leave on the first frame that begins with all plates out, neither
    // earlier nor later.
    const bool out = lmTD_Check_Plate_Status(&Selectors[SELECT_MOM_PAUSE], ALL_ARE, PL_STATUS_OUT_END);
    frame();
    ++frames;
    EXPECT_EQ(td_jobcnt == TD_JOB_IDLE, out) << "frame " << frames;
  }
  EXPECT_EQ(GameGbl.pause_flag2, 0);
}

TEST_F(Screens, TheVisionOverTakesEitherPlateToTheTitleMenu) {
  // There are two plates, so a second press of right must leave the cursor on index 1.
  for (const int rights : {0, 1, 2}) {
    SetUp();
    GameGbl.vision = 0x2000;
    // Starts a fade before the job is entered, which gives the job something to wait for on its
    // first frame.
    lmTD_Init_Fade(1);
    enter(TD_JOB_GAM_VISIONOVER);
    frame();
    EXPECT_EQ(td_jobcnt, TD_JOB_GAM_VISIONOVER) << "waits for the fade";
    until_waiting(SELECT_GAM_VOVER);
    ASSERT_EQ(td_jobcnt, TD_JOB_GAM_VISIONOVER_MAIN);
    for (int k = 0; k < rights; ++k) {
      frame(PAD_RIGHT);
      until_waiting(SELECT_GAM_VOVER);
    }
    EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_GAM_VOVER), rights > 0 ? 1 : 0);
    frame(PAD_UP | PAD_START);
    EXPECT_EQ(td_jobcnt, TD_JOB_GAM_VISIONOVER_MAIN) << "only cross decides";
    frame(PAD_CROSS);
    ASSERT_EQ(td_jobcnt, TD_JOB_GAM_VISIONOVER_END);
    // Both plates lead to the title menu, and the job changes only once the fade has reached 30.
    for (int n = 0; n < 200 && td_jobcnt == TD_JOB_GAM_VISIONOVER_END; ++n) frame();
    EXPECT_EQ(td_jobcnt, TD_JOB_TTL_MENU) << rights;
    EXPECT_EQ(fade_count, 30) << "dark";
  }
}

}  // namespace
