/*
 * Checks the two job machines, the screens' (td) and the world map's (wm), by setting their slot
 * variables directly, calling an operation and comparing the whole state. The state is a running
 * slot, the first slot of the current job, two queued jobs, a sub-job and a return slot, with -1
 * for an empty place. Change takes the head of the queue, Call and Return go into a sub-job and
 * back, and Step and Back move between the phases of a job. The last test pins the handler tables
 * that the slots index.
 */
#include "frontend/lmjob.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/frontend/frontend_fixture.h"

namespace {

// A snapshot of one machine, compared as a whole so that a change to a variable the operation
// shouldn't touch also fails the test.
struct TdState {
  s32 cnt, current, next0, next1, sub, ret;
  bool operator==(const TdState&) const = default;
};
// Lets a failed comparison print the six values instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const TdState& s) {
  return os << "{" << s.cnt << ", " << s.current << ", " << s.next0 << ", " << s.next1 << ", " << s.sub << ", " << s.ret
            << "}";
}
TdState td() { return {td_jobcnt, td_jobcnt_current, td_jobcnt_next0, td_jobcnt_next1, td_jobcnt_sub, td_jobcnt_ret}; }
TdState wm() { return {wm_jobcnt, wm_jobcnt_current, wm_jobcnt_next0, wm_jobcnt_next1, wm_jobcnt_sub, wm_jobcnt_ret}; }

using Jobs = testutil::FrontEnd;

TEST_F(Jobs, AChangeEntersTheQueuedJobOnlyWhenItIsASlot) {
  // Slots run from 0 to 87, so 88 is the first value past the end. A refused change leaves the
  // queue as it was: next0 keeps the bad value and next1 doesn't move up.
  for (int bad : {-1, 88, 1000, -7}) {
    td_jobcnt = td_jobcnt_current = 36;
    td_jobcnt_next0 = bad;
    td_jobcnt_next1 = 52;
    lmTD_Change_Job();
    EXPECT_EQ(td(), (TdState{36, 36, bad, 52, -1, -1})) << bad;
  }
  // The world map's machine has slots 0 to 8.
  for (int bad : {-1, 9}) {
    wm_jobcnt_next0 = bad;
    lmWM_Change_Job();
    EXPECT_EQ(wm(), (TdState{0, 0, bad, -1, -1, -1})) << bad;
  }
}

TEST_F(Jobs, TheQueueMovesUpOnAChange) {
  td_jobcnt_next0 = TD_JOB_OPT_TOP;
  td_jobcnt_next1 = TD_JOB_WMP_STATUS;
  lmTD_Change_Job();
  EXPECT_EQ(td(), (TdState{36, 36, 52, -1, -1, -1}));
  lmTD_Change_Job();
  EXPECT_EQ(td(), (TdState{52, 52, -1, -1, -1, -1}));
  lmTD_Change_Job();
  EXPECT_EQ(td(), (TdState{52, 52, -1, -1, -1, -1})) << "an empty queue changes nothing";
  wm_jobcnt_next0 = WM_JOB_STATUS;
  wm_jobcnt_next1 = WM_JOB_MAIN;
  lmWM_Change_Job();
  EXPECT_EQ(wm(), (TdState{3, 3, 1, -1, -1, -1}));
}

TEST_F(Jobs, ASubJobReturnsToTheCallersFirstSlot) {
  td_jobcnt_next0 = TD_JOB_OPT_TOP;
  lmTD_Change_Job();
  lmTD_Step_Job(2);
  ASSERT_EQ(td_jobcnt, TD_JOB_OPT_TOP_END);
  td_jobcnt_sub = TD_JOB_OPT_PAD;
  lmTD_Call_Job();
  // The return slot is 36, the caller's first, and not 38 where the call was made. The current job
  // stays 36 while the sub-job runs in slot 39.
  EXPECT_EQ(td(), (TdState{39, 36, -1, -1, -1, 36}));
  lmTD_Step_Job(1);
  lmTD_Return_Job();
  EXPECT_EQ(td(), (TdState{36, 36, -1, -1, -1, -1})) << "the options list's entry phase runs again";

  lmTD_Call_Job();
  lmTD_Return_Job();
  EXPECT_EQ(td(), (TdState{36, 36, -1, -1, -1, -1})) << "with -1 stored neither does anything";
  td_jobcnt_sub = 88;
  lmTD_Call_Job();
  td_jobcnt_ret = 88;
  lmTD_Return_Job();
  // 88 is out of range, so neither call moves the machine, and the bad values stay stored.
  EXPECT_EQ(td(), (TdState{36, 36, -1, -1, 88, 88}));

  wm_jobcnt_next0 = WM_JOB_MOMTOP;
  lmWM_Change_Job();
  wm_jobcnt_sub = WM_JOB_VISIONOVER;
  lmWM_Call_Job();
  EXPECT_EQ(wm(), (TdState{7, 5, -1, -1, -1, 5}));
  lmWM_Return_Job();
  EXPECT_EQ(wm(), (TdState{5, 5, -1, -1, -1, -1}));
}

