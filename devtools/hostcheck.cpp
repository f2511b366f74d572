/*
 * Bounds checks on raw file bytes: one walks a tag chain, the other clamps a stored count to the
 * file's size.
 */
#include "devtools/hostcheck.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kDmaCnt = 1, kDmaEnd = 7;
constexpr int kMaxTags = 4096;
constexpr u32 kSeInfoBytes = 24;

}  // namespace

bool DevGmsChainFits(const void* chain, u32 size) {
  const auto* p = static_cast<const u8*>(chain);
  u64 at = 0;
  for (int tags = 0; tags < kMaxTags; ++tags) {
    if (at + 16 > size) return false;
    u32 w;
    std::memcpy(&w, p + at, 4);
    const u32 id = (w >> 28) & 7, qwc = w & 0xffff;
    // The tag's own 16 bytes plus qwc quadwords: a qwc of 3 at offset 0 puts the next tag at 64.
    const u64 next = at + 16 + u64{qwc} * 16;
    if (next > size) return false;
    if (id == kDmaEnd) return true;
    if (id != kDmaCnt) return false;
    at = next;
  }
  return false;
}

int DevSeInfoCount(const void* data, int size) {
  if (data == nullptr || size < 4) return 0;
  u32 n;
  std::memcpy(&n, data, 4);
  const u32 room = static_cast<u32>(size - 4) / kSeInfoBytes;
  return static_cast<int>(std::min(n, room));
}
