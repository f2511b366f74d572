/*
 * Expands 4-bit codes into 16-bit samples, predicting each from the two before it, so a stream's
 * blocks must be decoded in order with the same old and older.
 */
#include "platform/spu2/adpcm.h"

#include <algorithm>

namespace spu2 {

void decode_block(const uint8_t* block, int16_t out[kBlockSamples], int32_t& old, int32_t& older) {
  int shift = block[0] & 0x0f;
  if (shift > 12) shift = 9;
  const int filter = std::min(block[0] >> 4, 4);
  const int f0 = kFilters[filter][0];
  const int f1 = kFilters[filter][1];
  for (int i = 0; i < kBlockSamples; ++i) {
    const int nibble = (block[2 + i / 2] >> ((i & 1) * 4)) & 0x0f;
    // Placing the nibble in the top bits gives it its sign: 0xf becomes -4096, and -1 after a
    // shift of 12.
    const int s = (static_cast<int16_t>(nibble << 12)) >> shift;
    const int v = std::clamp(s + ((f0 * old + f1 * older + 32) >> 6), -32768, 32767);
    older = old;
    old = v;
    out[i] = static_cast<int16_t>(v);
  }
}

}  // namespace spu2
