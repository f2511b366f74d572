/*
 * Encodes RGBA pictures as intra-coded MPEG macroblocks for an IPU-style decoder and wraps the
 * streams in wqip, wqic and ipum layouts. each_macroblock drives the work: it checks the input,
 * then converts each 16 x 16 cell to luma and chroma, picks a frame or field DCT, quantises six
 * blocks and passes them to a callback. encode_picture writes them as variable-length codes, while
 * coefficient_blocks returns the values a decoder would rebuild, so both rest on the same
 * quantisation. DC values are coded as differences from the previous block of the same component,
 * so the block order must not change.
 */
#include "tools/lib/movie_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/ipu/mpeg_tables.h"

namespace tools::movie {
namespace {

namespace mpeg = ipu::mpeg;

// Packs codes most significant bit first: after put(5, 3) and align() the byte is 0xa0. Bits wait
// in acc_ until eight are there.
class BitWriter {
 public:
  void put(uint32_t bits, int len) {
    for (int i = len - 1; i >= 0; --i) {
      acc_ = static_cast<uint8_t>(acc_ << 1 | ((bits >> i) & 1));
      if (++n_ == 8) {
        out_.push_back(acc_);
        acc_ = 0;
        n_ = 0;
      }
    }
  }
  void put(mpeg::Code c) { put(c.bits, c.len); }
  // Zero bits up to the next byte.
  void align() {
    while (n_) put(0, 1);
  }
  // Aligns first, so raw bytes start on a byte boundary whatever was written before them.
  void bytes(const uint8_t* p, size_t n) {
    align();
    out_.insert(out_.end(), p, p + n);
  }
  // Moves the buffer out, so it is the last call on a writer.
  Bytes take() {
    align();
    return std::move(out_);
  }

 private:
  Bytes out_;
  uint8_t acc_ = 0;
  int n_ = 0;
};

// The colour conversion the decoder applies, as floats over (Y - 16,
// Cb - 128, Cr - 128), and its inverse.
struct Conversion {
  double luma = mpeg::kLuma / 128.0;  // lum is halved with the chroma terms
  double cr_r = mpeg::kCrR / 128.0, cr_g = mpeg::kCrG / 128.0, cb_g = mpeg::kCbG / 128.0, cb_b = mpeg::kCbB / 128.0;
  double inv[3][3];
  Conversion() {
    // Rows are R, G and B; columns are the weights of Y, Cb and Cr.
    const double m[3][3] = {{luma, 0, cr_r}, {luma, cb_g, cr_g}, {luma, cb_b, 0}};
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        // The inverse is the transposed cofactor matrix over the determinant, hence c choosing the
        // rows and r the columns. Taking the other two indices cyclically gives each cofactor its
        // sign without a separate minus.
        const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
        inv[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
      }
    }
  }
};
const Conversion& conversion() {
  static const Conversion c;
  return c;
}

// One macroblock's samples: luma 16 x 16, chroma 8 x 8 each.
struct MbSamples {
  double y[256], cb[64], cr[64];
};

MbSamples samples_of(const Picture& p, int mx, int my) {
  const Conversion& k = conversion();
  MbSamples s{};
  double rgb[256][3];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint8_t* px = &p.rgba[(static_cast<size_t>(my * 16 + y) * p.w + mx * 16 + x) * 4];
      for (int c = 0; c < 3; ++c) rgb[y * 16 + x][c] = px[c];
    }
  }
  // Chroma from the mean colour of each 2 x 2 cell, then luma fitted to each
  // pixel with its cell's rounded chroma.
  for (int cy = 0; cy < 8; ++cy) {
    for (int cx = 0; cx < 8; ++cx) {
      double mean[3] = {};
      for (int d = 0; d < 4; ++d) {
        // d walks the 2 x 2 cell: d / 2 is the line and d % 2 the column.
        for (int c = 0; c < 3; ++c) mean[c] += rgb[(cy * 2 + d / 2) * 16 + cx * 2 + d % 2][c] / 4;
      }
      const double u = k.inv[1][0] * mean[0] + k.inv[1][1] * mean[1] + k.inv[1][2] * mean[2];
      const double v = k.inv[2][0] * mean[0] + k.inv[2][1] * mean[1] + k.inv[2][2] * mean[2];
      s.cb[cy * 8 + cx] = std::clamp(std::round(128 + u), 0.0, 255.0);
      s.cr[cy * 8 + cx] = std::clamp(std::round(128 + v), 0.0, 255.0);
    }
  }
  for (int i = 0; i < 256; ++i) {
    const int c = (i / 32) * 8 + (i % 16) / 2;
    const double u = s.cb[c] - 128, v = s.cr[c] - 128;
    // Every channel has the same luma weight, so the mean of the three residues over that weight
    // is the least-squares luma. It makes up in part for chroma shared by four pixels.
    const double fit =
        ((rgb[i][0] - k.cr_r * v) + (rgb[i][1] - k.cb_g * u - k.cr_g * v) + (rgb[i][2] - k.cb_b * u)) / (3 * k.luma);
    s.y[i] = std::clamp(std::round(16 + fit), 0.0, 255.0);
  }
  return s;
}

