/*
 * Exercises the layer that collects DMA packets for VIF1 and sends them as one chain. Callers
 * write runs at p1_packet, rvP1Flush links each run into a slot of p1_ot, and rvPathFlush sends
 * the list. rvPathReset then moves the shared pointers to the other of two halves. The tests check
 * the chain both as tags in memory and by what reaches the GS or VU1 memory. They also cover a
 * half that fills up, the DMA pause, the image loader, the chain printer and the screen clip test.
 */
#include "render/packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/ee/io.h"
#include "platform/vu/vu.h"
#include "system/gamework.h"
#include "tests/common/console_capture.h"
#include "tests/common/globals_guard.h"
#include "tests/platform/gs_trace.h"
#include "tests/platform/packet_builder.h"
#include "tests/render/chain_shape.h"

namespace {

using dma::TagId;
using testutil::Builder;
using testutil::chain_shape;
using testutil::GsTrace;
using testutil::vifcode;
using Shape = std::vector<std::string>;

// Address of the GS LABEL register. Writing it draws nothing, so the values written can serve as
// marks that show the order in which runs arrive.
constexpr uint32_t kLabel = 0x62;

class Packet : public testing::Test {
 protected:
  // Every test starts on half 0 and leaves the packet layer as it found it.
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    rvInitDma();
    // The reset switches halves, so draw_id is set to 1 first to come out at 0.
    draw_id = 1;
    rvPathReset();
  }
  // Words left in the current half at p1_packet.
  static size_t words_left() {
    const u_long128* end = p1_packet_top + P1_PACKET_QWC;
    // A pointer outside the half gives 0, so the builder gets no room instead of a huge count from
    // a negative difference. Each quadword is 4 words.
    return p1_packet >= p1_packet_top && p1_packet < end ? static_cast<size_t>(end - p1_packet) * 4 : 0;
  }
  // A run: one CNT packet whose DIRECT writes LABEL = id.
  static void run(uint64_t id) {
    auto b = Builder::with_capacity(p1_packet, words_left());
    // The DIRECT covers 2 quadwords, the GIF tag and the one register. With the DMA tag that makes
    // the 3 by which p1_packet moves on.
    b.tag(TagId::Cnt, 2, 0, 0, vifcode(0x50, 0, 2)).giftag(1, true, 0, 1, 0xe).ad(kLabel, id);
    p1_packet += 3;
  }

  // Built with the fixture, before SetUp runs, so it holds the values from before the test changed
  // them.
  testutil::GlobalsGuard globals_{draw_id,        p1_packet_top, p1_packet, p1_packet_cnt, p1_ot,        p1_ot_buff,
                                  p1_packet_buff, DmaChVIF0,     DmaChVIF1, DmaChGIF,      DmaChfromSPR, DmaChtoSPR};
};

TEST_F(Packet, InitDmaSetsTheChannelModes) {
  struct Case {
    sceDmaChan* handle;
    int id;
    uint32_t chcr;
  };
  const Case cases[] = {
      {DmaChVIF0, 0, 0x44}, {DmaChVIF1, 1, 0x44}, {DmaChGIF, 2, 0x04}, {DmaChfromSPR, 8, 0}, {DmaChtoSPR, 9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.handle, sceDmaGetChan(c.id));
    EXPECT_EQ(ee::io_read32(dma::channel_base(c.id)), c.chcr);
  }
  EXPECT_EQ(*GIF_STAT & 4, 0u);  // intermittent mode off
}

TEST_F(Packet, EmptyFrameSendsFourNextHopsAndAnEnd) {
  EXPECT_EQ(chain_shape(ee_addr(p1_ot)), (Shape{"NEXT 0", "NEXT 0", "NEXT 0", "NEXT 0", "END 0"}));
  rvPathFlush();
  EXPECT_FALSE(platform::console().dmac->busy(dma::kVif1));
  // The channel has stopped on the END tag, the fifth entry, so the list was walked to its end.
  EXPECT_EQ(*D1_TADR, ee_addr(p1_ot + 4));
}

