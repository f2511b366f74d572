// The sound processor's ADPCM encoder (16-byte blocks of 28 samples).
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// Encodes samples (padded with silence to whole blocks). With loop_start >= 0
// the sound repeats from the block holding that sample (loop start 0x06 on
// it, 0x02 on the blocks after, 0x03 on the last); otherwise it plays once
// (0x01 on the last block stops the voice).
std::vector<uint8_t> adpcm_encode(const std::vector<int16_t>& samples, int loop_start = -1);

// A streamed channel: no loop or end flags (the stream driver sets its own).
std::vector<uint8_t> adpcm_encode_stream(const std::vector<int16_t>& samples);

// Test and tool signals.
std::vector<int16_t> sine(double hz, double seconds, int rate, double amplitude);

}  // namespace tools
