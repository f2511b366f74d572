// The first screens: the boot notice (nothing enters it), the logo, the
// wait for the event scene that leads into the title, and the title menu,
// which starts a vision or, after 600 frames without input, the attract
// demo.
#include "events/tspall.h"
#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "system/gameflow.h"
#include "system/keyframe.h"
#include "system/pad.h"

// Flips between 0 and 1 with each demo: 0 plays the first vision, 1 the second.
s32 demo_no;

namespace {

// Compared after the increment, so 121 lets 120 counted frames pass and leaves on the 121st.
constexpr int kNoticeFrames = 241, kLogoFrames = 121, kIdleFrames = 601;
constexpr int kAreaFirstVision = 0x0100, kAreaSecondVision = 0x0500;

s32 notice_count;
s32 logo_count;
s32 pup_wait_dst = kAreaFirstVision;
s32 ttl_area = kAreaFirstVision;
s32 ttl_idle;

DVECTOR kNoticeAt = {64, 176}, kLogoAt = {136, 176}, kTitleAt = {28, 32};

void draw_picture(DVECTOR at, int gim) { lmGIM_Draw(&at, 0xFFFF, &GCOL_STD, gim); }

}  // namespace

void lmTD_Job_1st_MCCheck() {
  lmTD_Set_GsEnv_Std();
  draw_picture(kNoticeAt, GIM_LOGO);
  if (td_jobcnt == TD_JOB_1ST_MCCHECK) {
    // Called again each frame until the fade reports its end; the picture is already drawn by
    // then, so it shows during the fade.
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    notice_count = 0;
    lmTD_Step_Job(1);
  }
  if (td_jobcnt == TD_JOB_1ST_MCCHECK_MAIN) {
    if (++notice_count >= kNoticeFrames) {
      // Only notes the next job; lmTD_Change_Job is called once the fade-out has ended.
      td_jobcnt_next0 = TD_JOB_1ST_LOGO;
      lmTD_Step_Job(1);
    }
    return;
  }
  if (lmTD_Set_Fade(FD_MODE_OUT) == FD_STATUS_OUT_END) lmTD_Change_Job();
}

// Runs in three phases told apart by td_jobcnt: fade in, hold the picture, fade out and change to
// the title menu.
void lmTD_Job_1st_Logo() {
  lmTD_Set_GsEnv_Std();
  draw_picture(kLogoAt, GIM_PBYORT);
  if (td_jobcnt == TD_JOB_1ST_LOGO) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    logo_count = 0;
    lmTD_Step_Job(1);
  }
  if (td_jobcnt == TD_JOB_1ST_LOGO_MAIN) {
    if (++logo_count >= kLogoFrames) {
      td_jobcnt_next0 = TD_JOB_TTL_MENU;
      lmTD_Step_Job(1);
    }
    return;
  }
  if (lmTD_Set_Fade(FD_MODE_OUT) == FD_STATUS_OUT_END) lmTD_Change_Job();
}

// One phase a frame; the scene manages the screen.
void lmTD_Job_Pup_Wait() {
  switch (td_jobcnt) {
    case TD_JOB_PUP_WAIT:
      lmTD_Step_Job(1);
      break;
    case TD_JOB_PUP_WAIT_MAIN:
      if (ts_pt_check() == 1) break;
      // Copied when the wait ends, so a later change of after_puppet_dst does not redirect this
      // move.
      pup_wait_dst = after_puppet_dst;
      td_jobcnt_next0 = TD_JOB_IDLE;
      lmTD_Step_Job(1);
      break;
    default:
      rvChangeArea(pup_wait_dst, 0, 0, 0.0f);
      lmTD_Change_Job();
      break;
  }
}

void lmTD_Job_Ttl_Menu() {
  lm_Draw_Cloud(CLOUD_NORMAL);
  lmTD_Set_GsEnv_Std();
  draw_picture(kTitleAt, GIM_LOGO);
  if (td_jobcnt == TD_JOB_TTL_MENU) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
    // Besides timing the demo, this count tells the last phase which way the menu was left.
    ttl_idle = 0;
    lmTD_Init_Selector(SELECT_TRI_TTLMENU, 0, 0);
  }
  // Drawn in the closing phase too, because its result reports when the selector has finished
  // closing.
  const int r = lmTD_Draw_Selector(SELECT_TRI_TTLMENU);
  if (td_jobcnt == TD_JOB_TTL_MENU_MAIN) {
    bool chosen = false;
    if (r == SL_STATUS_WAIT) {
      const u16 trg = kpd0->trg;
      if (trg & (PAD_START | PAD_CROSS)) {
        ttl_area = lmTD_Get_IdxPlate(SELECT_TRI_TTLMENU) == 1 ? kAreaSecondVision : kAreaFirstVision;
        td_jobcnt_next0 = TD_JOB_IDLE;
        lmTD_Close_Selector(SELECT_TRI_TTLMENU, 1);
        lmTD_Step_Job(1);
        // Keeps the count from reaching the limit in the frame of the press. At 600 it stays 600,
        // so the last phase starts the chosen vision and not the demo.
        chosen = true;
      } else if (trg & PAD_LEFT) {
        ttl_idle = 0;
        lmTD_CsrMove_Left(SELECT_TRI_TTLMENU);
      } else if (trg & PAD_RIGHT) {
        ttl_idle = 0;
        lmTD_CsrMove_Right(SELECT_TRI_TTLMENU);
      }
    }
    if (!chosen && ++ttl_idle >= kIdleFrames) {
      // The attract demo, alternating between the two visions; the
      // selector stays open.
      ttl_area = demo_no == 1 ? kAreaSecondVision : kAreaFirstVision;
      demo_no ^= 1;
      td_jobcnt_next0 = TD_JOB_IDLE;
      lmTD_Step_Job(1);
    }
    return;
  }
  // The demo path does not wait for the selector, which was never told to close.
  if (ttl_idle >= kIdleFrames) {
    if (lmTD_Set_Fade(FD_MODE_OUT) != FD_STATUS_OUT_END) return;
    rvGoPlayDemo();
    rvChangeArea(ttl_area, 0, 0, 0.0f);
    lmTD_Change_Job();
    return;
  }
  // After a choice the selector closes first, and only then does the screen fade and the area
  // change.
  if (r != SL_STATUS_OUT_END) return;
  if (lmTD_Set_Fade(FD_MODE_OUT) != FD_STATUS_OUT_END) return;
  rvChangeArea(ttl_area, 0, 0, 0.0f);
  lmTD_Change_Job();
}

void lmTD_Draw_Common_Ttl() {
  lmTD_Draw_Ground(GROUND_OPT_SCREXPLAIN);
  lmTD_Draw_Ground(GROUND_OPT_HELPINFO);
}
