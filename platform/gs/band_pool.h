// Band drawing: the primitives of a batch drawn by several threads at once,
// each owning interleaved bands of lines, so that no two threads touch one
// pixel and the result is the same as drawing them one after another.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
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
  uint64_t draw(int index, const DrawBatch& batch);

  std::vector<std::unique_ptr<Rasterizer>> drawers_;
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable start_, finished_;
  const DrawBatch* batch_ = nullptr;
  uint64_t generation_ = 0;  // batches started
  int running_ = 0;          // worker threads still drawing the current batch
  uint64_t pixels_ = 0;
  bool stop_ = false;
};

}  // namespace gs
