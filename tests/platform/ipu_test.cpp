// The IPU: its registers and FIFOs on the DMA channels, the commands, and
// pictures from our movie encoder decoded by IDEC.
#include "platform/ipu/ipu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/dma/libdma.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/ipu/intra.h"
#include "platform/ipu/libipu.h"
#include "platform/ipu/mpeg_tables.h"
#include "tools/lib/movie_encoder.h"

namespace {

using tools::movie::Bytes;
using tools::movie::DctType;
using tools::movie::Options;
using tools::movie::Picture;

// The DMA channels work on these by address, in quadwords. g_out holds 64 decoded macroblocks of
// 1024 bytes.
alignas(64) uint8_t g_in[64 * 1024];
alignas(64) uint8_t g_out[64 * 1024];

// The command code is the top four bits of IPU_CMD; the tests OR its options into the bits below.
constexpr uint32_t kRst = 1u << 30, kBusy = 1u << 31, kEcd = 1u << 14, kScd = 1u << 15;
constexpr uint32_t kFdec = 0x40000000, kIdec = 0x10000000, kBdec = 0x20000000, kSetth = 0x90000000, kSetvq = 0x60000000,
                   kPack = 0x80000000;

ipu::Ipu& unit() { return *platform::console().ipu; }

// Sends bytes (padded to quadwords) to the IPU on toIPU.
void send(const Bytes& b) {
  // Leaves room for the padding. The tail is zeroed so that no bytes of an earlier send follow the
  // data: 17 bytes go out as 2 quadwords, the last 15 bytes zero.
  ASSERT_LE(b.size() + 16, sizeof g_in);
  std::memset(g_in, 0, (b.size() + 15) & ~size_t{15});
  std::memcpy(g_in, b.data(), b.size());
  *D4_MADR = ee_addr(g_in);
  *D4_QWC = static_cast<uint32_t>((b.size() + 15) / 16);
  *D4_CHCR = 0x101;
}

// Starts fromIPU and returns at once in either case: output already waiting is taken now, and
// otherwise the channel stays started until the IPU has some. qwc may be at most 4096, the size of
// g_out.
void receive(uint32_t qwc) {
  *D3_MADR = ee_addr(g_out);
  *D3_QWC = qwc;
  *D3_CHCR = 0x100;
}

// The reset drops a running command and the FIFOs; BCLR then sets the bit position to zero, so the
// next send is read from its first bit.
void reset_ipu() {
  *IPU_CTRL = kRst;
  *IPU_CMD = 0;  // BCLR 0
}

// Decodes one picture of our encoder as the movie decoder does: the flag
// byte sets CTRL, IDEC runs with quantiser code 1 and the DCT type option
// from the flag. The RGBA pixels of its macroblocks, macroblock order.
std::vector<uint8_t> idec(const Bytes& picture, int mbs, int th0 = 0, int th1 = 0) {
  // Input and output channels are both started before the commands, so IDEC finds its data and has
  // somewhere to put its pixels, and it runs to its end within the register write. One macroblock
  // is 16 x 16 x 4 = 1024 bytes, or 64 quadwords.
  reset_ipu();
  send(picture);
  receive(static_cast<uint32_t>(mbs) * 64);
  *IPU_CMD = kSetth | static_cast<uint32_t>(th1) << 16 | static_cast<uint32_t>(th0);
  *IPU_CMD = kFdec;
  // FDEC without a skip shows the next 32 bits and leaves them unread, so the flag byte is on top.
  // The FDEC of 8 after it steps past the byte. Bit 2 of the flag is the DCT type, which belongs
  // to IDEC's options and is masked out of what goes to CTRL.
  const uint32_t flag = *IPU_CMD >> 24;
  *IPU_CMD = kFdec | 8;
  *IPU_CTRL = (flag & ~4u) << 16 | 0x01000000;
  *IPU_CMD = kIdec | 0x10000 | (flag & 4 ? 0x01000000u : 0);
  EXPECT_FALSE(*IPU_CTRL & kBusy) << (unit().holdup() ? unit().holdup() : "");
  EXPECT_FALSE(*D3_CHCR & 0x100) << "every macroblock came out";
  return std::vector<uint8_t>(g_out, g_out + mbs * 1024);
}

// The pixel (x, y) of a decoded picture in macroblock order.
const uint8_t* mb_pixel(const std::vector<uint8_t>& out, int w, int x, int y) {
  // For a width of 64, pixel (20, 3) lies in macroblock 1, at byte 1024 + (3 * 16 + 4) * 4 = 1232.
  // The width must be a multiple of 16.
  const int mb = (y / 16) * (w / 16) + x / 16;
  return &out[static_cast<size_t>(mb) * 1024 + ((y % 16) * 16 + x % 16) * 4];
}

// The largest difference of any channel between the decoded and the source.
int worst_error(const Picture& p, const std::vector<uint8_t>& out) {
  int worst = 0;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const uint8_t* d = mb_pixel(out, p.w, x, y);
      const uint8_t* s = &p.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
      // Red, green and blue only; alpha comes from the thresholds and not from the source.
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(d[c] - s[c]));
    }
  }
  return worst;
}

