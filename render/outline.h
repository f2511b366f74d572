// The model outline pass.
#pragma once

#include "platform/ee/memory.h"

// A model record's outline state: the last part index and one outline
// status byte per part.
struct nobbOutlineObjEnv {
  u32 partsmax;
  EEPtr<u8> status;
};
static_assert(sizeof(nobbOutlineObjEnv) == 8);

void OutLineEnvInit(int frame, int field);
