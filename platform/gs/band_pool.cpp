#include "platform/gs/band_pool.h"

#include <immintrin.h>

namespace gs {
namespace {

// Waits until v differs from old: a short spin first (batches follow each
// other closely within a field), then asleep.
template <typename T>
void wait_change(const std::atomic<T>& v, T old) {
  for (int i = 0; i < 4000; ++i) {
    if (v.load(std::memory_order_acquire) != old) return;
    _mm_pause();
  }
  while (v.load(std::memory_order_acquire) == old) v.wait(old, std::memory_order_acquire);
}

}  // namespace

BandPool::BandPool(int drawers, LocalMemory& mem, Clut& clut, TextureCache& cache) {
  for (int i = 0; i < drawers; ++i) {
    drawers_.push_back(std::make_unique<Rasterizer>(mem, clut, cache));
    drawers_.back()->set_bands(Bands{drawers, i});
  }
  alone_ = std::make_unique<Rasterizer>(mem, clut, cache);
  for (int i = 1; i < drawers; ++i) threads_.emplace_back([this, i] { work(i); });
}

BandPool::~BandPool() {
  stop_ = true;
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
  for (std::thread& t : threads_) t.join();
}

uint64_t BandPool::draw(Rasterizer& r, const DrawBatch& batch) {
  const uint64_t before = r.pixels();
  uint32_t state = UINT32_MAX;
  for (const DrawRecord& rec : batch.records) {
    if (rec.state != state) r.load_state(batch.states[state = rec.state]);
    r.replay(rec);
  }
  return r.pixels() - before;
}

uint64_t BandPool::run(const DrawBatch& batch) {
  if (batch.records.empty()) return 0;
  if (threads_.empty() || batch.records.size() <= kSmallBatch) return draw(*alone_, batch);
  batch_ = &batch;
  pixels_.store(0, std::memory_order_relaxed);
  running_.store(static_cast<int>(threads_.size()), std::memory_order_relaxed);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
  const uint64_t own = draw(*drawers_[0], batch);
  for (int left = running_.load(std::memory_order_acquire); left != 0; left = running_.load(std::memory_order_acquire))
    wait_change(running_, left);
  batch_ = nullptr;
  return own + pixels_.load(std::memory_order_relaxed);
}

void BandPool::work(int index) {
  uint64_t seen = 0;
  for (;;) {
    wait_change(generation_, seen);
    seen = generation_.load(std::memory_order_acquire);
    if (stop_) return;
    const uint64_t n = draw(*drawers_[static_cast<size_t>(index)], *batch_);
    pixels_.fetch_add(n, std::memory_order_relaxed);
    if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) running_.notify_one();
  }
}

}  // namespace gs
