#include "system/hlz.h"

#include <cstdio>
#include <cstring>

namespace {

// The stream's bits, most significant first, in a 64-bit window. Past the end
// of the input the window fills with zero bits, counted in pad_bits: the
// stream has overrun its input once it has consumed any of them.
struct BitReader {
  u64 acc;
  int nbits;
  u32 pad_bits;
  const u8* p;
  const u8* end;

  // Ensures at least 56 bits in the window.
  inline void refill() {
    if (end - p >= 8) {
      u64 v;
      std::memcpy(&v, p, 8);
      acc |= __builtin_bswap64(v) >> nbits;
      p += (63 - nbits) >> 3;
      nbits |= 56;
      return;
    }
    while (nbits <= 56) {
      u64 b = 0;
      if (p < end) {
        b = *p++;
      } else {
        pad_bits += 8;
      }
      acc |= b << (56 - nbits);
      nbits += 8;
    }
  }
  inline u32 peek(int n) const { return static_cast<u32>(acc >> (64 - n)); }
  inline void consume(int n) {
    acc <<= n;
    nbits -= n;
  }
  // n from 1 to 16.
  inline u32 get(int n) {
    const u32 v = peek(n);
    consume(n);
    return v;
  }
  bool overrun() const { return static_cast<u32>(nbits) < pad_bits; }
};

// A table entry: a symbol with its code length above bit 10, or (for longer
// codes) a tree node, which has no length bits.
constexpr int kLenShift = 10;
constexpr u32 kSymMask = (1u << kLenShift) - 1;

// Builds the direct lookup table of a code (tablebits wide) and the tree for
// its longer codes. False when the lengths do not make a complete code.
bool make_table(HLZWork* wk, int nchar, const u8* bitlen, int tablebits, u16* table) {
  u32* count = wk->count;
  u32* weight = wk->weight;
  u32* start = wk->start;
  for (int i = 0; i <= HLZ_MAXBITS; ++i) count[i] = 0;
  for (int i = 0; i < nchar; ++i) count[bitlen[i]]++;  // lengths were checked to be <= 16

  // Left-aligned first codes per length; a complete code fills 16 bits exactly.
  start[1] = 0;
  for (int i = 1; i <= HLZ_MAXBITS; ++i) start[i + 1] = start[i] + (count[i] << (HLZ_MAXBITS - i));
  if (start[HLZ_MAXBITS + 1] != 1u << HLZ_MAXBITS) return false;

  const int jutbits = HLZ_MAXBITS - tablebits;
  for (int i = 1; i <= tablebits; ++i) {
    start[i] >>= jutbits;
    weight[i] = 1u << (tablebits - i);
  }
  for (int i = tablebits + 1; i <= HLZ_MAXBITS; ++i) weight[i] = 1u << (HLZ_MAXBITS - i);

  // Entries reached only through the tree start empty.
  const u32 tsize = 1u << tablebits;
  for (u32 i = start[tablebits + 1] >> jutbits; i < tsize; ++i) table[i] = 0;

  u32 avail = static_cast<u32>(nchar);
  const u32 mask = 1u << (15 - tablebits);
  for (int ch = 0; ch < nchar; ++ch) {
    const int len = bitlen[ch];
    if (len == 0) continue;
    const u32 k = start[len] + weight[len];
    if (len <= tablebits) {
      const u16 e = static_cast<u16>(ch | (len << kLenShift));
      for (u32 i = start[len]; i < k; ++i) table[i] = e;
    } else {
      u32 code = start[len];
      u16* slot = &table[code >> jutbits];
      for (int i = len - tablebits; i > 0; --i) {
        if (*slot == 0) {
          if (avail >= 2 * HLZ_NC - 1) return false;
          wk->right[avail] = wk->left[avail] = 0;
          *slot = static_cast<u16>(avail++);
        }
        slot = (code & mask) ? &wk->right[*slot] : &wk->left[*slot];
        code <<= 1;
      }
      *slot = static_cast<u16>(ch);
    }
    start[len] = k;
  }
  return true;
}

// Decodes one symbol: the table entry under the window's top tablebits, and
// the tree below it for a longer code.
inline u32 decode_sym(const HLZWork* wk, const u16* table, int tablebits, const u8* lens, u32 nchar, BitReader& br) {
  const u32 e = table[br.peek(tablebits)];
  u32 c = e & kSymMask;
  if (c < nchar) {
    br.consume(static_cast<int>(e >> kLenShift));
    return c;
  }
  u64 mask = 1ull << (63 - tablebits);
  while (c >= nchar) {
    c = (br.acc & mask) ? wk->right[c] : wk->left[c];
    mask >>= 1;
  }
  br.consume(lens[c]);
  return c;
}

// A code of the one symbol c: every table entry is c, and no bits are spent.
bool single_symbol(u32 c, int nchar, u8* lens, u16* table, int tsize) {
  if (c >= static_cast<u32>(nchar)) return false;
  std::memset(lens, 0, static_cast<size_t>(nchar));
  for (int i = 0; i < tsize; ++i) table[i] = static_cast<u16>(c);
  return true;
}

// Code lengths of the code-length or the position alphabet into p_len and
// p_table. special: the index after which a 2-bit run of zero lengths
// follows, or -1.
bool read_pt_len(HLZWork* wk, BitReader& br, int nn, int nbit, int special) {
  br.refill();
  const u32 n = br.get(nbit);
  if (n == 0) return single_symbol(br.get(nbit), nn, wk->p_len, wk->p_table, 1 << HLZ_PTBITS);
  if (n > static_cast<u32>(nn)) return false;
  u32 i = 0;
  while (i < n) {
    br.refill();
    u32 c = br.peek(3);
    if (c == 7) {
      // Further 1 bits, at most 13 of them, lengthen the value.
      const u64 rest = ~(br.acc << 3) | (1ull << 50);
      c += static_cast<u32>(__builtin_clzll(rest));
    }
    br.consume(c < 7 ? 3 : static_cast<int>(c) - 3);
    if (c > HLZ_MAXBITS) return false;
    wk->p_len[i++] = static_cast<u8>(c);
    if (static_cast<int>(i) == special) {
      u32 k = br.get(2);
      while (k-- > 0) wk->p_len[i++] = 0;  // i stays below special + 4 <= nn
    }
  }
  while (i < static_cast<u32>(nn)) wk->p_len[i++] = 0;
  return make_table(wk, nn, wk->p_len, HLZ_PTBITS, wk->p_table);
}

// Literal/length code lengths, sent in the code-length code.
bool read_c_len(HLZWork* wk, BitReader& br) {
  br.refill();
  const u32 n = br.get(HLZ_CBIT);
  if (n == 0) return single_symbol(br.get(HLZ_CBIT), HLZ_NC, wk->c_len, wk->c_table, 1 << HLZ_CTBITS);
  if (n > static_cast<u32>(HLZ_NC)) return false;
  u32 i = 0;
  while (i < n) {
    br.refill();
    const u32 c = decode_sym(wk, wk->p_table, HLZ_PTBITS, wk->p_len, HLZ_NT, br);
    if (c <= 2) {
      u32 run = 1;
      if (c == 1) run = br.get(4) + 3;
      if (c == 2) run = br.get(HLZ_CBIT) + 20;
      // A run may reach past the count (the rest are zeros anyway), but not
      // past the alphabet.
      if (run > HLZ_NC - i) return false;
      std::memset(wk->c_len + i, 0, run);
      i += run;
    } else {
      wk->c_len[i++] = static_cast<u8>(c - 2);
    }
  }
  std::memset(wk->c_len + i, 0, HLZ_NC - i);
  return make_table(wk, HLZ_NC, wk->c_len, HLZ_CTBITS, wk->c_table);
}

// A match's position: 0 and 1 as they stand, else (1 << (j - 1)) plus j - 1
// further bits. The window holds enough bits after a refill for the whole
// code.
inline u32 read_position(const HLZWork* wk, BitReader& br) {
  const u32 j = decode_sym(wk, wk->p_table, HLZ_PTBITS, wk->p_len, HLZ_NP, br);
  return j <= 1 ? j : (1u << (j - 1)) + br.get(static_cast<int>(j) - 1);
}

// Copies len bytes from dist back; an overlapping copy repeats the bytes
// just written.
inline u8* copy_match(u8* out, u32 dist, u32 len) {
  const u8* from = out - dist;
  if (dist >= 8) {
    for (; len >= 8; len -= 8, out += 8, from += 8) std::memcpy(out, from, 8);
  } else if (dist == 1) {
    std::memset(out, out[-1], len);
    return out + len;
  }
  for (; len > 0; --len) *out++ = *from++;
  return out;
}

}  // namespace

