/*
 * Plays through the file screens with simulated button presses and checks which job comes next,
 * whether a fade runs and what the plates show. A test enters a job, ticks until a selector waits
 * for input, presses a button and lets the closing job run out before it reads td_jobcnt and
 * fade_count. A press made before the selector waits would not test the choice.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/frontend/screen_fixture.h"

namespace {

using Files = testutil::Screens;

// The plate's dc_para must really be a PARA_DC_EX2, as the cast is unchecked. All ten entries are
// copied, so expected strings need their trailing zeros.
std::vector<s16> plate_string(int sel, int idx) {
  const auto* para = static_cast<PARA_DC_EX2*>(Selectors[sel].plates[idx]->dc_para.get());
  return std::vector<s16>(para->str_array, para->str_array + 10);
}

TEST_F(Files, AnImmediateCrossOnAConfirmationGoesBackToTheChoiceAtOnce) {
  struct Case {
    int choice, choice_sel, confirm;
  };
  const Case cases[] = {
      {TD_JOB_FIL_SAVEDATASEL, SELECT_FIL_DATASEL, TD_JOB_FIL_SAVECONF},
      {TD_JOB_FIL_MAKESEL, SELECT_FIL_MAKESEL, TD_JOB_FIL_MAKECONF},
  };
  for (const Case& c : cases) {
    enter(c.choice);
    until_waiting(c.choice_sel);
    press(PAD_CROSS);
    // A screen's jobs are numbered in a row: its opening, the choice itself at + 1 and the closing
    // at + 2.
    while_in(c.choice + 2);
    EXPECT_EQ(td_jobcnt, c.confirm);
    tick();
    EXPECT_EQ(td_jobcnt, c.confirm + 1) << "the confirmation opens without a fade";
    until_waiting(SELECT_FIL_CONFIRM);
    EXPECT_EQ(lmTD_Get_IdxPlate(SELECT_FIL_CONFIRM), 1) << "on its second plate";
    press(PAD_CROSS);
    while_in(c.confirm + 2);
    EXPECT_EQ(td_jobcnt, c.choice);
    tick();
    EXPECT_EQ(td_jobcnt, c.choice + 1) << "the choice's fade-in ends at once on a clear screen";
    EXPECT_EQ(fade_count, 0);
  }
}

TEST_F(Files, AConfirmedSaveFadesIntoTheTitleMenu) {
  enter(TD_JOB_FIL_SAVEDATASEL);
  until_waiting(SELECT_FIL_DATASEL);
  press(PAD_DOWN);
  until_waiting(SELECT_FIL_DATASEL);
  tick();
  EXPECT_EQ(lmFil_DataOffset, 52) << "the data cursor follows the plate";
  press(PAD_CROSS);
  while_in(TD_JOB_FIL_SAVEDATASEL_END);
  until_waiting(SELECT_FIL_CONFIRM);
  EXPECT_EQ(lmFil_DataOffset, 52) << "and is kept on the confirmation";
  // The confirmation opens on its second plate, which goes back, so the cursor has to move up
  // before CROSS confirms.
  press(PAD_UP);
  until_waiting(SELECT_FIL_CONFIRM);
  press(PAD_CROSS);
  EXPECT_EQ(while_in(TD_JOB_FIL_SAVECONF_END) > LM_FADE_FRAMES, true);
  EXPECT_EQ(td_jobcnt, TD_JOB_TTL_MENU);
  EXPECT_EQ(fade_count, LM_FADE_FRAMES);
}

TEST_F(Files, TheLoadScreensPlateZeroShowsTheSettingsName) {
  enter(TD_JOB_FIL_LOADFILESEL);
  tick();
  // A plate string is a font number, then glyph codes, then 0.
  const std::vector<s16> name = {FONT_JN, 0x5A, 0x7D, 0x6B, 0x53, 0, 0, 0, 0, 0};
  EXPECT_EQ(plate_string(SELECT_FIL_FILESEL, 0), name);
  const s16* file = Strings[STR_FILE_00];
  for (int i = 1; i < 4; ++i) EXPECT_EQ(plate_string(SELECT_FIL_FILESEL, i)[1], file[1]) << i;
  // The new-file choice shows the file string on every plate.
  enter(TD_JOB_FIL_MAKESEL);
  tick();
  EXPECT_EQ(plate_string(SELECT_FIL_MAKESEL, 0)[1], file[1]);
  // A CROSS on a loaded file goes to the data choice without a fade; CIRCLE
  // there goes back.
  enter(TD_JOB_FIL_LOADFILESEL);
  until_waiting(SELECT_FIL_FILESEL);
  press(PAD_CROSS);
  while_in(TD_JOB_FIL_LOADFILESEL_END);
  tick();
  EXPECT_EQ(td_jobcnt, TD_JOB_FIL_LOADDATASEL_MAIN);
  until_waiting(SELECT_FIL_DATASEL);
  press(PAD_CIRCLE);
  while_in(TD_JOB_FIL_LOADDATASEL_END);
  EXPECT_EQ(td_jobcnt, TD_JOB_FIL_LOADFILESEL);
  EXPECT_EQ(fade_count, 0);
}

TEST_F(Files, APlateStringShorterThanTheFieldIsNotReadPastItsEnd) {
  // Four entries for a field of ten: copying must stop at the 0 and clear the remaining six.
  const s16 shorter[] = {FONT_JS, 11, 12, 0};
  lmTD_Set_PlateStr(SELECT_FIL_FILESEL, 1, shorter);
  EXPECT_EQ(plate_string(SELECT_FIL_FILESEL, 1), (std::vector<s16>{FONT_JS, 11, 12, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
