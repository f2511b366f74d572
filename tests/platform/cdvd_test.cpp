/*
 * Drives the disc library against a small disc made for each test, used both as a plain folder and
 * as an ISO image built from it. A search fills a sceCdlFILE with the start sector and size, a
 * read begins at that sector and goes on until sceCdSync reports it done, and sceCdGetError then
 * tells how it ended. The tests share the current console's drive, so each inserts its own disc
 * first. The death tests cover discs refused on insertion, reads outside a file and repeated
 * searches for a missing name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cdvd/cdvd.h"
#include "platform/cdvd/libcdvd.h"
#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/iop/iopkernel.h"
#include "tests/common/damaged_disc.h"
#include "tools/lib/disc_layout.h"
#include "tools/lib/iso_writer.h"

namespace {

// Looked up on each call rather than kept, so that it is the current console's drive after
// reset_console too.
cdvd::Cdvd& drive() { return *platform::console().cdvd; }

// A small disc: files of odd sizes in nested folders.
struct DiscFixture : testing::Test {
  // The process id keeps test processes that run at the same time out of each other's folders.
  std::string dir = "/tmp/pw_cdvd_" + std::to_string(getpid());
  std::string iso = dir + ".iso";
  // The order matters: later tests take README.TXT's bytes from files[4]. The sizes sit around the
  // 2048-byte sector: 4096 fills two exactly, 2049 needs a second one for a single byte, and 5000
  // takes three.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"PIRWEN2/PWDATA.BIN", bytes(5000, 1)},  {"PIRWEN2/M/PW2.IRX", bytes(8, 2)},
      {"PIRWEN2/BGMPACK.BIN", bytes(4096, 3)}, {"D/ASC.TIM", bytes(1, 4)},
      {"README.TXT", bytes(2049, 5)},
  };
  // i * 7 alone repeats every 256 bytes, which would make all full sectors of a file alike; i /
  // 251 tells them apart. With seed 5, byte 0 is 155 and byte 2048 is 163, so a read of the wrong
  // sector shows.
  static std::vector<uint8_t> bytes(size_t n, int seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + seed * 31 + i / 251);
    return v;
  }
  void SetUp() override {
    for (auto& [name, data] : files) ASSERT_TRUE(tools::write_file(dir + "/" + name, data.data(), data.size()));
    // The image is built from the folder, so the files have to be written first.
    ASSERT_TRUE(tools::write_iso(dir, iso));
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "' '" + iso + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Turns "PIRWEN2/M/PW2.IRX" into "\PIRWEN2\M\PW2.IRX;1", the form the library searches for.
  static std::string console_path(const std::string& name) {
    std::string p = "\\" + name + ";1";
    for (char& c : p) c = c == '/' ? '\\' : c;
    return p;
  }
  // Reads a file's sectors through the library into main memory.
  static std::vector<uint8_t> read_file(const sceCdlFILE& f, uint32_t sectors) {
    auto* buf = ee_ptr<uint8_t>(0x01000000);
    // The 16 bytes after the last sector are a guard: they are returned with the data, so the
    // caller can see whether the read wrote too far.
    std::memset(buf, 0xee, sectors * 2048 + 16);
    EXPECT_EQ(sceCdRead(f.lsn, sectors, buf, nullptr), 1);
    // The copy below is valid only once the read has ended, so this wait has to stay before it.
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
      // Rounds up to whole sectors: 5000 bytes give 3, 4096 give 2 and 1 gives 1.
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
  // A folder has no sectors of its own, so the drive must lay it out just as the image writer
  // does.
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(found[0][i].lsn, found[1][i].lsn);
}

TEST_F(DiscFixture, PathFormsAndMissingFiles) {
  drive().insert(iso);
  sceCdlFILE f{};
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\PWDATA.BIN;1"), 1);
  EXPECT_STREQ(f.name, "PWDATA.BIN;1");
  EXPECT_EQ(sceCdSearchFile(&f, "cdrom0:\\PIRWEN2\\M\\PW2.IRX;1"), 1);
  // Letter case does not matter in a search. The searches after it must fail: a folder is not a
  // file, and ".." is not followed even though README.TXT exists in the root.
  EXPECT_EQ(sceCdSearchFile(&f, "\\pirwen2\\pwdata.bin;1"), 1);
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\NOPE.BIN;1"), 0);
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2;1"), 0);
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\..\\README.TXT;1"), 0);
}

// On a read-only disc a read of sectors that are not there fails again on
// every retry: the drive stops the program, naming the disc and the file.
TEST_F(DiscFixture, ReadsOfSectorsNoFileHoldsStopTheProgram) {
  // The "fast" style forks, so the child keeps this fixture's paths. A "threadsafe" child would
  // run the test again under its own process id, and its message would name another disc than the
  // pattern does.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const std::string& disc : {dir, iso}) {
    platform::reset_console();
    drive().insert(disc);
    sceCdlFILE f{};
    ASSERT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\PWDATA.BIN;1"), 1);  // 3 sectors
    // The first two reads each go one sector past PWDATA.BIN, from its first and from its last
    // sector. Sector 17 is on the disc but belongs to the volume descriptors, not to a file.
    const struct {
      uint32_t lsn, sectors;
      const char* says;
    } cases[] = {
        {f.lsn, 4, "sectors [0-9]+ to [0-9]+ runs past the end of \\\\PIRWEN2\\\\PWDATA.BIN;1 \\(3 sectors"},
        {f.lsn + 2, 2, "runs past the end of \\\\PIRWEN2\\\\PWDATA.BIN;1"},
        {drive().total_sectors() - 1, 2, "runs past the end of \\\\README.TXT;1 .* and past the disc's end"},
        {0x7fffffff, 1, "and past the disc's end \\([0-9]+ sectors\\)"},
        {17, 1, "lies in no file of the disc"},
    };
    for (const auto& c : cases) {
      auto* buf = ee_ptr<uint8_t>(0x01000000);
      // The statement holds the polls as well as the read, since the stop may come only while the
      // read is under way.
      EXPECT_DEATH(
          {
            sceCdRead(c.lsn, c.sectors, buf, nullptr);
            while (sceCdSync(1)) {
            }
          },
          std::string("disc \"") + disc + "\": the read of .*" + c.says)
          << disc << " lsn " << c.lsn;
    }
    // The whole file reads.
    ASSERT_EQ(sceCdRead(f.lsn, 3, ee_ptr<uint8_t>(0x01000000), nullptr), 1);
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(sceCdGetError(), cdvd::kErrNone);
  }
}

// An injected error is a fault that can pass: the read ends with it and
// writes nothing, and the next read works.
TEST_F(DiscFixture, AnInjectedReadErrorEndsTheReadAndPasses) {
  drive().insert(dir);
  sceCdlFILE f{};
  ASSERT_EQ(sceCdSearchFile(&f, "\\README.TXT;1"), 1);
  auto* buf = ee_ptr<uint8_t>(0x01000000);
  // The fill differs from README.TXT's first byte, 155, so the check after the failed read can
  // tell that nothing was written.
  std::memset(buf, 0xee, 2048);
  drive().fail_next_read(cdvd::kErrRead);
  // The read is still accepted with 1; the injected error shows only after the sync.
  ASSERT_EQ(sceCdRead(f.lsn, 1, buf, nullptr), 1);
  EXPECT_EQ(sceCdSync(0), 0);
  EXPECT_EQ(sceCdGetError(), cdvd::kErrRead);
  EXPECT_EQ(buf[0], 0xee);
  ASSERT_EQ(sceCdRead(f.lsn, 1, buf, nullptr), 1);
  EXPECT_EQ(sceCdSync(0), 0);
  EXPECT_EQ(sceCdGetError(), cdvd::kErrNone);
  EXPECT_EQ(buf[0], files[4].second[0]);
}

// The game searches for its files until they are found: the second search
// in a row for a name the disc does not hold stops the program.
TEST_F(DiscFixture, SearchingAgainForAMissingFileStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "fast");
  drive().insert(iso);
  sceCdlFILE f{};
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\NOPE.BIN;1"), 0);
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\PWDATA.BIN;1"), 1);
  EXPECT_EQ(sceCdSearchFile(&f, "\\PIRWEN2\\NOPE.BIN;1"), 0) << "a search in between found its file";
  EXPECT_DEATH(sceCdSearchFile(&f, "\\PIRWEN2\\NOPE.BIN;1"),
               "disc \"" + iso + "\": \\\\PIRWEN2\\\\NOPE.BIN;1: no such file, and searching again cannot find it");
}

// A damaged image is refused when it is put in the drive, with what is
// wrong, before anything is allocated by a size it gives.
TEST_F(DiscFixture, DamagedImagesAreRefusedWithTheirFault) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const struct {
    const char* what;
    void (*damage)(testutil::ImageDisc&);
    const char* says;
  } cases[] = {
      {"cut short", [](testutil::ImageDisc& d) { d.resize(20 * 2048); },
       "the image is cut short: its volume holds [0-9]+ sectors, the image 20"},
      {"a file larger than the image", [](testutil::ImageDisc& d) { d.set_record_size("PWDATA.BIN;1", 0xffffffffu); },
       "\\\\PIRWEN2\\\\PWDATA.BIN;1: its extent \\(sectors [0-9]+ to [0-9]+\\) lies outside the volume of"},
      {"a file past the image", [](testutil::ImageDisc& d) { d.set_record_lsn("PWDATA.BIN;1", 0xfffffff0u); },
       "\\\\PIRWEN2\\\\PWDATA.BIN;1: its extent \\(sectors 4294967280 to"},
      {"a file in the system area", [](testutil::ImageDisc& d) { d.set_record_lsn("PWDATA.BIN;1", 0); },
       "\\\\PIRWEN2\\\\PWDATA.BIN;1: its extent \\(sectors 0 to [0-9]+\\) starts in the system area or the volume "
       "descriptors \\(sectors 0 to 17\\)"},
      {"a folder of size 0", [](testutil::ImageDisc& d) { d.set_record_size("PIRWEN2", 0); },
       "folder \\\\PIRWEN2 has no extent"},
      {"a folder larger than the image", [](testutil::ImageDisc& d) { d.set_record_size("M", 0xffffffffu); },
       "folder \\\\PIRWEN2\\\\M: its extent .* lies outside the volume"},
      {"a name longer than its record",
       [](testutil::ImageDisc& d) {
         // Byte 32 of a directory record is its name length. This record is 33 bytes plus the 9 of
         // "PW2.IRX;1", 42 in all, so a name of 200 cannot fit.
         const uint8_t len = 200;
         d.write(d.record("PW2.IRX;1") + 32, &len, 1);
       },
       "folder \\\\PIRWEN2\\\\M: a malformed record at byte [0-9]+ of sector [0-9]+ \\(length 42, name length 200\\)"},
      {"a folder loop",
       [](testutil::ImageDisc& d) {
         // PIRWEN2's record points at the root folder.
         uint8_t root[8];
         std::ifstream f(d.path(), std::ios::binary);
         // Sector 16 is the primary volume descriptor, which holds the root folder's record at
         // byte 156. The extent's sector starts 2 bytes into a record and takes 8 bytes, as it is
         // stored in both byte orders.
         f.seekg(16 * 2048 + 156 + 2);
         f.read(reinterpret_cast<char*>(root), 8);
         f.close();
         d.write(d.record("PIRWEN2") + 2, root, 8);
       },
       "folder \\\\PIRWEN2 repeats the folder at sector [0-9]+ \\(a folder loop\\)"},
      {"no volume", [](testutil::ImageDisc& d) { d.resize(4096); }, "not an ISO 9660 image"},
  };
  for (const auto& c : cases) {
    // Each case damages a new ImageDisc, and does so before the insert, because that is when the
    // image is checked.
    testutil::ImageDisc disc(iso);
    c.damage(disc);
    EXPECT_DEATH(drive().insert(disc.path()), std::string("disc \"") + disc.path() + "\": " + c.says) << c.what;
  }
}

TEST_F(DiscFixture, AFolderThatContainsItselfIsRefused) {
  GTEST_FLAG_SET(death_test_style, "fast");
  // The link leads from inside the disc folder back to its top, so a walk that followed it would
  // not end.
  ASSERT_EQ(symlink(dir.c_str(), (dir + "/PIRWEN2/LOOP").c_str()), 0);
  EXPECT_DEATH(drive().insert(dir), "the folder cannot be a disc: \"" + dir + "/PIRWEN2/LOOP\" leads back to a folder");
}

TEST_F(DiscFixture, ReadsTakeTheirPollsAndTheDriveTakesOneCommand) {
  drive().insert(dir);
  // With 3 polls, three calls of sceCdSync(1) return 1 and the fourth returns 0. The data arrives
  // during the third, so the buffer is checked on both sides of it.
  drive().set_read_polls(3);
  sceCdlFILE f{};
  ASSERT_EQ(sceCdSearchFile(&f, "\\README.TXT;1"), 1);
  auto* buf = ee_ptr<uint8_t>(0x01000000);
  std::memset(buf, 0, 4096);
  ASSERT_EQ(sceCdRead(f.lsn, 2, buf, nullptr), 1);
  // The refused command must leave the first read running, as the checks below show.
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
  // The break comes before any poll, so the read has moved no data yet.
  EXPECT_EQ(sceCdBreak(), 1);
  EXPECT_EQ(sceCdGetError(), cdvd::kErrAbort);
  EXPECT_EQ(sceCdSync(1), 0);
  // Holds only if nothing has written to this IOP address before; the repeated read then shows
  // that the drive works after a break.
  EXPECT_EQ(*iop_ptr<uint8_t>(0x30000), 0);
  ASSERT_EQ(sceCdReadIOPm(f.lsn, 1, reinterpret_cast<void*>(uintptr_t{0x30000}), nullptr), 1);
  EXPECT_EQ(sceCdSync(0), 0);
  EXPECT_EQ(*iop_ptr<uint8_t>(0x30000), files[4].second[0]);
}

}  // namespace
