// The GS's 4 MB local memory in the console's swizzled layouts.
//
// 512 pages of 8 KB; a page holds 32 blocks of 256 bytes; a format arranges
// its pixels in a page as blocks of columns (see the layout tables in the
// .cpp). Every address wraps inside the 4 MB, as the hardware's does.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/gs/regs.h"

namespace gs {

class LocalMemory {
 public:
  static constexpr uint32_t kBytes = 4u << 20;
  static constexpr uint32_t kPages = 512;
  static constexpr uint32_t kBlocks = 16384;

  LocalMemory();
  void clear();

  uint8_t* bytes() { return mem_.get(); }
  const uint8_t* bytes() const { return mem_.get(); }
  uint32_t* words() { return reinterpret_cast<uint32_t*>(mem_.get()); }
  const uint32_t* words() const { return reinterpret_cast<const uint32_t*>(mem_.get()); }
  uint16_t* halves() { return reinterpret_cast<uint16_t*>(mem_.get()); }
  const uint16_t* halves() const { return reinterpret_cast<const uint16_t*>(mem_.get()); }

  // The address of pixel (x, y) of a buffer at block bp, bw * 64 pixels
  // wide, counted in the format's unit: 32-bit words (CT32, CT24, Z32, Z24,
  // T8H, T4HL, T4HH), halfwords (16-bit formats), bytes (T8) or nibbles (T4).
  static uint32_t unit_address(Psm psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y);
  // The same as a byte address (for T4, the byte holding the nibble).
  static uint32_t byte_address(Psm psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y);

  // A pixel's raw bits in its format: 32, 24, 16, 8 or 4 of them (T8H, T4HL
  // and T4HH give their 8 or 4 bits of the 32-bit word).
  uint32_t read(Psm psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) const;
  // Stores a pixel; bits outside the format's own stay as they are.
  void write(Psm psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y, uint32_t value);

  // Fast paths of the rasterizer: the in-page offset tables of the 32-bit
  // and 16-bit layouts, by (y & page height - 1) and (x & page width - 1).
  // A pixel's unit address is (row_base + ((x >> 6) << shift) + table[x & 63]) & mask.
  static const uint16_t* row_table(Psm psm, uint32_t y);
  static uint32_t row_base(Psm psm, uint32_t bp, uint32_t bw, uint32_t y);

  // Write stamps, so that decoded textures know when their pages changed.
  // Every store that changes memory marks its page with the current clock
  // (one that stores what is there already does not); snapshot() gives a
  // time that is later than every mark made so far and earlier than every
  // mark made after it. Threads that draw at once may mark pages together
  // (with one clock: snapshot() is never taken while they draw).
  void mark_page(uint32_t page) { stamp_[page & (kPages - 1)].store(clock_, std::memory_order_relaxed); }
  void mark_pages(uint32_t first, uint32_t count);
  uint64_t page_stamp(uint32_t page) const { return stamp_[page & (kPages - 1)].load(std::memory_order_relaxed); }
  uint64_t snapshot() {
    clock_ += 2;
    return clock_ - 1;
  }

 private:
  struct Free {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t, Free> mem_;
  std::atomic<uint64_t> stamp_[kPages] = {};
  uint64_t clock_ = 1;
};

// Geometry of a format's page, block and unit.
struct PsmInfo {
  int page_w, page_h;  // pixels per page
  int unit_bits;       // bits of one address unit
  int units_per_block;
};
const PsmInfo& psm_info(Psm psm);

}  // namespace gs
