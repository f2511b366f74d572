// TIM and GIM pictures on any bytes: a picture that passes the check of
// its bytes is read by the loaders, which trust its header, only inside
// them.
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "system/picture.h"

namespace {

// Every byte of [p, p + n) may be read.
void touch(const void* p, long n) {
  if (n > 0 && __asan_region_is_poisoned(const_cast<void*>(p), static_cast<size_t>(n)) != nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 24) return 0;
  auto* p = static_cast<u32*>(std::malloc(size ? size : 1));  // exactly sized, word aligned
  std::memcpy(p, data, size);
  if (UgCheckPicture(p, static_cast<u32>(size))) {
    if (p[0] == GIM_MAGIC) {
      const auto* g = reinterpret_cast<const GIMHEADER*>(p);
      const int need = UgGimBytes(p, -1);
      if (need < 0 || static_cast<size_t>(need) > size) __builtin_trap();
      touch(g + 1, static_cast<long>(UgGimRowBytes(g->w, g->psm, g->bw)) * g->h);
      if (g->psm & 0x10) {
        const GIMCLUT* c = UgGimClut(p);
        touch(c + 1, static_cast<long>(c->w) * c->h * UgPsmBits(c->cpsm) / 8);
      }
    } else {
      UGTIM t;
      if (!UgTimParse(p, -1, t)) __builtin_trap();
      if (t.has_clut) touch(t.colours, t.ncolours * 2L);
      touch(t.pixels, t.image.w * 2L * t.image.h);
    }
  }
  std::free(p);
  return 0;
}
