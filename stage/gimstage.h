// The gimmicks' stage and area set-ups.
#pragma once

#include "platform/ee/memory.h"

// The stage's gimmick pack (entry 2 of its game-flow pack) and its bytes.
extern EEPtr<u32> rvGimPackAdr;
extern u32 rvGimPackSize;

void GimStageInit(int vision);
void GimAreaInit(int vision);
