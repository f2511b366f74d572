#include "platform/kernel/kernel.h"

#include "platform/console.h"
#include "platform/ee/io.h"
#include "platform/vblank.h"

namespace kernel {

Kernel::Kernel() { reset(); }

void Kernel::reset() {
  intc_stat_ = 0;
  intc_mask_ = 0;
  priority_ = 1;
}

uint32_t Kernel::io_read32(uint32_t addr) {
  switch (addr) {
    case I_STAT.addr:
      return intc_stat_;
    case I_MASK.addr:
      return intc_mask_;
    default:
      return 0;
  }
}

void Kernel::io_write32(uint32_t addr, uint32_t value) {
  switch (addr) {
    case I_STAT.addr:  // a 1 clears its bit
      intc_stat_ &= ~value;
      break;
    case I_MASK.addr:  // a 1 toggles its bit
      intc_mask_ ^= value;
      break;
    default:
      break;
  }
}

}  // namespace kernel

// The host has no data cache to write back: every cache call is a no-op.
void FlushCache(int) {}
void iFlushCache(int) {}
void SyncDCache(void*, void*) {}
void iSyncDCache(void*, void*) {}
void InvalidDCache(void*, void*) {}
void iInvalidDCache(void*, void*) {}

// The game runs on one thread; its kernel id is 1.
int GetThreadId() { return 1; }

int ChangeThreadPriority(int thread_id, int priority) {
  auto& k = *platform::console().kernel;
  const int old = k.thread_priority();
  k.set_thread_priority(priority);
  return thread_id == 1 ? old : -1;
}

int EIntr() { return 1; }
int DIntr() { return 1; }

void Exit(int status) { platform::finish_run(status); }
