#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "effects/framework/cvmfifo.h"
#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/ee/io.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "render/gspacket.h"
#include "system/debugtext.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

constexpr u32 kHalf = 0x2000;  // the second scratchpad area
constexpr u32 kLabel = 0x62;   // a GS register nothing else writes here
constexpr u32 kSpadQwc = 0x400;

class Mfifo : public testutil::EffectWorld {
 protected:
  static void* spad(u32 off = 0) { return ee_ptr<void>(ee::kScratchBase + off); }
  static dma::Dmac& dmac() { return *platform::console().dmac; }
  static u32 ring() { return ee_addr(mfifo_base); }
  static void mask_path3(bool on) { *GIF_MODE = on ? 1 : 0; }

  // A packet of `sprites` flat sprites (after the context-2 set-up that
  // makes them visible), of 2 + 6 + 1 + 4 x sprites + 1 quadwords.
  static void build(CGifPacket& pk, void* at, int sprites, int seed) {
    pk.Init(at);
    pk.Add(SCE_GS_FRAME_2, u64{10} << 16);
    pk.Add(SCE_GS_ZBUF_2, u64{1} << 32);
    pk.Add(SCE_GS_XYOFFSET_2, 0);
    pk.Add(SCE_GS_SCISSOR_2, u64{639} << 16 | u64{223} << 48);
    pk.Add(SCE_GS_TEST_2, 0x30000);
    pk.Add(SCE_GS_PRMODECONT, 1);
    pk.Terminate(0xe, 1, 0);
    for (int i = 0; i < sprites; ++i) {
      const u32 x = static_cast<u32>((i * 37 + seed * 11) % 600), y = static_cast<u32>((i * 53 + seed * 7) % 200);
      pk.Put(static_cast<u32>(i * 2 + seed), static_cast<u32>(255 - i), static_cast<u32>(seed * 40), 0x80);
      pk.Put(x << 4, y << 4, 0, 0);
      pk.Put(static_cast<u32>(i * 2 + seed), static_cast<u32>(255 - i), static_cast<u32>(seed * 40), 0x80);
      pk.Put((x + 24) << 4, (y + 16) << 4, 0, 0);
    }
    pk.Terminate(SCE_GS_RGBAQ | SCE_GS_XYZ2 << 4, 2, 6 | 1 << 9);
  }

  // A packet of n quadwords at the scratchpad's start: a CNT tag, a GIF tag
  // and n - 2 label writes.
  static void label_packet(u32 n) {
    auto* q = static_cast<u64*>(spad());
    std::memset(q, 0, n * 16);
    q[0] = gspk::dma_word(gspk::DMA_CNT, static_cast<int>(n - 1));
    q[2] = (n - 2) | u64{1} << 15 | u64{1} << 60;  // PACKED, one A+D register
    q[3] = 0xe;
    for (u32 i = 2; i < n; ++i) {
      q[2 * i] = i;
      q[2 * i + 1] = kLabel;
    }
  }

  static std::vector<u8> gs_memory() {
    const u8* m = platform::console().gs->memory().bytes();
    return {m, m + 4 * 1024 * 1024};
  }
};

TEST_F(Mfifo, AnEmptyRingCountsWholeAndTheFirstSendNeverWaits) {
  fontDispID = 5;
  testutil::begin_capture();
  cvMfifoInit();
  EXPECT_EQ(
      testutil::end_capture(), "RBOR, RBSR = 0x" + [] {
        char b[16];
        std::snprintf(b, sizeof b, "%08X", ring());
        return std::string(b);
      }() + ", 0x00007FF0\n");
  mask_path3(true);  // the drain holds: what is sent stays in the ring
  cvMfifoBegin();
  EXPECT_EQ(*D_CTRL & 0xC, 0xCu);
  EXPECT_TRUE(dmac().busy(dma::kGif));
  EXPECT_EQ(cvMfifoRoom(), MFIFO_SIZE);

  label_packet(kSpadQwc);  // the whole scratchpad
  testutil::begin_capture();
  cvMfifoSend(spad(), kSpadQwc);
  EXPECT_EQ(testutil::end_capture(), "") << "no failed room check";
  EXPECT_EQ(cvMfifoSync(1), 0);
  EXPECT_EQ(*D8_MADR, ring() + 0x4000);
  EXPECT_EQ(cvMfifoRoom(), 0x4000u);
}

