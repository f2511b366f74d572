#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/iop/iop.h"
#include "platform/iop/sif.h"
#include "platform/vblank.h"
#include "system/cdqueue.h"
#include "system/gamework.h"
#include "system/main.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"

namespace {

struct FrameSeen {
  int fmode, smode, vision;
  u32 irqc;
};

// Boots the game on the sample disc and lets it run until the given field,
// recording the mode at every vertical blank.
std::vector<std::string> boot_and_run(int fields, std::vector<FrameSeen>* seen = nullptr) {
  platform::console().cdvd->insert(PW_SAMPLE_DISC);
  platform::set_vblank_hook([=](uint64_t field) {
    if (seen) seen->push_back({SysGbl.fmode, SysGbl.smode, GameGbl.vision, SysGbl.irqc});
    if (static_cast<int>(field) >= fields) yPre2SetSW(0);
  });
  testutil::begin_capture();
  const int rc = game::main(0, nullptr);
  const auto lines = testutil::lines_of(testutil::end_capture());
  EXPECT_EQ(rc, 0);
  return lines;
}

TEST(Boot, TraceLoadsTheEightModulesInOrder) {
  const auto lines = boot_and_run(4);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "yInitBoot ...");
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(lines[1 + i], std::string("Load Module [") + LoadModuleList[i] + "]");
  }
  EXPECT_NE(std::find(lines.begin(), lines.end(), "yInitBoot ... done"), lines.end());
  EXPECT_EQ(lines.back(), "finish!");
  EXPECT_EQ(platform::console().iop->loaded().size(), 8u);
  EXPECT_EQ(platform::console().iop->reboots(), 1);
}

TEST(Boot, FailedModuleIsRetriedAfterTheDiscIsReinitialised) {
  platform::console().iop->fail_module("PADMAN", 1);
  const auto lines = boot_and_run(2);
  const std::string padman = "cdrom0:\\PIRWEN2\\M\\PADMAN.IRX;1";
  const std::vector<std::string> expect = {
      "Load Module [" + padman + "]",
      "*** cant Load Module " + padman + "=65537",
      "SCE_EBINDMISS=65536 SCE_EVERSIONMISS=65540 SCE_ECALLMISS=65537",
      "Load Module [cdrom0:\\PIRWEN2\\M\\LIBSD.IRX;1]",
  };
  auto at = std::find(lines.begin(), lines.end(), expect[0]);
  ASSERT_NE(at, lines.end());
  for (size_t i = 0; i < expect.size(); ++i, ++at) {
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*at, expect[i]);
  }
  // Two disc start-ups of the boot, one more for the retry.
  EXPECT_EQ(platform::console().cdvd->init_calls, 3);
  EXPECT_EQ(platform::console().iop->loaded().size(), 8u);
}

TEST(Boot, FirstFramesInitialiseTheGameOnTheBootStage) {
  std::vector<FrameSeen> seen;
  const auto lines = boot_and_run(3, &seen);
  const auto done = std::find(lines.begin(), lines.end(), "yInitBoot ... done");
  ASSERT_NE(done, lines.end());
  // With no user, the default developer profile (there is no host folder
  // here, so its member list cannot be read); the debug font of the resident
  // data loads without a word; then the first step of the game.
  ASSERT_GE(lines.end() - done, 4);
  EXPECT_EQ(done[1], "Welcome!");
  EXPECT_EQ(done[2], "cannot open file. [host0:ugrinel/profilestr]");
  const auto next = done + 3;
  EXPECT_EQ(*next, "rvInit");
  EXPECT_NE(std::find(next, lines.end(), "game init"), lines.end());
  // The field wait for the odd field, then the game's steps.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].vision, 0x1e00);
  EXPECT_EQ(seen[1].fmode, 1);
  EXPECT_EQ(seen[1].vision, 0x1e00);
  EXPECT_EQ(rvDG.opflag & 6, 6);
  EXPECT_EQ(SysGbl.objwork.get(), ObjWorkBuff);
  EXPECT_EQ(SysGbl.n_objw, 128);
  // The resident data (archive file 199) sit below the stage mark.
  EXPECT_EQ(buffstagetop, buffstartptrORG + static_cast<u32>(FileData[kFileSysData].sectors) * 2048u);
}

TEST(Boot, ClearingTheRunSwitchFinishesTheFrame) {
  std::vector<FrameSeen> seen;
  boot_and_run(5, &seen);
  // The pass whose vertical blank cleared the switch still counted.
  EXPECT_EQ(SysGbl.irqc, seen.back().irqc + 1);
}

}  // namespace
