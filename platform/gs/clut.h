// The GS's CLUT buffer: 512 16-bit entries that palette textures index, loaded
// from local memory when TEX0 or TEX2 asks for it (CLD).
#pragma once

#include <cstdint>

#include "platform/gs/local_memory.h"
#include "platform/gs/regs.h"

namespace gs {

class Clut {
 public:
  Clut() { reset(); }
  void reset();

  // A TEX0/TEX2 write: loads the buffer as CLD says (CSM1 or CSM2, CSA).
  void on_tex0(const Tex0& tex0, const Texclut& texclut, const LocalMemory& mem);

  // Raised whenever a load changes the buffer's contents.
  uint64_t version() const { return version_; }

  // Entry i of a palette for a texture with this TEX0: the 32 bits of a
  // 32-bit CLUT (its low and high halves), or a 16-bit entry.
  uint32_t entry32(const Tex0& tex0, uint32_t i) const;
  uint16_t entry16(const Tex0& tex0, uint32_t i) const;

  const uint16_t* buffer() const { return buf_; }

 private:
  void load(const Tex0& tex0, const Texclut& texclut, const LocalMemory& mem);
  static uint32_t offset(const Tex0& tex0) { return tex0.csm() ? 0 : tex0.csa() * 16; }

  uint16_t buf_[512];
  uint32_t cbp0_ = 0, cbp1_ = 0;
  uint64_t version_ = 0;
};

}  // namespace gs