// Four macroblocks in a row: flat, a colour gradient, a colour edge on a
// chroma cell's border, and grey noise. The gradient's chroma changes slowly:
// a steep chroma slope loses more than six to the 2 x 2 chroma cells alone.
Picture fixture() {
  Picture p;
  p.w = 64;
  p.h = 16;
  // A fixed seed, so the noise and with it the error limits are the same on each run.
  std::mt19937 rng(7);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) {
      int r, g, b;
      const int mb = x / 16, u = x % 16;
      if (mb == 0) {
        r = 90, g = 140, b = 200;
      } else if (mb == 1) {
        // The slopes stay inside a byte: at the far corner r is 180, g 215 and b 250.
        r = 60 + u * 8, g = 50 + u * 8 + y * 3, b = 70 + u * 7 + y * 5;
      } else if (mb == 2) {
        const bool left = u < 6;
        r = left ? 220 : 30, g = left ? 200 : 60, b = left ? 40 : 180;
      } else {
        // One offset from -30 to 30 goes to all three channels, so the noise is in the luma and
        // the chroma stays flat.
        const int n = static_cast<int>(rng() % 61) - 30;
        r = 128 + n, g = 120 + n, b = 110 + n;
      }
      p.rgba.insert(p.rgba.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0x80});
    }
  }
  return p;
}

// The finest quantiser scale.
Options fine() {
  // With the non-linear table, code 1 is a scale of 1; the linear table would make it 2.
  Options o;
  o.quantiser = 1;
  o.non_linear_q = true;
  return o;
}

TEST(IpuRoundTrip, FixtureDecodesWithinSixOfItsSourceForEveryCoding) {
  const Picture p = fixture();
  // Scan order, coefficient table and DCT type are set per picture, and the same flag byte has to
  // carry them to the decoder. The last two cases force field and frame DCT where the others let
  // the encoder choose.
  struct Case {
    bool alternate, b15, dtd;
    DctType dct;
  } cases[] = {
      {false, false, false, DctType::Choose}, {true, false, false, DctType::Choose},
      {false, true, false, DctType::Choose},  {true, true, false, DctType::Choose},
      {false, false, true, DctType::Choose},  {true, true, true, DctType::Choose},
      {false, true, true, DctType::Field},    {true, false, true, DctType::Frame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alternate " << c.alternate << " b15 " << c.b15 << " dtd " << c.dtd << " dct "
                                    << static_cast<int>(c.dct));
    Options o = fine();
    o.alternate_scan = c.alternate;
    o.b15 = c.b15;
    o.dtd = c.dtd;
    o.dct = c.dct;
    const std::vector<uint8_t> out = idec(tools::movie::encode_picture(p, o), 4);
    EXPECT_LE(worst_error(p, out), 6);
    EXPECT_EQ(out[3], 0x80) << "opaque without thresholds";
    EXPECT_TRUE(*IPU_CTRL & kScd) << "the slice ends at the delimiter";
    // Decoding stops right in front of the delimiter, which is still there to be read from
    // IPU_TOP.
    EXPECT_EQ(static_cast<uint32_t>(*IPU_TOP), 0x000001B0u);
  }
}

