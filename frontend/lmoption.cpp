/*
 * Runs the option list and its three sub-screens as jobs that redraw their whole picture on each
 * call and then act on td_jobcnt: an opening slot, a main slot that reads the pad, and a closing
 * one. The list keeps its choice in opt_sub and calls that screen once its own selector has
 * closed. The pad and sound screens share opt_choice(), which an OptChoice record adapts. Settings
 * go straight into mci, while the adjustment changes offset_X and offset_Y live.
 */
#include "frontend/lmoption.h"

#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/lmstage.h"
#include "system/gamestep.h"
#include "system/pad.h"

namespace {

DVECTOR kExplainAt = {48, 54};
DVECTOR kCaptionAt = {366, 192}, kPadAt = {304, 266}, kSoundAt = {448, 266};
// The controller screen: the picture, the type and the four buttons' uses.
DVECTOR kPadPictureAt = {316, 192}, kPadTypeAt = {240, 160}, kPadActionAt = {250, 352};
DVECTOR kPadTopAt = {508, 192}, kPadBottomAt = {508, 320}, kPadLeftAt = {244, 260}, kPadRightAt = {508, 260};
// The sound screen.
DVECTOR kMonoAt = {344, 160}, kStereoAt = {296, 160}, kModeAt = {376, 348};
// The adjustment: the frame round the whole screen and its caption.
DVECTOR kFrameAt = {16, 16}, kFrameWh = {608, 416}, kAdjustPictureAt = {140, 101};
LMCOLOR kRed = {255, 0, 0, 128};

constexpr int kAdjustWindow = WINDOW_ETC_00 + 4;

s32 opt_sub = TD_JOB_NONE;  // the sub-job the list chose
s32 save_X, save_Y;         // the offsets when the adjustment opened

void draw_str(DVECTOR at, int str) { lmSTR_Draw(&at, 0xFFFF, &FCOL_STD, str); }
void draw_gim(DVECTOR at, int gim) { lmGIM_Draw(&at, 0xFFFF, &GCOL_STD, gim); }

// A choice screen of the list: its selector and the setting it stores.
struct OptChoice {
  // The opening slot; opt_choice() takes the next one as its main slot and anything later as
  // closing.
  int first_slot;
  int sel_no;
  // A pointer to member lets the same code read and write either setting.
  u8 LM_MC_INFO::*setting;
  void (*preview)(int plate);
};

void pad_preview(int plate) {
  draw_gim(kPadPictureAt, GIM_OPT_PAD);
  draw_str(kPadTypeAt, plate == 1 ? STR_OPTION_05 : STR_OPTION_04);
  // Type 1 exchanges the two uses: what top and bottom show for the other type moves to left and
  // right.
  const int vertical = plate == 1 ? STR_ETC_15 : STR_ETC_14, horizontal = plate == 1 ? STR_ETC_14 : STR_ETC_15;
  draw_str(kPadTopAt, vertical);
  draw_str(kPadBottomAt, vertical);
  draw_str(kPadLeftAt, horizontal);
  draw_str(kPadRightAt, horizontal);
  draw_str(kPadActionAt, STR_ETC_16);
}

void sound_preview(int plate) {
  if (plate == 1) {
    draw_gim(kStereoAt, GIM_OPT_STEREO);
    draw_str(kModeAt, STR_OPTION_07);
  } else {
    draw_gim(kMonoAt, GIM_OPT_MONO);
    draw_str(kModeAt, STR_OPTION_06);
  }
}

constexpr OptChoice kPadChoice = {TD_JOB_OPT_PAD, SELECT_OPT_PAD, &LM_MC_INFO::pad, pad_preview};
constexpr OptChoice kSoundChoice = {TD_JOB_OPT_SOUND, SELECT_OPT_SOUND1, &LM_MC_INFO::sound, sound_preview};

// Both choice screens: the selector opens on the stored value (the first
// plate for a value it has no plate for), CROSS stores the plate, CIRCLE
// leaves the setting, and the preview follows the cursor.
void opt_choice(const OptChoice& c) {
  lm_Draw_Cloud(CLOUD_NORMAL);
  lmTD_Draw_Common_Ttl();
  lmTD_Draw_SelViewer(SELECT_ETC_PADEXP0);
  lmTD_Set_GsEnv_Std();
  draw_str(kExplainAt, STR_ETC_13);
  if (td_jobcnt == c.first_slot) {
    const int value = mci->*c.setting;
    // Must run before the selector is drawn below, which is why the opening slot does not return.
    lmTD_Init_Selector(c.sel_no, 0, value < Selectors[c.sel_no].num_plate_all ? value : 0);
    lmTD_Step_Job(1);
  }
  const int r = lmTD_Draw_Selector(c.sel_no);
  c.preview(lmTD_Get_IdxPlate(c.sel_no));
  if (td_jobcnt == c.first_slot + 1) {
    // Presses count only while the selector is waiting, not while it is still opening.
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = kpd0->trg, rep = kpd0->rep;
    if (trg & PAD_CROSS) {
      mci->*c.setting = static_cast<u8>(lmTD_Get_IdxPlate(c.sel_no));
      lmTD_Close_Selector(c.sel_no, 1);
      lmTD_Step_Job(1);
    } else if (trg & PAD_CIRCLE) {
      lmTD_Close_Selector(c.sel_no, 0);
      lmTD_Step_Job(1);
    } else if (rep & PAD_UP) {
      lmTD_CsrMove_Up(c.sel_no);
    } else if (rep & PAD_DOWN) {
      lmTD_CsrMove_Down(c.sel_no);
    }
    return;
  }
  // The closing slot keeps drawing until the selector has gone, and only then returns to the list.
  if (r == SL_STATUS_OUT_END) lmTD_Return_Job();
}

// A filled triangle of menu pixels.
void triangle(float x0, float y0, float x1, float y1, float x2, float y2) {
  // Converts to the polygon units of 16 per pixel across and 8 down, so half pixels survive: 336.5
  // becomes 5384 and 208.5 becomes 1668.
  IVECTOR c[3] = {{static_cast<int>(x0 * 16), static_cast<int>(y0 * 8), 0, 0},
                  {static_cast<int>(x1 * 16), static_cast<int>(y1 * 8), 0, 0},
                  {static_cast<int>(x2 * 16), static_cast<int>(y2 * 8), 0, 0}};
  lm_Set_PolyF3(&c[0], &c[1], &c[2], &kRed);
}

}  // namespace

