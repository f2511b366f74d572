// UNPACK: input elements expanded into VU data memory with the write/skip
// cycle, the write mask and the addition modes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/vif/vifcode.h"

namespace vif {

// The VIF registers an UNPACK reads (and, in difference mode, writes).
struct UnpackRegs {
  Cycle cycle;
  uint32_t mode = 0;  // STMOD: 0 normal, 1 offset (+ row), 2 difference (row += value)
  uint32_t mask = 0;  // STMASK: 2 bits per field, 8 bits per cycle row
  uint32_t row[4] = {0, 0, 0, 0};
  uint32_t col[4] = {0, 0, 0, 0};
};

// Unpacks code c's data (exactly its data_words) to quadword addr of mem
// (mem_qwords quadwords, a power of two, wrapping). addr already holds any double-buffer
// offset.
void unpack(uint8_t* mem, uint32_t mem_qwords, uint32_t addr, VifCode c, const uint8_t* data, size_t bytes,
            UnpackRegs& r);

}  // namespace vif
