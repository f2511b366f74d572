/*
 * Draws a batch on several threads that claim groups through one atomic ticket. run() publishes
 * the batch, bumps the generation to wake the workers, claims groups itself and then waits until
 * the done count reaches the number of groups. Each group has its own rasterizer, so whoever
 * claims it works on state no other thread uses.
 */
#include "platform/gs/band_pool.h"

#include <immintrin.h>

namespace gs {
namespace {

// Waits until v differs from old: a short spin first (batches follow each
// other closely within a field), then asleep.
template <typename T>
void wait_change(const std::atomic<T>& v, T old) {
  for (int i = 0; i < 256; ++i) {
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
  for (int i = 1; i < drawers; ++i) threads_.emplace_back([this] { work(); });
}

BandPool::~BandPool() {
  // Set before the generation changes, so that a worker woken by the change sees it and returns.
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

void BandPool::take_groups(uint64_t generation) {
  const uint64_t groups = drawers_.size();
  uint64_t t = ticket_.load(std::memory_order_acquire);
  // With 4 groups, generation 3 runs from 0x30000 to 0x30004, where nothing is left to take; a
  // newer generation also ends the loop.
  while ((t >> 16) == generation && (t & 0xffff) < groups) {
    // A failed exchange reloads t, so the loop tests generation and group again before retrying.
    if (!ticket_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    pixels_.fetch_add(draw(*drawers_[t & 0xffff], *batch_), std::memory_order_relaxed);
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == static_cast<int>(groups)) done_.notify_one();
    t = ticket_.load(std::memory_order_acquire);
  }
}

uint64_t BandPool::run(const DrawBatch& batch) {
  if (batch.records.empty()) return 0;
  if (threads_.empty() || batch.records.size() <= kSmallBatch) return draw(*alone_, batch);
  const uint64_t generation = generation_.load(std::memory_order_relaxed) + 1;
  batch_ = &batch;
  pixels_.store(0, std::memory_order_relaxed);
  done_.store(0, std::memory_order_relaxed);
  // The release store comes after the batch pointer and the counters: a thread that claims a group
  // from this ticket sees them set.
  ticket_.store(generation << 16, std::memory_order_release);
  generation_.store(generation, std::memory_order_release);
  generation_.notify_all();
  take_groups(generation);
  const int groups = static_cast<int>(drawers_.size());
  // wait_change returns on any change, so the count is compared again each time.
  for (int d = done_.load(std::memory_order_acquire); d != groups; d = done_.load(std::memory_order_acquire))
    wait_change(done_, d);
  return pixels_.load(std::memory_order_relaxed);
}

void BandPool::work() {
  uint64_t seen = 0;
  for (;;) {
    wait_change(generation_, seen);
    seen = generation_.load(std::memory_order_acquire);
    if (stop_) return;
    take_groups(seen);
  }
}

}  // namespace gs
