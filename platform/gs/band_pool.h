// Band drawing: the primitives of a batch drawn by several threads at once.
// The lines are dealt out as interleaved bands to as many groups as there
// are threads; each thread takes a group not yet taken and draws all of the
// batch's primitives in it, in order. No two threads touch one pixel, and
// whichever thread draws a group, the result is the same as drawing the
// primitives one after another; a thread that is slow to wake leaves its
// group to the others.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/gs/rasterizer.h"

namespace gs {

class BandPool {
 public:
  // drawers threads draw (the caller of run() one of them).
  BandPool(int drawers, LocalMemory& mem, Clut& clut, TextureCache& cache);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  int drawers() const { return static_cast<int>(drawers_.size()); }
  // Draws every record of the batch and returns the pixels drawn.
  uint64_t run(const DrawBatch& batch);

 private:
  void work();
  // Takes and draws groups of batch generation until none is left.
  void take_groups(uint64_t generation);
  static uint64_t draw(Rasterizer& r, const DrawBatch& batch);

  // A batch this small is drawn by the caller alone: waking the others
  // would cost more than it saves.
  static constexpr size_t kSmallBatch = 4;

  std::vector<std::unique_ptr<Rasterizer>> drawers_;  // one a group
  std::unique_ptr<Rasterizer> alone_;                 // every line, for small batches
  std::vector<std::thread> threads_;
  const DrawBatch* batch_ = nullptr;
  // Batches started (and one more to stop); the threads wait for it to
  // change.
  std::atomic<uint64_t> generation_{0};
  // The batch's generation << 16 | the next group to take: a thread late
  // for one batch cannot take a group of the next.
  std::atomic<uint64_t> ticket_{0};
  std::atomic<int> done_{0};  // groups drawn
  std::atomic<uint64_t> pixels_{0};
  std::atomic<bool> stop_{false};
};

}  // namespace gs
