/*
 * Checks the walker that follows a DMA chain tag by tag, and the address translation behind it.
 * Each test writes tags into g_mem or the scratchpad with Builder, gives ChainWalker the start
 * address, and calls next, which fills a ChainStep with one tag's data address, size and end flag.
 * The walker's own state (TADR, the call depth and the return addresses) is read between calls,
 * because each next overwrites the step and moves the state on. Broken chains are run in death
 * tests, which match the message printed before the process stops.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/dma/chain.h"
#include "platform/ee/memory.h"
#include "tests/platform/packet_builder.h"

namespace {

using dma::ChainStep;
using dma::ChainWalker;
using dma::TagId;
using testutil::Builder;

// DMA tags are quadwords, so the tag memory starts on a 16-byte boundary.
alignas(16) uint32_t g_mem[1024];

class DmaChain : public testing::Test {
 protected:
  // The threadsafe style starts the test program afresh for each death test instead of only
  // forking, which matters once other threads may be running. Memory is cleared so that no tag of
  // an earlier test is left to walk into.
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::memset(g_mem, 0, sizeof g_mem);
  }
  uint32_t base() const { return ee_addr(g_mem); }
};

// One row per tag ID. The expected addresses are relative to the tag, so +0x10 means right behind
// it and +0x30 behind it and two quadwords of data.
struct OneTag {
  const char* name;
  TagId id;
  uint32_t qwc;
  uint32_t madr;  // offsets from the tag
  uint32_t tadr;
  bool ends;
  int asp;
};

// ADDR of every tag is +0x100.
const OneTag kOneTag[] = {
    {"refe", TagId::Refe, 2, 0x100, 0x10, true, 0},  {"cnt", TagId::Cnt, 2, 0x10, 0x30, false, 0},
    {"next", TagId::Next, 2, 0x10, 0x100, false, 0}, {"ref", TagId::Ref, 2, 0x100, 0x10, false, 0},
    {"refs", TagId::Refs, 2, 0x100, 0x10, false, 0}, {"call", TagId::Call, 2, 0x10, 0x100, false, 1},
    {"ret", TagId::Ret, 2, 0x10, 0x30, true, 0},     {"end", TagId::End, 2, 0x10, 0x00, true, 0},
};

TEST_F(DmaChain, EachTagKindMovesMadrAndTadrAndEndsAsTheControllerDoes) {
  for (const auto& c : kOneTag) {
    SCOPED_TRACE(c.name);
    std::memset(g_mem, 0, sizeof g_mem);
    Builder(g_mem).tag(c.id, c.qwc, base() + 0x100);
    ChainWalker w("test", {base()});
    ChainStep s;
    ASSERT_TRUE(w.next(s));
    EXPECT_EQ(s.tag_addr, base());
    EXPECT_EQ(s.madr, base() + c.madr);
    EXPECT_EQ(s.qwc, c.qwc);
    EXPECT_EQ(w.state().tadr, base() + c.tadr);
    EXPECT_EQ(s.ends, c.ends);
    EXPECT_EQ(w.state().asp, c.asp);
    if (c.id == TagId::Call) {
      // The tag takes 0x00 to 0x0f and its two quadwords 0x10 to 0x2f, so the pushed return
      // address is 0x30.
      EXPECT_EQ(w.state().asr[0], base() + 0x30);  // behind the call's data
    }
    // After a tag that does not end the chain, TADR points at cleared memory. An all-zero tag
    // reads as REFE with no data, so one more step still succeeds.
    EXPECT_EQ(w.next(s), !c.ends);
  }
}

TEST_F(DmaChain, CallsNestTwoDeepAndReturnBehindTheirData) {
  // 0x000 CALL(1) -> 0x100; 0x100 CALL(0) -> 0x200; 0x200 RET(1); 0x110 RET(0); 0x020 END.
  const uint32_t b = base();
  Builder(g_mem).tag(TagId::Call, 1, b + 0x100).pad().tag(TagId::End, 0);
  // Builder's offset counts 32-bit words: 0x40 is byte 0x100 and 0x80 is byte 0x200.
  Builder(g_mem, 0x40).tag(TagId::Call, 0, b + 0x200).tag(TagId::Ret, 0);
  Builder(g_mem, 0x80).tag(TagId::Ret, 1);
  ChainWalker w("test", {b});
  ChainStep s;
  std::vector<std::pair<uint32_t, int>> seen;  // tag offset, depth after it
  while (w.next(s)) seen.emplace_back(s.tag_addr - b, w.state().asp);
  // The RET at 0x200 pops the inner return address 0x110 and the RET there pops 0x020. Both leave
  // the chain running because the depth was above zero before them.
  const std::vector<std::pair<uint32_t, int>> want = {{0x000, 1}, {0x100, 2}, {0x200, 1}, {0x110, 0}, {0x020, 0}};
  EXPECT_EQ(seen, want);
}

TEST_F(DmaChain, ScratchpadBitReadsTagsAndDataFromTheScratchpad) {
  auto* spr = ee_ptr<uint32_t>(ee::kScratchBase);
  std::memset(spr, 0, 0x200);
  // A chain in scratchpad at 0x100: CNT of one quadword, then NEXT back into main memory.
  Builder(spr + 0x40).tag(TagId::Cnt, 1).word(0xabcd).pad().tag(TagId::Next, 0, base());
  Builder(g_mem).tag(TagId::End, 0);
  ChainWalker w("test", {dma::kSprBit | 0x100});
  ChainStep s;
  ASSERT_TRUE(w.next(s));
  EXPECT_EQ(s.madr, dma::kSprBit | 0x110);
  // The data address keeps the scratchpad bit, so host_bytes resolves it to the word written right
  // behind the CNT tag.
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(dma::host_bytes(s.madr, 16)), 0xabcdu);
  ASSERT_TRUE(w.next(s));
  EXPECT_EQ(s.tag_addr, dma::kSprBit | 0x120);
  ASSERT_TRUE(w.next(s));
  // The NEXT tag's address has no scratchpad bit, which is what takes the walk back to main
  // memory.
  EXPECT_EQ(s.tag_addr, base());
  EXPECT_TRUE(s.ends);
}

TEST_F(DmaChain, HostBytesFollowsTheControllersAddressing) {
  const uint32_t b = base();
  EXPECT_EQ(dma::host_bytes(b, 16), reinterpret_cast<uint8_t*>(g_mem));
  EXPECT_EQ(dma::host_bytes(0x20000000u | 0x01000000u, 16), reinterpret_cast<uint8_t*>(0x01000000));  // uncached
  // The scratchpad is 0x4000 bytes long, so 16 bytes at 0x3ff0 just fit, while the 32 bytes of the
  // next check would reach 0x4010.
  EXPECT_EQ(dma::host_bytes(dma::kSprBit | 0x3ff0, 16), reinterpret_cast<uint8_t*>(0x70003ff0));
  EXPECT_EQ(dma::host_bytes(dma::kSprBit | 0x3ff0, 32), nullptr);  // runs off the scratchpad's end
  EXPECT_EQ(dma::host_bytes(0x10003000, 16), nullptr);             // hardware registers are not memory
  EXPECT_EQ(dma::host_bytes(0, 16), nullptr);
}

// Walks a chain to its end.
void walk(const char* who, uint32_t tadr, bool call_stack = true, uint32_t max_tags = ChainWalker::kMaxTags) {
  ChainWalker w(who, {tadr}, call_stack, max_tags);
  ChainStep s;
  while (w.next(s)) {
  }
}

TEST_F(DmaChain, BadChainsStopNamingTheChannelTagAndAddress) {
  const uint32_t b = base();
  Builder(g_mem).tag(TagId::Next, 0, b);  // a NEXT to itself
  // EXPECT_DEATH runs the walk in a child process, so this process goes on with its memory
  // unchanged. The limit of 100 tags keeps the endless loop short.
  EXPECT_DEATH(walk("VIF1", b, true, 100), "DMA VIF1: runaway chain: more than 100 tags");

  std::memset(g_mem, 0, sizeof g_mem);
  Builder(g_mem).tag(TagId::Next, 0, 0x10000000);
  EXPECT_DEATH(walk("GIF", b), "DMA GIF: tag address 0x10000000 is outside memory");

  std::memset(g_mem, 0, sizeof g_mem);
  Builder(g_mem).tag(TagId::Ref, 4, 0x00000100);
  EXPECT_DEATH(walk("VIF0", b),
               "DMA VIF0: REF tag at 0x[0-9a-f]+: data at 0x00000100 \\(4 quadwords\\) is outside memory");

  std::memset(g_mem, 0, sizeof g_mem);
  Builder(g_mem).tag(TagId::Call, 0, b);  // calls itself
  // Each pass pushes another return address and no RET ever pops one, so the stack fills long
  // before the tag limit matters.
  EXPECT_DEATH(walk("VIF1", b), "call stack overflow");
  EXPECT_DEATH(walk("toSPR", b, false), "DMA toSPR: CALL tag at .*: this channel has no call stack");
}

}  // namespace
