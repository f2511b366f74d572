// Local memory layouts, cross-format views and image transfers.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "tests/platform/gs_test_util.h"

namespace {

using gs::LocalMemory;
using gs::Psm;
using namespace gstest;

gs::Gs& gsu() { return *platform::console().gs; }

// The block-in-page arrangements of the hardware, row by row.
TEST(GsMemory, BlocksInPageFollowTheHardwareTables) {
  const int b32[4][8] = {{0, 1, 4, 5, 16, 17, 20, 21},
                         {2, 3, 6, 7, 18, 19, 22, 23},
                         {8, 9, 12, 13, 24, 25, 28, 29},
                         {10, 11, 14, 15, 26, 27, 30, 31}};
  const int b16[8][4] = {{0, 2, 8, 10},    {1, 3, 9, 11},    {4, 6, 12, 14},   {5, 7, 13, 15},
                         {16, 18, 24, 26}, {17, 19, 25, 27}, {20, 22, 28, 30}, {21, 23, 29, 31}};
  for (int by = 0; by < 4; ++by)
    for (int bx = 0; bx < 8; ++bx) {
      EXPECT_EQ(LocalMemory::unit_address(Psm::CT32, 0, 1, bx * 8, by * 8), b32[by][bx] * 64u) << bx << "," << by;
      EXPECT_EQ(LocalMemory::unit_address(Psm::Z32, 0, 1, bx * 8, by * 8), (b32[by][bx] ^ 24) * 64u);
      EXPECT_EQ(LocalMemory::unit_address(Psm::T8, 0, 2, bx * 16, by * 16), b32[by][bx] * 256u);
    }
  for (int by = 0; by < 8; ++by)
    for (int bx = 0; bx < 4; ++bx) {
      EXPECT_EQ(LocalMemory::unit_address(Psm::CT16, 0, 1, bx * 16, by * 8), b16[by][bx] * 128u) << bx << "," << by;
      EXPECT_EQ(LocalMemory::unit_address(Psm::Z16, 0, 1, bx * 16, by * 8), (b16[by][bx] ^ 24) * 128u);
      EXPECT_EQ(LocalMemory::unit_address(Psm::T4, 0, 2, bx * 32, by * 16), b16[by][bx] * 512u);
    }
}

// Pixels inside blocks and pages: anchors worked out from the hardware's
// column formulas, and the page and width arithmetic around them.
TEST(GsMemory, PixelAddressesInsideBlocksAndPages) {
  struct Case {
    Psm psm;
    uint32_t bp, bw, x, y, unit;
  } cases[] = {
      {Psm::CT32, 0, 1, 1, 0, 1},        {Psm::CT32, 0, 1, 0, 1, 2},
      {Psm::CT32, 0, 1, 2, 0, 4},        {Psm::CT32, 0, 1, 0, 2, 16},
      {Psm::CT32, 0, 2, 64, 0, 2048},    {Psm::CT32, 0, 2, 0, 32, 4096},
      {Psm::CT32, 5, 1, 0, 0, 5 * 64},   {Psm::CT24, 0, 1, 7, 7, 63},
      {Psm::T8H, 0, 1, 8, 0, 64},        {Psm::CT16, 0, 1, 1, 0, 2},
      {Psm::CT16, 0, 1, 8, 0, 1},        {Psm::CT16, 0, 1, 0, 1, 4},
      {Psm::CT16, 0, 1, 0, 2, 32},       {Psm::CT16S, 0, 1, 0, 16, 8 * 128},
      {Psm::CT16, 0, 1, 0, 16, 4 * 128}, {Psm::CT16S, 0, 1, 32, 0, 16 * 128},
      {Psm::Z16S, 0, 1, 0, 0, 24 * 128}, {Psm::T8, 0, 2, 1, 0, 4},
      {Psm::T8, 0, 2, 8, 0, 2},          {Psm::T8, 0, 2, 0, 1, 8},
      {Psm::T8, 0, 2, 0, 2, 33},         {Psm::T8, 0, 2, 4, 2, 1},
      {Psm::T8, 0, 2, 128, 0, 32 * 256}, {Psm::T8, 0, 4, 0, 64, 64 * 256},
      {Psm::T4, 0, 2, 1, 0, 8},          {Psm::T4, 0, 2, 8, 0, 2},
      {Psm::T4, 0, 2, 16, 0, 4},         {Psm::T4, 0, 2, 0, 1, 16},
      {Psm::T4, 0, 2, 128, 0, 32 * 512}, {Psm::T4, 0, 2, 0, 128, 32 * 512},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocalMemory::unit_address(c.psm, c.bp, c.bw, c.x, c.y), c.unit)
        << gs::psm_name(c.psm) << " (" << c.x << ", " << c.y << ") bp " << c.bp << " bw " << c.bw;
}

// Each format lays a page out as a permutation of its 8 KB: every unit of the
// page is reached by exactly one pixel.
TEST(GsMemory, EveryFormatFillsItsPageOnce) {
  for (Psm psm : {Psm::CT32, Psm::Z32, Psm::CT16, Psm::CT16S, Psm::Z16, Psm::Z16S, Psm::T8, Psm::T4}) {
    const gs::PsmInfo& info = gs::psm_info(psm);
    const uint32_t bw = info.page_w / 64;
    std::vector<int> seen(8192 * 8 / info.unit_bits, 0);
    for (int y = 0; y < info.page_h; ++y)
      for (int x = 0; x < info.page_w; ++x) {
        const uint32_t a = LocalMemory::unit_address(psm, 32, bw, x, y) - 32 * info.units_per_block;
        ASSERT_LT(a, seen.size()) << gs::psm_name(psm);
        ++seen[a];
      }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; })) << gs::psm_name(psm);
  }
}

