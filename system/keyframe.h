// The attract demo: recorded keys played into the hero.
#pragma once

#include "platform/ee/memory.h"

// Recorded keys: u32 record count, u32 (not read), then per record the held
// and the newly pressed buttons.
struct KEYFRAME {
  u32 lvl;
  u32 trg;
};
static_assert(sizeof(KEYFRAME) == 8);

extern s32 key_frame_max;
extern EEPtr<KEYFRAME> key_data_top;
extern s32 key_frame_cnt;
extern s32 kf_mode;

void rvGoPlayDemo();
void rvKeyFrameSet(u32* data);
void rvKeyFrameStart();
// Injects the next record into the hero.
void rvKeyFramePlay();