TEST(IpuRoundTrip, PrecisionsScalesAndTheOlderRulesDecodeNearTheirSource) {
  const Picture p = fixture();
  // The limit grows with the quantiser: linear code 1 already doubles the finest scale, and code 8
  // makes it 16, so its error may reach 40.
  struct Case {
    int dc_precision, quantiser;
    bool non_linear, mpeg1;
    int within;
  } cases[] = {{1, 1, true, false, 6},
               {2, 1, true, false, 6},
               {0, 1, false, false, 8},
               {0, 1, false, true, 8},
               {0, 8, false, false, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dc " << c.dc_precision << " q " << c.quantiser << " mpeg1 " << c.mpeg1);
    Options o;
    o.dc_precision = c.dc_precision;
    o.quantiser = c.quantiser;
    o.non_linear_q = c.non_linear;
    o.mpeg1 = c.mpeg1;
    EXPECT_LE(worst_error(p, idec(tools::movie::encode_picture(p, o), 4)), c.within);
  }
}

TEST(IpuRoundTrip, LargeLevelsGoThroughTheEscapeOfBothForms) {
  // Sharp stripes at the finest scale need levels no table code holds.
  Picture p;
  p.w = p.h = 16;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint8_t v = (x & 1) ? 250 : 5;
      p.rgba.insert(p.rgba.end(), {v, v, v, 0x80});
    }
  }
  for (const bool mpeg1 : {false, true}) {
    Options o;
    o.quantiser = 1;
    // MPEG-1 has no non-linear scale table, so that choice is made only for the newer rules.
    o.non_linear_q = !mpeg1;
    o.mpeg1 = mpeg1;
    EXPECT_LE(worst_error(p, idec(tools::movie::encode_picture(p, o), 1)), mpeg1 ? 10 : 6) << mpeg1;
  }
}

TEST(IpuColourConversion, ThresholdsClearDarkPixelsAndHalveTheAlphaOfDimOnes) {
  // Grey levels across the macroblock, each pixel's channels all alike.
  Picture p;
  p.w = p.h = 16;
  for (int i = 0; i < 256; ++i) {
    // Rows 0 to 7 are 20, rows 8 to 11 are 70 and the rest 200. The pixels looked at below, 40,
    // 150 and 230, lie in rows 2, 9 and 14, one in each band.
    const auto v = static_cast<uint8_t>(i < 128 ? 20 : i < 192 ? 70 : 200);
    p.rgba.insert(p.rgba.end(), {v, v, v, 0x80});
  }
  const Options o = fine();
  const Bytes pic = tools::movie::encode_picture(p, o);
  struct Case {
    int th0, th1;
    // With thresholds 40 and 100, level 20 is under both and cleared, 70 is under the second only
    // and gets alpha 0x40, and 200 passes both with 0x80. A first threshold of 0 clears nothing.
    uint8_t alpha20, alpha70, alpha200;
  } cases[] = {{0, 0, 0x80, 0x80, 0x80}, {40, 100, 0, 0x40, 0x80}, {0, 100, 0x40, 0x40, 0x80}, {80, 80, 0, 0, 0x80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.th0 << " " << c.th1);
    const std::vector<uint8_t> out = idec(pic, 1, c.th0, c.th1);
    EXPECT_EQ(out[4 * 40 + 3], c.alpha20);
    EXPECT_EQ(out[4 * 150 + 3], c.alpha70);
    EXPECT_EQ(out[4 * 230 + 3], c.alpha200);
    if (c.alpha20 == 0) {
      EXPECT_EQ(out[4 * 40], 0) << "a pixel below the first threshold is cleared whole";
    }
  }
}