TEST_F(Packet, RunsOfASlotGoLastInFirstOutAndSlotsInOrder) {
  run(1);
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  run(2);
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  run(3);
  rvP1Flush(p1_ot + EN_P1OT_OBJ);
  run(4);
  rvDebFlush();
  // Each run flushed to a slot is closed by a NEXT that leads to what the slot held before, which
  // is why run 2 comes ahead of run 1. The debug run hangs on the last entry: that entry becomes a
  // NEXT, and the run brings an END of its own.
  EXPECT_EQ(chain_shape(ee_addr(p1_ot)), (Shape{"NEXT 0", "CNT 2", "NEXT 0", "CNT 2", "NEXT 0", "NEXT 0", "CNT 2",
                                                "NEXT 0", "NEXT 0", "NEXT 0", "NEXT 0", "CNT 2", "END 0"}));
  GsTrace t;
  rvPathFlush();
  EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{2, 1, 3, 4}));
}

TEST_F(Packet, PathResetAlternatesTheHalves) {
  const int first = draw_id;
  EXPECT_EQ(p1_packet_top, p1_packet_buff[first]);
  EXPECT_EQ(p1_packet, ee_uncached(p1_packet_top));
  EXPECT_EQ(p1_packet_cnt, p1_packet);
  EXPECT_EQ(p1_ot, p1_ot_buff[first]);
  // This run is never flushed, yet the reset still starts at the top of the other half.
  run(1);
  rvPathReset();
  EXPECT_EQ(draw_id, 1 - first);
  EXPECT_EQ(p1_packet_top, p1_packet_buff[1 - first]);
  EXPECT_EQ(p1_packet, p1_packet_top);
  EXPECT_EQ(p1_ot, p1_ot_buff[1 - first]);
}

