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

  // Names the buffer's contents: it changes whenever a load changes them,
  // and contents seen a short while ago get their old name back, so that
  // textures drawn with palettes that take turns stay decoded.
  uint64_t version() const { return version_; }

  // Entry i of a palette for a texture with this TEX0: the 32 bits of a
  // 32-bit CLUT (its low and high halves), or a 16-bit entry.
  uint32_t entry32(const Tex0& tex0, uint32_t i) const;
  uint16_t entry16(const Tex0& tex0, uint32_t i) const;

  const uint16_t* buffer() const { return buf_; }

 private:
  void load(const Tex0& tex0, const Texclut& texclut, const LocalMemory& mem);
  void contents_changed();
  static uint32_t offset(const Tex0& tex0) { return tex0.csm() ? 0 : tex0.csa() * 16; }

  uint16_t buf_[512];
  uint32_t cbp0_ = 0, cbp1_ = 0;
  uint64_t version_ = 0;

  // The latest distinct contents and their names, oldest overwritten first.
  struct Seen {
    uint64_t name = 0, hash = 0;
    uint16_t buf[512];
  };
  static constexpr size_t kSeen = 16;
  Seen seen_[kSeen];
  size_t seen_next_ = 0;
  uint64_t last_name_ = 0;
};

}  // namespace gs
