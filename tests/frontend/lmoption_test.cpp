/*
 * Runs the option list and its screens with simulated input: the picture offset adjustment, the
 * controller and sound choices, and the way back to the list or on to the queued job. The screens
 * share globals: offset_X and offset_Y hold the adjustment, mci the stored choices, td_jobcnt_ret
 * the job to return to and td_jobcnt_next0 the job after the list. A screen called on its own
 * needs td_jobcnt_ret set beforehand, as the list would do it.
 */
#include <gtest/gtest.h>

#include "tests/frontend/screen_fixture.h"

namespace {

class Options : public testutil::Screens {
 protected:
  // The adjustment as the list calls it: the return goes to the list.
  static void open_adjust() {
    td_jobcnt_ret = TD_JOB_OPT_TOP;
    enter(TD_JOB_OPT_ADJUST);
    tick();
    ASSERT_EQ(td_jobcnt, TD_JOB_OPT_ADJUST_MAIN);
  }
};

TEST_F(Options, TheOffsetsStayInsideTheirLimitsHoweverLongADirectionRepeats) {
  struct Case {
    u16 button;
    s32* offset;
    s32 limit;
  };
  const Case cases[] = {
      {PAD_LEFT, &offset_X, LM_OFFSET_X_MAX},
      {PAD_RIGHT, &offset_X, LM_OFFSET_X_MIN},
      {PAD_UP, &offset_Y, LM_OFFSET_Y_MAX},
      {PAD_DOWN, &offset_Y, LM_OFFSET_Y_MIN},
  };
  for (const Case& c : cases) {
    offset_X = offset_Y = LM_OFFSET_HOME;
    open_adjust();
    // The button goes in as a repeat, not a press, so the offset moves in each frame until its
    // limit refuses it.
    for (int f = 0; f < 200; ++f) tick(0, c.button);
    EXPECT_EQ(*c.offset, c.limit) << c.button;
    EXPECT_EQ(c.offset == &offset_X ? offset_Y : offset_X, LM_OFFSET_HOME) << c.button;
  }
  offset_X = LM_OFFSET_HOME;
  open_adjust();
  // A horizontal step is 2 units and LEFT raises the offset: 2048 becomes 2050, and two steps
  // RIGHT give 2046.
  tick(0, PAD_LEFT);
  EXPECT_EQ(offset_X, 2050);
  tick(0, PAD_RIGHT);
  tick(0, PAD_RIGHT);
  EXPECT_EQ(offset_X, 2046);
}

TEST_F(Options, OppositeDirectionsInOneFrameBothApplyEachWithItsLimit) {
  open_adjust();
  offset_Y = LM_OFFSET_Y_MAX;
  offset_X = LM_OFFSET_X_MAX;
  tick(0, PAD_UP | PAD_DOWN | PAD_LEFT | PAD_RIGHT);
  // UP is refused at its limit, DOWN still applies; likewise LEFT and RIGHT.
  EXPECT_EQ(offset_Y, LM_OFFSET_Y_MAX - 1);
  EXPECT_EQ(offset_X, LM_OFFSET_X_MAX - 2);
  // From the lower limit UP goes one up and DOWN comes back. In the other order DOWN would be
  // refused first and the offset would end one above the limit.
  offset_Y = LM_OFFSET_Y_MIN;
  tick(0, PAD_UP | PAD_DOWN);
  EXPECT_EQ(offset_Y, LM_OFFSET_Y_MIN) << "up first, then down from there";
}

TEST_F(Options, TriangleCentresAndCircleRestoresTheOpeningOffsets) {
  // The offsets must be set before the screen opens, since CIRCLE brings back the values found at
  // opening, even after TRIANGLE has centred them.
  offset_X = 2000;
  offset_Y = 2030;
  open_adjust();
  press(PAD_TRIANGLE);
  EXPECT_EQ(offset_X, LM_OFFSET_HOME);
  EXPECT_EQ(offset_Y, LM_OFFSET_HOME);
  EXPECT_EQ(td_jobcnt, TD_JOB_OPT_ADJUST_MAIN);
  press(PAD_CIRCLE);
  EXPECT_EQ(offset_X, 2000);
  EXPECT_EQ(offset_Y, 2030);
  EXPECT_EQ(td_jobcnt, TD_JOB_OPT_ADJUST_END);
  EXPECT_EQ(while_in(TD_JOB_OPT_ADJUST_END), LM_FADE_FRAMES + 1);
  EXPECT_EQ(td_jobcnt, TD_JOB_OPT_TOP);
  // CROSS keeps what was set.
  open_adjust();
  // The offset reopens at the restored 2000, so one step LEFT gives 2002.
  tick(0, PAD_LEFT);
  press(PAD_CROSS);
  EXPECT_EQ(offset_X, 2002);
}

TEST_F(Options, TheChoiceScreensStoreOnCrossAndKeepOnCircle) {
  struct Case {
    int job, sel;
    // A pointer to member lets the controller and sound rows share one loop.
    u8 LM_MC_INFO::*setting;
    u16 button;
    u8 want;
  };
  const Case cases[] = {
      {TD_JOB_OPT_PAD, SELECT_OPT_PAD, &LM_MC_INFO::pad, PAD_CIRCLE, 1},
      {TD_JOB_OPT_PAD, SELECT_OPT_PAD, &LM_MC_INFO::pad, PAD_CROSS, 0},
      {TD_JOB_OPT_SOUND, SELECT_OPT_SOUND1, &LM_MC_INFO::sound, PAD_CIRCLE, 1},
      {TD_JOB_OPT_SOUND, SELECT_OPT_SOUND1, &LM_MC_INFO::sound, PAD_CROSS, 0},
  };
  for (const Case& c : cases) {
    // Starting from 1 and moving up to plate 0 makes the outcomes differ: CROSS stores 0, CIRCLE
    // leaves 1.
    mci->*c.setting = 1;
    td_jobcnt_ret = TD_JOB_OPT_TOP;
    enter(c.job);
    until_waiting(c.sel);
    EXPECT_EQ(lmTD_Get_IdxPlate(c.sel), 1) << "opens on the stored value";
    press(PAD_UP);
    until_waiting(c.sel);
    EXPECT_EQ(lmTD_Get_IdxPlate(c.sel), 0);
    press(c.button);
    // Relies on each screen's end job being numbered two after its opening job.
    while_in(c.job + 2);
    EXPECT_EQ(td_jobcnt, TD_JOB_OPT_TOP) << c.job;
    EXPECT_EQ(mci->*c.setting, c.want) << c.job << " " << c.button;
    EXPECT_EQ(lmOpt_PadString(mci->pad), mci->pad == 1 ? STR_OPTION_05 : STR_OPTION_04);
  }
}

TEST_F(Options, TheListNamesTheSoundSettingAndAnUnknownOne) {
  EXPECT_EQ(lmOpt_SoundString(0), STR_OPTION_06);
  EXPECT_EQ(lmOpt_SoundString(1), STR_OPTION_07);
  EXPECT_EQ(lmOpt_SoundString(7), STR_OPTION_08);
  EXPECT_EQ(STR_OPTION_08, 179);
  // The sound screen opens on its first plate for a value it has none for.
  mci->sound = 7;
  enter(TD_JOB_OPT_SOUND);
  tick();
  EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_OPT_SOUND1), 0);
}