int lmOpt_PadString(int pad) { return pad == 1 ? STR_OPTION_05 : STR_OPTION_04; }

// Settings other than 0 and 1 get a string of their own, whereas lmOpt_PadString() treats all but
// 1 as the first type.
int lmOpt_SoundString(int sound) {
  if (sound == 1) return STR_OPTION_07;
  if (sound == 0) return STR_OPTION_06;
  return STR_OPTION_08;
}

void lmTD_Job_Opt_Top() {
  lm_Draw_Cloud(CLOUD_NORMAL);
  lmTD_Draw_Common_Ttl();
  lmTD_Set_GsEnv_Std();
  draw_str(kExplainAt, STR_ETC_13);
  if (td_jobcnt == TD_JOB_OPT_TOP) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
    lmTD_Init_Selector(SELECT_OPT_TOP, -1, -1);
  }
  const int r = lmTD_Draw_Selector(SELECT_OPT_TOP);
  draw_str(kCaptionAt, STR_ETC_17);
  draw_str(kPadAt, lmOpt_PadString(mci->pad));
  draw_str(kSoundAt, lmOpt_SoundString(mci->sound));
  if (td_jobcnt == TD_JOB_OPT_TOP_MAIN) {
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = kpd0->trg, rep = kpd0->rep;
    if (trg & PAD_CROSS) {
      static constexpr s32 kSub[4] = {TD_JOB_OPT_PAD, TD_JOB_OPT_SOUND, TD_JOB_OPT_ADJUST, TD_JOB_NONE};
      // The mask keeps the index inside the four entries. The last entry, TD_JOB_NONE, means
      // leaving the options.
      opt_sub = kSub[lmTD_Get_IdxPlate(SELECT_OPT_TOP) & 3];
      lmTD_Close_Selector(SELECT_OPT_TOP, 1);
      lmTD_Step_Job(1);
    } else if (rep & PAD_UP) {
      lmTD_CsrMove_Up(SELECT_OPT_TOP);
    } else if (rep & PAD_DOWN) {
      lmTD_CsrMove_Down(SELECT_OPT_TOP);
    }
    return;
  }
  if (r != SL_STATUS_OUT_END) return;
  // Leaving and the adjustment fade out first, and the adjustment fades itself back in. The pad
  // and sound screens have no fade, so they are called directly.
  if (opt_sub == TD_JOB_NONE || opt_sub == TD_JOB_OPT_ADJUST) {
    if (lmTD_Set_Fade(FD_MODE_OUT) != FD_STATUS_OUT_END) return;
    if (opt_sub == TD_JOB_NONE) {
      lmTD_Change_Job();
      return;
    }
    // Prepared here because lmTD_Job_Opt_Adjust() only draws this window.
    lmTD_Init_Window(kAdjustWindow, 0, 0);
  }
  // Names the job for the call that follows, so it has to be set first.
  td_jobcnt_sub = opt_sub;
  lmTD_Call_Job();
}

