// The checked FHM lookup on any bytes, through nested containers: every entry
// it gives lies inside its container and matches the plain accessor.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "system/stagedata.h"

namespace {

// Containers may nest into themselves: the walk visits a bounded number of entries.
int budget;

void walk(u32* p, u32 size, int depth) {
  if (depth > 3 || size < 4) return;
  const u32 n = p[0] < 64 ? p[0] : 64;
  for (u32 i = 0; i <= n && budget-- > 0; ++i) {
    u32 esize = 0;
    u32* e = GetFHMEntry(p, size, static_cast<int>(i), &esize);
    if (e == nullptr) continue;
    const auto* lo = reinterpret_cast<u8*>(p);
    const auto* at = reinterpret_cast<u8*>(e);
    if (at < lo || at + esize > lo + size || GetFHMAddress(p, static_cast<int>(i)) != e) __builtin_trap();
    if (esize >= 4 && FHMIsEmpty(e)) continue;
    walk(e, esize, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xffffffffu) return 0;
  auto* buf = static_cast<u32*>(std::malloc(size ? size : 1));  // exactly sized, word aligned
  std::memcpy(buf, data, size);
  budget = 512;
  walk(buf, static_cast<u32>(size), 0);
  std::free(buf);
  return 0;
}
