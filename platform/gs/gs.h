// The graphics synthesizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/gs/clut.h"
#include "platform/gs/local_memory.h"
#include "platform/gs/rasterizer.h"
#include "platform/gs/regs.h"
#include "platform/gs/texture.h"
#include "platform/gs/transfer.h"
#include "platform/settings.h"

namespace gs {

class Gs {
 public:
  explicit Gs(const platform::GsSettings& settings = {});
  Gs(const Gs&) = delete;  // the rasterizer refers to the members
  Gs& operator=(const Gs&) = delete;
  // Power-on state: memory cleared, registers and the span setting as made.
  void reset();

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

  // Tests may watch every general-register write.
  std::function<void(uint32_t reg, uint64_t value)> trace;

  // For the display, tests and tools.
  const RegisterFile& regs() const { return regs_; }
  LocalMemory& memory() { return mem_; }
  const LocalMemory& memory() const { return mem_; }
  const Clut& clut() const { return clut_; }
  const Rasterizer& rasterizer() const { return raster_; }

 private:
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
  bool state_dirty_ = true;

  // The vertex queue: up to three vertices of the primitive being built.
  Vertex queue_[3];
  int queued_ = 0;
};

}  // namespace gs
