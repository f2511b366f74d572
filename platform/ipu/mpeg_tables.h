// The code tables of the intra-picture syntax that the IPU decodes: the
// macroblock address increments and I-picture macroblock types, the DC size
// codes, the two intra AC coefficient tables, the scans, the default intra
// matrix, the non-linear quantiser scale and the colour conversion's
// coefficients. The IPU's decoder and our movie encoder (tools/lib) both
// read them here, so that what one writes the other reads.
#pragma once

#include <array>
#include <cstdint>

namespace ipu::mpeg {

// A variable-length code: its bits, most significant first, in the low len
// bits of `bits`.
struct Code {
  uint16_t bits = 0;
  uint8_t len = 0;
};

// A code from its text, "0110".
constexpr Code code(const char* s) {
  Code c;
  for (; *s; ++s) {
    c.bits = static_cast<uint16_t>(c.bits << 1 | (*s == '1' ? 1 : 0));
    ++c.len;
  }
  return c;
}

// ---- Macroblock address increment 1 to 33, its escape (adds 33) and the
// stuffing code of the older streams.
constexpr std::array<Code, 34> kAddressIncrement = {{
    {},
    code("1"),
    code("011"),
    code("010"),
    code("0011"),
    code("0010"),
    code("00011"),
    code("00010"),
    code("0000111"),
    code("0000110"),
    code("00001011"),
    code("00001010"),
    code("00001001"),
    code("00001000"),
    code("00000111"),
    code("00000110"),
    code("0000010111"),
    code("0000010110"),
    code("0000010101"),
    code("0000010100"),
    code("0000010011"),
    code("0000010010"),
    code("00000100011"),
    code("00000100010"),
    code("00000100001"),
    code("00000100000"),
    code("00000011111"),
    code("00000011110"),
    code("00000011101"),
    code("00000011100"),
    code("00000011011"),
    code("00000011010"),
    code("00000011001"),
    code("00000011000"),
}};
constexpr Code kAddressEscape = code("00000001000");
constexpr Code kAddressStuffing = code("00000001111");
constexpr int kAddressEscapeAdds = 33;

// ---- Macroblock type of an I picture: intra, or intra with a 5-bit
// quantiser_scale_code after it.
constexpr Code kMbIntra = code("1");
constexpr Code kMbIntraQuant = code("01");

// ---- DC size (0 to 11), then `size` bits of differential.
constexpr std::array<Code, 12> kDcSizeLuma = {{code("100"), code("00"), code("01"), code("101"), code("110"),
                                               code("1110"), code("11110"), code("111110"), code("1111110"),
                                               code("11111110"), code("111111110"), code("111111111")}};
constexpr std::array<Code, 12> kDcSizeChroma = {{code("00"), code("01"), code("10"), code("110"), code("1110"),
                                                 code("11110"), code("111110"), code("1111110"), code("11111110"),
                                                 code("111111110"), code("1111111110"), code("1111111111")}};

// ---- Intra AC coefficients: run of zeros and level, with the code of each
// table (B14 the first, B15 the alternative one the intra VLC format
// selects); every code is followed by the level's sign bit (1 negative).
struct AcCode {
  uint8_t run, level;
  Code b14, b15;
};

constexpr AcCode ac(int run, int level, const char* b14, const char* b15) {
  return {static_cast<uint8_t>(run), static_cast<uint8_t>(level), code(b14), code(b15)};
}
constexpr AcCode ac(int run, int level, const char* both) { return ac(run, level, both, both); }

constexpr std::array<AcCode, 111> kAcCodes = {{
    // The codes that differ between the tables.
    ac(0, 1, "11", "10"),
    ac(0, 2, "0100", "110"),
    ac(0, 3, "00101", "0111"),
    ac(0, 4, "0000110", "11100"),
    ac(0, 5, "00100110", "11101"),
    ac(0, 6, "00100001", "000101"),
    ac(0, 7, "0000001010", "000100"),
    ac(0, 8, "000000011101", "1111011"),
    ac(0, 9, "000000011000", "1111100"),
    ac(0, 10, "000000010011", "00100011"),
    ac(0, 11, "000000010000", "00100010"),
    ac(0, 12, "0000000011010", "11111010"),
    ac(0, 13, "0000000011001", "11111011"),
    ac(0, 14, "0000000011000", "11111110"),
    ac(0, 15, "0000000010111", "11111111"),
    ac(1, 1, "011", "010"),
    ac(1, 2, "000110", "00110"),
    ac(1, 3, "00100101", "1111001"),
    ac(1, 4, "0000001100", "00100111"),
    ac(1, 5, "000000011011", "00100000"),
    ac(2, 1, "0101", "00101"),
    ac(2, 2, "0000100", "0000111"),
    ac(2, 3, "0000001011", "11111100"),
    ac(2, 4, "000000010100", "0000001100"),
    ac(3, 2, "00100100", "00100110"),
    ac(4, 1, "00110", "000110"),
    ac(4, 2, "0000001111", "11111101"),
    ac(5, 2, "0000001001", "000000100"),
    ac(6, 1, "000101", "0000110"),
    ac(7, 1, "000100", "0000100"),
    ac(8, 1, "0000111", "0000101"),
    ac(9, 1, "0000101", "1111000"),
    ac(10, 1, "00100111", "1111010"),
    ac(11, 1, "00100011", "00100001"),
    ac(12, 1, "00100010", "00100101"),
    ac(13, 1, "00100000", "00100100"),
    ac(14, 1, "0000001110", "000000101"),
    ac(15, 1, "0000001101", "000000111"),
    ac(16, 1, "0000001000", "0000001101"),
    // The codes both tables share.
    ac(3, 1, "00111"),
    ac(5, 1, "000111"),
    ac(3, 3, "000000011100"),
    ac(4, 3, "000000010010"),
    ac(6, 2, "000000011110"),
    ac(7, 2, "000000010101"),
    ac(8, 2, "000000010001"),
    ac(17, 1, "000000011111"),
    ac(18, 1, "000000011010"),
    ac(19, 1, "000000011001"),
    ac(20, 1, "000000010111"),
    ac(21, 1, "000000010110"),
    ac(1, 6, "0000000010110"),
    ac(1, 7, "0000000010101"),
    ac(2, 5, "0000000010100"),
    ac(3, 4, "0000000010011"),
    ac(5, 3, "0000000010010"),
    ac(9, 2, "0000000010001"),
    ac(10, 2, "0000000010000"),
    ac(22, 1, "0000000011111"),
    ac(23, 1, "0000000011110"),
    ac(24, 1, "0000000011101"),
    ac(25, 1, "0000000011100"),
    ac(26, 1, "0000000011011"),
    ac(0, 16, "00000000011111"),
    ac(0, 17, "00000000011110"),
    ac(0, 18, "00000000011101"),
    ac(0, 19, "00000000011100"),
    ac(0, 20, "00000000011011"),
    ac(0, 21, "00000000011010"),
    ac(0, 22, "00000000011001"),
    ac(0, 23, "00000000011000"),
    ac(0, 24, "00000000010111"),
    ac(0, 25, "00000000010110"),
    ac(0, 26, "00000000010101"),
    ac(0, 27, "00000000010100"),
    ac(0, 28, "00000000010011"),
    ac(0, 29, "00000000010010"),
    ac(0, 30, "00000000010001"),
    ac(0, 31, "00000000010000"),
    ac(0, 32, "000000000011000"),
    ac(0, 33, "000000000010111"),
    ac(0, 34, "000000000010110"),
    ac(0, 35, "000000000010101"),
    ac(0, 36, "000000000010100"),
    ac(0, 37, "000000000010011"),
    ac(0, 38, "000000000010010"),
    ac(0, 39, "000000000010001"),
    ac(0, 40, "000000000010000"),
    ac(1, 8, "000000000011111"),
    ac(1, 9, "000000000011110"),
    ac(1, 10, "000000000011101"),
    ac(1, 11, "000000000011100"),
    ac(1, 12, "000000000011011"),
    ac(1, 13, "000000000011010"),
    ac(1, 14, "000000000011001"),
    ac(1, 15, "0000000000010011"),
    ac(1, 16, "0000000000010010"),
    ac(1, 17, "0000000000010001"),
    ac(1, 18, "0000000000010000"),
    ac(6, 3, "0000000000010100"),
    ac(11, 2, "0000000000011010"),
    ac(12, 2, "0000000000011001"),
    ac(13, 2, "0000000000011000"),
    ac(14, 2, "0000000000010111"),
    ac(15, 2, "0000000000010110"),
    ac(16, 2, "0000000000010101"),
    ac(27, 1, "0000000000011111"),
    ac(28, 1, "0000000000011110"),
    ac(29, 1, "0000000000011101"),
    ac(30, 1, "0000000000011100"),
    ac(31, 1, "0000000000011011"),
}};
constexpr Code kEndOfBlockB14 = code("10");
constexpr Code kEndOfBlockB15 = code("0110");
// The escape: then a 6-bit run and the level, 12 bits signed (8 bits in the
// older streams, where 0 and -128 announce 8 more bits).
constexpr Code kAcEscape = code("000001");

// ---- Scan position to raster index (row * 8 + column).
constexpr std::array<uint8_t, 64> kZigzag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
constexpr std::array<uint8_t, 64> kAlternate = {0,  8,  16, 24, 1, 9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49,
                                                41, 33, 26, 18, 3, 11, 4,  12, 19, 27, 34, 42, 50, 58, 35, 43,
                                                51, 59, 20, 28, 5, 13, 6,  14, 21, 29, 36, 44, 52, 60, 37, 45,
                                                53, 61, 22, 30, 7, 15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63};

// ---- The default intra quantiser matrix, raster order.
constexpr std::array<uint8_t, 64> kDefaultIntraMatrix = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// ---- quantiser_scale_code (1 to 31) to the quantiser scale: twice the code,
// or this table when the non-linear scale is chosen.
constexpr std::array<uint8_t, 32> kNonLinearScale = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 14, 16, 18, 20,  22,
                                                     24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 72, 80, 88, 96, 104, 112};
constexpr int quantiser_scale(int code, bool non_linear) {
  return non_linear ? kNonLinearScale[code & 31] : (code & 31) * 2;
}

// ---- The colour conversion of decoded samples, in 1/64 units:
//   lum = (kLuma * max(0, Y - 16)) >> 6
//   R = (lum + ((kCrR * (Cr - 128)) >> 6) + 1) >> 1
//   G = (lum + ((kCrG * (Cr - 128)) >> 6) + ((kCbG * (Cb - 128)) >> 6) + 1) >> 1
//   B = (lum + ((kCbB * (Cb - 128)) >> 6) + 1) >> 1, each clamped to 0..255.
constexpr int kLuma = 0x95, kCrR = 0xCC, kCrG = -0x68, kCbG = -0x32, kCbB = 0x102;

}  // namespace ipu::mpeg
