/*
 * Drives the house menus as jobs that are called again and again and pass through three slots of
 * td_jobcnt: open after any fade-in, take input, then close and change job. A decision stores its
 * destination in td_jobcnt_next0, which the end slot reads once the plates have closed or while it
 * fades out. The boss rematches and the theater groups share one routine that turns a plate into
 * an area and requests it. What must survive between calls, such as the chosen area or theater
 * group, is kept in file-level variables.
 */
#include "frontend/lmhouse.h"

#include <cstdio>

#include "events/tspflag.h"
#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/lmstage.h"
#include "system/cdqueue.h"
#include "system/gameflow.h"
#include "system/pad.h"

s32 puppet_group_no;
LM_CONCERT lmConcert;

namespace {

// Area 0 of the boss stages the rematch list offers.
constexpr s32 kVedivArea[6] = {0x1500, 0x1600, 0x1700, 0x1800, 0x1A00, 0x1B00};

// The chosen areas are kept here because CROSS picks one in the main slot, while the request is
// made on a later call from the end slot.
s32 vediv_area;
s32 theater_area;
// Set in the opening slot of the theater's group list and reused on the calls after it, until the
// next opening.
s32 group_sel;

DVECTOR kHelpAt = {70, 328}, kVedivCaptionAt = {22, 364};
DVECTOR kPlayAt = {420, 290}, kRewAt = {350, 290}, kFwdAt = {490, 290};
DVECTOR kTuneCaptionAt = {380, 140}, kTuneAt = {430, 140}, kGalleryAt = {50, 30};
LMCOLOR kPressed = {128, 128, 128, 128}, kNormal = {64, 64, 64, 128};
// Text numbers in the plate order of the house's top list, the same order as kNext in
// lmTD_Job_Mom_Top.
constexpr int kHelp[4] = {154, 113, 119, 121};

// The cursor moves of a list: UP and DOWN, and on the theater's top list
// LEFT and RIGHT too; the first that repeats.
void move_cursor(int sel_no, bool sideways) {
  // Uses rep, not trg as the decisions do, and moves at most one step per call: with UP and LEFT
  // together only UP counts.
  const u16 rep = kpd0->rep;
  if (rep & PAD_UP) {
    lmTD_CsrMove_Up(sel_no);
  } else if (rep & PAD_DOWN) {
    lmTD_CsrMove_Down(sel_no);
  } else if (sideways && (rep & PAD_LEFT)) {
    lmTD_CsrMove_Left(sel_no);
  } else if (sideways && (rep & PAD_RIGHT)) {
    lmTD_CsrMove_Right(sel_no);
  }
}

// A decision on a list: the next job queued, the selector closed
// (confirmed or cancelled) and the end slot entered.
void decide(int sel_no, s32 next, int confirm) {
  td_jobcnt_next0 = next;
  lmTD_Close_Selector(sel_no, confirm);
  lmTD_Step_Job(1);
}

// The main and end slots of a list whose choice leaves the house for an
// area: CROSS takes the current plate's area (refused, the list left
// open, when the disc lacks its stage), sets the house mode, queues idle
// and, once the plates are out and the screen dark, requests the area;
// CIRCLE goes back to `back` at once.
struct AreaList {
  int main_slot;
  s32 mode;
  s32 back;
  int (*area_of)(int sel_no);
};

void area_list(const AreaList& l, int sel_no, s32* chosen) {
  const int r = lmTD_Draw_Selector(sel_no);
  if (td_jobcnt == l.main_slot) {
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = kpd0->trg;
    if (trg & PAD_CROSS) {
      const s32 area = l.area_of(sel_no);
      // This test stands before any state is written, so a refused plate leaves the chosen area,
      // zezora_mode and the queued job as they were.
      if (!lmMom_StageOnDisc(area)) return;
      *chosen = area;
      zezora_mode = l.mode;
      decide(sel_no, TD_JOB_IDLE, 1);
    } else if (trg & PAD_CIRCLE) {
      decide(sel_no, l.back, 0);
    } else {
      move_cursor(sel_no, false);
    }
    return;
  }
  if (r != SL_STATUS_OUT_END) return;
  // TD_JOB_IDLE marks a confirmed area, since neither list uses it as its way back. The fade is
  // called again until it ends, and only then is the area requested, in the same call as the job
  // change. CIRCLE's destination skips this block and changes job without a fade.
  if (td_jobcnt_next0 == TD_JOB_IDLE) {
    if (lmTD_Set_Fade(FD_MODE_OUT) != FD_STATUS_OUT_END) return;
    rvChangeArea(*chosen, 0, 0, 0.0f);
  }
  lmTD_Change_Job();
}

int vediv_area_of(int sel_no) { return lmMom_VedivArea(lmTD_Get_IdxPlate(sel_no)); }
// The first row of the plate's pair is the scene played.
int theater_area_of(int sel_no) { return ts_pflag_get_vs(lmTD_Get_PuppetID(sel_no, 0)); }

constexpr AreaList kVedivList = {TD_JOB_MOM_VEDIV_MAIN, MOM_MODE_VEDIV, TD_JOB_MOM_TOP, vediv_area_of};
constexpr AreaList kTheaterList = {TD_JOB_MOM_PUPPETGROUP_MAIN, MOM_MODE_THEATER, TD_JOB_MOM_PUPPETTOP,
                                   theater_area_of};

// Music player, buttons: the highlight of `b` and, when stopped, start.
void press(s32* b, bool starts) {
  // A start also lights btn_stp, so L1 on a stopped player lights both the rewind and the centre
  // button. Once playing, this block is skipped and only the pressed button lights.
  if (starts && lmConcert.mode == 0) {
    lmConcert.mode = 1;
    lmConcert.btn_stp = 1;
  }
  if (b != nullptr) *b = 1;
  // Also blocks input. A press on call N is drawn lit on calls N + 1 to N + 8, because drawing
  // comes before the countdown; the pad is read again on call N + 8, when the count reaches 0.
  lmConcert.btn_count = LM_BTN_FRAMES;
}

void concert_input() {
  const u16 trg = kpd0->trg;
  if (trg & PAD_L1) {
    press(&lmConcert.btn_rew, true);
  } else if (trg & PAD_R1) {
    press(&lmConcert.btn_fwd, true);
  } else if (trg & PAD_LEFT) {
    press(&lmConcert.btn_rew, false);
  } else if (trg & PAD_RIGHT) {
    press(&lmConcert.btn_fwd, false);
  } else if ((trg & PAD_CIRCLE) && lmConcert.mode == 0) {
    // CIRCLE has two meanings, told apart by the order of these tests: on a stopped player it
    // starts play here, and on a playing one it falls through to the last branch and leaves. There
    // is no button of its own to light, hence the null pointer.
    press(nullptr, true);
  } else if ((trg & PAD_SQUARE) && lmConcert.mode == 1) {
    // The mode is cleared before the call, so `starts` must be false; with true, press would see
    // mode 0 and start the player again.
    lmConcert.mode = 0;
    press(&lmConcert.btn_stp, false);
  } else if (trg & PAD_CIRCLE) {
    td_jobcnt_next0 = TD_JOB_MOM_TOP;
    lmTD_Step_Job(1);
  }
}

void draw_button(DVECTOR at, s32 lit, int gim) { lmGIM_Draw(&at, 0xFFFF, lit ? &kPressed : &kNormal, gim); }

}  // namespace

