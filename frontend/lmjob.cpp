/*
 * Keeps two independent job counters and, for each, a table that turns a slot into a handler.
 * lmGameMainTD and lmGameMainWM call the table entry at the counter, and the functions here move
 * that counter. Each public function binds one set of globals into a Machine and hands it to a
 * shared helper, so both machines obey the same rules. A target is first written to a next or sub
 * global, then Change or Call takes it up; Return works after a Call.
 */
#include "frontend/lmjob.h"

#include <cstdio>

#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"

// These start values equal those init sets, so a machine stands in its idle slot even before its
// Init_All has run.
s32 td_jobcnt, td_jobcnt_current, td_jobcnt_next0 = -1, td_jobcnt_next1 = -1, td_jobcnt_sub = -1, td_jobcnt_ret = -1;
s32 wm_jobcnt, wm_jobcnt_current, wm_jobcnt_next0 = -1, wm_jobcnt_next1 = -1, wm_jobcnt_sub = -1, wm_jobcnt_ret = -1;

// One row a job; the comment names its first slot.
// clang-format off
const LM_JOB_FUNC lmTwoDmsnJobTbl[TD_JOB_NUM] = {
    lmTD_Job_Idle,  // 0
    lmTD_Job_1st_MCCheck, lmTD_Job_1st_MCCheck, lmTD_Job_1st_MCCheck,  // 1
    lmTD_Job_1st_Logo, lmTD_Job_1st_Logo, lmTD_Job_1st_Logo,  // 4
    lmTD_Job_Pup_Wait, lmTD_Job_Pup_Wait, lmTD_Job_Pup_Wait,  // 7
    lmTD_Job_Ttl_Menu, lmTD_Job_Ttl_Menu, lmTD_Job_Ttl_Menu,  // 10
    lmTD_Job_Fil_MakeSel, lmTD_Job_Fil_MakeSel, lmTD_Job_Fil_MakeSel,  // 13
    lmTD_Job_Fil_MakeConf, lmTD_Job_Fil_MakeConf, lmTD_Job_Fil_MakeConf,  // 16
    lmTD_Job_Fil_LoadFileSel, lmTD_Job_Fil_LoadFileSel, lmTD_Job_Fil_LoadFileSel,  // 19
    lmTD_Job_Fil_LoadDataSel, lmTD_Job_Fil_LoadDataSel, lmTD_Job_Fil_LoadDataSel,  // 22
    lmTD_Job_Fil_SaveDataSel, lmTD_Job_Fil_SaveDataSel, lmTD_Job_Fil_SaveDataSel,  // 25
    lmTD_Job_Fil_SaveConf, lmTD_Job_Fil_SaveConf, lmTD_Job_Fil_SaveConf,  // 28
    lmTD_Job_Nam_Entry, lmTD_Job_Nam_Entry, lmTD_Job_Nam_Entry, lmTD_Job_Nam_Entry, lmTD_Job_Nam_Entry,  // 31
    lmTD_Job_Opt_Top, lmTD_Job_Opt_Top, lmTD_Job_Opt_Top,  // 36
    lmTD_Job_Opt_Pad, lmTD_Job_Opt_Pad, lmTD_Job_Opt_Pad,  // 39
    lmTD_Job_Opt_Sound, lmTD_Job_Opt_Sound, lmTD_Job_Opt_Sound,  // 42
    lmTD_Job_Opt_Adjust, lmTD_Job_Opt_Adjust, lmTD_Job_Opt_Adjust,  // 45
    lmTD_Job_Wmp_Enter,  // 48
    lmTD_Job_Wmp_Main, lmTD_Job_Wmp_Main, lmTD_Job_Wmp_Main,  // 49
    lmTD_Job_Wmp_Status, lmTD_Job_Wmp_Status, lmTD_Job_Wmp_Status,  // 52
    lmTD_Job_Wmp_Menu, lmTD_Job_Wmp_Menu, lmTD_Job_Wmp_Menu,  // 55
    lmTD_Job_Gam_Pause, lmTD_Job_Gam_Pause, lmTD_Job_Gam_Pause,  // 58
    lmTD_Job_Gam_VisionStart, lmTD_Job_Gam_VisionStart, lmTD_Job_Gam_VisionStart,  // 61
    lmTD_Job_Gam_VisionOver, lmTD_Job_Gam_VisionOver, lmTD_Job_Gam_VisionOver,  // 64
    lmTD_Job_Mom_Top, lmTD_Job_Mom_Top, lmTD_Job_Mom_Top,  // 67
    lmTD_Job_Mom_Vediv, lmTD_Job_Mom_Vediv, lmTD_Job_Mom_Vediv,  // 70
    lmTD_Job_Mom_Pause, lmTD_Job_Mom_Pause, lmTD_Job_Mom_Pause,  // 73
    lmTD_Job_Mom_PuppetTop, lmTD_Job_Mom_PuppetTop, lmTD_Job_Mom_PuppetTop,  // 76
    lmTD_Job_Mom_PuppetGroup, lmTD_Job_Mom_PuppetGroup, lmTD_Job_Mom_PuppetGroup,  // 79
    lmTD_Job_Mom_Concert, lmTD_Job_Mom_Concert, lmTD_Job_Mom_Concert,  // 82
    lmTD_Job_Mom_Gallery, lmTD_Job_Mom_Gallery, lmTD_Job_Mom_Gallery,  // 85
};
// clang-format on

