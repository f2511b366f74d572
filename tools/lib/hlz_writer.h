// HLZ compressor: the exact inverse of HLZDecode.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tools {

struct HlzOptions {
  // Codes (literals and matches) per block, 1 to 65536 (65536 is sent as a
  // count of 0, which the decoder's 16-bit count wraps to).
  uint32_t block_codes = 65535;
  // Splits the codes where the data's statistics change (blocks of at most
  // block_codes); otherwise every block but the last has block_codes codes.
  bool adaptive = true;
  // Match search: candidates tried per position; 0 sends literals only.
  int max_chain = 1024;
  // Defers a match by one byte when the next position matches longer.
  bool lazy = true;
  // Ends each block's literal/length code lengths with a zero run that
  // reaches past the count it sends (up to the end of the alphabet when it
  // can). It costs a few bits; decoders must accept it.
  bool zero_run_past_count = false;
};

// Compresses data; empty when it needs more than 255 blocks.
std::optional<std::vector<uint8_t>> hlz_compress(std::span<const uint8_t> data, const HlzOptions& opt = {});

// Writes bits most significant first, as the stream is read. Also used to
// build hand-made streams.
class HlzBitWriter {
 public:
  void put(uint32_t value, int nbits);  // nbits 0 to 24
  std::vector<uint8_t> finish();        // pads the last byte with zero bits
  std::vector<uint8_t>& bytes() { return out_; }
  uint64_t bits() const { return out_.size() * 8 + static_cast<uint64_t>(nacc_); }

 private:
  std::vector<uint8_t> out_;
  uint64_t acc_ = 0;
  int nacc_ = 0;
};

// Code lengths (at most max_bits) of an optimal length-limited prefix code
// for the frequencies; symbols of frequency 0 get 0. With fewer than two used
// symbols every length is 0.
std::vector<uint8_t> hlz_code_lengths(const std::vector<uint32_t>& freq, int max_bits);

// Canonical codes of the lengths, in the order the decoder's tables assign
// them (shorter codes first, then by symbol).
std::vector<uint16_t> hlz_canonical_codes(const std::vector<uint8_t>& lengths);

}  // namespace tools
