// How the span functions address one row of a 32-bit or 16-bit layout.
#pragma once

#include <cstdint>

#include "platform/gs/local_memory.h"

namespace gs {

struct Row {
  uint32_t base;
  const uint16_t* tab;  // the row's 64 in-page offsets
  int shift;
  uint32_t mask;
  uint32_t at(int x) const { return (base + ((static_cast<uint32_t>(x) >> 6) << shift) + tab[x & 63]) & mask; }
  uint32_t page(int x) const { return (base >> shift) + (static_cast<uint32_t>(x) >> 6); }
  // Marks the pages under pixels x0 .. x1 - 1: a row that does not start a
  // page of memory runs into the next page too.
  void mark(LocalMemory& mem, int x0, int x1) const {
    const bool aligned = (base & ((1u << shift) - 1)) == 0;
    mem.mark_pages(page(x0), page(x1 - 1) - page(x0) + (aligned ? 1 : 2));
  }
};

inline Row row_of(Psm psm, uint32_t bp, uint32_t bw, int y) {
  const bool h = psm_bits(psm) == 16;
  return Row{LocalMemory::row_base(psm, bp, bw, static_cast<uint32_t>(y)),
             LocalMemory::row_table(psm, static_cast<uint32_t>(y)), h ? 12 : 11, h ? 0x1fffffu : 0xfffffu};
}

}  // namespace gs