const LM_JOB_FUNC lmWorldMapJobTbl[WM_JOB_NUM] = {
    lmWM_Job_Idle,   lmWM_Job_Main,   lmWM_Job_Main,       lmWM_Job_Status,     lmWM_Job_Status,
    lmWM_Job_MomTop, lmWM_Job_MomTop, lmWM_Job_VisionOver, lmWM_Job_VisionOver,
};

namespace {

// The counters are references to the globals, so a Machine can be built afresh for each call and
// the helpers change the globals even through a const Machine.
struct Machine {
  const char* name;
  const LM_JOB_FUNC* table;
  int slots;
  s32 &cnt, &current, &next0, &next1, &sub, &ret;
};

Machine td() {
  return {"lmTD",          lmTwoDmsnJobTbl, TD_JOB_NUM,    td_jobcnt,    td_jobcnt_current,
          td_jobcnt_next0, td_jobcnt_next1, td_jobcnt_sub, td_jobcnt_ret};
}
Machine wm() {
  return {"lmWM",          lmWorldMapJobTbl, WM_JOB_NUM,    wm_jobcnt,    wm_jobcnt_current,
          wm_jobcnt_next0, wm_jobcnt_next1,  wm_jobcnt_sub, wm_jobcnt_ret};
}

// The value -1 for none fails this test as well, so the helpers need no separate check for an
// empty request.
bool valid(const Machine& m, int slot) { return slot >= 0 && slot < m.slots; }

// Moves the counter within the slots of the running job, which share its
// handler.
void move(const Machine& m, int delta, const char* what) {
  const int from = m.cnt, to = from + delta;
  // The job's bounds are found by widening from the running slot while the neighbours hold the
  // same handler. From slot 11 of the TD table they are 10 and 12, so a delta of 1 is accepted and
  // a delta of 2 is refused with the counter unchanged. Two different jobs placed side by side
  // with one handler would count as a single job.
  int first = from, last = from;
  while (first > 0 && m.table[first - 1] == m.table[from]) --first;
  while (last + 1 < m.slots && m.table[last + 1] == m.table[from]) ++last;
  if (to < first || to > last) {
    std::printf("%s_%s_Job: slot %d %+d leaves the job of slots %d to %d\n", m.name, what, from, delta, first, last);
    return;
  }
  m.cnt = to;
}

// Takes the head of the queue and shifts the rest up: with next0 10 and next1 13, slot 10 runs and
// 13 waits in next0. An invalid next0 leaves everything as it is, next1 included.
void change(const Machine& m) {
  if (!valid(m, m.next0)) return;
  m.current = m.cnt = m.next0;
  m.next0 = m.next1;
  m.next1 = -1;
}

// Saves current and not cnt, so the caller starts again from its first slot after the return.
// current itself stays on the caller while the sub-job runs.
void call(const Machine& m) {
  if (!valid(m, m.sub)) return;
  m.ret = m.current;
  m.cnt = m.sub;
  m.sub = -1;
}

// Clearing ret makes a second return without a new call do nothing.
void ret(const Machine& m) {
  if (!valid(m, m.ret)) return;
  m.cnt = m.ret;
  m.ret = -1;
}

void init(const Machine& m) {
  m.current = m.cnt = 0;
  m.ret = m.sub = m.next1 = m.next0 = -1;
}

}  // namespace

void lmTD_Step_Job(int add) { move(td(), add, "Step"); }
void lmTD_Back_Job(int sub) { move(td(), -sub, "Back"); }
void lmTD_Change_Job() { change(td()); }
void lmTD_Call_Job() { call(td()); }
void lmTD_Return_Job() { ret(td()); }

// Puts viewers 10 to 16 in their resting state, with viewer 12 starting on plate 1, before the
// machine goes idle. Page and plate are given outright, so the remembered positions are not used.
void lmTD_Init_All() {
  lmTD_Init_SelViewer(10, 0, 0);
  lmTD_Init_SelViewer(11, 0, 0);
  lmTD_Init_SelViewer(12, 0, 1);
  for (int sel = 13; sel <= 16; ++sel) lmTD_Init_SelViewer(sel, 0, 0);
  init(td());
  vision_count = 0;
  pause_return = 0;
  pause_interval = 0;
  cloud_flag = 0;
}

void lmWM_Step_Job(int add) { move(wm(), add, "Step"); }
// Gives back the slot after the move, which is the old slot when the move was refused.
int lmWM_Back_Job(int sub) {
  move(wm(), -sub, "Back");
  return wm_jobcnt;
}
void lmWM_Change_Job() { change(wm()); }
void lmWM_Call_Job() { call(wm()); }
void lmWM_Return_Job() { ret(wm()); }
void lmWM_Init_All() { init(wm()); }

// The idle handlers do nothing, but they fill slot 0 so that the table can be called there without
// a null check.
void lmTD_Job_Idle() {}
void lmWM_Job_Idle() {}
