/*
 * Drives the name entry job through its pad input, frame by frame, and checks the name codes it
 * stores, its page flip and the jobs it moves on to. The tests steer by writing the job's own
 * globals (usecrs, the cursor positions, the page) and read the outcome from mci->name and
 * td_jobcnt. Input counts only while chrrot_count and chrmag_count are both 0, so a test settles
 * the screen before it presses again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/frontend/screen_fixture.h"

namespace {

class NameEntry : public testutil::Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    globals_.save(name_array);
    for (s32* v : {&crsB_H, &crsS_H, &crsS_V, &crsL_V, &usecrs, &usepage, &nextpage, &chrrot_count, &chrmag_count,
                   &stpjob_count})
      globals_.save(*v);
  }
  // Sets the name's codes (after the font word), the rest 0.
  static void set_name(std::vector<u16> codes) {
    // Nine words are written, name[1] to name[9], so eight codes still leave a 0 after them; codes
    // past the ninth are dropped.
    for (int i = 1; i < 10; ++i) mci->name[i] = i - 1 < static_cast<int>(codes.size()) ? codes[i - 1] : 0;
  }
  // Opens the entry and runs until the grid has turned in.
  static void open() {
    enter(TD_JOB_NAM_ENTRY);
    tick();
    ASSERT_EQ(td_jobcnt, TD_JOB_NAM_ENTRY_MAIN);
    settle();
  }
  static void settle() {
    // A flip takes 20 frames, so 40 are enough, and the bound keeps a counter that sticks from
    // hanging the test.
    for (int n = 0; n < 40 && (chrrot_count != 0 || chrmag_count != 0); ++n) tick();
  }
  // The function cursor on row k.
  static void to_function(int k) {
    usecrs = 1;
    crsL_V = k;
  }
  // The frames after a press until a DOWN repeat is taken.
  static int frames_until_input() {
    // usecrs decides which cursor a DOWN moves: the grid row at 0, the function row otherwise.
    const s32 before = usecrs == 0 ? crsS_V : crsL_V;
    for (int n = 1; n <= 60; ++n) {
      tick(0, PAD_DOWN);
      if ((usecrs == 0 ? crsS_V : crsL_V) != before) return n;
    }
    return -1;
  }
};

TEST_F(NameEntry, TheCountersFlipAndPulseInTheirSteps) {
  chrrot_count = chrmag_count = 1;
  usepage = 0;
  nextpage = 2;
  std::vector<int> rot, mag;
  while (lmTD_Move_Counter()) {
    rot.push_back(chrrot_count);
    mag.push_back(chrmag_count);
  }
  EXPECT_EQ(chrrot_count, 0);
  std::vector<int> want_rot, want_mag;
  for (int i = 2; i <= 10; ++i) want_rot.push_back(i);
  for (int i = -10; i <= -1; ++i) want_rot.push_back(i);
  for (int i = 2; i <= 5; ++i) want_mag.push_back(i);
  for (int i = -5; i <= 0; ++i) want_mag.push_back(i);
  // The pulse is over after 10 steps and the flip after 20, so the shorter list is filled up with
  // zeros to the 19 values recorded before the call returns 0.
  want_mag.resize(want_rot.size(), 0);
  EXPECT_EQ(rot, want_rot);
  EXPECT_EQ(mag, want_mag);
  EXPECT_EQ(usepage, 2) << "the page changes half-way";
}

TEST_F(NameEntry, EightCharactersBlockCrossAndHideTheNameCursor) {
  set_name({11, 12, 13, 14, 15, 16, 17, 18});
  open();
  EXPECT_EQ(crsB_H, 8);
  press(PAD_CROSS);
  EXPECT_EQ(chrmag_count, 0) << "nothing stored, no pulse";
  EXPECT_EQ(mci->name[9], 0);
  // The cursor would stand at x 620 below the panels.
  clear_screen(10, 20, 30);
  tick();
  EXPECT_EQ(pixel(630, 43), 0x1e140au);
  // The name changes under the running job without a new opening, so the next tick has to count it
  // afresh for the cursor to appear.
  set_name({11, 12, 13, 14, 15, 16, 17});
  clear_screen(10, 20, 30);
  tick();
  EXPECT_NE(pixel(560, 43), 0x1e140au) << "drawn under the eighth panel";
}

TEST_F(NameEntry, ANameWithoutItsEndMarkIsCountedToTheField) {
  for (int i = 1; i < 10; ++i) mci->name[i] = 11;
  open();
  EXPECT_EQ(crsB_H, LM_NAME_CHARS);
  press(PAD_CROSS);
  EXPECT_EQ(mci->name[9], 11) << "the tenth word is not written";
}

TEST_F(NameEntry, CrossStoresTheCellAndCircleDeletes) {
  set_name({});
  open();
  crsS_V = 1;
  crsS_H = 2;  // 'L' on the capitals
  press(PAD_CROSS);
  EXPECT_EQ(mci->name[1], lm_glyph_code('L'));
  EXPECT_EQ(chrmag_count, 1);
  // The store has started a pulse, and a CIRCLE pressed during it would not be read.
  settle();
  press(PAD_CIRCLE);
  EXPECT_EQ(mci->name[1], 0);
  press(PAD_CIRCLE);
  EXPECT_EQ(crsB_H, 0) << "circle on an empty name does nothing";
  EXPECT_EQ(chrmag_count, 0);
  // A blank cell stores nothing.
  crsS_V = 2;
  crsS_H = 8;
  press(PAD_CROSS);
  EXPECT_EQ(mci->name[1], 0);
}

TEST_F(NameEntry, NoInputIsReadWhileThePageFlipsOrTheCharacterPulses) {
  set_name({});
  open();
  to_function(1);
  press(PAD_CROSS);
  EXPECT_EQ(chrrot_count, 1);
  // From 1 the count runs 2 to 10, then -10 to -1, then 0: 9 + 10 + 1 = 20 frames.
  EXPECT_EQ(frames_until_input(), 20);
  EXPECT_EQ(usepage, 1);
  usecrs = 0;
  press(PAD_CROSS);
  EXPECT_EQ(chrmag_count, 1);
  // The pulse turns at 5 instead of 10: 4 + 5 + 1 = 10 frames.
  EXPECT_EQ(frames_until_input(), 10);
}

TEST_F(NameEntry, ThePageShownDoesNotFlip) {
  open();
  to_function(0);
  press(PAD_CROSS);
  EXPECT_EQ(chrrot_count, 0);
  EXPECT_EQ(chrmag_count, 0);
}

TEST_F(NameEntry, TheEndAsksAboutThirtyFramesAfterTheFunction) {
  struct Case {
    std::vector<u16> name;
    int window_slot;
  };
  // The warning case has to stay last, because the steps after the loop close its window.
  const Case cases[] = {
      {{}, TD_JOB_NAM_ENTRY_CONFIRM},
      {{11, 12}, TD_JOB_NAM_ENTRY_CONFIRM},
      {{1, 12}, TD_JOB_NAM_ENTRY_WARNING},
  };
  for (const Case& c : cases) {
    set_name(c.name);
    open();
    to_function(4);
    press(PAD_CROSS);
    EXPECT_EQ(while_in(TD_JOB_NAM_ENTRY_MAIN), 29);
    EXPECT_EQ(td_jobcnt, c.window_slot);
  }
  // The warning closes on CROSS and the grid is back.
  press(PAD_CROSS);
  EXPECT_EQ(td_jobcnt, TD_JOB_NAM_ENTRY_MAIN);
}

TEST_F(NameEntry, YesQueuesTheOptionsThenTheTitle) {
  set_name({11});
  open();
  to_function(4);
  press(PAD_CROSS);
  while_in(TD_JOB_NAM_ENTRY_MAIN);
  ASSERT_EQ(td_jobcnt, TD_JOB_NAM_ENTRY_CONFIRM);
  // Plate 1 is no, so CROSS alone declines, and the second round needs a LEFT first to reach yes.
  EXPECT_EQ(Selectors[SELECT_WIN_YESNO].idx_plate, 1) << "the question opens on no";
  press(PAD_CROSS);
  for (int n = 0; n < 30 && td_jobcnt == TD_JOB_NAM_ENTRY_CONFIRM; ++n) tick();
  EXPECT_EQ(td_jobcnt, TD_JOB_NAM_ENTRY_MAIN) << "no goes back to the grid";
  to_function(4);
  press(PAD_CROSS);
  while_in(TD_JOB_NAM_ENTRY_MAIN);
  press(PAD_LEFT);
  press(PAD_CROSS);
  for (int n = 0; n < 30 && td_jobcnt == TD_JOB_NAM_ENTRY_CONFIRM; ++n) tick();
  ASSERT_EQ(td_jobcnt, TD_JOB_NAM_ENTRY_END);
  while_in(TD_JOB_NAM_ENTRY_END);
  EXPECT_EQ(td_jobcnt, TD_JOB_OPT_TOP);
  EXPECT_EQ(td_jobcnt_next0, TD_JOB_TTL_MENU);
}

TEST_F(NameEntry, TheGridMidFlipGolden) {
  open();
  to_function(2);
  press(PAD_CROSS);
  // The press leaves the count at 1 and six ticks bring it to 7, short of the turn at 10, so the
  // old page is still showing.
  for (int n = 0; n < 6; ++n) tick();
  clear_screen(40, 70, 140);
  tick();
  gstest::expect_golden(frame(0, 0, 640, 224), "frontend/name_flip");
}

}  // namespace