TEST_F(Packet, MakeUnpackVif1BuildsAnUploadTheVifCarriesOut) {
  alignas(16) static float data[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  // With a cycle of 4/4 the UNPACK writes its quadwords one after another. The builder does not
  // move p1_packet, so the next line does.
  Builder(p1_packet).tag(TagId::Cnt, 0, 0, vifcode(0x01, 0, 0x0404), 0);  // STCYCL 4/4 first
  p1_packet += 1;
  u_long128* start = p1_packet;
  u_long128* end = rvMakeUnpackVif1(&p1_packet, data, 0x394, 3);
  // One DMA tag, one quadword of VIF codes and 3 of data. The UNPACK sits in the last word of its
  // quadword, after NOPs, so that the data starts on a quadword boundary at start + 2.
  EXPECT_EQ(end, start + 5);
  EXPECT_EQ(p1_packet, end);
  EXPECT_EQ(std::memcmp(start + 2, data, 48), 0);
  rvP1Flush(p1_ot);
  const std::string nop = "NOP (cmd 0x00) num 0 imm 0x0000";
  EXPECT_TRUE(
      testutil::chain_is(ee_addr(p1_ot), {{"NEXT", 0, {}},
                                          {"CNT", 0, {"STCYCL (cmd 0x01) num 0 imm 0x0404", nop}},
                                          {"CNT", 4, {nop, nop, nop, nop, nop, "UNPACK V4-32 num 3 addr 0x394"}},
                                          {"NEXT", 0, {}},
                                          {"NEXT", 0, {}},
                                          {"NEXT", 0, {}},
                                          {"NEXT", 0, {}},
                                          {"END", 0, {}}}));
  rvPathFlush();
  EXPECT_EQ(std::memcmp(platform::console().vu1->qword(0x394), data, 48), 0);
}

TEST_F(Packet, MakeUnpackVif1RefusesSizesItsNumFieldCannotHold) {
  alignas(16) static u_long128 data[256];
  u_long128* start = p1_packet;
  // The field has 8 bits: 256 would not fit, and the VIF reads 0 as 256. Both are refused with a
  // message, and the packet pointer stays where it was.
  for (int q : {0, 256}) {
    SCOPED_TRACE(q);
    testutil::begin_capture();
    EXPECT_EQ(rvMakeUnpackVif1(&p1_packet, data, 0, q), start);
    EXPECT_EQ(testutil::end_capture(), "rvMakeUnpackVif1: " + std::to_string(q) + " quadwords: 1 to 255 only\n");
    EXPECT_EQ(p1_packet, start);
  }
}

TEST_F(Packet, AFullHalfStopsAppendingAndKeepsTheChainWhole) {
  alignas(16) static uint32_t ref[5];  // a stored REF of nothing, at an odd address
  auto* odd = reinterpret_cast<uint8_t*>(ref) + 4;
  const uint64_t tag = dma::make_tag(TagId::Cnt, 0);
  std::memcpy(odd, &tag, 8);
  testutil::begin_capture();
  // Ten more calls than the half has quadwords. Each accepted call takes one, and the rest leave
  // the pointer alone.
  for (int i = 0; i < P1_PACKET_QWC + 10; ++i) rvAddRef(odd);
  EXPECT_EQ(p1_packet, p1_packet_top + P1_PACKET_QWC - 1);  // one quadword kept for the link
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  EXPECT_EQ(p1_packet, p1_packet_top + P1_PACKET_QWC);
  EXPECT_EQ(rvP1Room(0), 0);
  p1_packet = p1_packet_top + P1_PACKET_QWC + 3;  // a writer that went on without checking
  rvP1Flush(p1_ot + EN_P1OT_OBJ);                 // no room for its link: the run is dropped
  // One message covers the refused appends and the dropped run, since it is printed once per
  // frame.
  EXPECT_EQ(testutil::end_capture(), "path1 packet area full: packets dropped\n");
  EXPECT_EQ(p1_packet, p1_packet_top + P1_PACKET_QWC);
  const Shape shape = chain_shape(ee_addr(p1_ot));
  // The 5 list entries, P1_PACKET_QWC - 1 appended tags and the one link. The dropped run has left
  // no trace in the chain.
  EXPECT_EQ(shape.size(), 5u + P1_PACKET_QWC);
  EXPECT_EQ(shape.back(), "END 0");
  rvPathReset();
  testutil::begin_capture();
  // Even an empty half cannot give all its quadwords away, because one is kept for the link.
  rvP1Room(P1_PACKET_QWC);
  EXPECT_EQ(testutil::end_capture(), "path1 packet area full: packets dropped\n");  // said again in a new frame
}

TEST_F(Packet, Vu0ClipScreenTestsTheProjectedPoint) {
  // World x, y land on screen pixels; z is the depth.
  std::memset(GameGbl.wsm, 0, sizeof GameGbl.wsm);
  // With this matrix the divisor is 1, so the screen position is just x + 1728 and y + 1936.
  GameGbl.wsm[0][0] = GameGbl.wsm[1][1] = GameGbl.wsm[2][2] = GameGbl.wsm[3][3] = 1.0f;
  GameGbl.wsm[3][0] = 1728.0f;
  GameGbl.wsm[3][1] = 1936.0f;
  struct Case {
    float x, y, z;
    int off;
  };
  // Both edges count as on screen, 0 and 640 across and 0 and 240 down, while the depth must lie
  // strictly between 0 and 0xffffff.
  const Case cases[] = {{640, 240, 100, 0}, {0, 0, 1, 0}, {641, 0, 100, 1},    {-1, 0, 100, 1},     {0, -1, 100, 1},
                        {0, 241, 100, 1},   {0, 0, 0, 1}, {0, 0, 0xfffffe, 0}, {0, 0, 0xffffff, 1}, {0, 0, -5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
    // The point comes in with w 0. The routine has to set it to 1, as checked below, or the
    // matrix's offset row would drop out of the result.
    FVECTOR v = {c.x, c.y, c.z, 0.0f};
    EXPECT_EQ(rvVu0ClipScreen(v), c.off);
    EXPECT_EQ(v[3], 1.0f);
  }
}

TEST_F(Packet, DmaPauseHoldsTransfersUntilResumed) {
  GsTrace t;
  jDmaPauseOn();
  EXPECT_EQ(*D_ENABLER & 0x10000, 0x10000u);
  // Holds do not add up: a single jDmaPauseOff below is enough to release both.
  jDmaPauseOn();  // already held: nothing changes
  alignas(16) static uint32_t pk[8];
  Builder(pk).giftag(1, true, 0, 1, 0xe).ad(kLabel, 5);
  sceDmaSendN(DmaChGIF, pk, 2);
  // The send is accepted while held but moves nothing; its data arrives once the pause is lifted.
  EXPECT_TRUE(t.writes.empty());
  jDmaPauseOff();
  EXPECT_EQ(*D_ENABLER & 0x10000, 0u);
  EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{5}));
}

