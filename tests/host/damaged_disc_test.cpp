// The program on damaged copies of the sample disc, as a user with a bad
// image or a wrong folder would run it: no signal, no hang, bounded output.
// A fault that cannot pass on a read-only disc ends the run at once with a
// non-zero exit and one line naming the disc, the file and the cause; damaged
// data that the game checks is reported on the console and the run goes on
// to --frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/ee/eetypes.h"
#include "system/cdqueue.h"
#include "tests/common/damaged_disc.h"

namespace {

using testutil::FolderDisc;
using testutil::ImageDisc;

using testutil::run_program;

// Kept as text because it goes straight into the argument list. Only a run that survives its
// damage counts this far; a stopped run ends on its own.
constexpr const char* kFrames = "30";
// 64 << 10 is 65536 bytes of output. A loop that reports the same fault over and over would pass
// it.
constexpr uint64_t kOutputBound = 64 << 10;
// The unrecoverable runs end within a second; the margin is for a loaded
// machine running the sanitizer build.
constexpr double kPromptly = 5.0;

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Text for a failed check. The size test keeps the unsigned subtraction from wrapping: output of
// 600 characters or fewer is shown whole, longer output by its last 600.
std::string shown(const testutil::Run& r) {
  return "exit " + std::to_string(r.exit_code) + " signal " + std::to_string(r.signal) +
         (r.timed_out ? " (timed out)" : "") + " after " + std::to_string(r.seconds) + " s\nstderr: " + r.err +
         "\nstdout tail: " + r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
}

// `says` is pasted into a regular expression unescaped, so callers must escape backslashes and
// brackets themselves. An empty `says` accepts whatever cause is given.
void expect_stops(const testutil::Run& r, const std::string& says) {
  EXPECT_FALSE(r.timed_out) << shown(r);
  EXPECT_EQ(r.signal, 0) << shown(r);
  EXPECT_EQ(r.exit_code, 70) << shown(r);
  EXPECT_LT(r.seconds, kPromptly) << shown(r);
  EXPECT_LT(r.out_bytes, kOutputBound) << shown(r);
  // A dot does not match a line break, so the disc, the file and the cause have to stand on one
  // line that ends in a newline.
  EXPECT_TRUE(std::regex_search(r.err, std::regex("^fatal: disc \".*\": .*" + says + ".*\n$"))) << shown(r);
  // One report of a module that will not load is allowed. A second would mean the boot's retry
  // loop went round again on a fault that cannot pass.
  EXPECT_LE(count_of(r.out, "*** cant Load Module"), 1) << shown(r);
}

// Here `line` is plain text looked up in stdout, not a pattern as in expect_stops, so it needs no
// escaping. What the run writes to stderr is not checked; a caller that cares checks it itself.
void expect_runs(const testutil::Run& r, const std::string& line) {
  EXPECT_FALSE(r.timed_out) << shown(r);
  EXPECT_EQ(r.signal, 0) << shown(r);
  EXPECT_EQ(r.exit_code, 0) << shown(r);
  EXPECT_LT(r.out_bytes, kOutputBound) << shown(r);
  EXPECT_NE(r.out.find(line), std::string::npos) << shown(r);
  EXPECT_NE(r.out.find("Init Area OK!!"), std::string::npos) << "the boot area was set up\n" << shown(r);
}

testutil::Run run_on(const std::string& disc, const std::vector<std::string>& env = {}) {
  return run_program({"--disc", disc, "--frames", kFrames}, env);
}

// Where file n of the archive begins in PWDATA.BIN.
uint64_t archive_file(int n) { return uint64_t{static_cast<uint32_t>(FileData[n].lsn)} * 2048; }

// Copies the bytes because `at` need not be aligned for a u32. The value comes in the host's byte
// order, and the caller must keep at + 4 within the buffer.
u32 word_at(const std::vector<uint8_t>& b, uint64_t at) {
  u32 v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}

constexpr const char* kArchive = "PIRWEN2/PWDATA.BIN";

// Each case leaves a different file unusable. The archive cut short still reaches one sector (2048
// bytes) into the main sound bank, so it opens normally and the fault shows only when a read runs
// past the end.
TEST(DamagedDisc, MissingOrCutFilesOfAFolderDiscStopTheRunWithTheirCause) {
  const struct {
    const char* what;
    std::function<void(FolderDisc&)> damage;
    // A pattern for expect_stops: four backslashes in the source are two in the pattern and match
    // one in the message.
    const char* says;
  } cases[] = {
      {"no archive", [](FolderDisc& d) { d.remove(kArchive); }, "\\\\PIRWEN2\\\\PWDATA.BIN;1: no such file"},
      {"an archive that is a folder",
       [](FolderDisc& d) {
         // The file has to go first, as a folder cannot be made under a name that a file still
         // holds. The expected message is the one for a missing archive.
         d.remove(kArchive);
         std::filesystem::create_directory(d.host_path(kArchive));
       },
       "\\\\PIRWEN2\\\\PWDATA.BIN;1: no such file"},
      {"no music pack", [](FolderDisc& d) { d.remove("PIRWEN2/BGMPACK.BIN"); }, "BGMPACK.BIN;1: no such file"},
      {"no voice-clip pack", [](FolderDisc& d) { d.remove("PIRWEN2/PPTPACK.BIN"); }, "PPTPACK.BIN;1: no such file"},
      {"no IOP image", [](FolderDisc& d) { d.remove("PIRWEN2/M/IOPRP213.IMG"); },
       "IOPRP213.IMG;1: no such IOP replacement image"},
      {"no module", [](FolderDisc& d) { d.remove("PIRWEN2/M/PADMAN.IRX"); },
       "cdrom0:\\\\PIRWEN2\\\\M\\\\PADMAN.IRX;1: no such module file, and trying again cannot succeed"},
      {"a module cut short", [](FolderDisc& d) { d.resize("PIRWEN2/M/PADMAN.IRX", 3); },
       "PADMAN.IRX;1: not a module file"},
      {"a module of 2 GB", [](FolderDisc& d) { d.resize("PIRWEN2/M/SIO2MAN.IRX", 0x7fffffff); },
       "SIO2MAN.IRX;1: the module file of 2147483647 bytes is larger than the IOP's 2 MB"},
      {"an archive cut short", [](FolderDisc& d) { d.resize(kArchive, archive_file(kFileMainBank) + 2048); },
       "the read of sectors [0-9]+ to [0-9]+ runs past the end of \\\\PIRWEN2\\\\PWDATA.BIN;1"},
      {"an empty folder", [](FolderDisc& d) { std::filesystem::remove_all(d.host_path("PIRWEN2")); },
       "IOPRP213.IMG;1: no such IOP replacement image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that damage does not add up from one to the next.
    FolderDisc disc(PW_SAMPLE_DISC);
    c.damage(disc);
    expect_stops(run_on(disc.path()), c.says);
  }
}

// Most faults of an image are found when it is put in the drive, before the
// boot; a file whose record is well formed but empty is found by its first
// read.
TEST(DamagedDisc, DamagedImagesStopTheRun) {
  const struct {
    const char* what;
    std::function<void(ImageDisc&)> damage;
    const char* says;
    // True when the fault is found as the image is put in the drive; false for the empty archive,
    // which only its first read finds.
    bool before_boot;
  } cases[] = {
      {"cut short", [](ImageDisc& d) { d.resize(1000 * 2048); }, "the image is cut short", true},
      {"an archive of 4 GB", [](ImageDisc& d) { d.set_record_size("PWDATA.BIN;1", 0xffffffffu); },
       "\\\\PIRWEN2\\\\PWDATA.BIN;1: its extent .* lies outside the volume", true},
      {"an archive near sector 2^32", [](ImageDisc& d) { d.set_record_lsn("PWDATA.BIN;1", 0xfffffff0u); },
       "\\\\PIRWEN2\\\\PWDATA.BIN;1: its extent .* lies outside the volume", true},
      {"a module of 2 GB", [](ImageDisc& d) { d.set_record_size("PADMAN.IRX;1", 0x7fffffff); },
       "PADMAN.IRX;1: its extent .* lies outside the volume", true},
      {"a folder of size 0", [](ImageDisc& d) { d.set_record_size("PIRWEN2", 0); }, "folder \\\\PIRWEN2 has no extent",
       true},
      {"a bad name length",
       [](ImageDisc& d) {
         // Byte 32 of an ISO 9660 directory record is the length of the name that follows it. The
         // record's own length is a single byte, so none can hold 33 + 250 = 283 bytes.
         const uint8_t len = 250;
         d.write(d.record("PWDATA.BIN;1") + 32, &len, 1);
       },
       "folder \\\\PIRWEN2: a malformed record", true},
      {"an archive at sector 0", [](ImageDisc& d) { d.set_record_lsn("PWDATA.BIN;1", 0); },
       "\\\\PIRWEN2\\\\PWDATA.BIN;1: its extent \\(sectors 0 to [0-9]+\\) starts in the system area or the volume "
       "descriptors \\(sectors 0 to 17\\)",
       true},
      {"an archive over the volume descriptors", [](ImageDisc& d) { d.set_record_lsn("PWDATA.BIN;1", 12); },
       "PWDATA.BIN;1: its extent \\(sectors 12 to [0-9]+\\) starts in the system area", true},
      {"an archive at the terminator", [](ImageDisc& d) { d.set_record_lsn("PWDATA.BIN;1", 17); },
       "PWDATA.BIN;1: its extent \\(sectors 17 to [0-9]+\\) starts in the system area", true},
      {"a folder in the system area", [](ImageDisc& d) { d.set_record_lsn("M", 3); },
       "folder \\\\PIRWEN2\\\\M: its extent \\(sectors 3 to [0-9]+\\) starts in the system area", true},
      {"an archive of size 0", [](ImageDisc& d) { d.set_record_size("PWDATA.BIN;1", 0); },
       "runs past the end of \\\\PIRWEN2\\\\PWDATA.BIN;1 \\(0 sectors from sector", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImageDisc disc(PW_SAMPLE_ISO);
    c.damage(disc);
    const testutil::Run r = run_on(disc.path());
    expect_stops(r, c.says);
    // Checks both directions: the boot's message must be missing when before_boot is true and
    // present when it is false, so a fault found too early or too late fails.
    EXPECT_EQ(r.out.find("yInitBoot") == std::string::npos, c.before_boot) << shown(r);
  }
}

TEST(DamagedDisc, AFolderThatIsNoDiscStopsTheRun) {
  const testutil::Run r = run_on("/etc");
  // The cause is left open, since the test only asks for one fatal line and a prompt end.
  expect_stops(r, "");
}

// Damaged data the game checks: reported on the console, the game runs on
// without it (a bank that fails its check leaves the game silent).
TEST(DamagedDisc, ADamagedMainSoundBankLeavesTheGameSilent) {
  // This copy stays undamaged and serves only to find the offsets; each case damages a copy of its
  // own.
  FolderDisc healthy(PW_SAMPLE_DISC);
  const std::vector<uint8_t> archive = healthy.read(kArchive);
  const uint64_t file = archive_file(kFileMainBank);
  // A pack starts with its entry count, then one offset word per entry, so entry 2 is at 4 + 2 * 4
  // = 12. Offsets count from the pack's start, and the mask drops the two low bits: 0x1003 becomes
  // 0x1000.
  const uint64_t pack = file + (word_at(archive, file + 12) & ~3u);  // entry 2
  // The same step one level down: entry 0 of the inner pack, at 4, leads to the bank header whose
  // size fields are damaged below.
  const uint64_t header = pack + (word_at(archive, pack + 4) & ~3u);
  const struct {
    const char* what;
    uint64_t at;
    // Read as signed, 0x7fffffff is the largest 32-bit value and 0x80000000 the smallest, so the
    // size checks are tried at both ends of the range.
    u32 word;
    const char* says;
  } cases[] = {
      {"the pack's offset", file + 12, 0x7ffffff0u, "ySndBankSetMain: file 198 holds no bank pack"},
      {"the bank's entry count", pack, 0x10000000u, "ySndBankSet: bank 0 refused: no bank header"},
      {"the header's body size", header + 32, 0x7fffffffu,
       "ySndBankSet: bank 0 refused: the body's size runs past its entry"},
      {"the header's header size", header + 28, 0x80000000u,
       "ySndBankSet: bank 0 refused: the header's size runs past its entry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FolderDisc disc(PW_SAMPLE_DISC);
    // Overwrites one word and leaves the rest of the archive as it was, so each message can be
    // traced to a single field.
    disc.write_word(kArchive, c.at, c.word);
    expect_runs(run_on(disc.path()), c.says);
  }
}

TEST(DamagedDisc, AnInjectedModuleFaultRidesTheBootsRetryLoop) {
  const testutil::Run r = run_on(PW_SAMPLE_DISC, {"PW_FAIL_MODULE=PADMAN:2"});
  expect_runs(r, "yInitBoot ... done");
  // Exactly two failures are reported, as the hook's count of 2 asks, and the next try succeeds. A
  // missing module file, by contrast, must stop the run without another try.
  EXPECT_EQ(count_of(r.out, "*** cant Load Module cdrom0:\\PIRWEN2\\M\\PADMAN.IRX;1=65537\n"), 2) << shown(r);
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, BadPathsNumbersAndHooksAreRefusedBeforeTheGameStarts) {
  testutil::TempDir dir;
  const std::string script = dir.path() + "/nul.txt";
  {
    std::FILE* f = std::fopen(script.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The length is given because the text holds a zero byte: 11 characters before it, the zero,
    // then "ss" and the newline make 15. A string function would stop at 11.
    std::fwrite("0 1 hold cr\0ss\n", 1, 15, f);
    // Closing writes out the buffered bytes, so the script is complete before the program reads
    // it.
    std::fclose(f);
  }
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* says;
  } cases[] = {
      {{"--input", dir.path()}, {}, "the input script \".*\" is a folder"},
      {{"--input", script}, {}, "input script .*nul.txt:1: unknown button \"cr\\\\x00ss\""},
      {{"--frames", " 5"}, {}, "--frames wants a whole number of fields, not \" 5\""},
      {{"--frames", "+5"}, {}, "--frames wants a whole number of fields, not \"\\+5\""},
      {{"--frames", "5\x01"}, {}, "not \"5\\\\x01\""},
      {{"--host", script}, {}, "the host folder \".*\" is not a folder"},
      {{"--dump-sound", dir.path()}, {}, "the sound file \".*\" is a folder"},
      {{}, {"PW_FAIL_MODULE=PADMAN:abc"}, "PW_FAIL_MODULE wants NAME or NAME:N .*, not \"PADMAN:abc\""},
      {{}, {"PW_FAIL_MODULE=:2"}, "PW_FAIL_MODULE wants"},
  };
  for (const auto& c : cases) {
    // The default of 5 frames keeps a run short should a bad argument be accepted. The --frames
    // cases give the option a second time, and the message must name that later value.
    std::vector<std::string> args = {"--frames", "5"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testutil::Run r = run_program(args, c.env);
    SCOPED_TRACE(c.says);
    // Refused arguments exit with 2, apart from the 70 of a disc fault.
    EXPECT_EQ(r.exit_code, 2) << shown(r);
    EXPECT_TRUE(std::regex_search(r.err, std::regex(std::string("pirwen2: .*") + c.says))) << shown(r);
    EXPECT_EQ(r.out.find("yInitBoot ..."), std::string::npos) << shown(r);
  }
}

}  // namespace