// Whether the luma lines differ less within each field than from one line
// to the next.
bool field_is_closer(const MbSamples& s) {
  double frame = 0, field = 0;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 16; ++x) frame += std::fabs(s.y[y * 16 + x] - s.y[(y + 1) * 16 + x]);
  }
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 16; ++x) field += std::fabs(s.y[y * 16 + x] - s.y[(y + 2) * 16 + x]);
  }
  // There are 15 line pairs in the frame sum and 14 in the field sum; cross-multiplying compares
  // their means without dividing. A flat macroblock gives 0 < 0 and stays frame coded.
  return field * 15 < frame * 14;
}

// A separable orthonormal DCT, rows first and then columns. A flat block of value v gives 8v in
// out[0] and about zero elsewhere, which is why blocks_of divides DC by 8 at precision 0.
void fdct(const double in[64], double out[64]) {
  static double basis[8][8];
  static bool made = false;
  if (!made) {
    for (int u = 0; u < 8; ++u) {
      for (int x = 0; x < 8; ++x)
        basis[u][x] = (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * M_PI / 16);
    }
    made = true;
  }
  double rows[64];
  for (int y = 0; y < 8; ++y) {
    for (int u = 0; u < 8; ++u) {
      double a = 0;
      for (int x = 0; x < 8; ++x) a += basis[u][x] * in[y * 8 + x];
      rows[y * 8 + u] = a;
    }
  }
  for (int u = 0; u < 8; ++u) {
    for (int v = 0; v < 8; ++v) {
      double a = 0;
      for (int y = 0; y < 8; ++y) a += basis[v][y] * rows[y * 8 + u];
      out[v * 8 + u] = a;
    }
  }
}

// The decoder's dequantisation of an AC level at raster position pos.
int dequantise(int level, int pos, int qscale, bool mpeg1) {
  int v = level * mpeg::kDefaultIntraMatrix[pos] * qscale / 16;
  // Under the older rules an even result moves one step towards zero to become odd: 16 becomes 15
  // and -16 becomes -15.
  if (mpeg1 && v != 0 && (v & 1) == 0) v += v > 0 ? -1 : 1;
  return std::clamp(v, -2048, 2047);
}