// The views of 32-bit memory: CT24 the low 24 bits, T8H the top byte,
// T4HL and T4HH its nibbles; writes through one view leave the rest.
TEST(GsMemory, ViewsOfThirtyTwoBitPixels) {
  Drawer d(gsu());
  std::vector<uint32_t> px(64 * 32);
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0x11223344u * static_cast<uint32_t>(i + 1);
  d.upload(0, 1, Psm::CT32, 0, 0, 64, 32, px);
  const LocalMemory& m = gsu().memory();
  for (int i : {0, 9, 100, 2047}) {
    const uint32_t x = i % 64, y = i / 64, v = px[i];
    EXPECT_EQ(m.read(Psm::CT24, 0, 1, x, y), v & 0xffffff);
    EXPECT_EQ(m.read(Psm::T8H, 0, 1, x, y), v >> 24);
    EXPECT_EQ(m.read(Psm::T4HL, 0, 1, x, y), (v >> 24) & 0xf);
    EXPECT_EQ(m.read(Psm::T4HH, 0, 1, x, y), v >> 28);
  }
  // 4-bit indices into the high nibbles of the page, as a host transfer.
  std::vector<uint8_t> hh(64 * 32 / 2), hl(64 * 32 / 2);
  for (size_t i = 0; i < hh.size(); ++i) {
    hh[i] = static_cast<uint8_t>(i * 7);
    hl[i] = static_cast<uint8_t>(i * 5 + 3);
  }
  d.upload(0, 1, Psm::T4HH, 0, 0, 64, 32, hh);
  d.upload(0, 1, Psm::T4HL, 0, 0, 64, 32, hl);
  d.upload(0, 1, Psm::CT24, 0, 0, 1, 1, std::vector<uint8_t>{0xaa, 0xbb, 0xcc});
  for (int i : {0, 1, 9, 100, 2047}) {
    const uint32_t x = i % 64, y = i / 64;
    const uint32_t nh = (hh[i / 2] >> (i % 2 * 4)) & 0xf, nl = (hl[i / 2] >> (i % 2 * 4)) & 0xf;
    const uint32_t low = i == 0 ? 0xccbbaa : px[i] & 0xffffff;
    EXPECT_EQ(m.read(Psm::CT32, 0, 1, x, y), nh << 28 | nl << 24 | low) << i;
  }
}

