// Pictures placed in main memory, where the game keeps the data it loads.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "system/hostfile.h"
#include "tools/lib/debugfont.h"

namespace testutil {

inline u32* in_memory(const std::vector<uint8_t>& bytes, u32 at = 0x00200000) {
  u8* p = ee_ptr<u8>(at);
  std::memcpy(p, bytes.data(), bytes.size());
  return reinterpret_cast<u32*>(p);
}

// A fresh texture table from block 8000 with the debug font in entry 0.
inline int load_debug_font() {
  UgTexAllocInit(8000);
  return UgSendTex(nullptr, in_memory(tools::debug_font_gim()));
}

}  // namespace testutil
