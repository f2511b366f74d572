// The gimmicks' stage and area set-ups.
#pragma once

#include "platform/ee/memory.h"

// The stage's gimmick pack (entry 2 of its game-flow pack) and its bytes.
extern EEPtr<u32> rvGimPackAdr;
extern u32 rvGimPackSize;

// The gimmick pack's entry of the attract demo's recorded keys (stages 1
// and 5).
constexpr int GIM_DEMO_KEYS = 10;

// The current stage's gimmick pack and its bytes, looked up in the stage
// data (it may be asked for before GimStageInit sets rvGimPackAdr); null
// when the stage has none.
u32* GimStagePack(u32* size);

void GimStageInit(int vision);
void GimAreaInit(int vision);
