// The special model effects: model 206's hook and the two single strips.
#include "render/sfxeffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/sfxobj.h"
#include "render/sfxsys.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"
#include "tests/render/model_picture.h"

namespace {

using sfxtest::ModelPicture;
using testutil::GsTrace;
using testutil::GsWrite;
using W = std::vector<GsWrite>;

std::string tornado_lines() {
  // The heights run 0, then 5 to 90 in steps of 5, then 100, so 95 is missing and the count is 1 +
  // 18 + 1 = 20. The zeros after the point match six-decimal float printing.
  std::string s = "0.000000\n";
  for (int i = 1; i <= 18; ++i) s += std::to_string(5 * i) + ".000000\n";
  return s + "100.000000\n";
}

TEST_F(ModelPicture, Model206PrintsItsTwentyHeightsEachDrawnFrame) {
  std::map<int, tools::PackModel> models;
  // Both entries hold the same sample model, so only the model number can make the difference in
  // what is printed.
  models[SFX_TORNADO_MODEL] = {tools::sample_static_model()};
  models[tools::kSampleStaticModel] = {tools::sample_static_model()};
  SetSfxData(place(tools::build_model_pack(models)));
  SFXOBJ* tornado = GetSfxObjectData(SFX_TORNADO_MODEL);
  SFXOBJ* other = GetSfxObjectData(tools::kSampleStaticModel);
  place_at(tornado, 0, 0, 300);
  place_at(other, 0, 0, 300);
  testutil::begin_capture();
  ModelDraw(tornado);
  ModelDraw(other);
  ModelDraw(tornado);
  // Two draws of the tornado give two full sets, and the other model drawn between them adds no
  // text.
  EXPECT_EQ(testutil::end_capture(), tornado_lines() + tornado_lines());
}

IVECTOR g_rgb[3] = {{128, 128, 128, 128}, {64, 64, 64, 128}, {32, 32, 32, 128}};
IVECTOR g_uv[3] = {{0, 0, 0, 0}, {256, 0, 0, 0}, {0, 256, 0, 0}};
// Positions are 12.4: 0x8000 is 2048 and 0x8100 lies 16 pixels further on. The texture coordinates
// are also 12.4, so 256 is 16 texels.
IVECTOR g_xyz[3] = {{0x8000, 0x8000, 16, 0}, {0x8100, 0x8000, 16, 0}, {0x8000, 0x8100, 16, 0}};

TEST_F(ModelPicture, DrawVolumeShadowSendsItsEnvironmentAndAnEmptyStrip) {
  GIMINFO gim{};
  gim.tex0 = 0x123456789ull;
  GsTrace t;
  // A count of 0 still sends the seven environment registers and the PRIM, but no vertex.
  // Comparing the whole list also fixes their order.
  DrawVolumeShadow(&gim, 0, g_rgb, g_uv, g_xyz);
  EXPECT_EQ(t.writes, (W{{SCE_GS_TEX0_2, 0x123456789ull},
                         {SCE_GS_TEST_2, 0x30003},
                         {SCE_GS_ALPHA_2, 0x8000000065ull},
                         {SCE_GS_TEXA, 0x4000000040ull},
                         {SCE_GS_ZBUF_2, 0x13A00008Cull},
                         {SCE_GS_FBA_2, 0},
                         {SCE_GS_PABE, 0},
                         {SCE_GS_PRIM, 0x31C}}));
}

TEST_F(ModelPicture, DrawTexPolyUsesItsFixedTexture) {
  GsTrace t;
  DrawTexPoly(nullptr, 3, g_rgb, g_uv, g_xyz);
  // Eight environment writes, one PRIM, then three writes for each of the three vertices: 18 in
  // all.
  ASSERT_EQ(t.writes.size(), 8u + 1u + 9u);
  EXPECT_EQ(t.writes[0], (GsWrite{SCE_GS_TEX0_2, 0x2000000564007E40ull}));
  EXPECT_EQ(t.writes[2], (GsWrite{SCE_GS_TEX1_2, 0}));
  EXPECT_EQ(t.writes[8], (GsWrite{SCE_GS_PRIM, 0x31C}));
  EXPECT_EQ(t.values_of(SCE_GS_XYZF2).size(), 3u);
  EXPECT_EQ(t.values_of(SCE_GS_UV)[1], 256u);
  testutil::begin_capture();
  // The arrays hold only three vertices, so a count above the limit has to be refused before they
  // are read.
  DrawTexPoly(nullptr, SFX_POLY_MAX + 1, g_rgb, g_uv, g_xyz);
  EXPECT_EQ(testutil::end_capture(), "DrawTexPoly: 257 vertices (256 at most)\n");
  TransVu0Prog();
}

}  // namespace
