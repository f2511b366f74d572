#include "platform/ipu/intra.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/ipu/mpeg_tables.h"

namespace ipu {
namespace {

// ---- Decoding tables, built from the code tables at compile time.

// A code of at most `bits` bits found by its first `bits` bits.
template <size_t N>
struct Lookup {
  std::array<uint8_t, N> value{};
  std::array<uint8_t, N> len{};  // 0: no code
};

template <size_t N, size_t M>
constexpr Lookup<N> lookup_of(const std::array<mpeg::Code, M>& codes, int bits, int first = 0) {
  Lookup<N> t;
  for (size_t v = static_cast<size_t>(first); v < M; ++v) {
    const mpeg::Code c = codes[v];
    const int spare = bits - c.len;
    for (uint32_t i = 0; i < (1u << spare); ++i) {
      t.value[(static_cast<uint32_t>(c.bits) << spare) | i] = static_cast<uint8_t>(v);
      t.len[(static_cast<uint32_t>(c.bits) << spare) | i] = c.len;
    }
  }
  return t;
}

constexpr auto kDcLuma = lookup_of<512>(mpeg::kDcSizeLuma, 9);
constexpr auto kDcChroma = lookup_of<1024>(mpeg::kDcSizeChroma, 10);

// Address increments by their first 11 bits; 34 the escape, 35 stuffing.
constexpr int kIncEscape = 34, kIncStuffing = 35;
constexpr Lookup<2048> address_lookup() {
  Lookup<2048> t = lookup_of<2048>(mpeg::kAddressIncrement, 11, 1);
  t.value[mpeg::kAddressEscape.bits] = kIncEscape;
  t.len[mpeg::kAddressEscape.bits] = mpeg::kAddressEscape.len;
  t.value[mpeg::kAddressStuffing.bits] = kIncStuffing;
  t.len[mpeg::kAddressStuffing.bits] = mpeg::kAddressStuffing.len;
  return t;
}
constexpr auto kAddress = address_lookup();

// AC codes by a 16-bit window: codes of up to 10 bits by its top 10 bits,
// the longer ones (all beginning with seven zeros) by its low 9 bits.
enum : uint8_t { kNone = 0, kCoef = 1, kEob = 2, kEscape = 3 };
struct AcEntry {
  uint8_t run = 0, level = 0, len = 0, kind = kNone;
};
struct AcTable {
  std::array<AcEntry, 1024> top{};
  std::array<AcEntry, 512> low{};
};

constexpr void put(AcTable& t, mpeg::Code c, AcEntry e) {
  e.len = c.len;
  if (c.len <= 10) {
    const int spare = 10 - c.len;
    for (uint32_t i = 0; i < (1u << spare); ++i) t.top[(static_cast<uint32_t>(c.bits) << spare) | i] = e;
  } else {
    const int spare = 16 - c.len;
    for (uint32_t i = 0; i < (1u << spare); ++i) t.low[(static_cast<uint32_t>(c.bits) << spare) | i] = e;
  }
}

constexpr AcTable ac_table(bool b15) {
  AcTable t;
  for (const mpeg::AcCode& a : mpeg::kAcCodes) put(t, b15 ? a.b15 : a.b14, AcEntry{a.run, a.level, 0, kCoef});
  put(t, b15 ? mpeg::kEndOfBlockB15 : mpeg::kEndOfBlockB14, AcEntry{0, 0, 0, kEob});
  put(t, mpeg::kAcEscape, AcEntry{0, 0, 0, kEscape});
  return t;
}
constexpr AcTable kB14 = ac_table(false);
constexpr AcTable kB15 = ac_table(true);

// ---- The inverse transform: the separable integer form (2048 sqrt(2)
// cos(k pi / 16) in 11-bit fixed point), rows then columns, with the
// shortcut for rows and columns that hold their first coefficient only.
constexpr int W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;

inline int16_t clip256(int v) { return static_cast<int16_t>(std::clamp(v, -256, 255)); }

// One row (kRow, elements a step apart) or one column (elements 8 apart):
// the row pass keeps 3 more bits than its input, the column pass rounds them
// off and clips to the 9-bit range of the samples.
template <bool kRow>
void idct_1d(int16_t* b) {
  constexpr int S = kRow ? 1 : 8;
  constexpr int kIn = kRow ? 11 : 8, kBias = kRow ? 128 : 8192;
  constexpr int kRound = kRow ? 0 : 4, kStage = kRow ? 0 : 3, kOut = kRow ? 8 : 14;
  const auto put = [](int v) { return kRow ? static_cast<int16_t>(v) : clip256(v); };
  int x1 = b[4 * S] << kIn, x2 = b[6 * S], x3 = b[2 * S], x4 = b[S], x5 = b[7 * S], x6 = b[5 * S], x7 = b[3 * S];
  if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
    const int16_t dc = kRow ? static_cast<int16_t>(b[0] * 8) : clip256((b[0] + 32) >> 6);
    for (int i = 0; i < 8; ++i) b[i * S] = dc;
    return;
  }
  int x0 = (b[0] << kIn) + kBias;
  int x8 = W7 * (x4 + x5) + kRound;
  x4 = (x8 + (W1 - W7) * x4) >> kStage;
  x5 = (x8 - (W1 + W7) * x5) >> kStage;
  x8 = W3 * (x6 + x7) + kRound;
  x6 = (x8 - (W3 - W5) * x6) >> kStage;
  x7 = (x8 - (W3 + W5) * x7) >> kStage;
  x8 = x0 + x1;
  x0 -= x1;
  x1 = W6 * (x3 + x2) + kRound;
  x2 = (x1 - (W2 + W6) * x2) >> kStage;
  x3 = (x1 + (W2 - W6) * x3) >> kStage;
  x1 = x4 + x6;
  x4 -= x6;
  x6 = x5 + x7;
  x5 -= x7;
  x7 = x8 + x3;
  x8 -= x3;
  x3 = x0 + x2;
  x0 -= x2;
  x2 = (181 * (x4 + x5) + 128) >> 8;
  x4 = (181 * (x4 - x5) + 128) >> 8;
  b[0] = put((x7 + x1) >> kOut);
  b[S] = put((x3 + x2) >> kOut);
  b[2 * S] = put((x0 + x4) >> kOut);
  b[3 * S] = put((x8 + x6) >> kOut);
  b[4 * S] = put((x8 - x6) >> kOut);
  b[5 * S] = put((x0 - x4) >> kOut);
  b[6 * S] = put((x3 - x2) >> kOut);
  b[7 * S] = put((x7 - x1) >> kOut);
}

inline int16_t clip255(int v) { return static_cast<int16_t>(std::clamp(v, 0, 255)); }

// The DC differential of `size` bits.
inline int dc_differential(BitReader& r, int size) {
  if (size == 0) return 0;
  const int v = static_cast<int>(r.get(size));
  return v & (1 << (size - 1)) ? v : v - (1 << size) + 1;
}

// The reader's next 40 bits or more at its top, for a run of codes: a
// coefficient's code, sign or escape take at most 40 bits. Put back with
// done(). Like the reader it reads at most 8 bytes from the bit at the end.
class Window {
 public:
  explicit Window(BitReader& r) : r_(r), pos_(r.pos()) { fill(); }
  // Call before each code: after it the top 40 bits are the stream's.
  void ready() {
    if (avail_ < 40) fill();
  }
  uint32_t peek32() const { return static_cast<uint32_t>(win_ >> 32); }
  uint32_t take(int n) {
    const auto v = static_cast<uint32_t>(win_ >> (64 - n));
    drop(n);
    return v;
  }
  void drop(int n) {
    win_ <<= n;
    avail_ -= n;
    pos_ += static_cast<uint64_t>(n);
  }
  bool past_end() const { return pos_ > r_.end(); }
  void done() { r_.seek(pos_); }

