/*
 * Checks two allocators through the globals they keep. One hands out blocks from four pools of
 * fixed block size (getmem, freemem); the other moves buffstartptr up and down through main memory
 * (getBuff, freeBuff) and can fall back to a saved mark. The fixture formats memory before its
 * tests, because pointers and counters in globals outlive a single test.
 */
#include <gtest/gtest.h>

#include "platform/ee/memory.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"

namespace {

class Memory : public testing::Test {
 protected:
  void SetUp() override {
    ee::clear_memory();
    // Zeroed before the format so that counts left by an earlier test cannot turn up in a later
    // report.
    for (auto& m : prgBufPtrIdxMax) m = 0;
    testutil::format_game_memory();
  }
};

TEST_F(Memory, RequestsGoToTheSmallestPoolThatFits) {
  struct Case {
    int bytes;
    int pool;  // -1: refused
  };
  // The sizes probe the pool limits: 256 still fits pool 0, 257 moves on to pool 1. 8193 is
  // 0x2001, the number in the refusal message.
  const Case cases[] = {{1, 0}, {256, 0}, {257, 1}, {1024, 1}, {1025, 2}, {4096, 2}, {8192, 3}, {8193, -1}};
  for (const auto& c : cases) {
    testutil::begin_capture();
    const u32 a = getmem(c.bytes);
    const std::string out = testutil::end_capture();
    if (c.pool < 0) {
      EXPECT_EQ(a, 0xffffffffu) << c.bytes;
      EXPECT_EQ(out, "buffer size over! 0x2001hbyte?.\n");
      continue;
    }
    EXPECT_GE(a, prgBufTop[c.pool]) << c.bytes;
    // Pool 3 has no successor to bound it, so its end is worked out from 64 blocks of 8192 bytes.
    EXPECT_LT(a, c.pool < 3 ? prgBufTop[c.pool + 1] : prgBufTop[3] + 64 * 8192) << c.bytes;
  }
}

TEST_F(Memory, PoolsAreLaidOutInOneAllocationAboveTheAreaMark) {
  EXPECT_EQ(prgBufTop[0], buffareatop);
  EXPECT_EQ(prgBufTop[1], prgBufTop[0] + 0x100000);
  EXPECT_EQ(prgBufTop[2], prgBufTop[1] + 0x100000);
  EXPECT_EQ(prgBufTop[3], prgBufTop[2] + 0x80000);
  EXPECT_EQ(buffstartptr, buffareatop + PRG_BUFF_SIZE);
}

TEST_F(Memory, ExhaustionComesOneBlockShortAndIsReported) {
  // Pool 3 spans 64 blocks but gives out 63. 8000 bytes exceed the 4096 of pool 2, so the next
  // request lands here too and fails.
  for (int i = 0; i < 63; ++i) ASSERT_NE(getmem(8192), 0xffffffffu) << i;
  testutil::begin_capture();
  EXPECT_EQ(getmem(8000), 0xffffffffu);
  EXPECT_EQ(testutil::end_capture(), "program buffer memory not enough. type 3.\n");
  // No larger pool exists, and smaller pools are not touched.
  EXPECT_NE(getmem(4096), 0xffffffffu);
}

TEST_F(Memory, FreedBlocksComeBackLastInFirstOut) {
  const u32 a = getmem(100), b = getmem(100), c = getmem(100);
  EXPECT_EQ(b, a + 256);
  EXPECT_EQ(freemem(ee_ptr<void>(a)), 1);
  EXPECT_EQ(freemem(ee_ptr<void>(c)), 1);
  EXPECT_EQ(getmem(10), c);
  EXPECT_EQ(getmem(10), a);
  EXPECT_EQ(memtest, a);  // the first block returned since the format
}

TEST_F(Memory, FreemenRefusesAddressesOfNoBlock) {
  const u32 head = prgBufPtr[1];
  // Just below pool 0, 8 bytes into a block of pool 1, the first byte past pool 3, and a low
  // address.
  const u32 cases[] = {prgBufTop[0] - 16, prgBufTop[1] + 8, prgBufTop[3] + 64 * 8192, 0x1000};
  for (u32 adr : cases) {
    EXPECT_EQ(freemem(ee_ptr<void>(adr)), -1) << std::hex << adr;
  }
  EXPECT_EQ(prgBufPtr[1], head);
  EXPECT_EQ(memtest, 0u);
}

TEST_F(Memory, AreaFormatReportsAndClearsHighWaterMarks) {
  getmem(10);
  getmem(10);
  getmem(2000);
  testutil::begin_capture();
  memoryAreaFormat();
  const auto lines = testutil::lines_of(testutil::end_capture());
  // Pools whose mark is zero, here 1 and 3, print no line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "area memory format.");
  EXPECT_EQ(lines[1], "program buffer memory reports. (0x100h block) 2/4096 used.");
  EXPECT_EQ(lines[2], "program buffer memory reports. (0x1000h block) 1/128 used.");
  EXPECT_EQ(lines[3], "area memory end.");
  for (int m : prgBufPtrIdxMax) EXPECT_EQ(m, 0);
  EXPECT_EQ(prgBufPtr[0], prgBufTop[0]);
}

TEST_F(Memory, GetBuffAndFreeBuffRoundTrip) {
  const u32 top = buffstartptr;
  const u32 a = getBuff(1, 33, nullptr, nullptr);
  EXPECT_EQ(a, top);
  // 33 bytes round up to 48, a multiple of 16; freeBuff gets the same size so that it steps back
  // equally far.
  EXPECT_EQ(buffstartptr, top + 48);
  freeBuff(1, 33, nullptr);
  EXPECT_EQ(buffstartptr, top);
}

TEST_F(Memory, MarksReleaseStageAndAreaData) {
  memorySysFormat();
  EXPECT_EQ(buffstartptr, 0xC00000u);
  getBuff(1, 0x1000, nullptr, nullptr);
  memoryStageptrSet();
  getBuff(1, 0x20, nullptr, nullptr);
  memoryStageFormat();
  // The 0x1000 bytes taken before the mark stay, the 0x20 taken after it are released.
  EXPECT_EQ(buffstartptr, 0xC01000u);
  EXPECT_EQ(memtest, 0u);
}

TEST_F(Memory, HostFileThatCannotBeOpenedAllocatesNothing) {
  const u32 top = buffstartptr;
  int ret = 5;
  EXPECT_EQ(getBuff(0, 0, const_cast<char*>("host0:missing.bin"), &ret), 0xffffffffu);
  EXPECT_EQ(buffstartptr, top);
}

TEST_F(Memory, BlockSizesAreReportedInWords) {
  const s32* s = getmemblksize();
  EXPECT_EQ(s[0], 4);
  // Pool 0 sits at index 1: 256 bytes are 64 words of four bytes.
  EXPECT_EQ(s[1], 64);
  EXPECT_EQ(s[2], 256);
  EXPECT_EQ(s[3], 1024);
  EXPECT_EQ(s[4], 2048);
}

TEST_F(Memory, DebugRangesComeFromTheirTable) {
  EXPECT_EQ(getDebmem(4, 10), 0x2400000u);
  EXPECT_EQ(getDebmem(4, 10), 0x2400010u);
  DebmemFormat(4);
  EXPECT_EQ(UgDebMem[4].top, 0x2400000u);
  EXPECT_EQ(UgDebMem[7].end, 0x56fffffu);
}

TEST(MemoryDeath, MainBufferOverflowStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  memorySysFormat();
  // Counted from 0xC00000, this request would end at 0x2000000.
  EXPECT_DEATH(getBuff(1, 0x1400000, nullptr, nullptr), "main buffer overflow");
}

}  // namespace
