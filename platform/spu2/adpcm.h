// The sound processor's ADPCM: 16-byte blocks of 28 samples.
#pragma once

#include <cstdint>

namespace spu2 {

constexpr int kBlockBytes = 16;
constexpr int kBlockSamples = 28;

// Flags of byte 1 of a block.
constexpr uint8_t kLoopEnd = 0x01;
constexpr uint8_t kLoopRepeat = 0x02;
constexpr uint8_t kLoopStart = 0x04;

// The prediction filters (f0, f1) / 64.
constexpr int kFilters[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

// Decodes one block; old and older are the last two samples before it and
// are updated. A filter above 4 counts as 4 and a shift above 12 as 9.
void decode_block(const uint8_t* block, int16_t out[kBlockSamples], int32_t& old, int32_t& older);

}  // namespace spu2
