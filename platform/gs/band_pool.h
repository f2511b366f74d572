// Band drawing: the primitives of a batch drawn by several threads at once,
// each owning interleaved bands of lines, so that no two threads touch one
// pixel and the result is the same as drawing them one after another.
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
  void work(int index);
  static uint64_t draw(Rasterizer& r, const DrawBatch& batch);

  // A batch this small is drawn by the caller alone: waking the others
  // would cost more than it saves.
  static constexpr size_t kSmallBatch = 4;

  std::vector<std::unique_ptr<Rasterizer>> drawers_;
  std::unique_ptr<Rasterizer> alone_;  // every line, for small batches
  std::vector<std::thread> threads_;
  const DrawBatch* batch_ = nullptr;
  // Batches started (odd: stopping); the threads wait for it to change.
  std::atomic<uint64_t> generation_{0};
  std::atomic<int> running_{0};  // worker threads still drawing the batch
  std::atomic<uint64_t> pixels_{0};
  bool stop_ = false;
};

}  // namespace gs
