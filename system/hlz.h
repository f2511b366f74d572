// HLZ: LZ77 with static Huffman codes sent per block. The compressed parts of
// every area block (texture images, map data, hit map) are stored this way.
//
// Stream: one byte of block count, then the blocks, read most significant bit
// first. Each block: a 16-bit count of codes, the code-length code, the
// literal/length code lengths, the position code lengths, then the codes.
#pragma once

#include "platform/ee/eetypes.h"

constexpr int HLZ_NC = 510;         // literal/length alphabet: 256 literals, 254 lengths
constexpr int HLZ_NT = 19;          // code-length alphabet
constexpr int HLZ_TBIT = 5;         // bits of the count of code-length codes
constexpr int HLZ_NP = 16;          // position alphabet
constexpr int HLZ_PBIT = 4;         // bits of the count of position codes
constexpr int HLZ_CBIT = 9;         // bits of the count of literal/length codes
constexpr int HLZ_TSPECIAL = 3;     // code-length index followed by a 2-bit zero run
constexpr int HLZ_CTBITS = 12;      // literal/length lookup table width
constexpr int HLZ_PTBITS = 8;       // code-length and position lookup table width
constexpr int HLZ_MAXBITS = 16;     // longest code
constexpr int HLZ_THRESHOLD = 253;  // match length = code - HLZ_THRESHOLD
constexpr int HLZ_MINMATCH = 3;
constexpr int HLZ_MAXMATCH = 256;
// The position count has 4 bits, so a block codes position symbols 0..14 and
// a match reaches back at most 1 << 14 bytes.
constexpr int HLZ_MAXDIST = 1 << 14;
constexpr int HLZ_MAXBLOCKS = 255;

// end_flag values.
enum : s32 {
  HLZ_RUNNING = 0,
  HLZ_DONE = 1,
  HLZ_BAD_TABLE = 2,       // an impossible code table
  HLZ_INPUT_OVERRUN = 3,   // the stream needs bits past the end of the input
  HLZ_OUTPUT_OVERRUN = 4,  // the output would not fit in the destination
  HLZ_BAD_DISTANCE = 5,    // a match reaches back before the start of the output
};

// The decoder's work record; callers place it in the scratchpad. The bit
// window is 64 bits wide (same bit order as the stream), so one refill serves
// a whole literal or match.
struct HLZWork {
  u64 bit_buf;       // stream bits, most significant first
  s32 bit8;          // valid bits in bit_buf
  u32 in_pos;        // next input byte to load
  u32 pad_bits;      // zero bits loaded past the end of the input
  s32 end_flag;      // HLZ_RUNNING, HLZ_DONE or the failure
  s64 block_num;     // blocks left
  u32 blocksize;     // codes left in the current block
  u8 p_len[20];      // code lengths of the code-length alphabet, then of the position alphabet
  u8 c_len[HLZ_NC];  // code lengths of the literal/length alphabet
  // Lookup tables: a symbol with its code length in bits 10 to 14, or a tree node.
  u16 p_table[1 << HLZ_PTBITS];
  u16 c_table[1 << HLZ_CTBITS];
  u16 left[2 * HLZ_NC - 1], right[2 * HLZ_NC - 1];  // tree nodes for codes longer than a table
  u32 count[HLZ_MAXBITS + 1];                       // codes per length
  u32 weight[HLZ_MAXBITS + 1];                      // table span per length
  u32 start[HLZ_MAXBITS + 2];                       // first code per length
};
static_assert(sizeof(HLZWork) <= 0x4000, "the work record must fit the scratchpad");

// Decodes the stream of src_size bytes at src into dst, which holds dst_size
// bytes and is also the dictionary. Returns the address just past the last
// byte written, or null when the stream is bad (wk->end_flag says how; a
// console line reports it). Never reads past src + src_size nor writes past
// dst + dst_size.
u8* HLZDecode(const u8* src, u32 src_size, u8* dst, u32 dst_size, HLZWork* wk);

// The text of a failure's end_flag.
const char* HLZErrorText(s32 end_flag);
