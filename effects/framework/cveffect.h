// The effect framework's hooks in the game's steps.
#pragma once

#include "system/pad.h"

void cvEffectMain(kPadDATA* pad1, kPadDATA* pad2);
void cvEff2Begin();
void cvEff2End();
void cvStageInitA();
void cvStageInitB();
void cvAreaInit();
// The texture-table index held in effect texture slot i (0 to 61); below 1
// when the slot holds no texture.
int cvGetTexIndex(int i);