 private:
  void fill() {
    uint64_t w;
    std::memcpy(&w, r_.data() + (pos_ >> 3), 8);
    win_ = __builtin_bswap64(w) << (pos_ & 7);
    avail_ = 64 - static_cast<int>(pos_ & 7);
  }
  BitReader& r_;
  uint64_t pos_;
  uint64_t win_ = 0;
  int avail_ = 0;
};

// One block: its DC size and differential, its AC codes up to the end of
// block, dequantised by step[] (the intra matrix times the quantiser scale)
// into coef (raster order, zeroed by the caller). Returns the number of rows
// up to the last with an AC coefficient (0 for none), -1 on a bad code.
int decode_block(BitReader& r, const IntraParams& p, const int step[64], int cc, int pred[3], int16_t coef[64]) {
  int size, len;
  if (cc == 0) {
    const uint32_t w = r.peek(9);
    size = kDcLuma.value[w];
    len = kDcLuma.len[w];
  } else {
    const uint32_t w = r.peek(10);
    size = kDcChroma.value[w];
    len = kDcChroma.len[w];
  }
  if (len == 0) {
    r.need(10);  // the code may go on past the input
    return -1;
  }
  r.skip(len);
  pred[cc] += dc_differential(r, size);
  coef[0] = static_cast<int16_t>(std::clamp(pred[cc] << (3 - p.dc_precision), -2048, 2047));
  if (r.short_of_data()) return -1;

  const AcTable& t = p.b15 ? kB15 : kB14;
  const uint8_t* scan = p.alternate_scan ? mpeg::kAlternate.data() : mpeg::kZigzag.data();
  int rows = 0;
  Window b(r);
  for (int i = 1;; ++i) {
    // The code (at most 16 bits) and a coefficient's sign bit after it.
    b.ready();
    const uint32_t w32 = b.peek32(), w = w32 >> 16;
    const AcEntry e = w >= 0x200 ? t.top[w >> 6] : t.low[w];
    int run, level;
    switch (e.kind) {
      case kEob:
        b.drop(e.len);
        b.done();
        return rows;
      case kCoef:
        b.drop(e.len + 1);
        run = e.run;
        level = (w32 >> (31 - e.len)) & 1 ? -e.level : e.level;
        break;
      case kEscape:
        b.drop(e.len);
        run = static_cast<int>(b.take(6));
        if (p.mpeg1) {
          level = static_cast<int8_t>(b.take(8));
          if (level == 0) {
            level = static_cast<int>(b.take(8));
          } else if (level == -128) {
            level = static_cast<int>(b.take(8)) - 256;
          }
        } else {
          level = static_cast<int>(b.take(12));
          if (level & 0x800) level -= 0x1000;
        }
        break;
      default:
        b.done();
        r.need(16);
        return -1;
    }
    i += run;
    if (i > 63 || b.past_end()) {
      b.done();
      return -1;
    }
    const int pos = scan[i];
    int v = level * step[pos] / 16;
    if (p.mpeg1 && v != 0 && (v & 1) == 0) v += v > 0 ? -1 : 1;
    coef[pos] = static_cast<int16_t>(std::clamp(v, -2048, 2047));
    rows = std::max(rows, (pos >> 3) + 1);
  }
}

// The transform of a block whose rows from `rows` on are zero (their row
// transform is zero too).
void idct_rows(int16_t block[64], int rows) {
  for (int i = 0; i < rows; ++i) idct_1d<true>(block + 8 * i);
  for (int i = 0; i < 8; ++i) idct_1d<false>(block + i);
}

}  // namespace

