// The graphics synthesizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace gs {

class Gs {
 public:
  Gs();
  void reset();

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
};

}  // namespace gs
