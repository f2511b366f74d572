#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "effects/framework/cvfixmodel.h"
#include "effects/framework/cvxsi.h"
#include "platform/console.h"
#include "platform/pad/pads.h"
#include "system/debugtext.h"
#include "tests/common/console_capture.h"
#include "tests/system/game_fixture.h"

namespace {

// What debug screen 5 holds when the frame's debug text is flushed.
struct Shown {
  int screen = -1;
  std::string rows[2];
};
Shown shown;

std::string row_of(int id, int row, int col) {
  const PDBUF& l = PDbuf[id];
  std::string out;
  for (int i = row * l.cols + col; i < (row + 1) * l.cols && scr_p[id][i]; ++i) out += static_cast<char>(scr_p[id][i]);
  return out;
}

void watch_flush(const char* call) {
  if (std::strncmp(call, "UgPFontFlush", 12) != 0) return;
  shown.screen = fontDispID;
  shown.rows[0] = row_of(5, 3, 1);
  shown.rows[1] = row_of(5, 4, 1);
}

// A headless run of the sample disc in area `vision` in which pad 2 steps
// the debug screen five times.
Shown run_with_screen_5(int vision) {
  std::string err;
  const bool ok = platform::console().pads->load_script_text(
      "0 2 connect digital\n"
      "100 2 press select\n101 2 release select\n102 2 press select\n103 2 release select\n"
      "104 2 press select\n105 2 release select\n106 2 press select\n107 2 release select\n"
      "108 2 press select\n109 2 release select\n",
      &err);
  EXPECT_TRUE(ok) << err;
  testutil::begin_capture();
  testutil::boot_game(vision);
  testutil::load_stage();
  for (int i = 0; i < 140; ++i) testutil::play_frame();
  shown = {};
  rvStepTrace = watch_flush;
  testutil::play_frame();
  rvStepTrace = nullptr;
  testutil::end_capture();
  return shown;
}

TEST(EffectDebugScreen, BootStageShowsItsAreaAndCounters) {
  const Shown s = run_with_screen_5(0x1e00);
  EXPECT_EQ(s.screen, 5);
  EXPECT_EQ(s.rows[0], "VISION 30-0");
  EXPECT_EQ(s.rows[1], "exp_id=-1 count=-1");
}

TEST(EffectDebugScreen, StageOneShowsItsArea) {
  const Shown s = run_with_screen_5(0x100);
  EXPECT_EQ(s.screen, 5);
  EXPECT_EQ(s.rows[0], "VISION 1-0");
}

// Stage 1's area 0 starts its gate and its cascade from the area effect
// data and keeps its banner for the scenes; the effect screen's console
// lines name the sections read.
TEST(EffectAreaData, StageOneAreaZeroLoadsItsSections) {
  testutil::begin_capture();
  testutil::boot_game(0x100);
  fontDispID = 5;
  testutil::load_stage();
  fontDispID = 0;
  const std::vector<std::string> lines = testutil::lines_of(testutil::end_capture());
  EXPECT_TRUE(testutil::in_order(lines, {"effect data load start[0]", "obj load start", "fire b load start",
                                         "smoke a load start", "shibuki a load start"}));
  int gates = 0, smokes = 0;
  for (const auto& o : ObjWorkBuff) {
    gates += o.stat0 == 6 && o.stat1 == CObjFixedModel::STAT1;
    smokes += o.stat0 == 6 && o.stat1 == 4;
  }
  EXPECT_EQ(gates, 2) << "the gate and the cascade, both of the fixed model's type";
  EXPECT_EQ(smokes, 1) << "the smoke beside the flame";
  const CBasicModel::CHeader* banner = CXsiManager::Instance()->Data(3);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->m_type, XSI_TAG_PPT);
}

}  // namespace
