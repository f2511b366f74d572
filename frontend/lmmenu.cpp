#include "frontend/lmmenu.h"

#include "render/gsenv.h"

LMCOLOR GCOL_STD = {128, 128, 128, 128};
DVECTOR ORIGIN = {0, 0};
DVECTOR FULLSCR = {640, 448};

s32 fade_count;
s32 fade_mode;

void lmTD_Set_GsEnv_Std() {
  rvGsSetNormalFZ2();
  lm_Set_Alpha(2, 0, 1, 0, 1, 128);
  lm_Set_Clamp(2, 1, 1, 0, 0, 0, 0);
  lm_Set_Fba(2, 0);
  lm_Set_Pabe(0);
  lm_Set_Test(2, 1, 1, 0, 0, 0, 0, 1, 1);
  lm_Set_Tex1(2, 0, 0, 0, 0, 0, 0, 0);
  lm_Set_Texa(0, 0, 128);
}

void lmTD_Init_Fade(int mode) {
  if (mode > 0) fade_count = LM_FADE_FRAMES;
  if (mode < 0) fade_count = 0;
  fade_mode = FD_MODE_STOP;
}

int lmTD_Set_Fade(int mode) {
  fade_mode = mode;
  if (fade_count == LM_FADE_FRAMES) return FD_STATUS_OUT_END;
  if (fade_count == 0) return FD_STATUS_IN_END;
  return FD_STATUS_HALF;
}

void lmTD_Draw_Fade() {
  if (fade_mode > 0 && fade_count > 0) fade_count -= 1;
  if (fade_mode < 0 && fade_count < LM_FADE_FRAMES) fade_count += 1;
  if (fade_count == 0) return;
  rvGsSetNormalFZ2();
  lm_Set_Alpha(2, 2, 0, 0, 1, 128);  // Cd - Cs x As
  lm_Set_Test(2, 1, 1, 0, 0, 0, 0, 1, 1);
  LMCOLOR col = {255, 255, 255, static_cast<u8>(fade_count * 128 / LM_FADE_FRAMES)};
  lm_Set_TileF4(&ORIGIN, 0xFFFF, &FULLSCR, &col);
}

// Pending: the selectors, plates, windows and grounds.
void lmTD_Init_SelViewer(int, int, int) {}
void lmTD_Clear_LastInfo() {}
