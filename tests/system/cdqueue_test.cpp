/*
 * Runs the disc read queue frame by frame against a small archive written to a temporary
 * directory. Requests go into a ring; yCdMain, called once for a frame, issues and finishes them,
 * and yCdReadSync tells whether a data read has just ended. The tests compare that frame-by-frame
 * record, the number of waiting requests and the bytes that arrive in memory. FileData is shared
 * with the program, so the fixture swaps it before the link starts and puts it back afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/iop/iopkernel.h"
#include "tests/common/console_capture.h"
#include "tests/system/iop_link.h"
#include "tools/lib/archive.h"
#include "tools/lib/disc_layout.h"

namespace {

// A disc whose archive holds files 0 (3 sectors), 1 (1 sector) and 5 (2
// sectors), each sector filled with its file number and sector index; the
// test puts the archive's table in place of the program's.
struct QueueFixture : testing::Test {
  std::string dir = "/tmp/pw_cdq_" + std::to_string(getpid());
  yCDFILEDATA saved[kArchiveFiles];
  tools::Archive archive;

  static std::vector<uint8_t> file(int number, int sectors) {
    std::vector<uint8_t> v(static_cast<size_t>(sectors) * 2048);
    // The high digit is the file and the low one the sector: sector 1 of file 5 is filled with 5 *
    // 16 + 1 = 0x51, so a read from a wrong place shows.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(number * 16 + i / 2048);
    return v;
  }
  void SetUp() override {
    archive = tools::build_archive({{0, file(0, 3)}, {1, file(1, 1)}, {5, file(5, 2)}});
    ASSERT_TRUE(tools::write_iop_modules(dir));
    ASSERT_TRUE(tools::write_file(dir + "/PIRWEN2/PWDATA.BIN", archive.bytes.data(), archive.bytes.size()));
    ASSERT_TRUE(testutil::write_stream_packs(dir));
    // The program's table must be saved before the copy below overwrites it; TearDown has no other
    // source for it.
    std::memcpy(saved, FileData, sizeof saved);
    std::memcpy(FileData, archive.table, sizeof saved);
    testutil::begin_capture();
    testutil::start_link(dir.c_str());
    testutil::end_capture();
  }
  void TearDown() override {
    std::memcpy(FileData, saved, sizeof saved);
    ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
  }
  // Runs n frames of the disc step; returns yCdReadSync after each.
  static std::string frames(int n) {
    // One digit a frame, so "001" means two frames of 0 and then a 1 on the third.
    std::string s;
    for (int i = 0; i < n; ++i) {
      yCdMain();
      s += static_cast<char>('0' + yCdReadSync());
    }
    return s;
  }
  // Buffers lie 0x10000 bytes apart, far more than the 3 sectors (0x1800 bytes) of the largest
  // file.
  static u8* buffer(int i) { return ee_ptr<u8>(0x01000000 + i * 0x10000); }
};

TEST_F(QueueFixture, DataReadsSpanFramesAndReportDoneForOneFrame) {
  std::memset(buffer(0), 0xee, 0x20000);
  yCdReadData(0, buffer(0));
  yCdReadData(5, buffer(1));
  EXPECT_EQ(yCdCueNum(), 2);
  testutil::begin_capture();
  const std::string seen = frames(8);
  testutil::end_capture();
  // File 0 ends on the third frame and file 5 on the sixth; the 0 after a 1 shows that the report
  // lasts a single frame.
  EXPECT_EQ(seen, "00100100");
  EXPECT_EQ(yCdCueNum(), 0);
  EXPECT_EQ(std::memcmp(buffer(0), file(0, 3).data(), 3 * 2048), 0);
  // The first byte after the third sector keeps its fill, so the read did not run over its size.
  EXPECT_EQ(buffer(0)[3 * 2048], 0xee);
  EXPECT_EQ(std::memcmp(buffer(1), file(5, 2).data(), 2 * 2048), 0);
  EXPECT_EQ(yCdGetSize(5), 2);
  EXPECT_EQ(yCdGetSize(200), 0);
}

TEST_F(QueueFixture, ADriveErrorPutsTheReadBackAtTheHead) {
  yCdReadData(0, buffer(0));
  platform::console().cdvd->fail_next_read(cdvd::kErrRead);
  testutil::begin_capture();
  frames(1);  // issued
  // Queued while file 0's read is under way, so the failed read must go in front of this one and
  // not behind it.
  yCdReadData(1, buffer(1));
  const std::string seen = frames(2);
  const std::string out = testutil::end_capture();
  EXPECT_EQ(seen, "00");
  EXPECT_NE(out.find("CD READ RESUME=48\n"), std::string::npos);
  EXPECT_EQ(CdData.dataStat, 0);
  EXPECT_EQ(yCdCueNum(), 2);
  s32 head[5];
  // Looks at the head without taking it out: both reads still complete below.
  yCdCuePopTest(head);
  EXPECT_EQ(head[0], static_cast<s32>(CdData.Fp.lsn) + FileData[0].lsn);
  EXPECT_EQ(head[3], CDREAD_DATA);
  // The next healthy frame issues it again, then the other one.
  testutil::begin_capture();
  const std::string after = frames(7);
  testutil::end_capture();
  EXPECT_EQ(after, "0010010");
  EXPECT_EQ(std::memcmp(buffer(0), file(0, 3).data(), 3 * 2048), 0);
  EXPECT_EQ(std::memcmp(buffer(1), file(1, 1).data(), 2048), 0);
}

TEST_F(QueueFixture, AFullRingRefusesTheRequest) {
  for (int i = 0; i < kCdCueSize; ++i) EXPECT_EQ(yCdCuePush(i, 1, 0x01000000, CDREAD_DATA, 0), 1);
  testutil::begin_capture();
  EXPECT_EQ(yCdCuePush(99, 1, 0x01000000, CDREAD_DATA, 0), 0);
  // The push at the head is refused by a full ring just like the push at the tail.
  EXPECT_EQ(yCdCuePushLIFO(98, 1, 0x01000000, CDREAD_DATA, 0), 0);
  EXPECT_EQ(testutil::end_capture(), "CD CUE FULL LSN=99 TYPE=4\nCD CUE FULL LSN=98 TYPE=4\n");
  EXPECT_EQ(yCdCueNum(), kCdCueSize);
  // Nothing was written over: the requests come out as they went in.
  for (int i = 0; i < kCdCueSize; ++i) {
    s32 a[5];
    yCdCuePop(a);
    EXPECT_EQ(a[0], i);
  }
}

TEST_F(QueueFixture, AFutureRequestBlocksTheOnesBehindIt) {
  const s32 now = CdData.eeCnt;
  // The last argument is the count from which the request may be issued: three frames pass with
  // both requests waiting, and the fourth issues this one.
  yCdCuePush(static_cast<s32>(CdData.Fp.lsn), 1, 0x01000000, CDREAD_DATA, now + 3);
  yCdReadData(1, buffer(1));
  testutil::begin_capture();
  frames(3);
  const int waiting = yCdCueNum(), stat = CdData.dataStat;
  frames(1);
  testutil::end_capture();
  EXPECT_EQ(waiting, 2);
  EXPECT_EQ(stat, 0);
  EXPECT_EQ(yCdCueNum(), 1);
  EXPECT_EQ(CdData.dataStat, 1);
}

TEST_F(QueueFixture, FlushesKeepTheOtherRequestsInOrder) {
  const s32 types[] = {CDREAD_DATA, CDREAD_BGM, CDREAD_PPT, CDREAD_BGM2, CDREAD_DATA, CDREAD_PPT};
  for (int i = 0; i < 6; ++i) yCdCuePush(i, 1, 0x01000000, types[i], 0);
  // Takes out both music types, requests 1 and 3, which leaves 0, 2, 4 and 5; the PPT flush then
  // takes 2 and 5.
  yCdCueFlushBGM();
  EXPECT_EQ(yCdCueNum(), 4);
  yCdCueFlushPPT();
  ASSERT_EQ(yCdCueNum(), 2);
  s32 a[5];
  yCdCuePop(a);
  EXPECT_EQ(a[0], 0);
  yCdCuePop(a);
  EXPECT_EQ(a[0], 4);
}

TEST_F(QueueFixture, MusicReadsGoIntoIopMemoryThroughTheSameRing) {
  const u32 iop = static_cast<u32>(BgmData.iopAddr[1]);
  yCdCuePush(static_cast<s32>(CdData.Fp.lsn) + FileData[5].lsn, 2, iop, CDREAD_BGM, CdData.eeCnt);
  yCdReadData(1, buffer(1));
  testutil::begin_capture();
  const std::string seen = frames(6);
  testutil::end_capture();
  // The music read takes its turn first but gives no 1 on the third frame; the 1 on the sixth
  // belongs to file 1.
  EXPECT_EQ(seen, "000001");
  EXPECT_EQ(std::memcmp(iop_mem(iop, 4096), file(5, 2).data(), 4096), 0);
}

TEST_F(QueueFixture, ABlockReadIsGivenAgainUntilTheDriveTakesIt) {
  platform::console().cdvd->refuse_commands(2);
  testutil::begin_capture();
  // No frames are run here: the data must be in place when the call returns, after two refused
  // commands.
  yCdReadDataBlock(5, buffer(2));
  const auto lines = testutil::lines_of(testutil::end_capture());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "CD COMMAND FAILED");
  EXPECT_EQ(lines[3], "CD COMMAND FAILED");
  EXPECT_EQ(std::memcmp(buffer(2), file(5, 2).data(), 4096), 0);
}

}  // namespace
