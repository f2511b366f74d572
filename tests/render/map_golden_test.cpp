// The map draw end to end: a map written by the tools' writer goes through
// the frame's path-1 packets, VIF1, the map program's kernel and XGKICK to
// the GS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "platform/graph/libgraph.h"
#include "render/gspacket.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpm.h"
#include "system/gamework.h"
#include "tests/platform/gs_test_util.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/vpm_writer.h"

namespace {

using gstest::rgba;
using tools::MapBlock;
using tools::MapQuad;

constexpr int kW = 160, kH = 112;
constexpr int kTexBlock[2] = {0x3000, 0x3020};
constexpr int kClutBlock[2] = {0x3040, 0x3044};

// A 32 x 32 8-bit texture: index 0 and 1 in a checker of 8 texels, or only
// index 0.
tools::GmsImage texture(int i, bool checker) {
  tools::GmsImage im;
  im.dbp = kTexBlock[i];
  im.dbw = 2;
  im.psm = SCE_GS_PSMT8;
  im.w = im.h = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) im.pixels.push_back(checker && ((x ^ y) & 8) ? 1 : 0);
  return im;
}

// Palette entries 0 and 1 (entries below 8 sit where they are).
tools::GmsImage palette(int i, uint32_t c0, uint32_t c1) {
  tools::GmsImage im;
  im.dbp = kClutBlock[i];
  im.dbw = 1;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 16;
  im.pixels.assign(1024, 0);
  for (int k = 0; k < 4; ++k) {
    im.pixels[k] = static_cast<uint8_t>(c0 >> (8 * k));
    im.pixels[4 + k] = static_cast<uint8_t>(c1 >> (8 * k));
  }
  return im;
}

u64 tex0(int i) { return tools::image_tex0(texture(i, false), kClutBlock[i]); }

class MapPicture : public testing::Test {
 protected:
  void SetUp() override {
    testutil::map_picture(d_, kW, kH);
    tsmapoff = 0;
    ts_mt_addr = TS_NONE;
    ts_scrst_init(&tsmapst);
    // The frame's background gradient in black, behind the map.
    mapvw = MAPVWORK{};
  }

  // Uploads the textures, sends the area attributes, decodes the map and
  // draws one frame of it.
  void draw(const std::vector<tools::GmsImage>& images, const std::vector<MapBlock>& blocks, int fog_near, int fog_far,
            const s32 fog[3]) {
    rvLoadGms(testutil::place_bytes(tools::build_gms(images), 1));
    DecodeVpm2(testutil::place_bytes(tools::build_vpm(blocks)), &VpmInfo);
    VpmInfo.fog_near = fog_near;
    VpmInfo.fog_far = fog_far;
    for (int i = 0; i < 3; ++i) VpmInfo.fog_col[i] = fog[i];
    rvPathReset();
    tsInitAtrMain();
    rvPathFlush();
    rvPathReset();
    tsMainDraw();
    rvPathFlush();
  }

  gstest::Drawer d_{*platform::console().gs};
};

TEST_F(MapPicture, FixtureMapDrawsThroughPacketsKernelAndGs) {
  const FVECTOR eye = {0, -150, 0, 1}, dir = {0, 0.2f, 1, 0};
  testutil::set_view(eye, dir, 140);
  std::vector<MapBlock> blocks(5);
  // Near and far floors, checkered; a wall; a block behind the eye; a
  // translucent pane in front of the wall.
  for (float z = 100; z < 500; z += 200)
    for (float x = -300; x < 300; x += 200)
      blocks[0].opaque.quads.push_back(testutil::floor_quad(x, z, x + 200, z + 200, 0));
  for (float z = 500; z < 2900; z += 400)
    for (float x = -400; x < 400; x += 400)
      blocks[1].opaque.quads.push_back(testutil::floor_quad(x, z, x + 400, z + 400, 0, 2.0f));
  blocks[2].opaque.quads.push_back(testutil::wall_quad(60, -220, 260, 0, 900, 0x80606060u));
  blocks[3].opaque.quads.push_back(testutil::wall_quad(-100, -100, 100, 0, -4000));
  blocks[4].translucent.quads.push_back(testutil::wall_quad(0, -180, 160, -60, 700, 0x40ffffffu, tools::kMapPrimBlend));
  for (int b : {0, 1, 3}) blocks[static_cast<size_t>(b)].opaque.tex0 = tex0(0);
  blocks[2].opaque.tex0 = tex0(1);
  blocks[4].translucent.tex0 = tex0(1);
  const s32 fog[3] = {170, 180, 220};
  draw({texture(0, true), texture(1, false), palette(0, rgba(60, 150, 60), rgba(30, 90, 30)),
        palette(1, rgba(200, 80, 40), 0)},
       blocks, 400, 2600, fog);
  EXPECT_EQ(VpmInfo.block_list[0], 4u) << "the block behind the eye is not listed";
  gstest::expect_golden(d_.image(), "render/map_fixture");
}

