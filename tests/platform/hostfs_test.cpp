/*
 * Opens, reads, writes and seeks files through the sce calls against a temporary host folder and
 * checks which names are let through. The fixture builds a fresh tree for each test and makes it
 * the root of the console's hostfs, so a test must set any other root itself. Reads and writes
 * that should succeed go through a buffer in console memory, since a read into host memory stops
 * the program.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/hostfs/hostfs.h"
#include "tests/common/console_capture.h"

namespace {

namespace fs = std::filesystem;

// A host folder with a file, a subfolder and links in and out, beside a
// folder outside it.
class HostFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it picked over the X's, so the template has to be a writable array
    // and not a literal.
    char tmpl[] = "/tmp/pw_hostfs_XXXXXX";
    base_ = mkdtemp(tmpl);
    root_ = base_ / "host";
    fs::create_directories(root_ / "sub");
    fs::create_directories(base_ / "outside");
    std::ofstream(root_ / "sub" / "a.bin") << "inside";
    std::ofstream(base_ / "outside" / "secret") << "secret";
    fs::create_symlink("a.bin", root_ / "sub" / "in_link");
    fs::create_symlink(base_ / "outside" / "secret", root_ / "out_link");
    fs::create_symlink(base_ / "outside", root_ / "out_dir");
    // Seen from sub, this leads to outside/new, which does not exist: the link is there but its
    // target is not, so only an open that creates could bring the target into being.
    fs::create_symlink("../../outside/new", root_ / "sub" / "dangling_out");
    platform::console().hostfs->set_root(root_.string());
  }
  void TearDown() override { fs::remove_all(base_); }

  fs::path base_, root_;
};

// Reads at most 64 bytes. A failed read and the end of the file both give an empty string.
std::string read_all(int fd) {
  char* buf = ee_ptr<char>(0x00100000);
  const int n = sceRead(fd, buf, 64);
  return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

TEST_F(HostFiles, NamesThatLeaveTheFolderAreRefused) {
  // The ways out: climbing at once or after a subfolder, absolute paths, both kinds of slash, a
  // link to a file and a link to a folder.
  const char* names[] = {
      "host0:../x",     "host0:/etc/passwd",    "host:..\\outside\\secret", "host0:sub/../../outside/secret",
      "host0:out_link", "host0:out_dir/secret", "host0:\\etc\\passwd",
  };
  for (const char* name : names) {
    testutil::begin_capture();
    const int fd = sceOpen(name, SCE_RDONLY);
    const std::string out = testutil::end_capture();
    EXPECT_EQ(fd, -EACCES) << name;
    EXPECT_EQ(out, std::string("host0: \"") + name + "\" lies outside the host folder: refused\n") << name;
  }
  // Creating through a link that leads out is refused too, and creates nothing.
  testutil::begin_capture();
  EXPECT_EQ(sceOpen("host0:sub/dangling_out", SCE_WRONLY | SCE_CREAT | SCE_TRUNC), -EACCES);
  testutil::end_capture();
  EXPECT_FALSE(fs::exists(base_ / "outside" / "new"));
}

TEST_F(HostFiles, FilesInsideOpenReadAndSeek) {
  for (const char* name : {"host0:sub/a.bin", "host:sub\\a.bin", "host0:./sub//a.bin", "host0:sub/in_link"}) {
    const int fd = sceOpen(name, SCE_RDONLY);
    ASSERT_GE(fd, 0) << name;
    // The file holds the six bytes of "inside"; reading on from offset 2 leaves "side".
    EXPECT_EQ(sceLseek(fd, 0, SCE_SEEK_END), 6) << name;
    EXPECT_EQ(sceLseek(fd, 2, SCE_SEEK_SET), 2);
    EXPECT_EQ(read_all(fd), "side") << name;
    EXPECT_EQ(sceClose(fd), 0);
  }
}

TEST_F(HostFiles, WritesCreateAndTruncate) {
  char* data = ee_ptr<char>(0x00100000);
  std::memcpy(data, "0123456789", 10);
  int fd = sceOpen("host0:sub/out.bin", SCE_WRONLY | SCE_CREAT | SCE_TRUNC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(sceWrite(fd, data, 10), 10);
  sceClose(fd);
  // No SCE_CREAT here, so the file must already exist. Without truncation the three bytes would
  // leave its size at 10.
  fd = sceOpen("host0:sub/out.bin", SCE_WRONLY | SCE_TRUNC);
  EXPECT_EQ(sceWrite(fd, data, 3), 3);
  sceClose(fd);
  EXPECT_EQ(fs::file_size(root_ / "sub" / "out.bin"), 3u);
}

TEST_F(HostFiles, FailuresAreReportedAsErrors) {
  EXPECT_EQ(sceOpen("host0:missing", SCE_RDONLY), -ENOENT);
  EXPECT_EQ(sceOpen("host0:sub", SCE_RDONLY), -EISDIR);
  EXPECT_EQ(sceOpen("cdrom0:\\X.BIN;1", SCE_RDONLY), -ENODEV);
  EXPECT_EQ(sceRead(77, ee_ptr<void>(0x00100000), 4), -EBADF);
  EXPECT_EQ(sceClose(77), -EBADF);
  platform::console().hostfs->set_root("");
  testutil::begin_capture();
  EXPECT_EQ(sceOpen("host0:sub/a.bin", SCE_RDONLY), -ENOENT);
  EXPECT_EQ(testutil::end_capture(), "") << "no host folder is not a refusal";
}

TEST(HostFilesDeath, ReadIntoHostMemoryStops) {
  // The threadsafe style runs the test again from its start in a new process, so the child sets
  // the root and opens the file for itself before the fatal read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::console().hostfs->set_root(PW_SOURCE_DIR);
  const int fd = sceOpen("host0:CMakeLists.txt", SCE_RDONLY);
  ASSERT_GE(fd, 0);
  std::vector<char> host_heap(16);
  EXPECT_DEATH(sceRead(fd, host_heap.data(), 4), "outside the console's memory");
}

}  // namespace