TEST_F(Mfifo, APacketNeedingExactlyTheFreeSpaceWaitsForTheDrain) {
  mask_path3(true);
  cvMfifoInit();
  cvMfifoBegin();
  label_packet(kSpadQwc);
  cvMfifoSend(spad(), kSpadQwc);
  label_packet(kSpadQwc - 1);
  cvMfifoSend(spad(), kSpadQwc - 1);
  ASSERT_EQ(cvMfifoRoom(), 16u);

  // One quadword is exactly the free space: it must wait. With the drain
  // stopped nothing can make room, so it is refused where the console would
  // wait for ever.
  *D2_CHCR = 0x4;
  testutil::begin_capture();
  cvMfifoSend(spad(), 1);
  EXPECT_EQ(testutil::end_capture(), "cvMfifoSend: the ring is full and its drain has stopped: not sent\n");
  EXPECT_EQ(*D8_MADR, ring() + 0x7FF0);

  // Once the GIF drains, the ring is empty again.
  testutil::GsTrace gs;
  *D2_CHCR = 0x104;
  mask_path3(false);
  EXPECT_EQ(gs.values_of(kLabel).size(), (kSpadQwc - 2) + (kSpadQwc - 3));
  EXPECT_EQ(cvMfifoRoom(), MFIFO_SIZE);
  EXPECT_TRUE(dmac().busy(dma::kGif)) << "the drain waits at the fill position";
  testutil::begin_capture();
  label_packet(3);
  cvMfifoSend(spad(), 3);
  EXPECT_EQ(testutil::end_capture(), "");
  EXPECT_EQ(gs.values_of(kLabel).size(), (kSpadQwc - 2) + (kSpadQwc - 3) + 1);
}

TEST_F(Mfifo, APacketAsLargeAsTheRingIsRefused) {
  cvMfifoInit();
  cvMfifoBegin();
  testutil::begin_capture();
  cvMfifoSend(spad(), 0x800);
  EXPECT_EQ(testutil::end_capture(), "cvMfifoSend: a packet of 2048 qwords never fits the ring: not sent\n");
  EXPECT_EQ(*D8_MADR, ring());
  EXPECT_FALSE(dmac().busy(dma::kFromSpr));
}

TEST_F(Mfifo, PacketsThroughTheRingDrawAsTheDirectPath) {
  constexpr int kSprites = 60;  // packets of 4 KB less a little
  std::vector<testutil::GsWrite> direct_writes;
  std::vector<u8> direct;
  {
    testutil::GsTrace gs;
    for (int p = 0; p < 2; ++p) {
      CGifPacket pk;
      build(pk, spad(), kSprites, p + 1);
      pk.SendFromSPAD();
      sceDmaSync(DmaChGIF, 0, 0);
    }
    direct_writes = gs.writes;
    direct = gs_memory();
  }
  platform::console().gs->memory().clear();

  testutil::GsTrace gs;
  cvMfifoInit();
  cvMfifoBegin();
  for (int p = 0; p < 2; ++p) {
    cvMfifoSync(0);
    CGifPacketMfifo pk;
    build(pk, spad(p & 1 ? kHalf : 0), kSprites, p + 1);
    pk.SendFromSPAD();
    EXPECT_EQ(*static_cast<u32*>(spad(p & 1 ? kHalf : 0)), 0x10000000u | (4 * kSprites + 8)) << "CNT tag";
  }
  EXPECT_EQ(*D8_MADR - ring(), 2u * (4 * kSprites + 9) * 16);
  cvMfifoEnd(spad());
  EXPECT_FALSE(dmac().busy(dma::kGif));
  EXPECT_EQ(*D_CTRL & 0xC, 0u);
  EXPECT_EQ(gs.writes, direct_writes);
  EXPECT_TRUE(gs_memory() == direct) << "the GS memory differs from the direct path's";
  EXPECT_NE(std::count(direct.begin(), direct.end(), u8{0}), static_cast<long>(direct.size())) << "nothing drawn";
}

}  // namespace