// Out-of-range plates are clamped: -1 gives 0x1500 and 9 gives 0x1B00. The table skips 0x1900, so
// the area cannot be computed from the plate number.
int lmMom_VedivArea(int plate) { return kVedivArea[plate < 0 ? 0 : plate > 5 ? 5 : plate]; }

bool lmMom_StageOnDisc(int vision) {
  // The stage's game-flow file, numbered as the load step numbers it;
  // stage 0 is a scene-table row without a scene.
  const int file = ((vision >> 7) & 0x1fe) + 1;
  // Stage 0 is rejected before the disc is asked for a size.
  if ((vision >> 8) != 0 && yCdGetSize(file) > 0) return true;
  std::printf("house: stage %d of area 0x%04x is not on the disc\n", (vision >> 8) & 0xff,
              static_cast<unsigned>(vision));
  return false;
}

void lmTD_Job_Mom_Top() {
  lmTD_Draw_SelViewer(SELECT_ETC_PADEXP3);
  lmTD_Set_GsEnv_Std();
  lmTD_Draw_Ground(GROUND_MOM_MESSAGE);
  if (td_jobcnt == TD_JOB_MOM_TOP) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
    lmTD_Init_Selector(SELECT_MOM_TOP, -1, -1);
  }
  const int r = lmTD_Draw_Selector(SELECT_MOM_TOP);
  if (lmTD_Get_SelFlag(SELECT_MOM_TOP)) {
    // The mask keeps the index within the four entries whatever the plate number; -1 would become
    // 3.
    lmSTR_Draw(&kHelpAt, 0xFFFF, &FCOL_STD, kHelp[lmTD_Get_IdxPlate(SELECT_MOM_TOP) & 3]);
  }
  if (td_jobcnt == TD_JOB_MOM_TOP_MAIN) {
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = kpd0->trg;
    if (trg & PAD_CROSS) {
      static constexpr s32 kNext[4] = {TD_JOB_MOM_VEDIV, TD_JOB_MOM_CONCERT, TD_JOB_MOM_PUPPETTOP, TD_JOB_MOM_GALLERY};
      decide(SELECT_MOM_TOP, kNext[lmTD_Get_IdxPlate(SELECT_MOM_TOP) & 3], 1);
    } else if (trg & PAD_CIRCLE) {
      decide(SELECT_MOM_TOP, TD_JOB_TTL_MENU, 0);
    } else {
      move_cursor(SELECT_MOM_TOP, false);
    }
    return;
  }
  if (r != SL_STATUS_OUT_END) return;
  // The rematch list and the theater's top list are entered without a fade-out; the music player,
  // the gallery and the title menu wait for one.
  const bool fades = td_jobcnt_next0 != TD_JOB_MOM_VEDIV && td_jobcnt_next0 != TD_JOB_MOM_PUPPETTOP;
  if (fades && lmTD_Set_Fade(FD_MODE_OUT) != FD_STATUS_OUT_END) return;
  lmTD_Change_Job();
}

