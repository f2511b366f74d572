/*
 * Checks the two families of host file loaders on a 20-byte file in a temporary host folder. The
 * yFile calls keep to the file's exact length, while read_file and read_file128 work in whole
 * quadwords. Without a buffer yFileLoad takes its memory from the main buffer by moving the global
 * buffstartptr, so the set-up formats that memory before each test. Messages are part of what is
 * checked, so calls that print run between begin_capture and end_capture.
 */
#include "system/hostload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/hostfs/hostfs.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"

namespace {

namespace fs = std::filesystem;

char* cstr(const char* s) { return const_cast<char*>(s); }

constexpr char kTwenty[] = "abcdefghijklmnopqrst";

class HostLoad : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pw_hostload_XXXXXX";
    root_ = mkdtemp(tmpl);
    std::ofstream(root_ / "twenty") << kTwenty;
    platform::console().hostfs->set_root(root_.string());
    memorySysFormat();
    buf_ = ee_ptr<u8>(0x00100000);
    // The filler lets a test see whether a load wrote past the file's last byte.
    std::memset(buf_, 0xee, 64);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  u8* buf_ = nullptr;
};

TEST_F(HostLoad, LoadsReportTheirResultsAndFailures) {
  // A successful load returns the buffer's EE address as an int, not a size.
  const int at = static_cast<int>(ee_addr(buf_));
  const struct {
    const char* name;
    int load;  // yFileLoad into buf_
    const char* line;
  } cases[] = {
      {"host0:twenty", at, "file load(host0:twenty) ... complete.\n"},
      {"host0:nope", -1, "file load(host0:nope) ... open error!\n"},
      {"host0:../twenty", -1, nullptr},  // outside the host folder
  };
  for (const auto& c : cases) {
    testutil::begin_capture();
    EXPECT_EQ(yFileLoad(cstr(c.name), buf_), c.load) << c.name;
    const std::string out = testutil::end_capture();
    // For the refused path only the result is checked, not the wording.
    if (c.line) {
      EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
  }
  EXPECT_EQ(std::memcmp(buf_, kTwenty, 20), 0);
  // The load is not padded: byte 20, just behind the file, is untouched.
  EXPECT_EQ(buf_[20], 0xee);

  testutil::begin_capture();
  EXPECT_EQ(yFileSize(cstr("host0:twenty")), 20);
  EXPECT_EQ(yFileSize(cstr("host0:nope")), -1);
  // A single line for two calls: the size query prints nothing when it succeeds.
  EXPECT_EQ(testutil::end_capture(), "open error!\n");

  int size = 0;
  testutil::begin_capture();
  EXPECT_EQ(yFileRead(cstr("host0:twenty"), buf_, &size), at);
  testutil::end_capture();
  EXPECT_EQ(size, 20);
}

TEST_F(HostLoad, LoadWithoutBufferTakesTheTopOfTheMainBuffer) {
  const u32 top = buffstartptr;
  testutil::begin_capture();
  EXPECT_EQ(yFileLoad(cstr("host0:twenty"), nullptr), static_cast<int>(top));
  testutil::end_capture();
  // The block is rounded up to whole quadwords, 20 bytes to 32.
  EXPECT_EQ(buffstartptr, top + 32);
  EXPECT_EQ(std::memcmp(ee_ptr<void>(top), kTwenty, 20), 0);

  // No room for the block.
  buffstartptr = MAIN_BUFF_END - 16;
  testutil::begin_capture();
  // Only 16 bytes are left and 32 are needed. The result -2 tells this apart from a failed open,
  // which gives -1.
  EXPECT_EQ(yFileLoad(cstr("host0:twenty"), nullptr), -2);
  EXPECT_NE(testutil::end_capture().find("malloc error!\n"), std::string::npos);
  // A refused request must not move the pointer.
  EXPECT_EQ(buffstartptr, MAIN_BUFF_END - 16);
  // The pointer is global, so the room is given back for whatever runs next.
  buffstartptr = top;
}

TEST_F(HostLoad, RoundedReadsCoverWholeQuadwords) {
  testutil::begin_capture();
  EXPECT_EQ(read_file(cstr("host0:twenty"), buf_), 32);
  // Here the result is the address behind the rounded data, buffer + 32, where read_file gives the
  // rounded size itself.
  EXPECT_EQ(read_file128(cstr("host0:twenty"), buf_), static_cast<int>(ee_addr(buf_)) + 32);
  EXPECT_EQ(read_file(cstr("host0:nope"), buf_), -1);
  EXPECT_EQ(read_file128(cstr("host0:nope"), buf_), -1);
  EXPECT_EQ(testutil::end_capture(),
            "Read [host0:twenty] file. size of = 32\nRead [host0:twenty] file. size of = 32\n"
            "cannot open file.[host0:nope]\ncannot open file.[host0:nope]\n");
  EXPECT_EQ(std::memcmp(buf_, kTwenty, 20), 0);
}

TEST_F(HostLoad, DumpsShowBytesAndWords) {
  for (int i = 0; i < 64; ++i) buf_[i] = static_cast<u8>(i);
  testutil::begin_capture();
  dump8(buf_);
  dump64(buf_, cstr("T"));
  const auto lines = testutil::lines_of(testutil::end_capture());
  // dump8 prints 64 bytes as four rows of 16. dump64 prints a title and 16 rows, more than the 64
  // bytes filled here, so only its first row is compared.
  ASSERT_EQ(lines.size(), 4u + 1 + 16);
  char want[128];
  // The address differs between runs, so the expected row is built with the same pointer format.
  std::snprintf(want, sizeof want, "%p : 00 01 02 03 04 05 06 07-08 09 0a 0b 0c 0d 0e 0f ", static_cast<void*>(buf_));
  EXPECT_EQ(lines[0], want);
  EXPECT_EQ(lines[4], "[T]");
  // Words are shown as little-endian values, so bytes 00 to 07 read backwards as 0706050403020100.
  EXPECT_EQ(lines[5], "0706050403020100 0f0e0d0c0b0a0908 ");
}

}  // namespace
