#include "platform/gs/band_pool.h"

namespace gs {

BandPool::BandPool(int drawers, LocalMemory& mem, Clut& clut, TextureCache& cache) {
  for (int i = 0; i < drawers; ++i) {
    drawers_.push_back(std::make_unique<Rasterizer>(mem, clut, cache));
    drawers_.back()->set_bands(Bands{drawers, i});
  }
  for (int i = 1; i < drawers; ++i) threads_.emplace_back([this, i] { work(i); });
}

BandPool::~BandPool() {
  {
    std::lock_guard lk(m_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

uint64_t BandPool::draw(int index, const DrawBatch& batch) {
  Rasterizer& r = *drawers_[static_cast<size_t>(index)];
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
  if (threads_.empty()) return draw(0, batch);
  {
    std::lock_guard lk(m_);
    batch_ = &batch;
    ++generation_;
    running_ = static_cast<int>(threads_.size());
    pixels_ = 0;
  }
  start_.notify_all();
  const uint64_t own = draw(0, batch);
  std::unique_lock lk(m_);
  finished_.wait(lk, [&] { return running_ == 0; });
  batch_ = nullptr;
  return own + pixels_;
}

void BandPool::work(int index) {
  uint64_t seen = 0;
  for (;;) {
    const DrawBatch* batch;
    {
      std::unique_lock lk(m_);
      start_.wait(lk, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      batch = batch_;
    }
    const uint64_t n = draw(index, *batch);
    bool last;
    {
      std::lock_guard lk(m_);
      pixels_ += n;
      last = --running_ == 0;
    }
    if (last) finished_.notify_one();
  }
}

}  // namespace gs