// The level whose dequantised value lies nearest to f.
int quantise(double f, int pos, int qscale, const Options& o) {
  const double step = mpeg::kDefaultIntraMatrix[pos] * qscale / 16.0;
  // The largest magnitudes that the escape forms in put_ac can carry.
  const int limit = o.mpeg1 ? 255 : 2047;
  const int l0 = static_cast<int>(std::floor(f / step));
  int best = 0;
  // Level 0 is the starting choice, and since only a strictly smaller error replaces it, a tie
  // keeps the zero, which costs no code.
  double best_err = std::fabs(f);
  // Truncation and the odd rule shift the rebuilt values off the multiples of step, so the
  // neighbours are tried too. With step 16, f = 24 and the older rules, levels 1 and 2 rebuild to
  // 15 and 31, and 2 wins by 7 against 9.
  for (int l = l0 - 1; l <= l0 + 2; ++l) {
    const int lv = std::clamp(l, -limit, limit);
    const double err = std::fabs(dequantise(lv, pos, qscale, o.mpeg1) - f);
    if (err < best_err) {
      best_err = err;
      best = lv;
    }
  }
  return best;
}

// levels follows the scan order of the stream, while recon is indexed by position in the block.
struct Block {
  int dc;             // quantised DC value
  int levels[64];     // by scan position; [0] unused
  int16_t recon[64];  // dequantised, raster order
};

// The six blocks of a macroblock as the decoder orders and places them.
void blocks_of(const MbSamples& s, bool field, const Options& o, int qscale, Block out[6]) {
  const uint8_t* scan = o.alternate_scan ? mpeg::kAlternate.data() : mpeg::kZigzag.data();
  // Precision 0, 1 and 2 give steps of 8, 4 and 2 and largest DC values of 255, 511 and 1023.
  const int dc_mult = 8 >> o.dc_precision;
  const int dc_max = (256 << o.dc_precision) - 1;
  for (int b = 0; b < 6; ++b) {
    double in[64], f[64];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (b < 4) {
          const int row = field ? (b >> 1) + 2 * y : (b >> 1) * 8 + y;
          in[y * 8 + x] = s.y[row * 16 + (b & 1) * 8 + x];
        } else {
          in[y * 8 + x] = (b == 4 ? s.cb : s.cr)[y * 8 + x];
        }
      }
    }
    fdct(in, f);
    Block& k = out[b];
    std::memset(&k, 0, sizeof k);
    // Samples are not shifted by 128, so DC is never negative; a flat block of 128 gives 1024 / 8
    // = 128, the starting predictor at precision 0.
    k.dc = std::clamp(static_cast<int>(std::lround(f[0] / dc_mult)), 0, dc_max);
    k.recon[0] = static_cast<int16_t>(k.dc * dc_mult);
    for (int i = 1; i < 64; ++i) {
      const int pos = scan[i];
      k.levels[i] = quantise(f[pos], pos, qscale, o);
      k.recon[pos] = static_cast<int16_t>(dequantise(k.levels[i], pos, qscale, o.mpeg1));
    }
  }
}

void put_dc(BitWriter& w, int cc, int diff) {
  const int mag = std::abs(diff);
  int size = 0;
  while ((1 << size) <= mag) ++size;
  w.put(cc == 0 ? mpeg::kDcSizeLuma[size] : mpeg::kDcSizeChroma[size]);
  // Negative differences are sent as diff + 2^size - 1, which makes their top bit 0: with size 3,
  // 5 is 101 and -5 is 010.
  if (size) w.put(static_cast<uint32_t>(diff > 0 ? diff : diff + (1 << size) - 1), size);
}

// Returns null when the run and level pair has no code of its own; put_ac then writes an escape.
const mpeg::AcCode* ac_code(int run, int level) {
  for (const mpeg::AcCode& a : mpeg::kAcCodes) {
    if (a.run == run && a.level == level) return &a;
  }
  return nullptr;
}

void put_ac(BitWriter& w, const Options& o, int run, int level) {
  if (const mpeg::AcCode* a = ac_code(run, std::abs(level))) {
    w.put(o.b15 ? a->b15 : a->b14);
    w.put(level < 0 ? 1 : 0, 1);
    return;
  }
  w.put(mpeg::kAcEscape);
  w.put(static_cast<uint32_t>(run), 6);
  if (!o.mpeg1) {
    // Twelve bits of two's complement: -100 becomes 0xf9c.
    w.put(static_cast<uint32_t>(level) & 0xfff, 12);
  } else if (level > -128 && level < 128) {
    w.put(static_cast<uint32_t>(level) & 0xff, 8);
  } else {
    // Larger levels take a marker byte and a second byte: 200 is 0x00 0xc8 and -200 is 0x80 0x38.
    w.put(level > 0 ? 0 : 0x80, 8);
    w.put(static_cast<uint32_t>(level > 0 ? level : level + 256), 8);
  }
}