TEST_F(Packet, LoadGmsSendsTheImageChainUnchanged) {
  alignas(16) static uint32_t gms[64];
  alignas(16) static uint32_t pixels[8];
  for (uint32_t i = 0; i < 8; ++i) pixels[i] = 0x11111111 * i;
  Builder b(gms);
  b.tag(TagId::Cnt, 5).giftag(4, false, 0, 1, 0xe);
  // The transfer is 4 by 2 pixels of 4 bytes, 32 bytes in all, which is the 2 quadwords announced
  // by the image tag and fetched through the REF.
  b.ad(0x50, 0x1680ull << 32).ad(0x51, 0).ad(0x52, 4 | 2ull << 32).ad(0x53, 0);
  b.tag(TagId::Cnt, 1).giftag(2, true, 2, 0, 0);
  b.tag(TagId::Ref, 2, ee_addr(pixels));
  b.tag(TagId::End, 0);
  GsTrace t;
  rvLoadGms(gms);
  EXPECT_EQ(t.values_of(0x52), (std::vector<uint64_t>{4 | 2ull << 32}));
  ASSERT_EQ(t.image.size(), 32u);
  EXPECT_EQ(std::memcmp(t.image.data(), pixels, 32), 0);
}

TEST_F(Packet, PrintOtWalksAsTheControllerDoes) {
  alignas(16) static uint32_t c[64];
  std::memset(c, 0, sizeof c);
  const uint32_t a = ee_addr(c);
  Builder(c).tag(TagId::Cnt, 1).words({0, 0, 0, 0}).tag(TagId::Call, 0, a + 0x40).tag(TagId::End, 0);
  // The offset is in words, so 0x10 is byte 0x40, the target of the CALL. The REF's data lies
  // elsewhere, so the walk goes on at 0x50 with the RET, which leads back to 0x30, the tag after
  // the CALL.
  Builder(c, 0x10).tag(TagId::Ref, 2, a).tag(TagId::Ret, 0);
  testutil::begin_capture();
  rv_PrintOT(c);
  const auto lines = testutil::lines_of(testutil::end_capture());
  char want[6][96];
  std::snprintf(want[0], 96, "addr %08x tag 10000001 00000000 00000000 00000000 CNT qwc 1", a);
  std::snprintf(want[1], 96, "addr %08x tag 50000000 %08x 00000000 00000000 CALL qwc 0", a + 0x20, a + 0x40);
  std::snprintf(want[2], 96, "addr %08x tag 30000002 %08x 00000000 00000000 REF qwc 2", a + 0x40, a);
  std::snprintf(want[3], 96, "addr %08x tag 60000000 00000000 00000000 00000000 RET qwc 0", a + 0x50);
  std::snprintf(want[4], 96, "addr %08x tag 70000000 00000000 00000000 00000000 END qwc 0", a + 0x30);
  ASSERT_EQ(lines.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i], want[i]);
  EXPECT_EQ(lines[5], "");

  // A third nested CALL.
  std::memset(c, 0, sizeof c);
  // The tag calls itself. The controller can hold two return addresses, so the third CALL is
  // printed and then reported as an overflow.
  Builder(c).tag(TagId::Call, 0, a);
  testutil::begin_capture();
  rv_PrintOT(c);
  const auto over = testutil::lines_of(testutil::end_capture());
  ASSERT_EQ(over.size(), 5u);
  EXPECT_EQ(over[3], "error call stack over flow");
}

}  // namespace
