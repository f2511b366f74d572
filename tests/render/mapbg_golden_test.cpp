// Pictures of the background layers, the gradient and the lit map, drawn
// end to end: packets, VIF1, the kernels, XGKICK and the GS.
#include <gtest/gtest.h>

#include <vector>

#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapanm.h"
#include "render/mapbg.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vpm.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/game_memory.h"
#include "tests/platform/gs_test_util.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/sample_map.h"
#include "tools/lib/vpm_writer.h"
#include "world/camera.h"
#include "world/objwork.h"

namespace {

using gstest::rgba;

constexpr int kW = 160, kH = 112;

class BgPicture : public testing::Test {
 protected:
  // Later tests of the map pass find no layers, no hook and no hero.
  void TearDown() override {
    tscntbg = 0;
    tscntdrawbg = 0;
    tsbgbuff = tsi_bg = TS_NONE;
    ts_anmVPM_allinit();
    GameGbl.pirwen = nullptr;
    GameGbl.vision = 0;
  }
  void SetUp() override {
    testutil::format_game_memory();
    testutil::map_picture(d_, kW, kH);
    tsmapoff = 0;
    ts_mt_addr = TS_NONE;
    tscntbg = 0;
    mapvw = {};  // a black gradient unless a test gives one
    GameGbl.pause_flag = 0;
    GameGbl.vision = 0x0100;
    ts_scrst_init(&tsmapst);
    ts_scrst_init(&tsbgst);
    VpmInfo.fog_near = 100000;
    VpmInfo.fog_far = 200000;
    for (int i = 0; i < 3; ++i) VpmInfo.fog_col[i] = 0;
  }
  // The camera at p turned by pitch and yaw.
  static void camera(float x, float y, float z, float pitch, float yaw) {
    testutil::turn_camera(x, y, z, pitch, yaw, 140);
  }
  // A plain grey 8 x 8 texture at 0x3000.
  static u64 grey_texture() {
    tools::GmsImage t;
    t.dbp = 0x3000;
    t.dbw = 1;
    t.psm = SCE_GS_PSMCT32;
    t.w = t.h = 8;
    t.pixels.assign(8 * 8 * 4, 0x80);
    return testutil::load_texture(t);
  }
  static std::vector<tools::MapBlock> floor_map() {
    std::vector<tools::MapBlock> b(1);
    b[0].opaque.tex0 = grey_texture();
    for (float z = -400; z < 400; z += 200)
      for (float x = -400; x < 400; x += 200)
        b[0].opaque.quads.push_back(testutil::floor_quad(x, z, x + 200, z + 200, 0));
    return b;
  }
  // One frame: work, then the map pass.
  void frame() {
    rvPathReset();
    tsMainWork();
    tsMainDraw();
    rvPathFlush();
    sceGsSyncPath(0, 0);
  }
  void layers() {
    rvLoadGms(testutil::place_bytes(tools::build_gms(tools::sample_bg_textures(0)), 1));
    const auto l = tools::sample_bg_layers(0);
    for (size_t i = 0; i < l.size(); ++i)
      DecodeVpmMini(testutil::place_bytes(l[i], 2 + static_cast<int>(i)), &tsbgi[i]);
    tscntbg = static_cast<int>(l.size());
    for (u32& b : tsbgbin) b = TS_NONE;
  }
  gstest::Drawer d_{*platform::console().gs};
};

TEST_F(BgPicture, LayersTurnWithTheCameraAndNeverMoveWithIt) {
  layers();
  DecodeVpm2(testutil::place_bytes(tools::build_vpm(floor_map())), &VpmInfo);
  ts_bginit();
  rvPathReset();
  tsInitAtrMain();
  rvPathFlush();
  camera(0, -120, -300, 0.15f, 0.0f);
  frame();
  const display::Image first = d_.image();
  gstest::expect_golden(first, "render/bg_layers_yaw0");
  // Moving the camera leaves the layers where they were on screen: only the
  // floor moves.
  d_.fill(0, 0, kW, kH, rgba(0, 0, 0));
  camera(0, -120, -300, 0.15f, 0.9f);
  frame();
  gstest::expect_golden(d_.image(), "render/bg_layers_yaw1");
  int sky_rows_same = 0;
  d_.fill(0, 0, kW, kH, rgba(0, 0, 0));
  camera(3000, -120, 900, 0.15f, 0.0f);
  frame();
  for (int x = 0; x < kW; ++x) sky_rows_same += d_.pixel(x, 2) == first.at(x, 2);
  EXPECT_EQ(sky_rows_same, kW) << "the sky's top row does not move with the camera's position";
}

TEST_F(BgPicture, GradientFillsTheScreenWithoutLayers) {
  mapvw.bgt[MAPV_RED] = 200;
  mapvw.bgt[MAPV_GREEN] = 40;
  mapvw.bgt[MAPV_BLUE] = 20;
  mapvw.bgt[MAPV_ALPHA] = 0x80;
  mapvw.bgu[MAPV_RED] = 20;
  mapvw.bgu[MAPV_GREEN] = 60;
  mapvw.bgu[MAPV_BLUE] = 220;
  mapvw.bgu[MAPV_ALPHA] = 0x80;
  ts_bginit();
  // A screen of 640 x 224 around (2048, 2048): the target's 160 x 112 shows
  // its middle, so the top row is a quarter of the way down.
  rvPathReset();
  ts_bg_workclip();
  tsDrawBack();
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  rvPathFlush();
  sceGsSyncPath(0, 0);
  gstest::expect_golden(d_.image(), "render/bg_gradient");
  const u32 top = d_.pixel(kW / 2, 0), bottom = d_.pixel(kW / 2, kH - 1);
  EXPECT_GT(top & 0xff, bottom & 0xff);
  EXPECT_LT((top >> 16) & 0xff, (bottom >> 16) & 0xff);
}

TEST_F(BgPicture, LitBlockIsBrightAtTheLightsNearDistanceAndDarkAtItsFar) {
  // A white wall 300 units ahead, textured plainly.
  std::vector<tools::MapBlock> b(1);
  b[0].opaque.quads.push_back(testutil::wall_quad(-15, -15, 15, 15, 300, 0x80808080u));
  b[0].opaque.tex0 = grey_texture();
  DecodeVpm2(testutil::place_bytes(tools::build_vpm(b)), &VpmInfo);
  static _objwork hero{};
  GameGbl.pirwen = &hero;
  camera(0, 0, 0, 0, 0);
  GameGbl.vision = 0x0D00;
  rvPathReset();
  tsInitAtrMain();
  rvPathFlush();
  ts_bginit();
  ts_anmVPM_allinit();
  ts_vision_anmVPM_set();
  ts_change_anmVPM(TSAV_SINT);
  // The light at the wall's centre: its near colour (1, 1, 2) there.
  hero.posi[0] = 0;
  hero.posi[1] = 0;
  hero.posi[2] = 300 - 20;
  frame();
  const u32 near = d_.pixel(kW / 2, kH / 2);
  gstest::expect_golden(d_.image(), "render/bg_lit_near");
  // The light 300 units before the wall: the far colour (0.1).
  d_.fill(0, 0, kW, kH, rgba(0, 0, 0));
  hero.posi[2] = 0;
  frame();
  const u32 far = d_.pixel(kW / 2, kH / 2);
  gstest::expect_golden(d_.image(), "render/bg_lit_far");
  EXPECT_GT((near >> 16) & 0xff, 200u) << std::hex << near;
  EXPECT_LT((far >> 16) & 0xff, 30u) << std::hex << far;
  GameGbl.pirwen = nullptr;
}

}  // namespace
