/*
 * Feeds GIF packets to the GS and checks which register writes and image bytes come out. Most
 * tests build tags and data in g_mem and pass them to the GIF on path 3; others go in through the
 * DMA channel or start from VU1 memory with xgkick. GsTrace listens from its construction on and
 * keeps register writes and host-to-local data in separate lists. The GIF keeps its place inside
 * an open tag between writes, so a test must finish its packet before the next one starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/dma/libdma.h"
#include "platform/gif/gif.h"
#include "platform/vu/vu.h"
#include "tests/platform/gs_trace.h"
#include "tests/platform/packet_builder.h"

namespace {

using testutil::Builder;
using testutil::GsTrace;
using testutil::GsWrite;
using W = std::vector<GsWrite>;

alignas(16) uint32_t g_mem[1024];

constexpr uint64_t kQ1 = uint64_t{0x3f800000} << 32;  // Q = 1.0 in RGBAQ

class Gif : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::memset(g_mem, 0, sizeof g_mem);
  }
  // The data is read from the start of g_mem and the builder supplies only the length, so it must
  // have been set up at g_mem with no offset.
  static void feed(int path, const Builder& b) { platform::console().gif->write(path, g_mem, b.qwords()); }
};

// One packed quadword, the 4-bit descriptor it is sent under, and the writes expected from it. An
// empty list means the quadword is consumed without effect.
struct PackedCase {
  const char* name;
  uint32_t desc;
  uint32_t w[4];
  W out;
};

// Packed data is laid out differently from the registers. For RGBA the low bytes 0x12, 0x34, 0x56
// and 0x78 are joined to 0x78563412, and Q is 1.0 because no STQ came before. For XYZF2, Z and fog
// start at bit 4 of their words, and bit 15 of the last word (0x8000) selects the register that
// does not draw.
const PackedCase kPacked[] = {
    {"PRIM keeps 11 bits", 0x0, {0xffff, 0, 0, 0}, {{0x00, 0x7ff}}},
    {"RGBA takes the low byte of each word", 0x1, {0x112, 0x234, 0x356, 0x478}, {{0x01, 0x78563412 | kQ1}}},
    {"UV keeps 14 bits", 0x3, {0xffff, 0x1234, 0, 0}, {{0x03, 0x3fff | 0x1234u << 16}}},
    {"XYZF2",
     0x4,
     {0x1234, 0x5678, 0xabcdef << 4, 0x5a << 4},
     {{0x04, 0x1234 | 0x5678u << 16 | 0xabcdefull << 32 | 0x5aull << 56}}},
    {"XYZF2 with ADC is XYZF3", 0x4, {1, 2, 3 << 4, 0x8000}, {{0x0c, 1 | 2u << 16 | 3ull << 32}}},
    {"XYZ2", 0x5, {0x1234, 0x5678, 0xfedcba98, 0}, {{0x05, 0x1234 | 0x5678u << 16 | 0xfedcba98ull << 32}}},
    {"XYZ2 with ADC is XYZ3", 0x5, {1, 2, 3, 0x8000}, {{0x0d, 1 | 2u << 16 | 3ull << 32}}},
    {"TEX0_2 is the low 64 bits", 0x7, {0x11111111, 0x22222222, 9, 9}, {{0x07, 0x2222222211111111}}},
    {"CLAMP_1", 0x8, {5, 6, 9, 9}, {{0x08, 0x0000000600000005}}},
    {"FOG takes bits 100-107", 0xa, {0, 0, 0, 0xab << 4}, {{0x0a, 0xabull << 56}}},
    {"XYZ3 as it stands", 0xd, {7, 8, 9, 9}, {{0x0d, 0x0000000800000007}}},
    {"A+D to any register", 0xe, {0x89abcdef, 0x01234567, 0x4c, 0}, {{0x4c, 0x0123456789abcdef}}},
    {"reserved 0xB writes nothing", 0xb, {1, 2, 3, 4}, {}},
    {"NOP writes nothing", 0xf, {1, 2, 3, 4}, {}},
};

TEST_F(Gif, PackedDescriptorsBecomeRegisterWrites) {
  for (const auto& c : kPacked) {
    SCOPED_TRACE(c.name);
    GsTrace t;
    Builder b(g_mem);
    b.giftag(1, true, 0, 1, c.desc).words({c.w[0], c.w[1], c.w[2], c.w[3]});
    feed(3, b);
    EXPECT_EQ(t.writes, c.out);
  }
}

TEST_F(Gif, StqSetsTheQOfLaterColoursUntilTheNextTag) {
  GsTrace t;
  Builder b(g_mem);
  // PRE writes PRIM first; STQ with Q = 2.0, then RGBA twice.
  b.giftag(1, false, 0, 3, 0x112, true, 0x1b).words({0x3f800000, 0x40000000, 0x40000000, 0}).words({1, 2, 3, 4});
  b.words({5, 6, 7, 8});
  b.giftag(1, true, 0, 1, 0x1).words({1, 1, 1, 1});  // a new tag: Q back to 1.0
  feed(3, b);
  const uint64_t q2 = uint64_t{0x40000000} << 32;
  // Descriptors are taken from the lowest digit up, so 0x112 is STQ, RGBA, RGBA. STQ writes only S
  // and T; its third word is kept as Q and goes out with the two colours that follow.
  EXPECT_EQ(t.writes, (W{{0x00, 0x1b},
                         {0x02, 0x400000003f800000},
                         {0x01, 0x04030201 | q2},
                         {0x01, 0x08070605 | q2},
                         {0x01, 0x01010101 | kQ1}}));
}

TEST_F(Gif, ReglistPadsAnOddCountToAQuadword) {
  struct Case {
    const char* name;
    uint32_t nloop, nreg;
    uint64_t regs;
    W out;
  };
  // A REGLIST quadword holds two 64-bit values, each for the next descriptor: 0xc5 sends the first
  // to 0x05 and the second to 0x0c. In the last case three values are consumed but only the one
  // for 0x0d is written.
  const Case cases[] = {
      {"three words: the fourth is padding", 3, 1, 0x6, {{0x06, 1}, {0x06, 2}, {0x06, 3}}},
      {"two registers twice", 2, 2, 0xc5, {{0x05, 1}, {0x0c, 2}, {0x05, 3}, {0x0c, 4}}},
      {"A+D and NOP write nothing", 1, 3, 0xfed, {{0x0d, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GsTrace t;
    Builder b(g_mem);
    b.giftag(c.nloop, false, 1, c.nreg, c.regs);
    const uint32_t words = c.nloop * c.nreg;
    for (uint32_t i = 1; i <= words; ++i) b.dword(i);
    b.pad();
    // If the padding were read as data, or not skipped, this tag would be taken from the wrong
    // place and the write of 77 would be missing.
    b.giftag(1, true, 0, 1, 0xe).ad(0x62, 77);  // the next tag follows on the quadword boundary
    feed(3, b);
    W want = c.out;
    want.push_back({0x62, 77});
    EXPECT_EQ(t.writes, want);
  }
}

TEST_F(Gif, ImageDataAndHwregWritesGoToTheHostToLocalPort) {
  GsTrace t;
  Builder b(g_mem);
  b.giftag(2, false, 2, 0, 0).words({1, 2, 3, 4, 5, 6, 7, 8});
  b.giftag(1, true, 0, 1, 0xe).ad(0x54, 0x0a0b0c0d0e0f1011);
  feed(3, b);
  EXPECT_TRUE(t.writes.empty());
  // Two IMAGE quadwords give 32 bytes, and the write to HWREG (0x54) adds its 8. The comparison
  // starts at g_mem + 4 to step over the GIF tag.
  ASSERT_EQ(t.image.size(), 40u);
  EXPECT_EQ(std::memcmp(t.image.data(), g_mem + 4, 32), 0);
  uint64_t hw;
  std::memcpy(&hw, t.image.data() + 32, 8);
  EXPECT_EQ(hw, 0x0a0b0c0d0e0f1011u);
}

TEST_F(Gif, XgkickReadsVu1MemoryUntilTheEndOfPacketWrapping) {
  GsTrace t;
  auto& vu1 = *platform::console().vu1;
  // A packet from quadword 1022: a tag without EOP, its A+D, then (wrapped to 0)
  // an NLOOP 0 tag, and a last tag with EOP; what follows is not read.
  Builder(vu1.qword(1022)).giftag(1, false, 0, 1, 0xe).ad(0x62, 1);
  Builder(vu1.qword(0))
      .giftag(0, false, 0, 1, 0xe)
      .giftag(1, true, 0, 1, 0xe)
      .ad(0x62, 2)
      .giftag(1, true, 0, 1, 0xe)
      .ad(0x62, 3);
  vu1.xgkick(1022);
  // The packet ends after the tag with EOP, so value 3 behind it must not show up.
  EXPECT_EQ(t.values_of(0x62), (std::vector<uint64_t>{1, 2}));
}

TEST_F(Gif, PacketsEndingInsideATagStop) {
  Builder b(g_mem);
  b.tag(dma::TagId::End, 2).giftag(3, true, 0, 1, 0xe).ad(0x62, 1);
  // The GIF tag asks for three quadwords, but the DMA tag carries only itself and one of them,
  // which leaves two to come when the chain ends.
  EXPECT_DEATH(sceDmaSend(sceDmaGetChan(2), g_mem),
               "GIF path 3: truncated packet: the GIF chain ends inside a GIF tag .* with 2 quadwords still to come "
               "\\(DMA tag at 0x");
  // Normal-mode sends may stream a packet across transfers.
  GsTrace t;
  // g_mem + 4 steps over the DMA tag. The first send carries the GIF tag and one A+D; the second
  // supplies the two missing quadwords, which are zero and so arrive as writes of 0 to register 0.
  sceDmaSendN(sceDmaGetChan(2), g_mem + 4, 2);
  sceDmaSendN(sceDmaGetChan(2), g_mem + 12, 2);
  EXPECT_EQ(t.writes, (W{{0x62, 1}, {0x00, 0}, {0x00, 0}}));
}

}  // namespace
