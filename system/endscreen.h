// The end screen: the stage's end picture faded in over the frame, one
// sound, a button, a fade-out and the title.
#pragma once

#include "platform/graph/libgraph.h"
#include "world/objwork.h"

// The end picture's texture: the ready-made transfer packet of the stage's
// gimmick pack loads a 640 x 448 32-bit picture here (block 8000, the
// texture area, which nothing else uses on the end screen).
constexpr int TAIEND_TBP = 8000;
constexpr int TAIEND_TBW = 10;
constexpr int TAIEND_W = 640, TAIEND_H = 448;
// The end picture's entry in the gimmick pack of stage 1 and of stage 5.
constexpr int TAIEND_PICTURE_ST1 = 9, TAIEND_PICTURE_ST5 = 3;
// The sound keyed when the fade-in ends.
constexpr u64 TAIEND_SE = 0x4b04b01ca00c00;
// START, circle or cross.
constexpr u32 TAIEND_BUTTONS = 0x860;

// Creates the end-screen object: filter type `type` over `time` frames at
// filter priority prty.
void rvSetTaiEndObj(int type, int time, int prty);
void rvTaiEndObj(OBJWORK* objw);
// The end picture as the frame's filter of type 4.
void rvDrawTaiEndScr(sceGsDrawEnv1* env0, sceGsDrawEnv1* env1, float pow);
// The picture's alpha for the filter count pow.
int rvTaiEndAlpha(float pow);