// The conversion's formula, pixel by pixel.
uint32_t converted(int y, int cb, int cr, int th0, int th1, bool sgn) {
  // Each product is shifted down by itself before the sum, green's two as well; shifting the sum
  // instead would round differently. One extra bit is kept until the + 1 >> 1 below rounds it off.
  // With y 16 and both chroma 128 the channels are 0.
  const int lum = (ipu::mpeg::kLuma * std::max(0, y - 16)) >> 6;
  const int c[3] = {(ipu::mpeg::kCrR * (cr - 128)) >> 6,
                    ((ipu::mpeg::kCrG * (cr - 128)) >> 6) + ((ipu::mpeg::kCbG * (cb - 128)) >> 6),
                    (ipu::mpeg::kCbB * (cb - 128)) >> 6};
  uint32_t px = 0;
  int top = 0;
  for (int k = 0; k < 3; ++k) {
    const int v = std::clamp((lum + c[k] + 1) >> 1, 0, 255);
    // The largest channel is taken before the sign bit is flipped, so the thresholds compare the
    // unsigned values in either output form.
    top = std::max(top, v);
    px |= static_cast<uint32_t>(sgn ? v ^ 0x80 : v) << (8 * k);
  }
  // A cleared pixel is zero in all four bytes, even in signed form, where black would otherwise be
  // 0x80 in each channel.
  if (th0 > 0 && top < th0) return 0;
  return px | (top < th1 ? 0x40u : 0x80u) << 24;
}

TEST(IpuColourConversion, EveryPixelFollowsTheIntegerFormula) {
  // Every luma value, chroma at both ends and between, each chroma cell
  // different; thresholds off, on, and past every channel.
  ipu::Samples s;
  std::mt19937 rng(11);
  for (int i = 0; i < 256; ++i) s.y[i] = static_cast<int16_t>(i);
  const int16_t ends[] = {0, 255, 128, 1, 254};
  struct Case {
    // Channels end at 255, so a first threshold of 256 clears every pixel and a second of 300
    // halves every alpha.
    int th0, th1;
    bool sgn;
  } cases[] = {{0, 0, false}, {60, 140, false}, {0, 300, true}, {256, 511, false}, {1, 1, true}};
  for (int round = 0; round < 6; ++round) {
    for (int c = 0; c < 64; ++c) {
      // In each of the first five rounds the first 25 cells go through all 25 pairs of the five
      // listed values, cb by c and cr by c / 5. The round shifts the pairs to other cells, where
      // they meet other lumas. The last round is random throughout.
      s.cb[c] = round < 5 && c < 25 ? ends[(c + round) % 5] : static_cast<int16_t>(rng() % 256);
      s.cr[c] = round < 5 && c < 25 ? ends[(c / 5 + round) % 5] : static_cast<int16_t>(rng() % 256);
    }
    for (const Case& k : cases) {
      uint8_t out[1024];
      ipu::convert_rgb32(s, k.th0, k.th1, k.sgn, out);
      for (int i = 0; i < 256; ++i) {
        // A chroma cell covers 2 x 2 pixels, eight cells to a row. Pixel 37 is in row 2, column 5,
        // and takes cell 1 * 8 + 2 = 10.
        const int cell = (i / 32) * 8 + (i % 16) / 2;
        uint32_t got;
        std::memcpy(&got, out + 4 * i, 4);
        ASSERT_EQ(got, converted(s.y[i], s.cb[cell], s.cr[cell], k.th0, k.th1, k.sgn))
            << "pixel " << i << " round " << round << " th " << k.th0 << " " << k.th1;
      }
    }
  }
}

