// The cloud layers' pictures keep their GS memory: nothing else the sample
// disc uploads on the way from the boot into stage 1, stage 1's texture
// table included, writes where they lie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/lmgimplace.h"
#include "frontend/lmjob.h"
#include "frontend/lmmenu.h"
#include "platform/console.h"
#include "platform/pad/pads.h"
#include "system/hostfile.h"
#include "system/main.h"
#include "system/modes.h"
#include "system/pad.h"
#include "tests/platform/gs_trace.h"
#include "tests/system/game_fixture.h"

namespace {

// An upload's blocks, end excluded.
struct Upload {
  int first, end;
};

// The uploads of the register writes seen: each TRXDIR start after its
// BITBLTBUF, TRXPOS and TRXREG.
std::vector<Upload> uploads_of(const testutil::GsTrace& t) {
  std::vector<Upload> out;
  u64 bitblt = 0, pos = 0, reg = 0;
  for (const testutil::GsWrite& w : t.writes) {
    if (w.reg == 0x50) bitblt = w.value;
    if (w.reg == 0x51) pos = w.value;
    if (w.reg == 0x52) reg = w.value;
    if (w.reg != 0x53 || (w.value & 3) != 0) continue;
    const int dbp = static_cast<int>(bitblt >> 32 & 0x3fff), dbw = static_cast<int>(bitblt >> 48 & 0x3f);
    const int psm = static_cast<int>(bitblt >> 56 & 0x3f);
    const int x = static_cast<int>(pos >> 32 & 0x7ff), y = static_cast<int>(pos >> 48 & 0x7ff);
    const int w_ = static_cast<int>(reg & 0xfff), h = static_cast<int>(reg >> 32 & 0xfff);
    out.push_back({dbp, dbp + UgTexBlocks(psm, dbw, x, y, w_, h)});
  }
  return out;
}

class CloudMemory : public testing::Test {
 protected:
  static void frame(u16 buttons = 0) { testutil::main_frame(buttons); }
};

TEST_F(CloudMemory, NothingElseOnTheWayIntoStageOneWritesWhereTheCloudsLie) {
  const int kumo_first = lmSheets[SHEET_KUMO1].tbp, kumo_end = lmPalettes[PAL_KUMO2].cbp + 4;
  const int ours[4] = {lmSheets[SHEET_KUMO1].tbp, lmPalettes[PAL_KUMO1].cbp, lmSheets[SHEET_KUMO2].tbp,
                       lmPalettes[PAL_KUMO2].cbp};
  platform::reset_console();
  testutil::GsTrace trace;
  testutil::begin_capture();
  testutil::boot_game(0x1e00);
  testutil::end_capture();
  int n = 0;
  for (; n < 600 && td_jobcnt != TD_JOB_TTL_MENU_MAIN; ++n) frame();
  ASSERT_EQ(td_jobcnt, TD_JOB_TTL_MENU_MAIN);
  for (int k = 0; k < 60; ++k) frame();
  frame(PAD_CROSS);
  for (n = 0; n < 400 && !(GameGbl.vision == 0x100 && SysGbl.smode == 2); ++n) frame();
  ASSERT_EQ(SysGbl.smode, 2) << "stage 1 plays";

  int clouds = 0, others = 0;
  for (const Upload& u : uploads_of(trace)) {
    bool cloud = false;
    for (const int bp : ours) cloud |= u.first == bp;
    if (cloud) {
      ++clouds;
      continue;
    }
    ++others;
    EXPECT_TRUE(u.end <= kumo_first || u.first >= kumo_end) << "an upload to blocks " << u.first << " - " << u.end;
  }
  EXPECT_GE(clouds, 4) << "both layers and their palettes";
  EXPECT_GT(others, 4);
  // Stage 1's texture table allocates GS memory from 8000 up; its end stays
  // below the clouds (its uploads are among those above).
  ASSERT_GT(texinfocnt, 0);
  EXPECT_GE(texinfo[0].pbp, 8000);
  EXPECT_LE(texinfo[texinfocnt].pbp, kumo_first) << "the table's end";
}

}  // namespace