void lmTD_Job_Mom_Vediv() {
  lmTD_Draw_SelViewer(SELECT_ETC_PADEXP0);
  lmTD_Set_GsEnv_Std();
  lmSTR_Draw(&kVedivCaptionAt, 0xFFFF, &FCOL_STD, STR_MAP_02);
  if (td_jobcnt == TD_JOB_MOM_VEDIV) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
    lmTD_Init_Selector(SELECT_MOM_VEDIV, -1, -1);
  }
  area_list(kVedivList, SELECT_MOM_VEDIV, &vediv_area);
}

void lmTD_Job_Mom_PuppetTop() {
  lmTD_Draw_SelViewer(SELECT_ETC_PADEXP0);
  if (td_jobcnt == TD_JOB_MOM_PUPPETTOP) {
    lmTD_Init_Selector(SELECT_PUP_TOP, -1, -1);
    lmTD_Step_Job(1);
  }
  const int r = lmTD_Draw_Selector(SELECT_PUP_TOP);
  if (td_jobcnt == TD_JOB_MOM_PUPPETTOP_MAIN) {
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = kpd0->trg;
    if (trg & PAD_CROSS) {
      // Stored before the job changes, because the group list reads it when it opens.
      puppet_group_no = lmTD_Get_IdxPlate(SELECT_PUP_TOP);
      decide(SELECT_PUP_TOP, TD_JOB_MOM_PUPPETGROUP, 1);
    } else if (trg & PAD_CIRCLE) {
      decide(SELECT_PUP_TOP, TD_JOB_MOM_TOP, 0);
    } else {
      move_cursor(SELECT_PUP_TOP, true);
    }
    return;
  }
  if (r == SL_STATUS_OUT_END) lmTD_Change_Job();
}

