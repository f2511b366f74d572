// The y developer mode's graphics record and its packet builder.
#pragma once

#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"

struct yPACKET_DATA {
  u8 data[136];
};
static_assert(sizeof(yPACKET_DATA) == 136);

struct yGLOBAL {
  yPACKET_DATA PkData;
  u32 pad[2];
  sceGsDBuffDc db;
  EEPtr<sceDmaChan> dmaGif;
  s32 fr;
  s32 inter;
  float light_dir[4][3];
  u8 light_col[4][4];
};

extern yGLOBAL yG;

// Makes the record current and clears it.
void yPkInit(yPACKET_DATA* pk);
// The next free GS block for image uploads.
void yPkSetBp(int block);