// A store marks its page for the texture cache only when it changes memory:
// a texture sent again with the same texels keeps its decoded pages.
TEST(GsMemory, StoresMarkTheirPageOnlyWhenTheyChangeIt) {
  LocalMemory m;
  for (Psm psm : {Psm::CT32, Psm::CT24, Psm::CT16, Psm::T8, Psm::T4, Psm::T8H, Psm::T4HH}) {
    m.write(psm, 64, 1, 5, 3, 0x9);
    const uint32_t page = LocalMemory::byte_address(psm, 64, 1, 5, 3) >> 13;
    const uint64_t t0 = m.snapshot();
    m.write(psm, 64, 1, 5, 3, 0x9);
    EXPECT_LT(m.page_stamp(page), t0) << static_cast<int>(psm);
    m.write(psm, 64, 1, 5, 3, 0x6);
    EXPECT_GT(m.page_stamp(page), t0) << static_cast<int>(psm);
    EXPECT_EQ(m.read(psm, 64, 1, 5, 3), 0x6u);
  }
}

// Host -> local -> host round trips, for every format, through writes and
// reads cut at odd byte counts.
class GsTransferRoundTrip : public testing::TestWithParam<Psm> {};

TEST_P(GsTransferRoundTrip, HostLocalHost) {
  const Psm psm = GetParam();
  const uint32_t w = 37, h = 11, x = 5, y = 3;
  const size_t bytes = (static_cast<size_t>(w) * h * gs::transfer_bits(psm) + 7) / 8;
  std::vector<uint8_t> data(bytes);
  std::mt19937 rng(7);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  if (gs::transfer_bits(psm) == 4 && (w * h) % 2) data.back() &= 0x0f;  // the last byte's high nibble is padding

  gs::Gs& g = gsu();
  Drawer d(g);
  g.write_reg(gs::kBitbltbuf, bitbltbuf(0, 0, Psm::CT32, 100, 2, psm));
  g.write_reg(gs::kTrxpos, trxpos(0, 0, x, y));
  g.write_reg(gs::kTrxreg, trxreg(w, h));
  g.write_reg(gs::kTrxdir, 0);
  for (size_t at = 0; at < bytes;) {
    const size_t n = std::min<size_t>(bytes - at, 1 + at % 13);
    g.write_hwreg(data.data() + at, n);
    at += n;
  }
  g.write_reg(gs::kBitbltbuf, bitbltbuf(100, 2, psm, 0, 0, Psm::CT32));
  g.write_reg(gs::kTrxpos, trxpos(x, y, 0, 0));
  g.write_reg(gs::kTrxdir, 1);
  std::vector<uint8_t> back(bytes + 16);
  for (size_t at = 0; at < back.size();) {
    const size_t n = std::min<size_t>(back.size() - at, 1 + at % 11);
    g.read_hwreg(back.data() + at, n);
    at += n;
  }
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin())) << gs::psm_name(psm);
  EXPECT_TRUE(std::all_of(back.begin() + bytes, back.end(), [](uint8_t b) { return b == 0; }))
      << "bytes past the rectangle read as 0";
}

INSTANTIATE_TEST_SUITE_P(Formats, GsTransferRoundTrip,
                         testing::Values(Psm::CT32, Psm::CT24, Psm::CT16, Psm::CT16S, Psm::T8, Psm::T4, Psm::T8H,
                                         Psm::T4HL, Psm::T4HH, Psm::Z32, Psm::Z24, Psm::Z16, Psm::Z16S),
                         [](const auto& info) { return std::string(gs::psm_name(info.param)); });