TEST_F(Jobs, StepsAndBacksStayInsideTheRunningJob) {
  struct Case {
    int from, step;  // a negative step backs
    int to;          // from when refused
  };
  // Moves that would leave the job are refused: slot 36 by 3 would be 39, which belongs to another
  // job, and 87 by 1 would pass the table's end. Slot 48 is a whole job by itself, so it can't
  // step at all.
  const Case cases[] = {
      {TD_JOB_OPT_TOP, 1, 37},         {TD_JOB_OPT_TOP, 2, 38},       {TD_JOB_OPT_TOP, 3, 36},
      {TD_JOB_OPT_TOP_END, -2, 36},    {TD_JOB_OPT_TOP, -1, 36},      {TD_JOB_WMP_ENTER, 1, 48},
      {TD_JOB_NAM_ENTRY, 4, 35},       {TD_JOB_NAM_ENTRY_END, 1, 35}, {TD_JOB_IDLE, 1, 0},
      {TD_JOB_MOM_GALLERY_END, 1, 87}, {TD_JOB_WMP_MAIN_END, 1, 51},
  };
  for (const Case& c : cases) {
    // Only the running slot is set: the limits come from it and not from td_jobcnt_current.
    td_jobcnt = c.from;
    testutil::begin_capture();
    if (c.step >= 0) {
      lmTD_Step_Job(c.step);
    } else {
      lmTD_Back_Job(-c.step);
    }
    const std::string out = testutil::end_capture();
    EXPECT_EQ(td_jobcnt, c.to) << c.from << " by " << c.step;
    // A refusal must print something, and a successful move must print nothing.
    EXPECT_EQ(out.empty(), c.to != c.from || c.step == 0) << c.from << " by " << c.step << ": " << out;
  }
  wm_jobcnt = WM_JOB_STATUS;
  lmWM_Step_Job(1);
  // The step before went to slot 4, so backing by 1 is allowed and returns the new slot, 3.
  EXPECT_EQ(lmWM_Back_Job(1), WM_JOB_STATUS);
  testutil::begin_capture();
  lmWM_Step_Job(2);
  EXPECT_EQ(lmWM_Back_Job(1), WM_JOB_STATUS);
  EXPECT_EQ(testutil::lines_of(testutil::end_capture()),
            (std::vector<std::string>{"lmWM_Step_Job: slot 3 +2 leaves the job of slots 3 to 4",
                                      "lmWM_Back_Job: slot 3 -1 leaves the job of slots 3 to 4"}));
}

TEST_F(Jobs, InitAllLeavesBothMachinesIdleWithEmptyQueues) {
  td_jobcnt = td_jobcnt_current = 61;
  td_jobcnt_next0 = td_jobcnt_next1 = td_jobcnt_sub = td_jobcnt_ret = 7;
  // Nonzero beforehand, so that a variable the reset misses shows up in the sum below.
  vision_count = pause_return = pause_interval = cloud_flag = 5;
  lmTD_Init_All();
  EXPECT_EQ(td(), (TdState{0, 0, -1, -1, -1, -1}));
  EXPECT_EQ(vision_count + pause_return + pause_interval + cloud_flag, 0);
  wm_jobcnt = wm_jobcnt_current = wm_jobcnt_next0 = 3;
  lmWM_Init_All();
  EXPECT_EQ(wm(), (TdState{0, 0, -1, -1, -1, -1}));
}

TEST_F(Jobs, EachJobOccupiesItsSlotsWithOneHandler) {
  struct Group {
    int first, last;
    LM_JOB_FUNC handler;
  };
  const Group groups[] = {
      {0, 0, lmTD_Job_Idle},          {1, 3, lmTD_Job_1st_MCCheck},       {4, 6, lmTD_Job_1st_Logo},
      {7, 9, lmTD_Job_Pup_Wait},      {10, 12, lmTD_Job_Ttl_Menu},        {25, 27, lmTD_Job_Fil_SaveDataSel},
      {31, 35, lmTD_Job_Nam_Entry},   {48, 48, lmTD_Job_Wmp_Enter},       {49, 51, lmTD_Job_Wmp_Main},
      {58, 60, lmTD_Job_Gam_Pause},   {61, 63, lmTD_Job_Gam_VisionStart}, {73, 75, lmTD_Job_Mom_Pause},
      {85, 87, lmTD_Job_Mom_Gallery},
  };
  for (const Group& g : groups) {
    for (int s = g.first; s <= g.last; ++s) EXPECT_EQ(lmTwoDmsnJobTbl[s], g.handler) << s;
    // The neighbours must differ, or a job could spread over more slots than listed and still
    // pass. The conditions keep the index inside the table for slot 0 and slot 87.
    if (g.first > 0) {
      EXPECT_NE(lmTwoDmsnJobTbl[g.first - 1], g.handler) << g.first;
    }
    if (g.last < TD_JOB_NUM - 1) {
      EXPECT_NE(lmTwoDmsnJobTbl[g.last + 1], g.handler) << g.last;
    }
  }
  const LM_JOB_FUNC wm_handlers[WM_JOB_NUM] = {lmWM_Job_Idle,   lmWM_Job_Main,       lmWM_Job_Main,
                                               lmWM_Job_Status, lmWM_Job_Status,     lmWM_Job_MomTop,
                                               lmWM_Job_MomTop, lmWM_Job_VisionOver, lmWM_Job_VisionOver};
  for (int s = 0; s < WM_JOB_NUM; ++s) EXPECT_EQ(lmWorldMapJobTbl[s], wm_handlers[s]) << s;
}

}  // namespace
