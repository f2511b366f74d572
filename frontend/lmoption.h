// The option screens: the list, the controller type and sound output
// choices, which store into the player settings, and the screen-position
// adjustment, which moves the displayed picture through the game loop's
// drawing offsets.
#pragma once

#include "platform/ee/eetypes.h"

// The screen-position limits and steps of the adjustment.
constexpr s32 LM_OFFSET_HOME = 2048;
constexpr s32 LM_OFFSET_X_MIN = 1984, LM_OFFSET_X_MAX = 2112, LM_OFFSET_X_STEP = 2;
constexpr s32 LM_OFFSET_Y_MIN = 2016, LM_OFFSET_Y_MAX = 2080, LM_OFFSET_Y_STEP = 1;

// The string the list shows for a pad and a sound setting.
int lmOpt_PadString(int pad);
int lmOpt_SoundString(int sound);