void lmTD_Job_Opt_Pad() { opt_choice(kPadChoice); }
void lmTD_Job_Opt_Sound() { opt_choice(kSoundChoice); }

void lmTD_Job_Opt_Adjust() {
  lm_Draw_Cloud(CLOUD_NORMAL);
  lmTD_Draw_SelViewer(SELECT_ETC_PADEXP1);
  lmTD_Draw_Window(kAdjustWindow);
  lmTD_Set_GsEnv_Std();
  lmGIM_Draw(&kAdjustPictureAt, 0xFFFF, &kRed, GIM_SEL0113);
  lm_Set_Box(&kFrameAt, 0xFFFF, &kFrameWh, 2, &kRed);
  // Four arrows, up, left, right and down, around (320, 224), the centre of the frame.
  triangle(320, 192, 336.5f, 208.5f, 303.5f, 208.5f);
  triangle(288, 224, 304, 208, 304, 240);
  triangle(336, 208, 352, 224, 336, 240);
  triangle(304, 240, 336, 240, 320, 256);
  if (td_jobcnt == TD_JOB_OPT_ADJUST) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    // Taken after the fade in and before any input is read, so CIRCLE can restore the position the
    // screen opened with.
    save_X = offset_X;
    save_Y = offset_Y;
    lmTD_Step_Job(1);
  }
  if (td_jobcnt == TD_JOB_OPT_ADJUST_MAIN) {
    const u16 trg = kpd0->trg, rep = kpd0->rep;
    if (trg & PAD_CROSS) {
      // Nothing to store: the offsets already hold the position on display.
      lmTD_Step_Job(1);
    } else if (trg & PAD_CIRCLE) {
      offset_X = save_X;
      offset_Y = save_Y;
      lmTD_Step_Job(1);
    } else if (trg & PAD_TRIANGLE) {
      // Goes to the home position but stays on the screen, so CIRCLE can still bring back the
      // saved one.
      offset_X = offset_Y = LM_OFFSET_HOME;
    } else {
      // Each step is tested before it is made, so the limits hold: at 2080 another step up would
      // give 2081 and is refused. The four tests are independent, so a diagonal moves both axes.
      // From home there are 32 steps each way on either axis.
      if ((rep & PAD_UP) && offset_Y + LM_OFFSET_Y_STEP <= LM_OFFSET_Y_MAX) offset_Y += LM_OFFSET_Y_STEP;
      if ((rep & PAD_DOWN) && offset_Y - LM_OFFSET_Y_STEP >= LM_OFFSET_Y_MIN) offset_Y -= LM_OFFSET_Y_STEP;
      if ((rep & PAD_LEFT) && offset_X + LM_OFFSET_X_STEP <= LM_OFFSET_X_MAX) offset_X += LM_OFFSET_X_STEP;
      if ((rep & PAD_RIGHT) && offset_X - LM_OFFSET_X_STEP >= LM_OFFSET_X_MIN) offset_X -= LM_OFFSET_X_STEP;
    }
    return;
  }
  if (lmTD_Set_Fade(FD_MODE_OUT) == FD_STATUS_OUT_END) lmTD_Return_Job();
}
