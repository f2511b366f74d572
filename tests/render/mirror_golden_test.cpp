// Pictures of the mirror pass end to end: the mirror map through VIF1 and
// its kernel into the effect buffer, the surface over the GIF, and the main
// map around it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapanm.h"
#include "render/mapbg.h"
#include "render/mapdraw.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "render/vpm.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/platform/gs_test_util.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/mirror_writer.h"
#include "tools/lib/vpm_writer.h"
#include "world/camera.h"
#include "world/objfunc.h"
#include "world/objwork.h"

namespace {

using gstest::rgba;

// Draws a small textured room with a flat and then a curved mirror in it and compares the finished
// frame with a stored picture. The fixture prepares memory, drawing environment and an empty
// object pool, and fixture_map decodes the room into VpmInfo. Each test then publishes its mirror
// data through an address and size global, has ts_mir_set read it, sends the set-up packets, turns
// the camera and runs frames(). The mirror data must be in place before ts_mir_set, and the camera
// before frames().
constexpr int kW = 640, kH = 224;
constexpr float kPi = 3.141592f;

class MirrorPicture : public testing::Test {
 protected:
  void SetUp() override {
    testutil::format_game_memory();
    UgDefaultSysInit(640, 224, 12, 6);
    sceGsSetDefDBuffDc(&GameGbl.db, SCE_GS_PSMCT32, kW, kH, 3, SCE_GS_PSMZ16S, 1);
    GameGbl.fr = 0;  // draws page 0
    testutil::map_picture(d_, kW, kH, 140);
    // Context 2's scissor, as the frame's drawing environment leaves it.
    d_.set(SCE_GS_SCISSOR_2, gstest::scissor(0, kW - 1, 0, kH - 1));
    tsmapoff = 0;
    ts_mt_addr = TS_NONE;
    tscntbg = 0;
    tsm1100 = TS_NONE;
    mapvw = {};
    GameGbl.pause_flag = 0;
    GameGbl.vision = 0x0100;
    GameGbl.pirwen = nullptr;
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    ts_scrst_init(&tsmapst);
    ts_scrst_init(&tsbgst);
    VpmInfo.fog_near = 100000;
    VpmInfo.fog_far = 200000;
    for (int i = 0; i < 3; ++i) VpmInfo.fog_col[i] = 0;
  }
  void TearDown() override {
    // With both addresses and sizes at zero, ts_mir_set reads an area without mirrors, so no
    // mirror of this test stays set up for the next one.
    hfm_addr = hfm_size = hcm_addr = hcm_size = 0;
    ts_mir_set();
    tsbgbuff = tsi_bg = TS_NONE;
  }
  static void camera(float x, float y, float z, float pitch, float yaw) {
    testutil::turn_camera(x, y, z, pitch, yaw, 300);
  }
  // An 8 x 8 32-bit texture at 0x3000: four coloured quarters, so that a
  // flip shows.
  static u64 quarter_texture() {
    tools::GmsImage t;
    t.dbp = 0x3000;
    t.dbw = 1;
    t.psm = SCE_GS_PSMCT32;
    t.w = t.h = 8;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Red marks the left half, green the top and strong blue the bottom left quarter only. The
        // top left texel is (0x80, 0x80, 0x20) and the top right (0x10, 0x80, 0x20), so a
        // left-right flip changes the picture.
        const uint8_t r = x < 4 ? 0x80 : 0x10, g = y < 4 ? 0x80 : 0x10, b = x < 4 && y >= 4 ? 0x80 : 0x20;
        t.pixels.insert(t.pixels.end(), {r, g, b, 0x80});
      }
    return testutil::load_texture(t);
  }
  // A floor, and behind the camera a wall facing the mirror.
  static void fixture_map() {
    std::vector<tools::MapBlock> b(2);
    const u64 tex = quarter_texture();
    b[0].opaque.tex0 = tex;
    for (float z = -800; z < 600; z += 200)
      for (float x = -600; x < 600; x += 200)
        b[0].opaque.quads.push_back(testutil::floor_quad(x, z, x + 200, z + 200, 0));
    b[1].opaque.tex0 = tex;
    for (float x = -400; x < 400; x += 200) {
      tools::MapQuad q = testutil::wall_quad(x + 200, -300, x, 0, -700);
      b[1].opaque.quads.push_back(q);
    }
    DecodeVpm2(testutil::place_bytes(tools::build_vpm(b), 1), &VpmInfo);
  }
  // Two frames of play's map steps: the second's picture is complete (the
  // main map comes one frame behind).
  void frames() {
    // tsMainDraw fills the current packet half and rvPathReset changes halves, so the main map
    // goes out with the tsPathFlushOld of the next pass. The sync before tsMainDraw lets the
    // flushed work finish first.
    for (int i = 0; i < 2; ++i) {
      tsMainWork();
      rvMirDraw();
      if (!ts_check_mir()) tsPathClear();
      tsPathFlushOld();
      sceGsSyncPath(0, 0);
      tsMainDraw();
      rvPathReset();
    }
    // Sends the main map built by the second pass, which no further pass of the loop would flush.
    // The image is read only after this sync.
    tsPathFlushOld();
    sceGsSyncPath(0, 0);
  }
  gstest::Drawer d_{*platform::console().gs};
};