void idct_8x8(int16_t block[64]) { idct_rows(block, 8); }

bool decode_macroblock(BitReader& r, const IntraParams& p, int qscale, bool field, int pred[3], Samples& out) {
  int step[64];
  for (int i = 0; i < 64; ++i) step[i] = mpeg::kDefaultIntraMatrix[i] * qscale;
  for (int b = 0; b < 6; ++b) {
    alignas(16) int16_t coef[64];
    std::memset(coef, 0, sizeof coef);
    const int cc = b < 4 ? 0 : b - 3;
    const int rows = decode_block(r, p, step, cc, pred, coef);
    if (rows < 0) return false;
    int16_t* dst;
    int stride;
    if (b < 4) {
      dst = out.y + (field ? (b >> 1) * 16 : (b >> 1) * 128) + (b & 1) * 8;
      stride = field ? 32 : 16;
    } else {
      dst = b == 4 ? out.cb : out.cr;
      stride = 8;
    }
    if (rows == 0) {
      // The first coefficient alone: one value over the whole block.
      const int16_t v = clip255((coef[0] + 4) >> 3);
      for (int y = 0; y < 8; ++y) std::fill(dst + y * stride, dst + y * stride + 8, v);
      continue;
    }
    idct_rows(coef, rows);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) dst[y * stride + x] = clip255(coef[y * 8 + x]);
    }
  }
  return !r.short_of_data();
}

