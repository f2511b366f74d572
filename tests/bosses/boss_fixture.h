// The boss group's drawing world: the effect world of the block pools and
// the object pool, the GS environment of the frame with page 0 cleared and
// drawn by both contexts, the HUD layout kept for the next test, and
// helpers that read the frame and the scratchpad packet back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bosses/dvgbl.h"
#include "bosses/dvgif.h"
#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/graph/libgraph.h"
#include "platform/gs/gs.h"
#include "render/gsenv.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/hostfile.h"
#include "system/memory.h"
#include "tests/common/globals_guard.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tools/lib/gms_writer.h"
#include "world/route.h"

namespace bosstest {

class BossWorld : public testutil::EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    // No routes: the memory a test before this one laid them in is cleared.
    for (ROUTE*& r : pRoute) r = nullptr;
    rvGsInitEnv();
    GameGbl.fr = 0;
    sceGsSwapDBuffDc(&GameGbl.db, 1);
    sceGsSyncPath(0, 0);
    SysGbl.irqc = 0;
  }

  // Pictures put into GS memory as the area start puts its textures.
  static void load_images(const std::vector<tools::GmsImage>& images) {
    const std::vector<uint8_t> gms = tools::build_gms(images);
    const u32 at = getBuff(1, static_cast<int>(gms.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), gms.data(), gms.size());
    rvLoadGms(ee_ptr<void>(at));
    freeBuff(1, static_cast<int>(gms.size()), nullptr);
  }

  // Page 0 of the frame (224 lines of 640).
  static u32 pixel(int x, int y) { return platform::console().gs->memory().read(gs::Psm::CT32, 0, 10, x, y); }
  static display::Image piece(int x, int y, int w, int h) {
    display::Image img(w, h);
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) img.at(i, j) = pixel(x + i, y + j) | 0xff000000u;
    }
    return img;
  }
  // Pixels of the rectangle that differ from the cleared frame's colour.
  static int drawn_in(int x, int y, int w, int h) {
    int n = 0;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) n += (pixel(x + i, y + j) & 0xffffff) != (cleared() & 0xffffff);
    }
    return n;
  }
  static u32 cleared() { return pixel(639, 223); }

  // The packet the last drawer left in the scratchpad.
  static const dvQWdata& qw(int i) { return ee_ptr<dvQWdata>(DV_PACKET_ADDR)[i]; }
  static u32 packet_qwc() { return qw(0).ul32[0] & 0xffff; }
  static u32 packet_nloop() { return qw(1).ul32[0] & 0x7fff; }

  testutil::GlobalsGuard hud_{dv_g_mpos, dv_g_mrot, dv_g_len, dv_g_wid, dv_g_dd, dv_g_px, dv_g_py};
};

// With a white 16 x 16 texture on texture-table row kWhite and a screen
// matrix that puts the world's origin at the picture's centre with depth
// value 40000 and w 1, x and y moving one pixel a unit; the view matrix
// stands everything 10000 in front of the eye.
class DrawingWorld : public BossWorld {
 protected:
  static constexpr int kWhite = 0;
  static constexpr int kWhiteTbp = 0x3480;

  void SetUp() override {
    BossWorld::SetUp();
    load_images({tools::ct32_16x16(kWhiteTbp, [](int, int) { return 0x80808080u; })});
    set_texture(kWhite, kWhiteTbp);
    std::memset(GameGbl.wsm, 0, sizeof GameGbl.wsm);
    GameGbl.wsm[0][0] = GameGbl.wsm[1][1] = GameGbl.wsm[2][2] = 1.0f;
    GameGbl.wsm[3][0] = GameGbl.wsm[3][1] = 2048.0f;
    GameGbl.wsm[3][2] = 40000.0f;
    GameGbl.wsm[3][3] = 1.0f;
    sceVu0UnitMatrix(GameGbl.wvm);
    GameGbl.wvm[3][2] = 10000.0f;
  }

  // Row `row` of the texture table: a 16 x 16 picture at block tbp.
  static void set_texture(int row, int tbp) {
    texinfo[row].tex0 = static_cast<u64>(tbp) | u64{1} << 14 | u64{4} << 26 | u64{4} << 30 | u64{1} << 34;
    texinfo[row].px = texinfo[row].py = 0;
    texdeb[row].pw = texdeb[row].ph = 16;
  }
};

}  // namespace bosstest
