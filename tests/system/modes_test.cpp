/*
 * Drives MainFunc one frame at a time and checks how it steps through its tables. nmode picks the
 * row and nsmode the step within it; once row 0 is past its first step, fmode and smode select
 * what the game side runs. SysGbl is global, so the tests that call MainFunc reset it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/gamework.h"
#include "system/modes.h"
#include "tests/common/console_capture.h"

namespace {

TEST(ModeDispatch, RowZeroInitialisesThenRunsTheGameSide) {
  SysGbl = SYSGBL{};
  SysGbl.fmode = 3;  // a function mode without steps
  testutil::begin_capture();
  MainFunc();  // rvInit
  EXPECT_EQ(testutil::end_capture(), "rvInit\n");
  EXPECT_EQ(SysGbl.nsmode, 1);
  EXPECT_EQ(SysGbl.fmode, 3);  // the step runs in the next frame, not this one
  MainFunc();                  // rvMain: empty row
  EXPECT_EQ(SysGbl.fmode, 0);
  EXPECT_EQ(SysGbl.smode, 0);
}

TEST(ModeDispatch, EmptyFunctionModesReturnToTheTopMenu) {
  // Mode 2 has a row of null steps and mode 3 has no row at all; both must lead back to mode 0.
  for (int fmode : {2, 3}) {
    SysGbl = SYSGBL{};
    SysGbl.nsmode = 1;
    SysGbl.fmode = fmode;
    SysGbl.smode = 1;
    MainFunc();
    EXPECT_EQ(SysGbl.fmode, 0) << fmode;
    EXPECT_EQ(SysGbl.smode, 0) << fmode;
  }
}

TEST(ModeDispatch, TablesHoldEveryRow) {
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(NameFuncTbl[i].func, nullptr) << i;
    EXPECT_NE(NameFuncTbl[i].func[0], nullptr) << i;
    EXPECT_NE(NameFuncTbl[i].func[1], nullptr) << i;
    EXPECT_EQ(NameFuncTbl[i].mod, -1);
  }
  EXPECT_NE(MainFuncTbl[0].func, nullptr);
  EXPECT_NE(MainFuncTbl[1].func, nullptr);
  EXPECT_EQ(MainFuncTbl[2].func[0], nullptr);
  EXPECT_EQ(MainFuncTbl[2].func[1], nullptr);
  EXPECT_EQ(MainFuncTbl[3].func, nullptr);
  EXPECT_NE(MainFuncTbl[4].func, nullptr);
}

TEST(ModeDispatch, DeveloperRowsStepLikeRowZero) {
  for (int row = 1; row < 8; ++row) {
    SysGbl = SYSGBL{};
    SysGbl.nmode = row;
    MainFunc();
    EXPECT_EQ(SysGbl.nsmode, 1) << row;
  }
}

TEST(ModeDispatch, TopMenuInitialisesFirst) {
  SysGbl = SYSGBL{};
  // Skips rvInit, so with fmode and smode at 0 the first menu step runs and moves smode on.
  SysGbl.nsmode = 1;
  MainFunc();  // MenuInit
  EXPECT_EQ(SysGbl.smode, 1);
}

}  // namespace