void check(const Picture& p, const Options& o) {
  // Whole macroblocks are required because samples_of reads 16 x 16 cells with no handling of
  // partial edges.
  if (p.w <= 0 || p.h <= 0 || p.w % 16 || p.h % 16 || p.rgba.size() != static_cast<size_t>(p.w) * p.h * 4)
    throw std::invalid_argument("movie picture: sizes must be multiples of 16 and the pixels w x h x 4 bytes");
  if (o.quantiser < 1 || o.quantiser > 31 || o.dc_precision < 0 || o.dc_precision > 2 ||
      (o.mpeg1 && o.dc_precision != 0))
    throw std::invalid_argument("movie options: quantiser 1-31, DC precision 0-2 (0 for the older rules)");
}

// Walks the picture's macroblocks as the stream holds them.
template <class F>
void each_macroblock(const Picture& p, const Options& o, F f) {
  check(p, o);
  const int qscale = mpeg::quantiser_scale(o.quantiser, o.non_linear_q);
  for (int my = 0; my < p.h / 16; ++my) {
    for (int mx = 0; mx < p.w / 16; ++mx) {
      const MbSamples s = samples_of(p, mx, my);
      // Field DCT needs o.dtd, since without it encode_picture writes no bit to tell the decoder
      // which type was used.
      const bool field = o.dtd && (o.dct == DctType::Field || (o.dct == DctType::Choose && field_is_closer(s)));
      Block blocks[6];
      blocks_of(s, field, o, qscale, blocks);
      f(field, blocks);
    }
  }
}

void put_u16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put_u32(Bytes& b, uint32_t v) {
  put_u16(b, v & 0xffff);
  put_u16(b, v >> 16);
}
void pad16(Bytes& b) { b.resize((b.size() + 15) & ~size_t{15}, 0); }

// Writes 32 bytes, little-endian after the magic, a size that the table arithmetic in write_wqip
// relies on.
void wq_header(Bytes& b, const char* magic, uint32_t bs_size, int w, int h, uint32_t n, const WqHeader& head) {
  b.insert(b.end(), magic, magic + 4);
  put_u32(b, bs_size);
  put_u16(b, static_cast<uint32_t>(w));
  put_u16(b, static_cast<uint32_t>(h));
  put_u32(b, n);
  b.push_back(head.th0);
  b.push_back(head.th1);
  put_u16(b, static_cast<uint32_t>(head.step - 1) & 0xffff);
  put_u32(b, head.texbp);
  b.resize(b.size() + 8, 0);
}

}  // namespace

// The byte that opens each picture, telling the decoder which options to apply: DC precision 1
// with dtd and b15 gives 0x01 + 0x04 + 0x20 = 0x25.
uint8_t flag_byte(const Options& o) {
  return static_cast<uint8_t>((o.dc_precision & 3) | (o.dtd ? 4 : 0) | (o.alternate_scan ? 0x10 : 0) |
                              (o.b15 ? 0x20 : 0) | (o.non_linear_q ? 0x40 : 0) | (o.mpeg1 ? 0x80 : 0));
}

