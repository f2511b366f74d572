// The menu framework's shared drawing state: the standard 2D environment of
// drawing context 2, the screen fade of the 2D screens, and the colours and
// positions the screens share.
#pragma once

#include "frontend/lmpacket.h"

// Fade results and modes.
enum { FD_STATUS_IN_END, FD_STATUS_OUT_END, FD_STATUS_HALF };
enum { FD_MODE_OUT = -1, FD_MODE_STOP = 0, FD_MODE_IN = 1 };

constexpr int LM_FADE_FRAMES = 30;

extern LMCOLOR GCOL_STD;  // (128, 128, 128, 128): the picture as it is
extern DVECTOR ORIGIN;    // (0, 0)
extern DVECTOR FULLSCR;   // (640, 448): the whole logical screen

// Darkness 0 (clear) to 30 (dark), and the direction it moves in.
extern s32 fade_count;
extern s32 fade_mode;

// Context 2 on the frame being drawn, blending (Cs - Cd) x As + Cd, clamp,
// both tests always passing, nearest filtering.
void lmTD_Set_GsEnv_Std();
// mode > 0 dark, < 0 clear, 0 as it is; the fade stops.
void lmTD_Init_Fade(int mode);
// Sets the direction; the result tells the darkness before this frame's step.
int lmTD_Set_Fade(int mode);
// Steps the fade one frame and darkens the screen by it.
void lmTD_Draw_Fade();

void lmTD_Init_SelViewer(int sel_no, int idx_page, int idx_plate);
void lmTD_Clear_LastInfo();