// Eight pixels at a time in 16-bit lanes, exactly the integer formula of
// the conversion: every product fits 16 bits (Y - 16 times kLuma unsigned,
// the chroma products signed), but kCbB times -128 does not, so that one is
// taken as 4 Cb + (Cb >> 5).
void convert_rgb32(const Samples& s, int th0, int th1, bool sgn, uint8_t out[1024]) {
  static_assert(mpeg::kLuma == 0x95 && mpeg::kCbB == 0x102, "the lanes below hold these constants' products");
  const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
  const __m128i one = _mm_set1_epi16(1), c16 = _mm_set1_epi16(16);
  // A pixel is cleared below the first threshold (none when it is 0) and
  // half transparent below the second, by its largest channel.
  const __m128i clear_below = _mm_set1_epi16(static_cast<int16_t>(th0 > 0 ? th0 : 0));
  const __m128i half_below = _mm_set1_epi16(static_cast<int16_t>(std::max(th1, 0)));
  const __m128i flip = _mm_set1_epi16(sgn ? 0x80 : 0);
  const __m128i opaque = _mm_set1_epi16(0x80), half = _mm_set1_epi16(0x40);
  for (int pair = 0; pair < 8; ++pair) {
    // The chroma terms of the two rows' eight 2 x 2 cells.
    const __m128i cr = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.cr + pair * 8)), c128);
    const __m128i cb = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.cb + pair * 8)), c128);
    const __m128i cell_r = _mm_srai_epi16(_mm_mullo_epi16(cr, _mm_set1_epi16(mpeg::kCrR)), 6);
    const __m128i cell_g = _mm_add_epi16(_mm_srai_epi16(_mm_mullo_epi16(cr, _mm_set1_epi16(mpeg::kCrG)), 6),
                                         _mm_srai_epi16(_mm_mullo_epi16(cb, _mm_set1_epi16(mpeg::kCbG)), 6));
    const __m128i cell_b = _mm_add_epi16(_mm_slli_epi16(cb, 2), _mm_srai_epi16(cb, 5));
    // Each cell over its two pixels: the left and the right half of a row.
    const __m128i term[3][2] = {{_mm_unpacklo_epi16(cell_r, cell_r), _mm_unpackhi_epi16(cell_r, cell_r)},
                                {_mm_unpacklo_epi16(cell_g, cell_g), _mm_unpackhi_epi16(cell_g, cell_g)},
                                {_mm_unpacklo_epi16(cell_b, cell_b), _mm_unpackhi_epi16(cell_b, cell_b)}};
    for (int y = 2 * pair; y < 2 * pair + 2; ++y) {
      __m128i ch[4][2];  // R, G, B, A of the row's two halves
      for (int h = 0; h < 2; ++h) {
        const __m128i yv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.y + y * 16 + h * 8));
        const __m128i lum = _mm_srli_epi16(
            _mm_mullo_epi16(_mm_max_epi16(_mm_sub_epi16(yv, c16), zero), _mm_set1_epi16(mpeg::kLuma)), 6);
        __m128i top = zero;
        for (int c = 0; c < 3; ++c) {
          const __m128i v = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(lum, term[c][h]), one), 1);
          ch[c][h] = _mm_min_epi16(_mm_max_epi16(v, zero), c255);
          top = _mm_max_epi16(top, ch[c][h]);
        }
        const __m128i cleared = _mm_cmplt_epi16(top, clear_below);
        const __m128i alpha = _mm_sub_epi16(opaque, _mm_and_si128(_mm_cmplt_epi16(top, half_below), half));
        for (int c = 0; c < 3; ++c) ch[c][h] = _mm_andnot_si128(cleared, _mm_xor_si128(ch[c][h], flip));
        ch[3][h] = _mm_andnot_si128(cleared, alpha);
      }
      const __m128i r = _mm_packus_epi16(ch[0][0], ch[0][1]), g = _mm_packus_epi16(ch[1][0], ch[1][1]);
      const __m128i b = _mm_packus_epi16(ch[2][0], ch[2][1]), a = _mm_packus_epi16(ch[3][0], ch[3][1]);
      const __m128i rg_lo = _mm_unpacklo_epi8(r, g), rg_hi = _mm_unpackhi_epi8(r, g);
      const __m128i ba_lo = _mm_unpacklo_epi8(b, a), ba_hi = _mm_unpackhi_epi8(b, a);
      auto* row = reinterpret_cast<__m128i*>(out + y * 64);
      _mm_storeu_si128(row + 0, _mm_unpacklo_epi16(rg_lo, ba_lo));
      _mm_storeu_si128(row + 1, _mm_unpackhi_epi16(rg_lo, ba_lo));
      _mm_storeu_si128(row + 2, _mm_unpacklo_epi16(rg_hi, ba_hi));
      _mm_storeu_si128(row + 3, _mm_unpackhi_epi16(rg_hi, ba_hi));
    }
  }
}

