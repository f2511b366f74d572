// The gimmicks' stage and area set-ups.
#pragma once

#include "platform/ee/memory.h"

// The stage's gimmick pack (entry 2 of its game-flow pack) and its bytes.
extern EEPtr<u32> rvGimPackAdr;
extern u32 rvGimPackSize;

// The gimmick pack's entry of the attract demo's recorded keys (stages 1
// and 5).
constexpr int GIM_DEMO_KEYS = 10;
constexpr int GIM_DEMO_KEYS_ST5 = 4;

// The gimmick pack words 1 and 2 that stages 4 and 7 set up as hit-block
// grids at stage start.
constexpr int GIM_HIT_MAP_WORDS = 2;
// Pack word `word` (1 or 2) as relocated by this stage's set-up; null when
// the stage did not set it up or it held no hit map.
u32* rvGimPackHitMap(int word);

// The current stage's gimmick pack and its bytes, looked up in the stage
// data (it may be asked for before GimStageInit sets rvGimPackAdr); null
// when the stage has none.
u32* GimStagePack(u32* size);

// By stage number: stages 1, 4, 5 and 7 have set-ups of their own.
void GimStageInit(int vision);
void rvSt01GimInit();
void rvSt04GimInit();
void rvSt05GimInit();
void rvSt07GimInit();
// Clears the water pointers, fills them for stages 1 and 5, and creates the
// mechanisms of areas 0x400, 0x705 and 0x909.
void GimAreaInit(int vision);
void rvArea01GimInit(int vision);
void rvArea05GimInit(int vision);