// Local-to-local copies follow TRXPOS.DIR, which matters when the
// rectangles overlap: copying a row one pixel right from the right end
// shifts it; from the left end it smears the first pixel.
TEST(GsTransfer, LocalCopyOrderFollowsDir) {
  for (uint32_t dir : {0u, 2u}) {
    platform::reset_console();
    gs::Gs& g = gsu();
    Drawer d(g);
    std::vector<uint32_t> row(8);
    std::iota(row.begin(), row.end(), 1u);
    d.upload(0, 1, Psm::CT32, 0, 0, 8, 1, row);
    g.write_reg(gs::kBitbltbuf, bitbltbuf(0, 1, Psm::CT32, 0, 1, Psm::CT32));
    g.write_reg(gs::kTrxpos, trxpos(0, 0, 1, 0, dir));
    g.write_reg(gs::kTrxreg, trxreg(7, 1));
    g.write_reg(gs::kTrxdir, 2);
    std::vector<uint32_t> got;
    for (uint32_t x = 0; x < 8; ++x) got.push_back(g.memory().read(Psm::CT32, 0, 1, x, 0));
    const std::vector<uint32_t> want =
        dir == 0 ? std::vector<uint32_t>{1, 1, 1, 1, 1, 1, 1, 1} : std::vector<uint32_t>{1, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(got, want) << "DIR " << dir;
  }
}

// A local copy between formats moves raw pixel bits: a 32-bit picture's top
// bytes copied as T8H land as plain 8-bit texels.
TEST(GsTransfer, LocalCopyBetweenFormats) {
  gs::Gs& g = gsu();
  Drawer d(g);
  std::vector<uint32_t> px(16 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i) << 24 | 0x123456;
  d.upload(0, 1, Psm::CT32, 0, 0, 16, 4, px);
  g.write_reg(gs::kBitbltbuf, bitbltbuf(0, 1, Psm::T8H, 64, 2, Psm::T8));
  g.write_reg(gs::kTrxpos, trxpos(0, 0, 3, 2));
  g.write_reg(gs::kTrxreg, trxreg(16, 4));
  g.write_reg(gs::kTrxdir, 2);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 16; ++x) EXPECT_EQ(g.memory().read(Psm::T8, 64, 2, x + 3, y + 2), y * 16 + x);
}

// Out-of-range transfers wrap as the hardware's counters do: X past 2047
// comes back at 0, and blocks past the end of local memory at block 0.
TEST(GsTransfer, TransfersWrapInsteadOfOverrunning) {
  gs::Gs& g = gsu();
  Drawer d(g);
  std::vector<uint32_t> px(16);
  std::iota(px.begin(), px.end(), 100u);
  d.upload(0, 32, Psm::CT32, 2040, 0, 16, 1, px);
  EXPECT_EQ(g.memory().read(Psm::CT32, 0, 32, 2047, 0), 107u);
  EXPECT_EQ(g.memory().read(Psm::CT32, 0, 32, 0, 0), 108u);

  // The last block of memory, then a rectangle that runs far past it.
  std::vector<uint32_t> big(64 * 64, 0x5a5a5a5a);
  d.upload(16383, 1, Psm::CT32, 0, 0, 64, 64, big);
  EXPECT_EQ(g.memory().words()[16383 * 64], 0x5a5a5a5au);
  EXPECT_EQ(g.memory().words()[0], 0x5a5a5a5au) << "block 16384 is block 0";

  // A 4095 x 4095 rectangle takes what comes and ignores data past it;
  // zero width or height moves nothing.
  d.upload(0, 0, Psm::CT32, 0, 0, 4095, 4095, big);
  d.upload(0, 1, Psm::CT32, 0, 0, 0, 8, px);
  d.upload(0, 1, Psm::CT32, 0, 0, 8, 0, px);
  std::vector<uint8_t> none = d.download(0, 1, Psm::CT32, 0, 0, 0, 4, 16);
  EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint8_t b) { return b == 0; }));
  // Image data with no transfer under way is dropped.
  g.write_reg(gs::kTrxdir, 3);
  g.write_hwreg(big.data(), 64);
}

}  // namespace
