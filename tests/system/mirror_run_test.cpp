// The sample disc's mirrors in play: stage 1 area 1's wall mirror reflects
// the map and the hero into the effect buffer and the frame shows them
// through the mirror.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "render/mirror.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/gspacket.h"
#include "system/startarea.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_world.h"

namespace {

constexpr int kW = 640, kH = 224;

// A 640 x 224 32-bit picture of GS memory from block base.
std::vector<uint32_t> read_picture(u32 base) {
  gs::Gs& gs = *platform::console().gs;
  sceGsBitbltbuf b{};
  b.SBP = base;
  b.SBW = kW / 64;
  sceGsTrxreg r{};
  r.RRW = kW;
  r.RRH = kH;
  gs.write_reg(SCE_GS_BITBLTBUF, gspk::reg(b));
  gs.write_reg(SCE_GS_TRXPOS, 0);
  gs.write_reg(SCE_GS_TRXREG, gspk::reg(r));
  gs.write_reg(SCE_GS_TRXDIR, 1);
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
  gs.read_hwreg(pixels.data(), pixels.size() * 4);
  return pixels;
}

std::string screen1_at(int x, int y) {
  const char* row = reinterpret_cast<const char*>(scr_p[1]) + y * PDbuf[1].cols + x;
  return std::string(row, strnlen(row, static_cast<size_t>(PDbuf[1].cols - x)));
}

TEST(MirrorRun, AreaOneWallMirrorReflectsTheYard) {
  platform::reset_console();
  testutil::begin_capture();
  testutil::boot_game(0x1e00);
  ASSERT_TRUE(rvStartVisionCheck(0x101));
  GameGbl.vision = 0x101;
  testutil::load_stage();
  bool chosen = false, said = false;
  for (int i = 0; i < 40; ++i) {
    testutil::play_frame();
    chosen = chosen || hfmcam.type == TS_MIR_FLAT;
    said = said || screen1_at(2, 20) == "MIRROR!!";
  }
  testutil::end_capture();
  ASSERT_EQ(tsmirflush, 1);
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(said);
  ASSERT_EQ(hfmcam.type, TS_MIR_FLAT);
  // The reflection in the effect buffer is not empty inside the mirror's
  // rectangle.
  const std::vector<uint32_t> eff = read_picture(5760);
  const HFMIR* m = static_cast<const HFMIR*>(hfmcam.mir.get());
  const int cx = static_cast<int>(m->cx) - 1728, cy = static_cast<int>(m->cy) - 1936;
  ASSERT_TRUE(cx > 0 && cx < kW && cy > 0 && cy < kH) << cx << " " << cy;
  int lit = 0;
  for (int y = cy - 10; y < cy + 10; ++y)
    for (int x = cx - 10; x < cx + 10; ++x) lit += (eff[static_cast<size_t>(y) * kW + x] & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 100);
}

}  // namespace