TEST(IpuPack, EachPixelGetsItsNearestTableColour) {
  // 16 colours spread over the RGB cube, and pixels near them.
  uint16_t table[16];
  std::mt19937 rng(3);
  for (int e = 0; e < 16; ++e) {
    // Five bits per channel, red lowest. Neighbouring entries differ by 2 steps in red and in
    // green: entry 15 is red 30, green 1, blue 9.
    table[e] = static_cast<uint16_t>((e * 2) | (31 - e * 2) << 5 | ((e * 7) % 32) << 10);
  }
  uint8_t rgba[1024];
  std::vector<int> want(256);
  for (int i = 0; i < 256; ++i) {
    const int e = static_cast<int>(rng() % 16);
    want[i] = e;
    // The offsets are at most 4, less than the 8 that one step of a five-bit channel spans, so the
    // entry the pixel was made from stays the nearest.
    const int r = (table[e] & 31) * 8 + static_cast<int>(rng() % 5), g = ((table[e] >> 5) & 31) * 8 + 2,
              b = ((table[e] >> 10) & 31) * 8 + 1;
    rgba[4 * i] = static_cast<uint8_t>(r);
    rgba[4 * i + 1] = static_cast<uint8_t>(g);
    rgba[4 * i + 2] = static_cast<uint8_t>(b);
    rgba[4 * i + 3] = 0x80;
  }
  reset_ipu();
  Bytes t(32);
  std::memcpy(t.data(), table, 32);
  send(t);
  *IPU_CMD = kSetvq;
  EXPECT_FALSE(*IPU_CTRL & kBusy);
  reset_ipu();  // the table outlasts a reset
  send(Bytes(rgba, rgba + 1024));
  // 256 pixels of four bits are 128 bytes, or 8 quadwords.
  receive(8);
  *IPU_CMD = kPack | 1;
  EXPECT_FALSE(*IPU_CTRL & kBusy);
  EXPECT_FALSE(*D3_CHCR & 0x100);
  for (int i = 0; i < 256; ++i) {
    // Two pixels share a byte, the even one in the low four bits.
    const int got = (g_out[i / 2] >> ((i & 1) * 4)) & 15;
    ASSERT_EQ(got, want[i]) << "pixel " << i;
  }
}

TEST(IpuPack, SixteenBitOutputCutsTheChannelsAndMarksHalfAlpha) {
  uint8_t rgba[1024];
  for (int i = 0; i < 256; ++i) {
    rgba[4 * i] = 0xff;
    rgba[4 * i + 1] = 0x80;
    rgba[4 * i + 2] = 0x08;
    rgba[4 * i + 3] = i == 5 ? 0x40 : 0x80;
  }
  reset_ipu();
  send(Bytes(rgba, rgba + 1024));
  receive(32);
  *IPU_CMD = kPack | 1u << 27 | 1;
  uint16_t px[2];
  // Byte 8 is where pixel 4 starts, so px holds pixel 4 and pixel 5, the one with alpha 0x40. That
  // alpha sets the top bit. The channels lose their low three bits: 0xff gives 31, 0x80 gives 16
  // and 0x08 gives 1.
  std::memcpy(px, g_out + 8, 4);
  EXPECT_EQ(px[0], 31 | 16 << 5 | 1 << 10);
  EXPECT_EQ(px[1], 0x8000 | 31 | 16 << 5 | 1 << 10);
}

TEST(IpuBdec, BlockDecodeGivesTheSamplesIdecConverts) {
  Picture p = fixture();
  const Options o = fine();
  const Bytes pic = tools::movie::encode_picture(p, o);
  const std::vector<uint8_t> rgb = idec(pic, 4);
  // The first macroblock again through BDEC, with its header read by hand:
  // flag byte, then macroblock type 01 and the quantiser scale code.
  reset_ipu();
  send(pic);
  *IPU_CTRL = (pic[0] & ~4u) << 16 | 0x01000000;
  *IPU_CMD = kFdec | (8 + 2 + 5);
  // A macroblock is 256 luma and 2 x 64 chroma samples of two bytes: 768 bytes, or 48 quadwords.
  receive(48);
  *IPU_CMD = kBdec | 1u << 27 | 1u << 26 | 1u << 16;
  EXPECT_FALSE(*IPU_CTRL & kBusy);
  ipu::Samples s;
  // BDEC's output is taken as a Samples byte for byte, so the order and the width of its arrays
  // have to stay those of the hardware.
  std::memcpy(&s, g_out, sizeof s);
  uint8_t again[1024];
  ipu::convert_rgb32(s, 0, 0, false, again);
  // Only the first of the four decoded macroblocks is compared, the one BDEC was given.
  EXPECT_EQ(0, std::memcmp(again, rgb.data(), 1024));
}

