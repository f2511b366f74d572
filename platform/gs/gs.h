// The graphics synthesizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/gs/band_pool.h"
#include "platform/gs/clut.h"
#include "platform/gs/command_queue.h"
#include "platform/gs/local_memory.h"
#include "platform/gs/rasterizer.h"
#include "platform/gs/regs.h"
#include "platform/gs/texture.h"
#include "platform/gs/transfer.h"
#include "platform/settings.h"

namespace gs {

// With settings.threads at 0 the GS works inline, inside the calls that
// drive it. Otherwise it works on a thread of its own, fed in order by a
// queue; every call that shows the GS's state (a privileged register read,
// a local-to-host transfer, the accessors below) first waits until the GS
// has done everything sent before it, so that callers see what they would
// see inline.
class Gs {
 public:
  explicit Gs(const platform::GsSettings& settings = {});
  ~Gs();
  Gs(const Gs&) = delete;  // the rasterizer refers to the members
  Gs& operator=(const Gs&) = delete;
  // Power-on state: memory cleared, registers and the span setting as made.
  void reset();

  // Waits until everything sent so far has been done (at once inline).
  void sync() const;
  bool threaded() const { return thread_.joinable(); }
  // Threads that draw, as GsSettings::threads; the state carries over (a
  // reset keeps the number).
  int threads() const { return threads_; }
  void set_threads(int n);

  // The eight-pixel span functions on or off (on only where the CPU has
  // them); a reset restores the setting the GS was made with. Tests turn
  // them off to compare.
  void set_wide_spans(bool on);
  bool wide_spans() const { return wide_spans_; }

  // The general-register interface the GIF drives: one register write
  // (PRIM 0x00 ... LABEL 0x62, as A+D numbers them).
  void write_reg(uint32_t reg, uint64_t value);
  // Host-to-local image data (GIF IMAGE mode, or HWREG writes), in bytes.
  void write_hwreg(const void* data, size_t bytes);
  // Local-to-host image data of a TRXDIR 1 transfer, in bytes.
  void read_hwreg(void* out, size_t bytes);

  // Privileged registers (0x12000000 ...).
  uint64_t priv_read64(uint32_t addr);
  void priv_write64(uint32_t addr, uint64_t value);

  // A vertical blank has begun; odd is the field now shown.
  void vblank(bool odd);

  // Tests may watch every general-register write (on the caller's thread,
  // as it is sent).
  std::function<void(uint32_t reg, uint64_t value)> trace;

  // For the display, tests and tools; each waits for the GS first. A
  // reference kept over later writes must be asked for again.
  const RegisterFile& regs() const {
    sync();
    return regs_;
  }
  LocalMemory& memory() {
    sync();
    return mem_;
  }
  const LocalMemory& memory() const {
    sync();
    return mem_;
  }
  const Clut& clut() const {
    sync();
    return clut_;
  }
  const Rasterizer& rasterizer() const {
    sync();
    return raster_;
  }
  const TextureCache& texture_cache() const {
    sync();
    return cache_;
  }

 private:
  // The work itself, inline or on the GS thread.
  void run_reg(uint32_t reg, uint64_t value);
  void run_image(const uint8_t* data, size_t bytes);
  uint64_t run_priv_read(uint32_t addr) const;
  void run_priv_write(uint32_t addr, uint64_t value);
  void run_vblank(bool odd);
  void gs_thread();
  void start_threads(int n);
  void stop_threads();
  void load_clut(const Tex0& tex0);

  void reset_state();
  void push_vertex(uint32_t x, uint32_t y, uint32_t z, uint8_t f, bool kick);
  void draw_queued();

  platform::GsSettings settings_;
  bool wide_spans_ = false;
  RegisterFile regs_;
  LocalMemory mem_;
  Clut clut_;
  TextureCache cache_;
  Rasterizer raster_{mem_, clut_, cache_};
  Transfer transfer_;
  uint64_t upload_checked_ = UINT64_MAX;  // raster_.recorded() when the upload's area was last checked
  bool state_dirty_ = true;

  // The vertex queue: up to three vertices of the primitive being built.
  Vertex queue_[3];
  int queued_ = 0;

  int threads_ = 0;
  std::unique_ptr<BandPool> pool_;  // with two threads or more
  mutable CommandQueue commands_;
  std::thread thread_;
};

}  // namespace gs
