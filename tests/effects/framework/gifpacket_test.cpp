/*
 * Checks the layout that CGifPacket writes to the scratchpad and what reaches the GS once it is
 * sent. The order of calls is Init, then Add or Put for data, Terminate to close that data under a
 * GIF tag, and SendFromSPAD, with sceDmaSync before the results are read. Quadword 0 holds the DMA
 * tag and quadword 1 the first GIF tag.
 */
#include <gtest/gtest.h>

#include "effects/framework/cvgifpacket.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

class GifPackets : public testutil::EffectWorld {
 protected:
  static u64* spad() { return ee_ptr<u64>(ee::kScratchBase); }
  static u32 qwc() { return static_cast<u32>(spad()[0] & 0xffff); }
  // A quadword is two u64, and the low one holds the loop count, the end-of-packet bit, PRIM and
  // the number of registers.
  static u64 tag_at(int qw) { return spad()[2 * qw]; }
  static int nloop(u64 tag) { return static_cast<int>(tag & 0x7fff); }
  static bool eop(u64 tag) { return (tag >> 15) & 1; }
  static int nreg(u64 tag) { return static_cast<int>(tag >> 60); }
};

TEST_F(GifPackets, AnEmptyPacketSendsNothing) {
  testutil::GsTrace gs;
  CGifPacket pk;
  pk.Init(spad());
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
  EXPECT_TRUE(gs.writes.empty());
}

TEST_F(GifPackets, OneRegisterWrite) {
  testutil::GsTrace gs;
  CGifPacket pk;
  pk.Init(spad());
  pk.Add(SCE_GS_TEST_2, 0x70000);
  pk.Terminate(0xe, 1, 0);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
  EXPECT_EQ(spad()[0], 0x70000002u) << "END tag over the GIF tag and the A+D quadword";
  const u64 tag = tag_at(1);
  EXPECT_EQ(nloop(tag), 1);
  EXPECT_TRUE(eop(tag));
  EXPECT_EQ(nreg(tag), 1);
  // The upper half of the GIF tag is the register list; 0xe is A+D.
  EXPECT_EQ(spad()[3], 0xeu);
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2), std::vector<u64>{0x70000});
}

TEST_F(GifPackets, ALaterTagTakesOverTheEndOfPacket) {
  testutil::GsTrace gs;
  CGifPacket pk;
  pk.Init(spad());
  pk.Add(SCE_GS_ALPHA_2, 0x48);
  pk.Terminate(0xe, 1, 0);
  // A flat sprite: RGBAQ and XYZ2 twice, two registers a loop.
  pk.Put(1, 2, 3, 4);
  // In sixteenths of a pixel the corners are 1728, 1936 and 2368, 2160: a 640 x 224 rectangle
  // centred on 2048.
  pk.Put(0x6c00, 0x7900, 0, 0);
  pk.Put(5, 6, 7, 8);
  pk.Put(0x9400, 0x8700, 0, 0);
  pk.Terminate(SCE_GS_RGBAQ | SCE_GS_XYZ2 << 4, 2, 6);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
  // The DMA count is 2 for the first tag and its data, plus 5 for the second tag and its four
  // quadwords. Four quadwords at two registers a loop give the loop count of 2.
  EXPECT_EQ(qwc(), 2u + 5u);
  // Only the last tag may end the packet, so closing the second block clears the bit in the first.
  EXPECT_FALSE(eop(tag_at(1)));
  const u64 second = tag_at(3);
  EXPECT_TRUE(eop(second));
  EXPECT_EQ(nloop(second), 2);
  EXPECT_EQ(nreg(second), 2);
  EXPECT_EQ((second >> 47) & 0x7ff, 6u) << "PRIM";
  EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), 2u);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM), (std::vector<u64>{0, 6})) << "every tag carries its PRIM";
}

TEST_F(GifPackets, APacketPastTheScratchpadEndIsNotSent) {
  testutil::GsTrace gs;
  CGifPacket pk;
  // Leaves room for four quadwords, which the four register writes alone would fill before any tag
  // is counted.
  pk.Init(ee_ptr<void>(ee::kScratchBase + ee::kScratchSize - 64));
  for (int i = 0; i < 4; ++i) pk.Add(SCE_GS_TEST_2, 0x70000);
  pk.Terminate(0xe, 1, 0);
  testutil::begin_capture();
  pk.SendFromSPAD();
  EXPECT_EQ(testutil::end_capture(), "corvy > packet of 7 qwords passes the scratchpad end: not sent\n");
  sceDmaSync(DmaChGIF, 0, 0);
  EXPECT_TRUE(gs.writes.empty());
}

TEST(DefaultGsRegs, NameTheirRegisterPairs) {
  // The low bits of the word carry a 3 beside the table's address.
  EXPECT_EQ(defaultGsRegs[0], ee_addr(defaultGsRegsSub) | 3u);
  EXPECT_EQ(defaultGsRegsSub[1], 0x0a00008cu);
  EXPECT_EQ(defaultGsRegsSub[2], SCE_GS_TEST_2);
}

}  // namespace