TEST(IpuCommands, FdecPeeksAfterItsSkipAndWaitsForBits) {
  reset_ipu();
  *IPU_CMD = kFdec | 4;
  EXPECT_TRUE(*IPU_CTRL & kBusy) << "nothing to read yet";
  EXPECT_STREQ(unit().holdup(), "the input FIFO is short of data");
  EXPECT_EQ(sceIpuSync(0, 50), -1);
  // The waiting FDEC goes on as soon as data arrives, without being issued again. Skipping 4 bits
  // of 12 34 56 78 9a leaves 0x23456789 on top.
  send({0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0});
  EXPECT_FALSE(*IPU_CTRL & kBusy);
  EXPECT_EQ(static_cast<uint32_t>(*IPU_CMD), 0x23456789u);
  EXPECT_EQ(*IPU_BP & 127, 4u);
  EXPECT_EQ(static_cast<uint32_t>(*IPU_TOP), 0x23456789u) << "FDEC does not consume what it shows";
  EXPECT_EQ((*IPU_BP >> 16) & 3, 1u) << "one quadword in the internal buffer";
}

TEST(IpuCommands, BclrDropsTheInputAndSetsTheBitPosition) {
  reset_ipu();
  send(Bytes(64, 0xff));
  EXPECT_EQ((*IPU_BP >> 8) & 15, 2u) << "four quadwords: two in the FIFO, two in the internal buffer";
  *IPU_CMD = 12;  // BCLR 12
  EXPECT_EQ(*IPU_BP, 12u);
  // The bit position set before the data came applies to it: twelve bits, the digits 000, are
  // passed over and 0xfffffff0 follows.
  send({0x00, 0x0f, 0xff, 0xff, 0xff, 0x00});
  EXPECT_EQ(static_cast<uint32_t>(*IPU_TOP), 0xfffffff0u);
}

TEST(IpuCommands, ResetDropsTheCommandAndBothFifos) {
  reset_ipu();
  *IPU_CMD = kFdec;
  ASSERT_TRUE(*IPU_CTRL & kBusy);
  *IPU_CTRL = kRst | 1u << 21;
  // The whole register is compared, so a busy, error or FIFO-count bit left behind would show.
  EXPECT_EQ(*IPU_CTRL, 1u << 21) << "idle and empty, the written fields kept";
}

TEST(IpuCommands, GarbageEndsIdecWithAnError) {
  reset_ipu();
  send(Bytes{0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0});
  *IPU_CMD = kIdec;
  EXPECT_FALSE(*IPU_CTRL & kBusy);
  // The error ends the command: busy falls and ECD is what tells this from a good end.
  EXPECT_TRUE(*IPU_CTRL & kEcd);
}

