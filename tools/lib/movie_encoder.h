// Our movie encoder: RGBA pictures to the intra-picture streams the IPU
// decodes (each picture a flag byte, one run of intra macroblocks at a fixed
// quantiser, zero bits to the byte and the delimiter 00 00 01 B0), and the
// writers of the water surface's movie streams: "wqip" (a picture table over
// pictures on 16-byte boundaries), "wqic" (a header alone) and "ipum" (one
// continuous stream). The code tables are the decoder's own
// (platform/ipu/mpeg_tables.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tools::movie {

using Bytes = std::vector<uint8_t>;

// A picture of w x h pixels (multiples of 16), R, G, B, A bytes per pixel.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

enum class DctType { Choose, Frame, Field };

struct Options {
  int quantiser = 2;     // quantiser_scale_code, 1 to 31
  int dc_precision = 0;  // 0, 1, 2: DC of 8, 9, 10 bits
  bool alternate_scan = false;
  bool b15 = false;  // the second intra AC table
  bool non_linear_q = false;
  bool mpeg1 = false;             // the older escape and odd dequantised values
  bool dtd = false;               // a DCT type per macroblock
  DctType dct = DctType::Choose;  // with dtd: frame or field by the picture, or always one
};

// The picture's flag byte: bits 0-1 DC precision, 2 DCT type per
// macroblock, 4 alternate scan, 5 second AC table, 6 non-linear quantiser
// scale, 7 the older stream rules.
uint8_t flag_byte(const Options& o);

// One picture's data: the flag byte, the macroblocks in macroblock order
// (rows of macroblocks, left to right), then the delimiter.
Bytes encode_picture(const Picture& p, const Options& o);

// The dequantised coefficient blocks (raster order) that a decoder of the
// picture inverse-transforms, six a macroblock in stream order.
std::vector<std::array<int16_t, 64>> coefficient_blocks(const Picture& p, const Options& o);

constexpr uint8_t kPictureDelimiter[4] = {0x00, 0x00, 0x01, 0xB0};
constexpr uint8_t kStreamEnd[4] = {0x00, 0x00, 0x01, 0xB1};

// The header fields of our own streams.
struct WqHeader {
  uint8_t th0 = 0, th1 = 0;  // alpha thresholds
  int step = 1;              // pictures advanced a decode
  uint32_t texbp = 0;        // GS base pointer; 0 the decoder's default
};

// "wqip": the 32-byte header (magic, bit-stream bytes, width, height,
// picture count, th0, th1, step - 1, texbp, 8 zero bytes), the picture table
// top[0..n] (byte offsets from the data start, the last the data's size),
// zeros up to the data start (40 + 4 n rounded up to 16), then each picture
// padded with zeros to 16 bytes.
Bytes write_wqip(const std::vector<Bytes>& pictures, int w, int h, const WqHeader& head);
// "wqic": the header alone, naming bs_size bit-stream bytes and n pictures.
Bytes write_wqic(uint32_t bs_size, int w, int h, uint32_t n, const WqHeader& head);
// "ipum": magic, stream bytes + 8, width, height, picture count, then the
// pictures one after another, the end code 00 00 01 B1 and zeros to 16 bytes.
Bytes write_ipum(const std::vector<Bytes>& pictures, int w, int h);

}  // namespace tools::movie
