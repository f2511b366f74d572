#include "platform/dma/libdma.h"

#include "platform/console.h"
#include "platform/dma/dmac.h"

int sceDmaReset(int) {
  platform::console().dmac->reset();
  return 0;
}

// Pending: the channels and transfers proper (the DMA controller unit).
sceDmaChan* sceDmaGetChan(int) { return nullptr; }
void sceDmaSend(sceDmaChan*, void*) {}
