#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/iop/iop.h"
#include "tools/lib/disc_layout.h"
#include "tools/lib/iso_writer.h"

namespace {

cdvd::Cdvd& drive() { return *platform::console().cdvd; }

// A small disc: files of odd sizes in nested folders.
struct DiscFixture : testing::Test {
  std::string dir = "/tmp/pw_cdvd_" + std::to_string(getpid());
  std::string iso = dir + ".iso";
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"PIRWEN2/PWDATA.BIN", bytes(5000, 1)},
      {"PIRWEN2/M/PW2.IRX", bytes(8, 2)},
      {"PIRWEN2/BGMPACK.BIN", bytes(4096, 3)},
      {"D/ASC.TIM", bytes(1, 4)},
      {"README.TXT", bytes(2049, 5)},
  };
  static std::vector<uint8_t> bytes(size_t n, int seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + seed * 31 + i / 251);
    return v;
  }
  void SetUp() override {
    for (auto& [name, data] : files) ASSERT_TRUE(tools::write_file(dir + "/" + name, data.data(), data.size()));
    ASSERT_TRUE(tools::write_iso(dir, iso));
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "' '" + iso + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  static std::string console_path(const std::string& name) {
    std::string p = "\\" + name + ";1";
    for (char& c : p) c = c == '/' ? '\\' : c;
    return p;
  }
  // Reads a file's sectors through the library into main memory.
  static std::vector<uint8_t> read_file(const sceCdlFILE& f, uint32_t sectors) {
    auto* buf = ee_ptr<uint8_t>(0x01000000);
    std::memset(buf, 0xee, sectors * 2048 + 16);
    EXPECT_EQ(sceCdRead(f.lsn, sectors, buf, nullptr), 1);
    sceCdSync(0);
    return {buf, buf + sectors * 2048 + 16};
  }
};

TEST_F(DiscFixture, FolderAndImageGiveIdenticalSearchesAndReads) {
  std::vector<std::vector<uint8_t>> seen[2];
  std::vector<sceCdlFILE> found[2];
  for (int pass = 0; pass < 2; ++pass) {
    platform::reset_console();
    drive().insert(pass == 0 ? dir : iso);
    for (auto& [name, data] : files) {
      sceCdlFILE f{};
      ASSERT_EQ(sceCdSearchFile(&f, console_path(name).c_str()), 1) << name;
      EXPECT_EQ(f.size, data.size());
      const uint32_t sectors = (f.size + 2047) / 2048;
      auto got = read_file(f, sectors);
      EXPECT_EQ(sceCdGetError(), cdvd::kErrNone);
      // The file, then zeros to the sector's end, and nothing past.
      std::vector<uint8_t> want = data;
      want.resize(sectors * 2048, 0);
      want.resize(want.size() + 16, 0xee);
      EXPECT_EQ(got, want) << name;
      seen[pass].push_back(got);
      found[pass].push_back(f);
    }
  }
  EXPECT_EQ(seen[0], seen[1]);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(found[0][i].lsn, found[1][i].lsn);
}

TEST_F(DiscFixture, PathFormsAndMissingFiles) {
  drive().insert(iso);
  sceCdlFILE f{};
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\PWDATA.BIN;1"), 1);
  EXPECT_STREQ(f.name, "PWDATA.BIN;1");
  EXPECT_EQ(sceCdSearchFile(&f, "cdrom0:\\PIRWEN2\\M\\PW2.IRX;1"), 1);
  EXPECT_EQ(sceCdSearchFile(&f, "\\pirwen2\\pwdata.bin;1"), 1);
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\NOPE.BIN;1"), 0);
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2;1"), 0);
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\..\\README.TXT;1"), 0);
}

TEST_F(DiscFixture, ReadsPastAFileOrTheDiscFailAndWriteNothing) {
  for (const std::string& disc : {dir, iso}) {
    platform::reset_console();
    drive().insert(disc);
    sceCdlFILE f{};
    ASSERT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\PWDATA.BIN;1"), 1);  // 3 sectors
    struct Case {
      uint32_t lsn, sectors;
      int error;
    } cases[] = {
        {f.lsn, 4, cdvd::kErrRead},
        {f.lsn + 2, 2, cdvd::kErrRead},
        {drive().total_sectors() - 1, 2, cdvd::kErrEndOfMedia},
        {0x7fffffff, 1, cdvd::kErrEndOfMedia},
        {f.lsn, 3, cdvd::kErrNone},
    };
    for (const auto& c : cases) {
      auto* buf = ee_ptr<uint8_t>(0x01000000);
      std::memset(buf, 0xee, 4 * 2048);
      ASSERT_EQ(sceCdRead(c.lsn, c.sectors, buf, nullptr), 1);
      while (sceCdSync(1)) {
      }
      EXPECT_EQ(sceCdGetError(), c.error) << disc << " lsn " << c.lsn << " n " << c.sectors;
      if (c.error != cdvd::kErrNone) {
        EXPECT_EQ(buf[0], 0xee);
      }
    }
  }
}

TEST_F(DiscFixture, ReadsTakeTheirPollsAndTheDriveTakesOneCommand) {
  drive().insert(dir);
  drive().set_read_polls(3);
  sceCdlFILE f{};
  ASSERT_EQ(sceCdSearchFile(&f, "\\README.TXT;1"), 1);
  auto* buf = ee_ptr<uint8_t>(0x01000000);
  std::memset(buf, 0, 4096);
  ASSERT_EQ(sceCdRead(f.lsn, 2, buf, nullptr), 1);
  EXPECT_EQ(sceCdRead(f.lsn, 1, buf, nullptr), 0);  // busy
  EXPECT_EQ(sceCdStatus(), cdvd::kStatRead);
  EXPECT_EQ(sceCdDiskReady(1), SCECdNotReady);
  EXPECT_EQ(sceCdSync(1), 1);
  EXPECT_EQ(sceCdSync(1), 1);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(sceCdSync(1), 1);  // the read ends during its last busy poll
  EXPECT_EQ(buf[0], files[4].second[0]);
  EXPECT_EQ(sceCdSync(1), 0);
  EXPECT_EQ(sceCdStatus(), cdvd::kStatPause);

  // Into IOP memory, and a break in the middle.
  ASSERT_EQ(sceCdReadIOPm(f.lsn, 1, reinterpret_cast<void*>(uintptr_t{0x30000}), nullptr), 1);
  EXPECT_EQ(sceCdBreak(), 1);
  EXPECT_EQ(sceCdGetError(), cdvd::kErrAbort);
  EXPECT_EQ(sceCdSync(1), 0);
  EXPECT_EQ(*iop_ptr<uint8_t>(0x30000), 0);
  ASSERT_EQ(sceCdReadIOPm(f.lsn, 1, reinterpret_cast<void*>(uintptr_t{0x30000}), nullptr), 1);
  EXPECT_EQ(sceCdSync(0), 0);
  EXPECT_EQ(*iop_ptr<uint8_t>(0x30000), files[4].second[0]);
}

}  // namespace
