// The gimmicks' stage and area set-ups.
#pragma once

#include "platform/ee/memory.h"

// The stage's gimmick pack (entry 2 of its game-flow pack) and its bytes.
extern EEPtr<u32> rvGimPackAdr;
extern u32 rvGimPackSize;

// The gimmick pack's entry of the attract demo's recorded keys (stages 1
// and 5).
constexpr int GIM_DEMO_KEYS = 10;

void GimStageInit(int vision);
void GimAreaInit(int vision);
