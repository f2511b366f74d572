// The screens over play and after a vision: the pause overlay, the rematch
// pause of a boss fought from the house, the vision-start caption and the
// vision-over screen.
#include "frontend/lmgimplace.h"
#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/lmstage.h"
#include "frontend/lmtext.h"
#include "system/gameflow.h"
#include "system/gamework.h"
#include "system/pad.h"

namespace {

constexpr int kPauseInterval = 30;
constexpr int kAreaHouseMenu = 0x2301;
// The caption: hidden, fading in, shown, fading out, over.
constexpr int kCaptionIn = 30, kCaptionShown = 60, kCaptionOut = 100, kCaptionEnd = 130, kCaptionFade = 30;

// The pause tile lowers each channel below by 255 x 16 / 128.
LMCOLOR pause_dark = {255, 255, 255, 16};

DVECTOR pause_at = {260, 130}, mom_title_at = {196, 90};
DVECTOR caption_at[4] = {{164, 144}, {328, 144}, {140, 224}, {140, 296}};
constexpr int kCaptionGims[4] = {GIM_SEL0000, GIM_SEL0001, GIM_SEL0005, GIM_SEL0006};
DVECTOR over_at[2] = {{174, 90}, {338, 90}};
constexpr int kOverGims[2] = {GIM_SEL0000, GIM_SEL0016};

// The rematch pause's destination area; 0 resumes play.
s32 mom_pause_dst;

u16 pressed() { return kpd0->trg; }

void draw(DVECTOR* at, int gim, LMCOLOR* col = &GCOL_STD) { lmGIM_Draw(at, 0xFFFF, col, gim); }

// The picture below darkened, the normal blending back.
void draw_pause() {
  lmTD_Set_GsEnv_Std();
  lm_Set_Alpha(2, 2, 0, 0, 1, 128);  // Cd - Cs x As
  lm_Set_TileF4(&ORIGIN, 0xFFFF, &FULLSCR, &pause_dark);
  lm_Set_Alpha(2, 0, 1, 0, 1, 128);
}

// Play goes on; a pause may open again after the interval.
void resume_play() {
  GameGbl.pause_flag2 = 0;
  pause_interval = kPauseInterval;
  lmTD_Change_Job();
}

// The caption's alpha on frame c of the caption, -1 while it is hidden.
int caption_alpha(int c) {
  if (c < kCaptionIn) return -1;
  if (c < kCaptionShown) return (c - kCaptionIn) * 128 / kCaptionFade;
  if (c < kCaptionOut) return 128;
  return (kCaptionEnd - c) * 128 / kCaptionFade;
}

}  // namespace

void lmTD_Job_Gam_Pause() {
  draw_pause();
  draw(&pause_at, GIM_SEL0003);
  if (pressed() & (PAD_START | PAD_TRIANGLE)) {
    td_jobcnt_next0 = pause_return;
    resume_play();
  }
}

void lmTD_Job_Gam_VisionStart() {
  const int c = ++vision_count;
  if (c >= kCaptionEnd) {
    td_jobcnt_next0 = TD_JOB_IDLE;
    lmTD_Change_Job();
    return;
  }
  const int alpha = caption_alpha(c);
  if (alpha < 0) return;
  LMCOLOR col = {128, 128, 128, static_cast<u8>(alpha)};
  lmTD_Set_GsEnv_Std();
  for (int k = 0; k < 4; ++k) draw(&caption_at[k], kCaptionGims[k], &col);
}

void lmTD_Job_Gam_VisionOver() {
  lmTD_Set_GsEnv_Std();
  for (int k = 0; k < 2; ++k) draw(&over_at[k], kOverGims[k]);
  if (td_jobcnt == TD_JOB_GAM_VISIONOVER) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
    lmTD_Init_Selector(SELECT_GAM_VOVER, 0, 0);
  }
  const int r = lmTD_Draw_Selector(SELECT_GAM_VOVER);
  if (td_jobcnt == TD_JOB_GAM_VISIONOVER_MAIN) {
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = pressed();
    if (trg & PAD_CROSS) {
      lmTD_Close_Selector(SELECT_GAM_VOVER, 1);
      td_jobcnt_next0 = TD_JOB_TTL_MENU;
      lmTD_Step_Job(1);
    } else if (trg & PAD_LEFT) {
      lmTD_CsrMove_Left(SELECT_GAM_VOVER);
    } else if (trg & PAD_RIGHT) {
      lmTD_CsrMove_Right(SELECT_GAM_VOVER);
    }
    return;
  }
  if (r != SL_STATUS_OUT_END) return;
  if (lmTD_Set_Fade(FD_MODE_OUT) == FD_STATUS_OUT_END) lmTD_Change_Job();
}

void lmTD_Job_Mom_Pause() {
  draw_pause();
  draw(&mom_title_at, GIM_SEL0020);
  draw(&pause_at, GIM_SEL0003);
  if (td_jobcnt == TD_JOB_MOM_PAUSE) {
    lmTD_Init_Selector(SELECT_MOM_PAUSE, 0, 0);
    lmTD_Step_Job(1);
  }
  const int r = lmTD_Draw_Selector(SELECT_MOM_PAUSE);
  if (td_jobcnt == TD_JOB_MOM_PAUSE_MAIN) {
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = pressed();
    if (trg & PAD_CROSS) {
      switch (lmTD_Get_IdxPlate(SELECT_MOM_PAUSE)) {
        case 0:  // continue
          mom_pause_dst = 0;
          td_jobcnt_next0 = pause_return;
          break;
        case 1:  // retry: area 0 of the stage
          mom_pause_dst = GameGbl.vision & 0xFF00;
          td_jobcnt_next0 = TD_JOB_IDLE;
          break;
        default:  // quit to the house
          mom_pause_dst = kAreaHouseMenu;
          td_jobcnt_next0 = TD_JOB_IDLE;
          break;
      }
      lmTD_Close_Selector(SELECT_MOM_PAUSE, 1);
      lmTD_Step_Job(1);
    } else if (trg & PAD_UP) {
      lmTD_CsrMove_Up(SELECT_MOM_PAUSE);
    } else if (trg & PAD_DOWN) {
      lmTD_CsrMove_Down(SELECT_MOM_PAUSE);
    }
    return;
  }
  if (r != SL_STATUS_OUT_END) return;
  if (mom_pause_dst == 0) {
    resume_play();
    return;
  }
  if (lmTD_Set_Fade(FD_MODE_OUT) != FD_STATUS_OUT_END) return;
  rvChangeArea(mom_pause_dst, 0, 0, 0.0f);
  lmTD_Change_Job();
}
