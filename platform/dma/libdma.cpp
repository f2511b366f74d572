#include "platform/dma/libdma.h"

#include "platform/console.h"
#include "platform/dma/dmac.h"

int sceDmaReset(int) {
  platform::console().dmac->reset();
  return 0;
}
