// The DMA library.
#pragma once

// A channel's registers.
struct sceDmaChan;

// Channel numbers of sceDmaGetChan.
enum : int {
  SCE_DMA_VIF0 = 0,
  SCE_DMA_VIF1 = 1,
  SCE_DMA_GIF = 2,
  SCE_DMA_fromIPU = 3,
  SCE_DMA_toIPU = 4,
  SCE_DMA_fromSPR = 8,
  SCE_DMA_toSPR = 9,
};

int sceDmaReset(int mode);
sceDmaChan* sceDmaGetChan(int id);
// Starts a source chain at tag (a scratchpad address carries bit 31).
void sceDmaSend(sceDmaChan* d, void* tag);
