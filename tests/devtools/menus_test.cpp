// The developer menus: the stage and area selector, the cursors, the ring of
// groups that R2 and L2 step through, the top menu's option page and rows,
// and the spinning cube.
#include "devtools/menus/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "events/tspall.h"
#include "platform/console.h"
#include "platform/gs/gs.h"
#include "render/vu/vu1cube.h"
#include "system/debugtext.h"
#include "system/modes.h"
#include "tests/common/globals_guard.h"
#include "tests/devtools/booted.h"
#include "tests/platform/gs_test_util.h"

namespace {

// The selector alone, on the pad words given.
class VisionSelector : public testing::Test {
 protected:
  static int select(int vision, u16 trg, u16 rep, MENU_WORK* w) {
    GameGbl.vision = vision;
    GameGbl.kpd[0].trg = trg;
    GameGbl.kpd[0].rep = rep;
    MenuVisionSelect(w, false);
    return GameGbl.vision;
  }
  testutil::GlobalsGuard guard_{GameGbl};
};

TEST_F(VisionSelector, StageAndAreaStepAndWrap) {
  const struct {
    int vision, field;
    u16 rep;
    int want;
  } cases[] = {
      {0x6300, 0, PAD_RIGHT, 0x0000},             // stage 99 + 1 is 0
      {0x0000, 0, PAD_LEFT, 0x6300},              // stage 0 - 1 is 99
      {0x01ff, 1, PAD_RIGHT, 0x0100},             // area 0xff + 1 is 0, the stage kept
      {0x0100, 1, PAD_LEFT, 0x01ff},              // area 0 - 1 is 0xff
      {0x0102, 0, PAD_RIGHT, 0x0202},             // the stage steps, the area kept
      {0x0102, 0, PAD_RIGHT | PAD_LEFT, 0x0202},  // RIGHT first
  };
  for (const auto& c : cases) {
    MENU_WORK w{};
    w.vscnt = c.field;
    EXPECT_EQ(select(c.vision, 0, c.rep, &w), c.want) << std::hex << c.vision;
  }
}

TEST_F(VisionSelector, R1AndL1ToggleTheFieldAndBothTogetherLeaveIt) {
  MENU_WORK w{};
  select(0x100, PAD_R1, 0, &w);
  EXPECT_EQ(w.vscnt, 1);
  select(0x100, PAD_L1, 0, &w);
  EXPECT_EQ(w.vscnt, 0);
  select(0x100, PAD_R1 | PAD_L1, 0, &w);
  EXPECT_EQ(w.vscnt, 0);
  // The toggle comes before the step: R1 with RIGHT steps the area.
  EXPECT_EQ(select(0x100, PAD_R1, PAD_RIGHT, &w), 0x101);
}

TEST_F(VisionSelector, TheTopMenuSaysAChangedCodeOnly) {
  MENU_WORK w{};
  GameGbl.vision = 0x100;
  GameGbl.kpd[0].trg = 0;
  GameGbl.kpd[0].rep = PAD_RIGHT;
  testutil::begin_capture();
  MenuVisionSelect(&w, true);
  GameGbl.kpd[0].rep = 0;
  MenuVisionSelect(&w, true);
  EXPECT_EQ(testutil::end_capture(), "vision = 200\n");
}

TEST(MenuCube, TheRotationRowsAndTheTransposedBlockInThePacket) {
  testutil::GlobalsGuard guard{VLmtx};
  const float theta[3] = {0.3f, -0.5f, 1.1f}, trans[3] = {1, 2, 1000};
  rvRotMatrix(theta, trans, VLmtx);
  const float cx = std::cos(0.3f), sx = std::sin(0.3f), cy = std::cos(-0.5f), sy = std::sin(-0.5f);
  const float cz = std::cos(1.1f), sz = std::sin(1.1f);
  const float want[4][4] = {{cy * cz, sx * sy * cz - sz * cx, sy * cx * cz + sx * sz, 1},
                            {sz * cy, sx * sy * sz + cx * cz, sy * cx * sz - sx * cz, 2},
                            {-sy, sx * cy, cx * cy, 1000},
                            {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(VLmtx[r][c], want[r][c]) << r << c;
  rvSetMatrix();
  float block[4][4];
  std::memcpy(block, MyParam(), sizeof block);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(block[c][r], VLmtx[r][c]) << r << c;
  // The block is the data of the chain's first unpack, to VU1 quadword 0.
  u32 tag[4];
  std::memcpy(tag, My_dma_start, 16);
  EXPECT_EQ(tag[0] >> 28, 1u) << "CNT";
  EXPECT_EQ(tag[3], 0x6c040000u | CUBEVU1_MATRIX) << "UNPACK V4-32 of 4";
}

// The menus on the booted game, driven through the mode tables with pad 1.
class DevMenus : public testing::Test {
 protected:
  void SetUp() override { devtest::boot_quietly(); }
  static void frame(u16 buttons = 0) { testutil::main_frame(buttons); }
  // A button takes effect in the frame it is pressed (act); a press is that
  // and two frames of release, as a group's init frame reads no pad.
  static void act(u16 buttons) { frame(buttons); }
  static void press(u16 buttons) {
    act(buttons);
    frame();
    frame();
  }
  // Into the top menu: rvInit, MenuInit, then its frames until the pad
  // has settled after its connection.
  static void top_menu() {
    for (int i = 0; i < 20; ++i) frame();
  }
  testutil::GlobalsGuard guard_{rvDG,      tspt_deb,  fontDispID, MenuGbl,   UgMenuGbl, tsMenuGbl,
                                cvMenuGbl, dvMenuGbl, pmMenuGbl,  lmMenuGbl, yMenuGbl};
};

TEST_F(DevMenus, HoldingDownRepeatsInTheTopMenuButNotInAGroupMenu) {
  top_menu();
  for (int i = 0; i < 60; ++i) frame(PAD_DOWN);
  EXPECT_GT(MenuGbl.m.mode, 1) << "the top menu moves on the auto-repeat word";
  frame();
  frame();
  press(PAD_R2);  // the ug group's init, then its menu's main step
  ASSERT_EQ(SysGbl.nmode, 1);
  ASSERT_EQ(SysGbl.smode, 1);
  for (int i = 0; i < 60; ++i) frame(PAD_DOWN);
  EXPECT_EQ(UgMenuGbl.mode, 1) << "a group menu moves once a press";
  frame();
  frame();
  act(PAD_DOWN);
  EXPECT_EQ(UgMenuGbl.mode, 2);
}

TEST_F(DevMenus, TheRingRunsTheNextGroupsMenuWithoutItsInitAndL2Wins) {
  top_menu();
  const int ring[6] = {1, 2, 3, 4, 5, 6};
  pmMenuGbl.mode = 3;  // where the Pomel menu was left
  for (int i = 0; i < 6; ++i) {
    press(PAD_R2);
    EXPECT_EQ(SysGbl.nmode, ring[i]) << i;
    EXPECT_EQ(SysGbl.fmode, 0);
  }
  frame();
  EXPECT_EQ(SysGbl.smode, 1) << "the menu's main step, not its init";
  EXPECT_EQ(pmMenuGbl.mode, 3);
  press(PAD_R2 | PAD_L2);
  EXPECT_EQ(SysGbl.nmode, 5) << "L2 is tested after R2";
  press(PAD_L2);
  EXPECT_EQ(SysGbl.nmode, 4);
  press(PAD_R2);
  press(PAD_R2);
  press(PAD_R2);
  EXPECT_EQ(SysGbl.nmode, 7);
  press(PAD_R2);
  EXPECT_EQ(SysGbl.nmode, 0) << "the Lumek menu's R2 leads to the top menu";
}

TEST_F(DevMenus, TheOptionPageIgnoresStartAndSelectClosesItInTheSameFrame) {
  top_menu();
  press(PAD_DOWN);
  press(PAD_START);  // row 1: OPTION
  ASSERT_EQ(MenuGbl.option, 1);
  const int before = rvDG.opflag;
  press(PAD_RIGHT);  // the restart switch
  EXPECT_EQ(rvDG.opflag, before ^ 0x2);
  press(PAD_DOWN);
  press(PAD_LEFT);  // the damage switch
  EXPECT_EQ(rvDG.opflag, before ^ 0x6);
  EXPECT_EQ(MenuGbl.opmode, 1);
  EXPECT_EQ(MenuGbl.m.mode, 1) << "the main cursor stays while the page is open";
  act(PAD_START | PAD_SELECT);
  EXPECT_EQ(MenuGbl.option, 0);
  EXPECT_EQ(SysGbl.fmode, 0) << "START does nothing while the page is open";
  EXPECT_EQ(SysGbl.nmode, 0);
}

TEST_F(DevMenus, TheRowsStartTheGameTheEmptyRowsAndTheGroups) {
  top_menu();
  GameGbl.vision = 0x0102;
  act(PAD_START);
  EXPECT_EQ(SysGbl.fmode, 1) << "GAME";
  EXPECT_EQ(SysGbl.smode, 0);
  EXPECT_EQ(GameGbl.vision, 0x0102);

  SysGbl.fmode = SysGbl.smode = 0;
  frame();  // MenuInit again: the cursor back on row 0
  EXPECT_EQ(MenuGbl.m.mode, 0);
  press(PAD_DOWN);
  press(PAD_DOWN);
  act(PAD_START);  // "----": an empty row
  EXPECT_EQ(SysGbl.fmode, 3);
  frame();
  EXPECT_EQ(SysGbl.fmode, 0) << "back to the menu";
  frame();
  for (int i = 0; i < 10; ++i) press(PAD_DOWN);
  ASSERT_EQ(MenuGbl.m.mode, 10);
  act(PAD_START);  // "to POMEL"
  EXPECT_EQ(SysGbl.nmode, 6);
  EXPECT_EQ(SysGbl.nsmode, 0);
}

TEST_F(DevMenus, StartInAGroupMenuRunsItsRowAndAnEmptyRowComesBack) {
  top_menu();
  press(PAD_R2);
  act(PAD_START);  // ug row 0: an empty table row
  EXPECT_EQ(SysGbl.fmode, 1);
  frame();
  EXPECT_EQ(SysGbl.fmode, 0);
  EXPECT_EQ(SysGbl.smode, 0);
  frame();
  EXPECT_EQ(SysGbl.smode, 1) << "the menu's init ran again";
}

TEST_F(DevMenus, ThePtRowsChoiceStepsAndWrapsAndACursorMoveClearsIt) {
  top_menu();
  SysGbl.nmode = 3;
  SysGbl.nsmode = 0;
  SysGbl.smode = 0;
  frame();  // tsInit
  frame();  // tsMenuInit
  EXPECT_EQ(tspt_pack, static_cast<u32>(-1));
  press(PAD_DOWN);
  press(PAD_DOWN);
  ASSERT_EQ(tsMenuGbl.mode, 2);
  for (int i = 0; i < 3; ++i) press(PAD_LEFT);  // 0, 9, 8, 7
  EXPECT_EQ(tsMenuGbl.vscnt, 7);
  press(PAD_UP);
  EXPECT_EQ(tsMenuGbl.vscnt, 0) << "a cursor move clears the choice";
}

TEST_F(DevMenus, TheCubeAfterSixtyFrames) {
  frame();  // rvInit
  frame();  // MenuInit
  for (int i = 0; i < 60; ++i) frame();
  // The half drawn last: the frame's swap sent environment (fr - 1) & 1.
  const sceGsDrawEnv1& env = ((GameGbl.fr - 1) & 1) ? GameGbl.db.draw11 : GameGbl.db.draw01;
  const u32 bp = static_cast<u32>(env.frame1.FBP) * 32;
  display::Image img(240, 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x)
      img.at(x, y) = platform::console().gs->memory().read(gs::Psm::CT32, bp, 10, 200 + x, 32 + y) | 0xff000000u;
  gstest::expect_golden(img, "devtools/menu_cube");
}

}  // namespace
