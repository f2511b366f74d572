// The effect framework's hooks in the game's steps.
#pragma once

#include "system/pad.h"

void cvEffectMain(kPadDATA* pad1, kPadDATA* pad2);
void cvEff2Begin();
void cvEff2End();
void cvStageInitA();
void cvStageInitB();
void cvAreaInit();
