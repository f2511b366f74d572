// The sound test: the y group's pad repeat, the page cycle and the bank
// information files of the sound-effect page.
#include "devtools/sound/ytest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/hostfs/hostfs.h"
#include "system/debugtext.h"
#include "system/memory.h"
#include "system/pad.h"
#include "tests/common/globals_guard.h"
#include "tests/devtools/booted.h"

namespace fs = std::filesystem;

namespace {

TEST(yPadRepeat, AHeldButtonRepeatsOnItsThirtyThirdFrameThenEveryNinth) {
  testutil::GlobalsGuard guard{Pad};
  yPadInit();
  yPAD_DATA& p = Pad[0];
  std::vector<int> r, r2, on;
  // old takes the last frame's buttons before l gets the new ones. yPadMake finds the edges from
  // the two, so the press counts as new in frame 1 alone.
  for (int f = 1; f <= 120; ++f) {
    p.old = p.l;
    p.l = PAD_CROSS;
    yPadMake(&p);
    if (p.r & PAD_CROSS) r.push_back(f);
    if (p.r2 & PAD_CROSS) r2.push_back(f);
    if (p.on & PAD_CROSS) on.push_back(f);
  }
  EXPECT_EQ(on, std::vector<int>{1});
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[0], 33);
  // The steady repeat fires in frames 33, 42, 51 and so on up to 114.
  for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i] - r[i - 1], 9) << i;
  ASSERT_GE(r2.size(), 3u);
  EXPECT_EQ(r2[0], 33);
  EXPECT_EQ(r2[1] - r2[0], 8) << "the accelerating repeat starts at the period";
  EXPECT_EQ(r2.back() - r2[r2.size() - 2], 1) << "and ends firing every frame";

  p.old = p.l;
  p.l = 0;
  yPadMake(&p);
  EXPECT_EQ(p.off, PAD_CROSS);
  EXPECT_EQ(p.r | p.r2, 0u);
  EXPECT_EQ(p.rep_on[6], 0);
}

