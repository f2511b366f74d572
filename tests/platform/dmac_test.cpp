/*
 * Drives the DMA controller through its memory-mapped registers and the sceDma calls, and checks
 * what arrives at the GS, the VIF or memory. A test builds a packet, sets address, count and tag
 * registers, and writes CHCR last, since that write starts the channel and runs it as far as it
 * can go. GsTrace records the register writes that reach the GS, and the label register serves as
 * a marker for which packets arrived and in what order. A transfer that is held, masked or short
 * of data stays busy until a later register write or ring fill lets it go on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/dma/libdma.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/vif/vif.h"
#include "tests/platform/gs_trace.h"
#include "tests/platform/packet_builder.h"

namespace {

using dma::TagId;
using testutil::Builder;
using testutil::GsTrace;
using testutil::GsWrite;
using testutil::vifcode;

alignas(16) uint32_t g_mem[2048];
// The ring is aligned to its own size because the controller wraps ring addresses with a mask: the
// low bits run from 0 to 0xff while the base bits stay fixed.
alignas(256) uint32_t g_ring[64];  // a 256-byte MFIFO ring

constexpr uint32_t kLabel = 0x62;  // a GS register nothing else writes here

class Dmac : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::memset(g_mem, 0, sizeof g_mem);
    std::memset(g_ring, 0, sizeof g_ring);
  }
  dma::Dmac& dmac() { return *platform::console().dmac; }
};

// A GIF packet of one A+D write of LABEL = v.
Builder& label_packet(Builder& b, uint64_t v, bool eop = true) { return b.giftag(1, eop, 0, 1, 0xe).ad(kLabel, v); }

// CHCR 0x101 is STR with the direction from memory. The transfer is complete when that assignment
// returns, so the checks need no wait.
TEST_F(Dmac, NormalSendByRegistersRunsToItsEndInTheWrite) {
  GsTrace t;
  Builder b(g_mem);
  label_packet(b, 7);
  *D2_MADR = b.start();
  *D2_QWC = 2;
  *D2_CHCR = 0x101;
  EXPECT_EQ(t.writes, (std::vector<GsWrite>{{kLabel, 7}}));
  EXPECT_EQ(*D2_CHCR & 0x100, 0u);
  // Two quadwords are 32 bytes, so MADR ends just behind the packet and QWC has counted down to
  // zero.
  EXPECT_EQ(*D2_MADR, b.start() + 32);
  EXPECT_EQ(*D2_QWC, 0u);
  // Each channel has its own status bit, 1 << channel, so channel 2 raises 4.
  EXPECT_EQ(*D_STAT & 4, 4u);
  *D_STAT = 4;  // writing 1 clears the status bit
  EXPECT_EQ(*D_STAT & 4, 0u);
}

TEST_F(Dmac, ChainLeavesRegistersWhereTheControllerStops) {
  GsTrace t;
  const uint32_t base = ee_addr(g_mem);
  Builder b(g_mem);
  b.tag(TagId::Cnt, 2);
  label_packet(b, 1);
  b.tag(TagId::Ref, 2, base + 0x200);
  b.tag(TagId::End, 0);
  // Word 0x80 is byte 0x200, the address the REF tag names. The walk sends this data and then goes
  // on behind the REF tag, not behind the data.
  Builder far(g_mem, 0x80);
  label_packet(far, 2);
  sceDmaSend(sceDmaGetChan(2), g_mem);
  EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{1, 2}));
  // The CNT tag and its two quadwords fill 0x00 to 0x2f and REF sits at 0x30, so END is at 0x40.
  EXPECT_EQ(*D2_TADR, base + 0x40);   // END leaves TADR on itself
  EXPECT_EQ(*D2_CHCR >> 28 & 7, 7u);  // CHCR.TAG holds the last tag's ID
  EXPECT_EQ(*D2_CHCR & 0x100, 0u);
}

TEST_F(Dmac, TagTransferHandsTheTagsUpperHalfToTheVif) {
  struct Case {
    bool tte;
    uint32_t mark;
  };
  // The tag's upper half carries a MARK code for the VIF. With TTE (0x40) the code is sent and
  // sets VIF1_MARK to 0x1234; without it the upper half is dropped and the mark stays 0. The
  // console is reset for each case so that a mark from the first cannot pass for a result of the
  // second.
  for (const Case c : {Case{true, 0x1234}, Case{false, 0}}) {
    SCOPED_TRACE(c.tte);
    platform::reset_console();
    Builder(g_mem).tag(TagId::End, 0, 0, vifcode(0x07, 0, 0x1234), 0);
    *D1_QWC = 0;
    *D1_TADR = ee_addr(g_mem);
    *D1_CHCR = 0x105 | (c.tte ? 0x40 : 0);
    EXPECT_EQ(*VIF1_MARK, c.mark);
  }
}

TEST_F(Dmac, ChainStartedWithQwcSendsThatDataFirst) {
  struct Case {
    const char* name;
    uint32_t chcr_tag;  // ID of the pending tag
    std::vector<uint64_t> labels;
  };
  // A chain started with a non-zero QWC first sends that data from MADR, and then the tag ID in
  // CHCR bits 28 to 30 decides. With CNT (1) the walk reads the tag at TADR and label 2 follows;
  // with END (7) it stops and that tag is never read.
  const Case cases[] = {{"pending cnt goes on", 1u << 28, {1, 2}}, {"pending end stops", 7u << 28, {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::reset_console();
    GsTrace t;
    Builder d(g_mem);
    label_packet(d, 1);
    Builder ch(g_mem, 0x40);
    ch.tag(TagId::End, 2);
    label_packet(ch, 2);
    *D2_MADR = d.start();
    *D2_QWC = 2;
    *D2_TADR = ch.start();
    *D2_CHCR = c.chcr_tag | 0x104;
    EXPECT_EQ(t.values_of(kLabel), c.labels);
  }
}

TEST_F(Dmac, TagInterruptWithTieStopsAfterItsData) {
  GsTrace t;
  Builder b(g_mem);
  // The last argument of make_tag sets the tag's IRQ bit, which stops the chain only when CHCR has
  // TIE set as well.
  b.dword(dma::make_tag(TagId::Cnt, 2, 0, true)).dword(0);
  label_packet(b, 1);
  b.tag(TagId::End, 2);
  label_packet(b, 2);
  *D2_QWC = 0;
  *D2_TADR = b.start();
  *D2_CHCR = 0x184;  // chain, TIE, STR
  EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{1}));
  // The tag and its two quadwords are 0x30 bytes. TADR already points at the END tag, so starting
  // again needs only a new CHCR write.
  EXPECT_EQ(*D2_TADR, b.start() + 0x30);  // the next tag waits
  *D2_CHCR = 0x104;                       // started again, without TIE
  EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{1, 2}));
}

TEST_F(Dmac, ScratchpadTransfersGoBothWaysAndInterleave) {
  auto* spr = ee_ptr<uint32_t>(ee::kScratchBase);
  std::memset(spr, 0, 0x400);
  for (uint32_t i = 0; i < 64; ++i) g_mem[i] = 0x100 + i;

  // toSPR normal: 4 quadwords to scratchpad 0x40.
  *D9_SADR = 0x40;
  *D9_MADR = ee_addr(g_mem);
  *D9_QWC = 4;
  *D9_CHCR = 0x100;
  // SADR is a byte offset, so 0x40 is word 0x10 of the scratchpad. Four quadwords move it on by 64
  // bytes to 0x80.
  EXPECT_EQ(std::memcmp(spr + 0x10, g_mem, 64), 0);
  EXPECT_EQ(*D9_SADR, 0x80u);

  // fromSPR normal: back to memory at +0x400.
  *D8_SADR = 0x40;
  *D8_MADR = ee_addr(g_mem + 0x100);
  *D8_QWC = 4;
  *D8_CHCR = 0x100;
  EXPECT_EQ(std::memcmp(g_mem + 0x100, g_mem, 64), 0);

  // toSPR interleave: transfer 1, skip 2 quadwords of memory.
  *D_SQWC = 1u << 16 | 2;
  *D9_SADR = 0x200;
  *D9_MADR = ee_addr(g_mem);
  *D9_QWC = 3;
  *D9_CHCR = 0x108;
  // QWC counts only the quadwords sent, not those skipped. The sources lie three quadwords (12
  // words) apart while the scratchpad side is filled without gaps: for q = 1, spr[0x84] gets 0x100
  // + 12.
  for (int q = 0; q < 3; ++q) EXPECT_EQ(spr[0x80 + q * 4], 0x100u + q * 12) << q;

  // toSPR chain with tag transfer: the whole tag qword lands too.
  Builder b(g_mem, 0x200);
  b.tag(TagId::End, 1).words({9, 8, 7, 6});
  *D9_SADR = 0x300;
  *D9_QWC = 0;
  *D9_TADR = b.start();
  *D9_CHCR = 0x144;
  // SADR 0x300 is word 0xc0. The tag lands there with END's ID 7 in its top bits, and the data
  // follows one quadword later at word 0xc4.
  EXPECT_EQ(spr[0xc0] >> 28, 7u);
  EXPECT_EQ(spr[0xc4], 9u);
}

TEST_F(Dmac, HeldDmaWaitsUntilReleased) {
  GsTrace t;
  Builder b(g_mem);
  label_packet(b, 5);
  *D_ENABLEW = 0x10000;
  EXPECT_EQ(*D_ENABLER & 0x10000, 0x10000u);
  // The start is accepted while the hold bit is set, but no data moves. Sync in polling mode
  // reports 1 for a transfer under way, and the write that lifts the hold runs it to its end.
  sceDmaSendN(sceDmaGetChan(2), g_mem, 2);
  EXPECT_TRUE(t.writes.empty());
  EXPECT_EQ(sceDmaSync(sceDmaGetChan(2), 1, 0), 1);
  *D_ENABLEW = 0;
  EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{5}));
  EXPECT_EQ(sceDmaSync(sceDmaGetChan(2), 1, 0), 0);
}

// Path 3 can be masked from two places, the GIF's mode register and a VIF1 code. Both must hold
// the transfer back without losing it, and lifting the mask must finish it inside the call that
// does so.
TEST_F(Dmac, MaskedPath3WaitsForTheMaskToLift) {
  struct Case {
    const char* name;
    void (*mask)(bool);
  };
  const Case cases[] = {
      {"GIF_MODE.M3R", [](bool on) { *GIF_MODE = on ? 1 : 0; }},
      {"VIF1 MSKPATH3",
       [](bool on) {
         // The FIFO takes a whole quadword; the three zero words behind the code are VIF NOPs.
         alignas(16) uint32_t q[4] = {vifcode(0x06, 0, on ? 0x8000 : 0), 0, 0, 0};
         platform::console().vif1->fifo_write(q);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::reset_console();
    GsTrace t;
    Builder b(g_mem);
    label_packet(b, 3);
    c.mask(true);
    sceDmaSendN(sceDmaGetChan(2), g_mem, 2);
    EXPECT_TRUE(t.writes.empty());
    EXPECT_EQ(*GIF_STAT & 0x40, 0x40u);  // a path-3 transfer waits
    c.mask(false);
    EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{3}));
    EXPECT_FALSE(dmac().busy(dma::kGif));
  }
}

TEST_F(Dmac, WaitingForATransferThatCannotEndStops) {
  Builder b(g_mem);
  label_packet(b, 3);
  *GIF_MODE = 1;
  sceDmaSendN(sceDmaGetChan(2), g_mem, 2);
  // A time-out of 0 means wait for ever. As nothing could lift the mask during such a wait, the
  // call stops with a message instead of hanging.
  EXPECT_EQ(sceDmaSync(sceDmaGetChan(2), 0, 100), -1);  // with a time-out the wait gives up
  EXPECT_DEATH(sceDmaSync(sceDmaGetChan(2), 0, 0), "sceDmaSync: DMA GIF can never end \\(path 3 is masked\\)");
}

TEST_F(Dmac, MfifoRingDrainsAsPacketsArriveAndWraps) {
  GsTrace t;
  const uint32_t ring = ee_addr(g_ring);
  *D_RBOR = ring;
  *D_RBSR = 0xf0;           // 16 quadwords
  *D_CTRL = *D_CTRL | 0xc;  // the GIF channel drains the ring
  *D8_MADR = ring;
  *D2_TADR = ring;
  *D2_QWC = 0;
  *D2_CHCR = 0x104;
  // The drain starts at the same address as the fill position, which means an empty ring, so the
  // channel waits instead of reading a stale tag.
  EXPECT_TRUE(dmac().busy(dma::kGif));  // nothing in the ring yet

  // Five packets of 3 quadwords (CNT tag, GIF tag, A+D) run the ring past its end.
  auto* spr = ee_ptr<uint32_t>(ee::kScratchBase);
  for (uint64_t n = 1; n <= 5; ++n) {
    std::memset(spr, 0, 48);
    Builder b(spr);
    b.tag(TagId::Cnt, 2);
    label_packet(b, n);
    *D8_SADR = 0;
    *D8_QWC = 3;
    *D8_CHCR = 0x100;
    EXPECT_EQ(t.values_of(kLabel).size(), n);
    // Starting channel 8 copies the packet into the ring and drains it within the same register
    // write, so both positions agree again after each packet.
    EXPECT_EQ(*D8_MADR, *D2_TADR);  // drained up to the fill position
  }
  EXPECT_EQ(*D8_MADR, ring + (15 * 16) % 256);
  std::memset(spr, 0, 16);
  Builder(spr).tag(TagId::End, 0);
  *D8_SADR = 0;
  *D8_QWC = 1;
  *D8_CHCR = 0x100;
  EXPECT_FALSE(dmac().busy(dma::kGif));
  EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
}

// Ring of 16 quadwords; the drain starts at quadword 14, so that a packet
// there wraps: tag at 14, GIF tag at 15, its A+D at 0.
TEST_F(Dmac, MfifoPacketThatWrapsWaitsForItsRest) {
  GsTrace t;
  const uint32_t ring = ee_addr(g_ring);
  *D_RBOR = ring;
  *D_RBSR = 0xf0;
  *D_CTRL = *D_CTRL | 0xc;
  *D8_MADR = ring + 0xe0;
  *D2_TADR = ring + 0xe0;
  *D2_QWC = 0;
  *D2_CHCR = 0x104;
  auto* spr = ee_ptr<uint32_t>(ee::kScratchBase);
  // The pushes leave D8_MADR alone, so each one fills the ring from where the last stopped. They
  // read from the scratchpad's start each time.
  auto push = [&](uint32_t qwc) {
    *D8_SADR = 0;
    *D8_QWC = qwc;
    *D8_CHCR = 0x100;
  };
  std::memset(spr, 0, 64);
  Builder b(spr);
  b.tag(TagId::Cnt, 2);
  label_packet(b, 7);
  push(2);  // the tag and the GIF tag
  EXPECT_TRUE(t.writes.empty());
  // The tag announces two quadwords but only one has arrived. The channel stays busy and holdup
  // gives this reason, which differs from the one for a ring that is simply empty.
  EXPECT_STREQ(dmac().holdup(dma::kGif), "the MFIFO drain waits for the rest of a packet");
  // The A+D is the packet's third quadword, 8 words in. It moves to the front because push copies
  // from offset 0.
  std::memmove(spr, spr + 8, 16);
  push(1);  // the A+D, at the ring's start
  EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{7}));
  // The tag at quadword 14 and two quadwords of data end at 17, which wraps to 1, byte 0x10. MADR
  // wraps in the same way.
  EXPECT_EQ(*D2_TADR, ring + 0x10);
  EXPECT_EQ(*D2_MADR, ring + 0x10);
  EXPECT_STREQ(dmac().holdup(dma::kGif), "the MFIFO drain has caught up with the ring's fill position");
  EXPECT_TRUE(dma::Dstat{*D_STAT}.meis());

  // A REF in the ring sends data from outside it; then REFE ends the drain.
  alignas(16) static uint32_t far[8];
  // The buffer is static and must be cleared by hand to start the same way on each run of the
  // test.
  std::memset(far, 0, sizeof far);
  Builder fb(far);
  label_packet(fb, 8);
  std::memset(spr, 0, 32);
  Builder(spr).tag(TagId::Ref, 2, ee_addr(far)).tag(TagId::Refe, 0);
  push(2);
  EXPECT_EQ(t.values_of(kLabel), (std::vector<uint64_t>{7, 8}));
  EXPECT_FALSE(dmac().busy(dma::kGif));
  // Neither tag has its data in the ring, so each moves TADR by one quadword only: 0x10 to 0x20
  // for REF and to 0x30 for REFE.
  EXPECT_EQ(*D2_TADR, ring + 0x30);
}

TEST_F(Dmac, CallInTheMfifoRingStops) {
  const uint32_t ring = ee_addr(g_ring);
  *D_RBOR = ring;
  *D_RBSR = 0xf0;
  *D_CTRL = *D_CTRL | 0xc;
  *D8_MADR = ring;
  *D2_TADR = ring;
  *D2_QWC = 0;
  *D2_CHCR = 0x104;
  auto* spr = ee_ptr<uint32_t>(ee::kScratchBase);
  std::memset(spr, 0, 16);
  Builder(spr).tag(TagId::Call, 0, ring);
  *D8_SADR = 0;
  *D8_QWC = 1;
  // The drain runs inside the write that fills the ring, so the process stops at channel 8's start
  // although the message names the GIF channel.
  EXPECT_DEATH(*D8_CHCR = 0x100, "DMA GIF: CALL tag at 0x[0-9a-f]+ in the MFIFO ring");
}

TEST(DmaRegs, PrintersShowEveryField) {
  // 0x145 is STR, TTE, mode 1 and DIR. TAG shows the upper 16 bits as they are, and the name comes
  // from bits 28 to 30.
  EXPECT_EQ(dma::describe(dma::Chcr{0x70000145}), "CHCR DIR=1 MOD=CHAIN ASP=0 TTE=1 TIE=0 STR=1 TAG=0x7000 (END)");
  // Bit 31 of the tag is its interrupt flag and not part of the ID, so 0x8000 still reads as REFE.
  EXPECT_EQ(dma::describe(dma::Chcr{0x800000b8}),
            "CHCR DIR=0 MOD=INTERLEAVE ASP=3 TTE=0 TIE=1 STR=0 TAG=0x8000 (REFE)");
  EXPECT_EQ(dma::describe(dma::Chcr{0x0000000c}), "CHCR DIR=0 MOD=RESERVED ASP=0 TTE=0 TIE=0 STR=0 TAG=0x0000 (REFE)");
  EXPECT_EQ(dma::describe(dma::Dstat{0x4000e004}), "D_STAT CIS=0x004 SIS=1 MEIS=1 BEIS=1 CIM=0x000 SIM=0 MEIM=1");
  EXPECT_EQ(dma::describe(dma::Dstat{0x23ff0200}), "D_STAT CIS=0x200 SIS=0 MEIS=0 BEIS=0 CIM=0x3ff SIM=1 MEIM=0");
  EXPECT_EQ(dma::describe(dma::Tag{dma::make_tag(TagId::Ref, 2, 0x00100000)}),
            "REF QWC=2 PCE=0 IRQ=0 ADDR=0x00100000 SPR=0");
  // The top bit of the address is the scratchpad flag. It is printed as SPR=1 and left out of
  // ADDR.
  EXPECT_EQ(dma::describe(dma::Tag{dma::make_tag(TagId::Cnt, 0xffff, 0x80000ff8, true) | 3ull << 26}),
            "CNT QWC=65535 PCE=3 IRQ=1 ADDR=0x00000ff8 SPR=1");
}

TEST_F(Dmac, DStatWritesClearStatusBitsAndToggleMaskBits) {
  // The cases share one register and run in order, each starting from the value the one before
  // left. Status bits only clear on a one, mask bits flip on a one: from 0x00040004, writing 4
  // leaves 0x00040000, and writing 0x00040000 later brings it to 0.
  struct Case {
    const char* name;
    uint32_t write, after;
  } cases[] = {
      {"zeros change nothing", 0, 0x00000004},
      {"a one sets a clear mask bit", 0x00040000, 0x00040004},
      {"a one clears a status bit", 0x00000004, 0x00040000},
      {"bits that are neither are ignored", 0x9c001c00, 0x00040000},
      {"a one clears a set mask bit", 0x00040000, 0x00000000},
      {"every mask bit", 0x63ff0000, 0x63ff0000},
  };
  // Channel 2 done: its status bit.
  Builder b(g_mem);
  label_packet(b, 1);
  sceDmaSendN(sceDmaGetChan(2), g_mem, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *D_STAT = c.write;
    EXPECT_EQ(*D_STAT, c.after) << dma::describe(dma::Dstat{*D_STAT});
  }
}

TEST_F(Dmac, BadTransfersStopNamingTheChannel) {
  Builder(g_mem).tag(TagId::Next, 0, ee_addr(g_mem));
  EXPECT_DEATH(sceDmaSend(sceDmaGetChan(2), g_mem), "DMA GIF: runaway chain: more than 1048576 tags");

  std::memset(g_mem, 0, sizeof g_mem);
  Builder(g_mem).tag(TagId::Ref, 1, 0x09000000);
  EXPECT_DEATH(sceDmaSend(sceDmaGetChan(1), g_mem), "DMA VIF1: REF tag at 0x[0-9a-f]+: data at 0x09000000");

  *D6_MADR = ee_addr(g_mem);
  *D6_QWC = 1;
  // This channel's other end is not driven by its registers, so a direct start is refused with a
  // message.
  EXPECT_DEATH(*D6_CHCR = 0x101, "DMA SIF1: started by register");
}

}  // namespace
