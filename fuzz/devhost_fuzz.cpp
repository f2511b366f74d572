// The developer tools' checks of host files on any bytes: a picture chain
// that passes lies inside its container's entry 0, and a bank list's count
// never reaches past the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "devtools/hostcheck.h"
#include "system/stagedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  auto* p = static_cast<u32*>(std::malloc(size ? size : 1));  // exactly sized, word aligned
  std::memcpy(p, data, size);
  const int n = DevSeInfoCount(p, static_cast<int>(size));
  if (n < 0 || (n > 0 && 4 + static_cast<size_t>(n) * 24 > size)) __builtin_trap();
  u32 esize = 0;
  if (u32* e = GetFHMEntry(p, static_cast<u32>(size), 0, &esize)) {
    const auto* lo = reinterpret_cast<uint8_t*>(p);
    const auto* at = reinterpret_cast<uint8_t*>(e);
    if (at < lo || at + esize > lo + size) __builtin_trap();
    DevGmsChainFits(e, esize);
  }
  DevGmsChainFits(p, static_cast<u32>(size));
  std::free(p);
  return 0;
}