TEST_F(MirrorPicture, FlatMirrorShowsTheWallBehindTheCameraFlipped) {
  fixture_map();
  tools::FlatMirror m;
  // The normal points along -z, toward the camera. From z -300 the camera is 700 in front of the
  // plane z 400, so its reflection stands at z 1100 and looks back at the wall at z -700.
  m.normal = {0, 0, -1, 0};
  m.centre = {0, -120, 400, 1};
  m.outline = {{-160, -240, 400, 1}, {160, -240, 400, 1}, {160, 0, 400, 1}, {-160, 0, 400, 1}};
  m.ry = kPi;
  m.len = 200;
  const auto data = tools::build_flat_mirrors({m}, 0);
  hfm_addr = ee_addr(testutil::place_bytes(data, 2));
  hfm_size = static_cast<u32>(data.size());
  ts_mir_set();
  rvPathReset();
  tsInitAtrMain();
  rvPathFlush();
  sceGsSyncPath(0, 0);
  rvPathReset();
  camera(60, -120, -300, 0.05f, 0.1f);
  frames();
  ASSERT_EQ(hfmcam.type, TS_MIR_FLAT);
  gstest::expect_golden(d_.image(), "render/mirror_flat");
}

TEST_F(MirrorPicture, CurvedMirrorShowsTheWallThroughItsFacingFacet) {
  fixture_map();
  tools::CurvedMirror m;
  const int n = 3;
  const float step = 0.3f, r = 400.0f, w = 2 * r * std::sin(step / 2);
  std::vector<std::array<float, 2>> cols;
  for (int k = 0; k <= n; ++k) {
    // For n 3 the angles are -0.45, -0.15, 0.15 and 0.45 on a circle about z 800. The inner
    // columns lie near z 404 and the outer ones near z 440, so the mirror bulges toward the
    // camera.
    const float a = (static_cast<float>(k) - n / 2.0f) * step;
    cols.push_back({r * std::sin(a), 400 + r - r * std::cos(a)});
    m.vertices.push_back({cols.back()[0], -240, cols.back()[1], 1});
    m.vertices.push_back({cols.back()[0], 0, cols.back()[1], 1});
  }
  for (int p = 0; p < n; ++p) {
    const float mid = (static_cast<float>(p) + 0.5f - n / 2.0f) * step;
    tools::CurvedFacet f;
    f.normal = {std::sin(mid), 0, -std::cos(mid), 0};
    f.centre = {(cols[p][0] + cols[p + 1][0]) / 2, -120, (cols[p][1] + cols[p + 1][1]) / 2, 1};
    f.ry = kPi - mid;
    f.len = 200;
    for (int k = 0; k <= n; ++k) {
      // Each facet's outline covers the whole mirror flattened into that facet's plane, as offsets
      // from the facet's centre. For p 0 the columns lie at -0.5, 0.5, 1.5 and 2.5 widths, where w
      // is the chord, about 119.6.
      const float along = (static_cast<float>(k) - p - 0.5f) * w;
      f.outline.push_back({std::cos(mid) * along, -120, std::sin(mid) * along});
      f.outline.push_back({std::cos(mid) * along, 120, std::sin(mid) * along});
    }
    m.facets.push_back(f);
  }
  const auto data = tools::build_curved_mirrors({m}, 0);
  hcm_addr = ee_addr(testutil::place_bytes(data, 2));
  hcm_size = static_cast<u32>(data.size());
  ts_mir_set();
  hfmcam.posmode = 1;
  rvPathReset();
  tsInitAtrMain();
  rvPathFlush();
  sceGsSyncPath(0, 0);
  rvPathReset();
  camera(40, -120, -300, 0.05f, 0.06f);
  frames();
  ASSERT_EQ(hfmcam.type, TS_MIR_CURVED);
  gstest::expect_golden(d_.image(), "render/mirror_curved");
}

}  // namespace