TEST(IpuOutput, IdecWaitsForRoomAndGoesOnAsFromIpuDrains) {
  const Picture p = fixture();
  const Options o = fine();
  const Bytes pic = tools::movie::encode_picture(p, o);
  const std::vector<uint8_t> want = idec(pic, 4);
  reset_ipu();
  // No receive here, on purpose. The output FIFO holds 8 quadwords and a macroblock is 64, so IDEC
  // has to stop in the middle of the first one.
  send(pic);
  *IPU_CMD = kFdec | 8;
  *IPU_CTRL = (pic[0] & ~4u) << 16 | 0x01000000;
  *IPU_CMD = kIdec | 0x10000;
  EXPECT_TRUE(*IPU_CTRL & kBusy) << "no channel takes its output";
  EXPECT_STREQ(unit().holdup(), "the output FIFO is full");
  EXPECT_EQ((*IPU_CTRL >> 4) & 15, 8u) << "OFC shows the FIFO's 8 quadwords";
  receive(2 * 64);
  EXPECT_TRUE(*IPU_CTRL & kBusy) << "two macroblocks taken, two to go";
  EXPECT_FALSE(*D3_CHCR & 0x100);
  // Saved before the second receive, which writes to the start of g_out again. Equality with the
  // undisturbed decode shows that nothing was lost or doubled at the stops.
  std::vector<uint8_t> got(g_out, g_out + 2048);
  receive(2 * 64);
  EXPECT_FALSE(*IPU_CTRL & kBusy);
  got.insert(got.end(), g_out, g_out + 2048);
  EXPECT_EQ(got, want);
}

TEST(IpuOutput, FromIpuStartedFirstWaitsForTheDecode) {
  reset_ipu();
  receive(64);
  EXPECT_TRUE(*D3_CHCR & 0x100);
  EXPECT_STREQ(platform::console().dmac->holdup(dma::kFromIpu), "it waits for the IPU's output");
  // Bit 3 is the end of channel 3, fromIPU; it must not be raised while the channel still waits.
  EXPECT_FALSE(*D_STAT & 8);
}

TEST(IpuLibrary, StopAndRestartKeepAWaitingTransfer) {
  reset_ipu();
  receive(64);
  // The stop saves the channel's registers here and the restart puts them back. No data has moved,
  // so address and count must be those it was started with.
  sceIpuDmaEnv env;
  sceIpuStopDMA(&env);
  EXPECT_FALSE(*D3_CHCR & 0x100);
  sceIpuRestartDMA(&env);
  EXPECT_TRUE(*D3_CHCR & 0x100);
  EXPECT_EQ(*D3_QWC, 64u);
  EXPECT_EQ(*D3_MADR, ee_addr(g_out));
}

TEST(IpuLibrary, InitResetsAndClears) {
  reset_ipu();
  send(Bytes(32, 1));
  *IPU_CMD = kFdec | 63;
  sceIpuInit();
  EXPECT_FALSE(*IPU_CTRL & kBusy);
  EXPECT_EQ(*IPU_BP, 0u);
  EXPECT_EQ(sceIpuSync(1, 0), 0);
}

TEST(DmaEndCondition, HoldsWhenEveryChannelNamedInPcrHasEnded) {
  *D_STAT = 0x3ff;
  *D_PCR = 1u << 3 | 1u << 4;
  // Writing ones to the channel bits of D_STAT clears them, so neither channel 3 nor channel 4
  // counts as ended yet.
  EXPECT_EQ(CpCond0(), 0);
  reset_ipu();
  send(Bytes(16, 0));
  EXPECT_EQ(CpCond0(), 0) << "toIPU ended, fromIPU not";
  *D3_QWC = 0;
  *D3_MADR = ee_addr(g_out);
  *D3_CHCR = 0x100;
  // The transfer of zero quadwords ended at once, and that was the last channel PCR names.
  EXPECT_EQ(CpCond0(), 1);
}

TEST(DmaStall, FromIpuAsStallSourceMovesTheStallAddress) {
  *D_CTRL = (*D_CTRL & ~0xf0u) | 3u << 4 | 1u << 6;
  // CTRL now names fromIPU as the stall source, so the DMAC keeps STADR at the place its output
  // has reached.
  const Picture p = fixture();
  Options o;
  idec(tools::movie::encode_picture(p, o), 4);
  // Four macroblocks of 1024 bytes came out, so the stall address ends 4096 bytes past the
  // buffer's start.
  EXPECT_EQ(*D_STADR, ee_addr(g_out) + 4 * 1024);
}

}  // namespace