// The sound test entered on the booted game, with a host folder of ours.
class SoundTest : public testing::Test {
 protected:
  // yTestInit is the page's first step and moves smode from 0 to 1, the state in which the tests
  // call yTestMain. The host root is set before it, so host0: paths lead into the temporary
  // folder.
  void SetUp() override {
    devtest::boot_quietly();
    for (int i = 0; i < 30; ++i) {  // the pad settles after its connection
      rvGetPad();
      sceGsSyncV(0);
    }
    // mkdtemp writes the name it chose over the X's, so the template has to be a writable array.
    char tmpl[] = "/tmp/pw_ytest_XXXXXX";
    root_ = mkdtemp(tmpl);
    platform::console().hostfs->set_root(root_.string());
    SysGbl.nmode = 2;
    SysGbl.fmode = 1;
    SysGbl.smode = 0;
    testutil::begin_capture();
    yTestInit(&SysGbl);
    testutil::end_capture();
    ASSERT_EQ(SysGbl.smode, 1);
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(root_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // A bank information file: the count word, then the entries.
  static std::vector<uint8_t> ifo(u32 count, const std::vector<SEINFO>& entries) {
    // The count is written as given and not taken from entries, so a test can make a file that
    // claims more than it holds.
    std::vector<uint8_t> b(4 + entries.size() * sizeof(SEINFO));
    std::memcpy(b.data(), &count, 4);
    if (!entries.empty()) std::memcpy(b.data() + 4, entries.data(), entries.size() * sizeof(SEINFO));
    return b;
  }
  static SEINFO entry(const char* name, int prog, int splt) {
    SEINFO e{};
    // A name of 16 characters fills the field and leaves no ending zero; a shorter one is ended by
    // the zeroed record.
    std::memcpy(e.name, name, std::min<size_t>(std::strlen(name), 16));
    e.prog = prog;
    e.splt = splt;
    return e;
  }
  // Debug screen 0's line y as text, trailing blanks dropped.
  static std::string line(int y) {
    const int cols = PDbuf[0].cols;
    std::string s(reinterpret_cast<const char*>(scr_p[0]) + y * cols, static_cast<size_t>(cols));
    for (char& c : s)
      if (c == '\0') c = ' ';
    // On a blank line find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an empty
    // string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // yTestMain runs before this call's buttons are latched, so a press is acted on in the next
  // call. That is why page_frame(0) follows each press: the page sees the button, and its release
  // lets the same button count as a new press later.
  static void page_frame(u16 buttons) {
    padlib::Input in = platform::console().pads->input(0);
    in.buttons = buttons;
    platform::console().pads->set_input(0, in);
    yTestMain(&SysGbl);
    sceGsSyncV(0);  // the pads latch at the vertical blank
  }
  fs::path root_;
  testutil::GlobalsGuard guard_{TestMode, bank, bank0, vag, vagmax, Pad};
};

TEST_F(SoundTest, AFixtureListsItsEntriesAndASixteenByteNameShowsWhole) {
  write("mainbank.ifo", ifo(3, {entry("jump", 1, 0), entry("ABCDEFGHIJKLMNOP", 7, 2), entry("land", 3, 1)}));
  yTestSELoad("host0:mainbank.ifo");
  ASSERT_EQ(vagmax, 3);
  vag = 1;
  // With the old text cleared, the lines read back come from yTestSE. It shows entry vag, 1, over
  // the last index, 3 - 1 = 2.
  UgFontScreenClr(scr_p[0]);
  yTestSE();
  EXPECT_EQ(line(8), "   NAME = ABCDEFGHIJKLMNOP");
  EXPECT_EQ(line(9), "   NO   = 1 / 2");
  EXPECT_EQ(line(10), "   PROG = 7");
  EXPECT_EQ(line(11), "   SPLT = 2");
}

TEST_F(SoundTest, TheCountIsBoundedByTheFileAndABadFileListsNothing) {
  write("long.ifo", ifo(1000, {entry("a", 1, 0), entry("b", 2, 0)}));
  write("short.ifo", {1, 0});
  const struct {
    const char* path;
    int want;
    const char* says;
  } cases[] = {
      {"host0:long.ifo", 2, ""},
      {"host0:short.ifo", 0, "no entries"},
      {"host0:none.ifo", 0, "cannot open"},
  };
  for (const auto& c : cases) {
    // No case expects 99, so a load that left vagmax alone would show. long.ifo claims 1000
    // entries but holds 2; short.ifo has 2 bytes, less than its 4-byte count.
    vagmax = 99;
    testutil::begin_capture();
    yTestSELoad(c.path);
    const std::string out = testutil::end_capture();
    EXPECT_EQ(vagmax, c.want) << c.path;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

TEST_F(SoundTest, TheBanksOwnNameLeavesTheHostFolderAndListsNothing) {
  // This file would list one entry if the bank's own name led here, so vagmax 0 shows that it was
  // not read.
  write("mainbank.ifo", ifo(1, {entry("jump", 1, 0)}));
  bank = 0;
  testutil::begin_capture();
  yTestSEBankSet();
  const std::string out = testutil::end_capture();
  EXPECT_EQ(vagmax, 0);
  EXPECT_EQ(bank0, 0);
  EXPECT_NE(out.find("outside the host folder"), std::string::npos) << out;
  UgFontScreenClr(scr_p[0]);
  yTestSE();  // nothing to key on, nothing shown
  EXPECT_EQ(line(8), "   NAME =");
}

TEST_F(SoundTest, L2AndR2CycleTheFirstThreePagesAndSelectLeaves) {
  TestMode = 0;
  const struct {
    u16 button;
    int want;
  } steps[] = {{PAD_L2, 2}, {PAD_R2, 0}, {PAD_R2, 1}, {PAD_R2, 2}, {PAD_R2, 0}};
  // From page 0, L2 wraps back to 2; R2 then wraps to 0 and goes on through 1 and 2 to 0 again.
  for (const auto& s : steps) {
    testutil::begin_capture();
    page_frame(s.button);
    page_frame(0);
    testutil::end_capture();
    EXPECT_EQ(TestMode, s.want);
  }
  testutil::begin_capture();
  page_frame(PAD_SELECT);
  testutil::end_capture();
  EXPECT_EQ(SysGbl.fmode, 0);
  EXPECT_EQ(SysGbl.smode, 1) << "the y menu's main step, without its init";
  EXPECT_EQ(buffstartptr, buffstagetop) << "the work buffer is given back";
}

}  // namespace