const char* HLZErrorText(s32 end_flag) {
  switch (end_flag) {
    case HLZ_RUNNING:
      return "not finished";
    case HLZ_DONE:
      return "done";
    case HLZ_BAD_TABLE:
      return "bad code table";
    case HLZ_INPUT_OVERRUN:
      return "input overrun";
    case HLZ_OUTPUT_OVERRUN:
      return "output overrun";
    case HLZ_BAD_DISTANCE:
      return "match before the output start";
    default:
      return "unknown";
  }
}

u8* HLZDecode(const u8* src, u32 src_size, u8* dst, u32 dst_size, HLZWork* wk) {
  BitReader br{0, 0, 0, src, src + src_size};
  u8* out = dst;
  u8* const out_end = dst + dst_size;
  s32 flag = HLZ_RUNNING;
  s64 blocks = 0;
  u32 left_in_block = 0;

  if (src_size == 0) {
    flag = HLZ_INPUT_OVERRUN;
  } else {
    blocks = *br.p++;
  }

  while (flag == HLZ_RUNNING) {
    if (left_in_block == 0) {
      if (--blocks < 0) {
        flag = HLZ_DONE;
        break;
      }
      br.refill();
      left_in_block = br.get(16);
      if (left_in_block == 0) left_in_block = 0x10000;  // the 16-bit count wraps
      if (!read_pt_len(wk, br, HLZ_NT, HLZ_TBIT, HLZ_TSPECIAL) || !read_c_len(wk, br) ||
          !read_pt_len(wk, br, HLZ_NP, HLZ_PBIT, -1)) {
        flag = br.overrun() ? HLZ_INPUT_OVERRUN : HLZ_BAD_TABLE;
        break;
      }
    }

    // While at least 8 input bytes are left the window never reaches past
    // the input, and while a longest match fits nothing can overrun the
    // output: codes then need no tests but the distance.
    while (left_in_block != 0 && br.end - br.p >= 8 && out_end - out >= HLZ_MAXMATCH) {
      --left_in_block;
      br.refill();
      const u32 c = decode_sym(wk, wk->c_table, HLZ_CTBITS, wk->c_len, HLZ_NC, br);
      if (c < 256) {
        *out++ = static_cast<u8>(c);
        continue;
      }
      const u32 dist = read_position(wk, br) + 1;
      if (dist > static_cast<u32>(out - dst)) {
        flag = HLZ_BAD_DISTANCE;
        break;
      }
      out = copy_match(out, dist, c - HLZ_THRESHOLD);
    }
    if (flag != HLZ_RUNNING || left_in_block == 0) continue;

    // Near either end: every code is checked against both.
    --left_in_block;
    br.refill();
    const u32 c = decode_sym(wk, wk->c_table, HLZ_CTBITS, wk->c_len, HLZ_NC, br);
    if (c < 256) {
      if (br.overrun()) {
        flag = HLZ_INPUT_OVERRUN;
      } else if (out == out_end) {
        flag = HLZ_OUTPUT_OVERRUN;
      } else {
        *out++ = static_cast<u8>(c);
      }
      continue;
    }
    const u32 dist = read_position(wk, br) + 1;
    const u32 len = c - HLZ_THRESHOLD;
    if (br.overrun()) {
      flag = HLZ_INPUT_OVERRUN;
    } else if (dist > static_cast<u32>(out - dst)) {
      flag = HLZ_BAD_DISTANCE;
    } else if (len > static_cast<u32>(out_end - out)) {
      flag = HLZ_OUTPUT_OVERRUN;
    } else {
      out = copy_match(out, dist, len);
    }
  }

  wk->bit_buf = br.acc;
  wk->bit8 = br.nbits;
  wk->in_pos = static_cast<u32>(br.p - src);
  wk->pad_bits = br.pad_bits;
  wk->end_flag = flag;
  wk->block_num = blocks;
  wk->blocksize = left_in_block;
  if (flag != HLZ_DONE) {
    std::printf("HLZDecode: %s (input %u of %u, output %u of %u)\n", HLZErrorText(flag), static_cast<u32>(br.p - src),
                src_size, static_cast<u32>(out - dst), dst_size);
    return nullptr;
  }
  return out;
}