namespace {

constexpr int kDither[4][4] = {{-4, 0, -3, 1}, {2, -2, 3, -1}, {-3, 1, -4, 0}, {3, -1, 2, -2}};

// The 5-bit channels of pixel i.
inline void five_bits(const uint8_t* px, int i, bool dither, int c[3]) {
  const int d = dither ? kDither[(i >> 4) & 3][i & 3] : 0;
  for (int k = 0; k < 3; ++k) c[k] = std::clamp(px[k] + d, 0, 255) >> 3;
}

}  // namespace

void pack_rgb16(const uint8_t rgba[1024], bool dither, uint8_t out[512]) {
  for (int i = 0; i < 256; ++i) {
    int c[3];
    five_bits(rgba + 4 * i, i, dither, c);
    const auto v = static_cast<uint16_t>(c[0] | c[1] << 5 | c[2] << 10 | (rgba[4 * i + 3] == 0x40 ? 0x8000 : 0));
    std::memcpy(out + 2 * i, &v, 2);
  }
}

void pack_index4(const uint8_t rgba[1024], const uint16_t table[16], bool dither, uint8_t out[128]) {
  std::memset(out, 0, 128);
  for (int i = 0; i < 256; ++i) {
    int c[3];
    five_bits(rgba + 4 * i, i, dither, c);
    int best = 0, best_d = 1 << 30;
    for (int e = 0; e < 16; ++e) {
      const int dr = c[0] - (table[e] & 31), dg = c[1] - ((table[e] >> 5) & 31), db = c[2] - ((table[e] >> 10) & 31);
      const int d = dr * dr + dg * dg + db * db;
      if (d < best_d) {
        best_d = d;
        best = e;
      }
    }
    out[i >> 1] = static_cast<uint8_t>(out[i >> 1] | best << ((i & 1) * 4));
  }
}

int read_address_increment(BitReader& r) {
  int inc = 0;
  for (;;) {
    const uint32_t w = r.peek(11);
    const int len = kAddress.len[w];
    if (len == 0) {
      r.need(11);
      return 0;
    }
    const int v = kAddress.value[w];
    r.skip(len);
    if (v == kIncStuffing) continue;
    if (v == kIncEscape) {
      inc += mpeg::kAddressEscapeAdds;
      if (r.short_of_data()) return 0;
      continue;
    }
    return inc + v;
  }
}

}  // namespace ipu