TEST_F(MapPicture, FogLeavesTheTextureAtNearAndGivesTheFogColourAtFar) {
  const FVECTOR eye = {0, 0, 0, 1}, dir = {0, 0, 1, 0};
  testutil::set_view(eye, dir, 140);
  const uint32_t green = rgba(40, 200, 40), fog_rgb = rgba(250, 10, 250);
  const int near = 300, far = 2500;
  std::vector<MapBlock> blocks(3);
  // Each covers its third of the screen at its depth.
  const auto pane = [](float z, float x0, float x1) {
    return testutil::wall_quad(x0 * z, -0.3f * z, x1 * z, 0.3f * z, z);
  };
  blocks[0].opaque.quads.push_back(pane(static_cast<float>(near), -0.5f, -0.2f));
  blocks[1].opaque.quads.push_back(pane(static_cast<float>(far), 0.2f, 0.5f));
  blocks[2].opaque.quads.push_back(pane(1000.0f, -0.1f, 0.1f));
  for (auto& b : blocks) b.opaque.tex0 = tex0(0);
  const s32 fog[3] = {250, 10, 250};
  draw({texture(0, false), palette(0, green, green)}, blocks, near, far, fog);

  const auto close = [](uint32_t got, uint32_t want) {
    for (int k = 0; k < 24; k += 8)
      if (std::abs(static_cast<int>((got >> k) & 0xff) - static_cast<int>((want >> k) & 0xff)) > 2) return false;
    return true;
  };
  const uint32_t at_near = d_.pixel(kW / 2 - 50, kH / 2), at_far = d_.pixel(kW / 2 + 50, kH / 2);
  const uint32_t between = d_.pixel(kW / 2, kH / 2);
  EXPECT_TRUE(close(at_near, green)) << std::hex << at_near;
  EXPECT_TRUE(close(at_far, fog_rgb)) << std::hex << at_far;
  // a + b / z falls with distance: more fog colour in the middle pane.
  EXPECT_GT(between & 0xff, green & 0xff);
  EXPECT_LT(between & 0xff, fog_rgb & 0xff);
}

TEST_F(MapPicture, QuadBehindOneWithAVertexBehindTheEyeKeepsItsTexture) {
  const FVECTOR eye = {0, 0, 0, 1}, dir = {0, 0, 1, 0};
  testutil::set_view(eye, dir, 140);
  std::vector<MapBlock> blocks(1);
  // The first quad ends behind the eye, so its last triangle is not drawn;
  // the second, in the same pass, faces the eye with a checker of 4 x 4.
  MapQuad behind = testutil::wall_quad(-100, -50, -60, -10, 500);
  behind.v[3].z = -100;
  blocks[0].opaque.quads = {behind, testutil::wall_quad(-160, -120, 160, 120, 500)};
  blocks[0].opaque.tex0 = tex0(0);
  const s32 fog[3] = {0, 0, 0};
  draw({texture(0, true), palette(0, rgba(250, 0, 0), rgba(0, 0, 250))}, blocks, 100000, 200000, fog);
  // Neighbouring checker cells: one red, one blue.
  const uint32_t a = d_.pixel(kW / 2 - 5, kH / 2 - 5), b = d_.pixel(kW / 2 + 5, kH / 2 - 5);
  EXPECT_GT(a & 0xff, 240u) << std::hex << a;
  EXPECT_LT((a >> 16) & 0xff, 10u) << std::hex << a;
  EXPECT_GT((b >> 16) & 0xff, 240u) << std::hex << b;
  EXPECT_LT(b & 0xff, 10u) << std::hex << b;
}

}  // namespace
