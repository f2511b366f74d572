// The EE kernel: the calls the game makes of it, and the interrupt
// controller's registers.
#pragma once

#include <cstdint>

namespace kernel {

class Kernel {
 public:
  Kernel();
  void reset();

  uint32_t io_read32(uint32_t addr);
  void io_write32(uint32_t addr, uint32_t value);

  // INTC_STAT bits raised by the units (2 vertical blank start, ...).
  void raise(int intc_bit) { intc_stat_ |= 1u << intc_bit; }

  int thread_priority() const { return priority_; }
  void set_thread_priority(int p) { priority_ = p; }

 private:
  uint32_t intc_stat_ = 0;
  uint32_t intc_mask_ = 0;
  int priority_ = 1;
};

}  // namespace kernel

// Kernel calls, under the names the game uses.
void FlushCache(int mode);
void iFlushCache(int mode);
void SyncDCache(void* start, void* end);
void iSyncDCache(void* start, void* end);
void InvalidDCache(void* start, void* end);
void iInvalidDCache(void* start, void* end);
int GetThreadId();
int ChangeThreadPriority(int thread_id, int priority);
int EIntr();
int DIntr();
// Ends the program with the status (the C library's exit ends here): the
// run's outputs are closed first.
[[noreturn]] void Exit(int status);