void lmTD_Job_Mom_PuppetGroup() {
  lmTD_Draw_SelViewer(SELECT_ETC_PADEXP0);
  if (td_jobcnt == TD_JOB_MOM_PUPPETGROUP) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
    // Limits the group to 0 to 24, so the selectors from SELECT_PUP_GROUP00 on must stay 25
    // consecutive numbers in group order.
    const int g = puppet_group_no < 0 ? 0 : puppet_group_no > 24 ? 24 : puppet_group_no;
    group_sel = SELECT_PUP_GROUP00 + g;
    lmTD_Init_Selector(group_sel, -1, -1);
  }
  area_list(kTheaterList, group_sel, &theater_area);
}

void lmTD_Job_Mom_Concert() {
  lmTD_Draw_Ground(GROUND_MOM_PLYDISP);
  lmTD_Draw_Ground(GROUND_MOM_PLYCTRL);
  lmTD_Draw_SelViewer(SELECT_ETC_PADEXP5);
  lmTD_Set_GsEnv_Std();
  // The centre button's picture follows the mode, while its highlight follows btn_stp, which is
  // lit by starting as well as by stopping.
  draw_button(kPlayAt, lmConcert.btn_stp, lmConcert.mode == 1 ? GIM_MOM0007 : GIM_MOM0010);
  draw_button(kRewAt, lmConcert.btn_rew, GIM_MOM0009);
  draw_button(kFwdAt, lmConcert.btn_fwd, GIM_MOM0008);
  lmSTR_Draw(&kTuneCaptionAt, 0xFFFF, &FCOL_STD, STR_ETC_05);
  lmNUM_Draw(&kTuneAt, 0xFFFF, &FCOL_STD, FONT_NM, 2, static_cast<u32>(lmConcert.tune_no));
  if (td_jobcnt == TD_JOB_MOM_CONCERT) {
    // Repeated on each call of the opening slot, so the player starts stopped with no button lit,
    // whatever an earlier visit left behind.
    lmConcert = {};
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
  }
  // The count is tested for zero first, so it rests at 0 instead of going negative. Reaching 0
  // clears all the highlights together.
  if (lmConcert.btn_count != 0 && --lmConcert.btn_count == 0) {
    lmConcert.btn_fwd = lmConcert.btn_rew = lmConcert.btn_stp = 0;
  }
  if (td_jobcnt == TD_JOB_MOM_CONCERT_MAIN) {
    if (lmConcert.btn_count == 0) concert_input();
    return;
  }
  if (lmTD_Set_Fade(FD_MODE_OUT) == FD_STATUS_OUT_END) lmTD_Change_Job();
}

void lmTD_Job_Mom_Gallery() {
  lmTD_Set_GsEnv_Std();
  lmGIM_Draw(&kGalleryAt, 0xFFFF, &GCOL_STD, GIM_PLTA11);
  if (td_jobcnt == TD_JOB_MOM_GALLERY) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
    return;
  }
  // With no selector to close, CIRCLE leads straight to the end slot, which waits only for the
  // fade-out.
  if (td_jobcnt == TD_JOB_MOM_GALLERY_MAIN) {
    if (kpd0->trg & PAD_CIRCLE) {
      td_jobcnt_next0 = TD_JOB_MOM_TOP;
      lmTD_Step_Job(1);
    }
    return;
  }
  if (lmTD_Set_Fade(FD_MODE_OUT) == FD_STATUS_OUT_END) lmTD_Change_Job();
}