Bytes encode_picture(const Picture& p, const Options& o) {
  BitWriter w;
  w.put(flag_byte(o), 8);
  int pred[3];
  // Predictors start at mid-range in units of the chosen precision: 128, 256 or 512.
  for (int& v : pred) v = 128 << o.dc_precision;
  bool first = true;
  each_macroblock(p, o, [&](bool field, const Block* blocks) {
    // Each later macroblock is one step after the previous one, as none is skipped.
    if (!first) w.put(mpeg::kAddressIncrement[1]);
    // The first macroblock names the quantiser, which holds for the rest.
    w.put(first ? mpeg::kMbIntraQuant : mpeg::kMbIntra);
    if (o.dtd) w.put(field ? 1 : 0, 1);
    if (first) w.put(static_cast<uint32_t>(o.quantiser), 5);
    first = false;
    for (int b = 0; b < 6; ++b) {
      // The four luma blocks share predictor 0; Cb uses 1 and Cr uses 2.
      const int cc = b < 4 ? 0 : b - 3;
      put_dc(w, cc, blocks[b].dc - pred[cc]);
      pred[cc] = blocks[b].dc;
      int run = 0;
      for (int i = 1; i < 64; ++i) {
        const int level = blocks[b].levels[i];
        if (level == 0) {
          // Zeros are counted and sent with the next non-zero level. Zeros at the end of the scan
          // are not sent, as the end-of-block code covers them.
          ++run;
          continue;
        }
        put_ac(w, o, run, level);
        run = 0;
      }
      w.put(o.b15 ? mpeg::kEndOfBlockB15 : mpeg::kEndOfBlockB14);
    }
  });
  w.bytes(kPictureDelimiter, sizeof kPictureDelimiter);
  return w.take();
}

std::vector<std::array<int16_t, 64>> coefficient_blocks(const Picture& p, const Options& o) {
  std::vector<std::array<int16_t, 64>> out;
  each_macroblock(p, o, [&](bool, const Block* blocks) {
    for (int b = 0; b < 6; ++b) {
      std::array<int16_t, 64> a;
      std::copy(blocks[b].recon, blocks[b].recon + 64, a.begin());
      out.push_back(a);
    }
  });
  return out;
}

Bytes write_wqip(const std::vector<Bytes>& pictures, int w, int h, const WqHeader& head) {
  const auto n = static_cast<uint32_t>(pictures.size());
  std::vector<uint32_t> top;
  Bytes data;
  for (const Bytes& pic : pictures) {
    top.push_back(static_cast<uint32_t>(data.size()));
    data.insert(data.end(), pic.begin(), pic.end());
    pad16(data);
  }
  // The extra entry is the end of the data, so the space of picture i, padding included, is top[i
  // + 1] - top[i].
  top.push_back(static_cast<uint32_t>(data.size()));
  Bytes b;
  wq_header(b, "wqip", static_cast<uint32_t>(data.size()), w, h, n, head);
  for (const uint32_t t : top) put_u32(b, t);
  // The header and n + 1 offsets end at 36 + 4n, and the rounding starts 4 bytes later, so some
  // padding is left: three pictures end at 48 and the data starts at 64.
  b.resize((40 + 4 * size_t{n} + 15) & ~size_t{15}, 0);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes write_wqic(uint32_t bs_size, int w, int h, uint32_t n, const WqHeader& head) {
  Bytes b;
  wq_header(b, "wqic", bs_size, w, h, n, head);
  return b;
}

Bytes write_ipum(const std::vector<Bytes>& pictures, int w, int h) {
  Bytes stream;
  // Pictures follow each other without padding; encode_picture leaves each one whole in bytes.
  for (const Bytes& pic : pictures) stream.insert(stream.end(), pic.begin(), pic.end());
  stream.insert(stream.end(), kStreamEnd, kStreamEnd + sizeof kStreamEnd);
  pad16(stream);
  Bytes b;
  b.insert(b.end(), {'i', 'p', 'u', 'm'});
  // The size also counts the 8 bytes of width, height and picture count that come after it.
  put_u32(b, static_cast<uint32_t>(stream.size() + 8));
  put_u16(b, static_cast<uint32_t>(w));
  put_u16(b, static_cast<uint32_t>(h));
  put_u32(b, static_cast<uint32_t>(pictures.size()));
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

}  // namespace tools::movie