TEST_F(Options, TheListCallsItsScreensAndEndsIntoTheQueuedJob) {
  enter(TD_JOB_OPT_TOP);
  // Set after the list is entered and left alone by the controller screen, so it is still there
  // when the last item ends the list.
  td_jobcnt_next0 = TD_JOB_TTL_MENU;
  until_waiting(SELECT_OPT_TOP);
  press(PAD_CROSS);
  while_in(TD_JOB_OPT_TOP_END);
  EXPECT_EQ(td_jobcnt, TD_JOB_OPT_PAD) << "the controller screen, at once";
  EXPECT_EQ(td_jobcnt_ret, TD_JOB_OPT_TOP);
  EXPECT_EQ(fade_count, 0);
  until_waiting(SELECT_OPT_PAD);
  press(PAD_CIRCLE);
  while_in(TD_JOB_OPT_PAD_END);
  ASSERT_EQ(td_jobcnt, TD_JOB_OPT_TOP);
  tick();
  EXPECT_EQ(td_jobcnt, TD_JOB_OPT_TOP_MAIN) << "no fade-in on a clear screen";
  until_waiting(SELECT_OPT_TOP);
  EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_OPT_TOP), 0) << "the remembered item";
  // Three steps down from item 0 reach item 3, which leaves the list with a fade; the inner
  // screens open without one.
  for (int k = 0; k < 3; ++k) {
    press(PAD_DOWN);
    until_waiting(SELECT_OPT_TOP);
  }
  press(PAD_CROSS);
  while_in(TD_JOB_OPT_TOP_END);
  EXPECT_EQ(td_jobcnt, TD_JOB_TTL_MENU);
  EXPECT_EQ(fade_count, LM_FADE_FRAMES);
}

TEST_F(Options, TheAdjustmentScreenGolden) {
  lmTD_Init_Window(WINDOW_ETC_00 + 4, 0, 0);  // as the list opens it
  open_adjust();
  clear_screen(40, 70, 140);
  tick();
  gstest::expect_golden(frame(0, 0, 640, 224), "frontend/options_adjust");
}

}  // namespace
