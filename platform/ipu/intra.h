// The IPU's intra decoder: the bit reader over its input, one macroblock's
// six blocks (DC and AC codes of both tables, both scans, dequantisation,
// the integer inverse transform), the colour conversion with its alpha
// thresholds, the 16-bit and 4-bit packings. IDEC and BDEC both decode
// their macroblocks here.
#pragma once

#include <cstdint>
#include <cstring>

namespace ipu {

// Bits in memory byte order, most significant bit of each byte first. A
// read past the end gives zeros and marks the reader short, so that a
// command can wait for more input and start the macroblock again. The bytes
// must be followed by 8 readable bytes (the FIFO keeps them zero).
class BitReader {
 public:
  BitReader(const uint8_t* data, uint64_t pos, uint64_t end) : data_(data), pos_(pos), end_(end) {}

  // The next n bits (1 to 32), not consumed.
  uint32_t peek(int n) const {
    uint64_t w;
    std::memcpy(&w, data_ + (pos_ >> 3), 8);
    w = __builtin_bswap64(w) << (pos_ & 7);
    return static_cast<uint32_t>(w >> (64 - n));
  }
  void skip(int n) {
    pos_ += static_cast<uint64_t>(n);
    if (pos_ > end_) short_ = true;
  }
  uint32_t get(int n) {
    if (n == 0) return 0;
    const uint32_t v = peek(n);
    skip(n);
    return v;
  }
  // Marks the reader short when fewer than n bits are left: what was peeked
  // may have run past the input.
  void need(int n) {
    if (left() < static_cast<uint64_t>(n)) short_ = true;
  }
  void align() { skip(static_cast<int>((8 - (pos_ & 7)) & 7)); }

  // Moves to bit pos, as skipping to it would.
  void seek(uint64_t pos) {
    pos_ = pos;
    if (pos_ > end_) short_ = true;
  }

  const uint8_t* data() const { return data_; }
  uint64_t end() const { return end_; }
  uint64_t pos() const { return pos_; }
  uint64_t left() const { return pos_ < end_ ? end_ - pos_ : 0; }
  bool short_of_data() const { return short_ || pos_ > end_; }

 private:
  const uint8_t* data_;
  uint64_t pos_, end_;
  bool short_ = false;
};

// What CTRL and the command say about the picture's coding.
struct IntraParams {
  int dc_precision = 0;  // IDP: 0, 1, 2 for 8, 9, 10 bits
  bool alternate_scan = false;
  bool b15 = false;           // intra VLC format: the second AC table
  bool non_linear_q = false;  // QST
  bool mpeg1 = false;         // MP1: the older escape and odd dequantised values
};

// One decoded macroblock: luma 16 x 16 and the two 8 x 8 chroma planes,
// raster order, samples 0..255.
struct Samples {
  int16_t y[256];
  int16_t cb[64];
  int16_t cr[64];
};

// Decodes the six blocks of one intra macroblock at the reader (Y0 to Y3,
// Cb, Cr), stepping the DC predictors pred[3]. qscale is the quantiser
// scale (not its code); field puts the luma blocks on alternate lines.
// False on a code that no table holds or coefficients running past the
// block; the reader may then also be short of data.
bool decode_macroblock(BitReader& r, const IntraParams& p, int qscale, bool field, int pred[3], Samples& out);

// The integer inverse transform of an 8 x 8 block of coefficients in raster
// order, in place; outputs clipped to -256..255.
void idct_8x8(int16_t block[64]);

// The colour conversion of a macroblock to 16 x 16 RGBA pixels (R, G, B, A
// bytes, 1024 bytes): alpha 0x80, or with th0 > 0 the whole pixel 0 where
// R, G and B all lie below th0, else alpha 0x40 where they all lie below
// th1. sgn subtracts 128 from R, G and B.
void convert_rgb32(const Samples& s, int th0, int th1, bool sgn, uint8_t out[1024]);
// RGBA pixels to A1B5G5R5 (alpha bit where A is 0x40); dither adds the 4 x 4
// pattern before the channels are cut to 5 bits. 256 pixels, 512 bytes.
void pack_rgb16(const uint8_t rgba[1024], bool dither, uint8_t out[512]);
// RGBA pixels to 4-bit indices of the nearest of the 16 table colours
// (A1B5G5R5, compared by their 5-bit channels; ties to the lower index),
// two a byte, the even pixel in the low nibble. 128 bytes.
void pack_index4(const uint8_t rgba[1024], const uint16_t table[16], bool dither, uint8_t out[128]);

// The macroblock address increment at the reader: 1 to 33 and more through
// escapes (stuffing skipped); 0 where no increment is coded (the slice
// ends, or the reader is short). Consumes what it reads.
int read_address_increment(BitReader& r);

}  // namespace ipu
