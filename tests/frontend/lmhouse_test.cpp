/*
 * Drives the house screens as a player would, by entering a job, pressing pad buttons and ticking
 * frames, and then reads the job slots, the house mode and the area asked for. House builds on the
 * shared screen fixture and starts with an empty disc table, so a test that wants a choice
 * accepted has to put its stage on the disc before pressing the button. An accepted choice shows
 * in two steps: zezora_mode changes on the press, while GameGbl.init_vision is checked after the
 * job's END phase has run out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "events/tspall.h"
#include "events/tspflag.h"
#include "system/cdqueue.h"
#include "tests/common/console_capture.h"
#include "tests/frontend/screen_fixture.h"

namespace {

class House : public testutil::Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    GameGbl.vision = 0x2301;
    // The saves come before the clearing, so that they see the table's earlier contents.
    globals_.save(FileData);
    globals_.save(tspt_scene);
    std::memset(static_cast<void*>(FileData), 0, sizeof FileData);  // no stage on the disc
  }
  // The music player, its fade-in over.
  static void open_concert() {
    enter(TD_JOB_MOM_CONCERT);
    tick();
    ASSERT_EQ(td_jobcnt, TD_JOB_MOM_CONCERT_MAIN);
  }
  // The game-flow file of the stage of `vision` on the disc.
  static void on_disc(int vision) { FileData[((vision >> 7) & 0x1fe) + 1].sectors = 1; }
};

TEST_F(House, CircleWhilePlayingLeavesAndWithSquareStops) {
  open_concert();
  press(PAD_CIRCLE);
  EXPECT_EQ(lmConcert.mode, 1) << "circle while stopped plays";
  EXPECT_EQ(lmConcert.btn_stp, 1);
  // Presses are ignored until the highlight of the last one has counted down, so the test waits it
  // out before the next.
  for (int n = 0; n < LM_BTN_FRAMES; ++n) tick();
  // Circle alone would leave the screen while a tune plays. With square in the same frame the
  // display stops and the job stays.
  press(PAD_CIRCLE | PAD_SQUARE);
  EXPECT_EQ(lmConcert.mode, 0) << "square first: the music display stops";
  EXPECT_EQ(td_jobcnt, TD_JOB_MOM_CONCERT_MAIN);
  for (int n = 0; n < LM_BTN_FRAMES; ++n) tick();
  press(PAD_R1);
  EXPECT_EQ(lmConcert.mode, 1);
  EXPECT_EQ(lmConcert.btn_fwd, 1);
  for (int n = 0; n < LM_BTN_FRAMES; ++n) tick();
  EXPECT_EQ(lmConcert.btn_fwd, 0) << "the highlight is over";
  press(PAD_CIRCLE);
  EXPECT_EQ(td_jobcnt, TD_JOB_MOM_CONCERT_END);
  EXPECT_EQ(td_jobcnt_next0, TD_JOB_MOM_TOP);
  EXPECT_EQ(lmConcert.tune_no, 0);
}

TEST_F(House, TheButtonsAreIgnoredForEightFramesAfterAPress) {
  open_concert();
  press(PAD_LEFT);
  EXPECT_EQ(lmConcert.btn_rew, 1);
  EXPECT_EQ(lmConcert.btn_count, LM_BTN_FRAMES);
  int ignored = 0;
  // The count includes the press that is taken, so 8 means seven refused and one accepted. The
  // limit of 20 ends the loop if none is ever taken.
  while (lmConcert.mode == 0 && ignored < 20) {
    press(PAD_CIRCLE);
    ++ignored;
  }
  // The press frame and the seven after it count the highlight down; the
  // eighth after it is taken.
  EXPECT_EQ(ignored, LM_BTN_FRAMES);
}

TEST_F(House, ATheaterPlateWithTwoRowsPlaysTheFirst) {
  puppet_group_no = 6;
  const int sel = SELECT_PUP_GROUP00 + 6;
  enter(TD_JOB_MOM_PUPPETGROUP);
  until_waiting(sel);
  for (int k = 0; k < 5; ++k) {
    press(PAD_DOWN);
    until_waiting(sel);
  }
  // Row 0 of the plate is entry 18 of scene_table and row 1 is entry 19; the choice below must
  // take its scene and area from 18.
  EXPECT_EQ(lmTD_Get_PuppetID(sel, 0), 18);
  EXPECT_EQ(lmTD_Get_PuppetID(sel, 1), 19);
  const int area = scene_table[18].area;
  // on_disc marks entry 2 * stage + 1: area 0x1600, for one, is stage 22 and entry 45. Without the
  // entry the press would be refused.
  on_disc(area);
  press(PAD_CROSS);
  EXPECT_EQ(tspt_scene, scene_table[18].scene);
  EXPECT_EQ(zezora_mode, MOM_MODE_THEATER);
  while_in(TD_JOB_MOM_PUPPETGROUP_END);
  EXPECT_EQ(td_jobcnt, TD_JOB_IDLE);
  EXPECT_EQ(GameGbl.init_vision, area);
}

TEST_F(House, AChoiceWhoseStageIsNotOnTheDiscIsRefusedAndTheListStaysOpen) {
  struct Case {
    int job, sel, area;
  };
  const Case cases[] = {
      {TD_JOB_MOM_VEDIV, SELECT_MOM_VEDIV, 0x1500},
      {TD_JOB_MOM_PUPPETGROUP, SELECT_PUP_GROUP00, scene_table[1].area},
  };
  puppet_group_no = 0;
  for (const Case& c : cases) {
    enter(c.job);
    until_waiting(c.sel);
    // Capturing starts once the list waits, so that out holds only what the press prints.
    testutil::begin_capture();
    press(PAD_CROSS);
    const std::string out = testutil::end_capture();
    char want[80];
    std::snprintf(want, sizeof want, "house: stage %d of area 0x%04x is not on the disc\n", c.area >> 8, c.area);
    EXPECT_EQ(out, want);
    // The job is still in its second slot and not in its END phase, so the list can take another
    // choice.
    EXPECT_EQ(td_jobcnt, c.job + 1);
    EXPECT_EQ(zezora_mode, MOM_MODE_NORMAL);
    EXPECT_TRUE(testutil::selector_waits(c.sel));
  }
}

TEST_F(House, TheRematchListNeverOffersStages25Or28) {
  for (int plate = 0; plate < 10; ++plate) {
    // The stage is the area's high byte: 0x1B00 is stage 27, which plates 5 and 9 share.
    const int stage = lmMom_VedivArea(plate) >> 8;
    EXPECT_NE(stage, 25) << plate;
    EXPECT_NE(stage, 28) << plate;
    EXPECT_EQ(lmMom_VedivArea(plate) & 0xff, 0);
  }
  EXPECT_EQ(lmMom_VedivArea(5), 0x1B00);
  EXPECT_EQ(lmMom_VedivArea(9), 0x1B00);
  // An accepted rematch sets the house mode and requests its area.
  on_disc(0x1600);
  enter(TD_JOB_MOM_VEDIV);
  until_waiting(SELECT_MOM_VEDIV);
  press(PAD_DOWN);
  until_waiting(SELECT_MOM_VEDIV);
  press(PAD_CROSS);
  EXPECT_EQ(zezora_mode, MOM_MODE_VEDIV);
  while_in(TD_JOB_MOM_VEDIV_END);
  EXPECT_EQ(GameGbl.init_vision, 0x1600);
}

TEST_F(House, TheTopMenuLeadsToItsScreensAndBack) {
  struct Case {
    int plate, job;
    bool fades;
  };
  // The gallery has to stay last, because the check after the loop goes on from that screen.
  const Case cases[] = {
      {0, TD_JOB_MOM_VEDIV, false},
      {1, TD_JOB_MOM_CONCERT, true},
      {2, TD_JOB_MOM_PUPPETTOP, false},
      {3, TD_JOB_MOM_GALLERY, true},
  };
  for (const Case& c : cases) {
    enter(TD_JOB_MOM_TOP);
    until_waiting(SELECT_MOM_TOP);
    while (lmTD_Get_IdxPlate(SELECT_MOM_TOP) != c.plate) {
      press(PAD_DOWN);
      until_waiting(SELECT_MOM_TOP);
    }
    press(PAD_CROSS);
    const int frames = while_in(TD_JOB_MOM_TOP_END);
    EXPECT_EQ(td_jobcnt, c.job) << c.plate;
    EXPECT_EQ(fade_count, c.fades ? LM_FADE_FRAMES : 0) << c.plate;
    EXPECT_GT(frames, 0);
  }
  // The gallery's CIRCLE goes back to the top.
  while_in(TD_JOB_MOM_GALLERY);
  press(PAD_CIRCLE);
  while_in(TD_JOB_MOM_GALLERY_END);
  EXPECT_EQ(td_jobcnt, TD_JOB_MOM_TOP);
}

}  // namespace
