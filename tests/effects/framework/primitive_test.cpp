/*
 * Checks the tables that the effect primitives' Init functions prepare: corner points, texel
 * coordinates and the GS register values of each frame or pass. A texture slot leads through
 * m_texID to a row of texinfo and texdeb, from which Init derives its texels and TEX0. The fixture
 * therefore fills the slots before a model is initialised. The last test instead follows a GIF
 * packet from CPrimitive::Open to the GS.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "effects/framework/cvmodel.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/hostfile.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

// Reinterprets the 64 bits of a TEX0 value as its bit fields, so that each can be checked by name.
sceGsTex0 fields(u64 v) { return std::bit_cast<sceGsTex0>(v); }

class PrimitiveModels : public testutil::EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    // A slot holding 0 has no picture, so only the two slots set below have one.
    for (int& id : CTexManager::Instance()->m_texID) id = 0;
    // Slot 3: a 64 x 64 picture at (0, 64) of a 256 x 256 page, drawn with
    // its alpha; slot 8: 32 x 16 at (128, 0) of the same page.
    texture_row(3, 6, 0, 64, 64, 64, 1);
    // Texels are picture positions over the page size: here u runs from 128/256 = 0.5 to 160/256 =
    // 0.625 and v from 0 to 16/256 = 0.0625.
    texture_row(8, 7, 128, 0, 32, 16, 0);
  }
  static void expect_xy(const CFVector& v, float x, float y, const char* what) {
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
  }
};

TEST_F(PrimitiveModels, BillboardCornersAndTexels) {
  CBillBoard b;
  b.Init(3, 1.0f);
  // Corners go left to right, top row first, and the texels keep the same order. The sprite
  // further down needs just the first and last of them.
  const float point[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  const float tex[4][2] = {{0, 0.25f}, {0.25f, 0.25f}, {0, 0.5f}, {0.25f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    expect_xy(b.m_point[i], point[i][0], point[i][1], "point");
    EXPECT_EQ(b.m_point[i].w, 1.0f);
    expect_xy(b.m_texel[i], tex[i][0], tex[i][1], "texel");
    EXPECT_EQ(b.m_texel[i].z, 1.0f);
  }
  EXPECT_EQ(b.m_tex0, texinfo[6].tex0) << "TEX0 unchanged";
  EXPECT_EQ(b.m_texid, 3);

  CBillBoardSprite s;
  s.Init(8, 1.0f);
  expect_xy(s.m_point[0], -0.5f, -0.5f, "sprite top-left");
  expect_xy(s.m_point[1], 0.5f, 0.5f, "sprite bottom-right");
  expect_xy(s.m_texel[0], 0.5f, 0.0f, "sprite top-left texel");
  expect_xy(s.m_texel[1], 0.625f, 0.0625f, "sprite bottom-right texel");
  EXPECT_EQ(s.m_texid, 8);
}

TEST_F(PrimitiveModels, TwinFramesAndTheirTex0) {
  CBillBoardTwin<64, 64> t;
  // Both frames use slot 3, whose picture is set to draw with alpha, so a TCC of 0 in frame 1 can
  // come only from the model.
  t.Init(3, 3);
  const sceGsTex0 f0 = fields(t.m_tex0[0]), f1 = fields(t.m_tex0[1]);
  EXPECT_EQ(f0.TCC, 1u);
  EXPECT_EQ(f1.TCC, 0u) << "frame 1 draws without alpha, whatever the slot says";
  for (const sceGsTex0& f : {f0, f1}) {
    EXPECT_EQ(f.TFX, 0u);
    EXPECT_EQ(f.CSM, 0u);
    EXPECT_EQ(f.CSA, 1u);
    EXPECT_EQ(f.CLD, 1u);
    EXPECT_EQ(f.TBP0, 0x2006u);
    EXPECT_EQ(f.CBP, 0x3000u);
  }
  CBillBoardTwin2<64, 64> q;
  // Frame 1 takes slot 8, so its bottom-left texel is (128/256, 16/256) = (0.5, 0.0625), and its
  // TBP0 is that of table row 7 instead of row 6.
  q.Init(3, 8);
  expect_xy(q.m_texel[0][1], 0.25f, 0.25f, "frame 0 top-right");
  expect_xy(q.m_texel[1][2], 0.5f, 0.0625f, "frame 1 bottom-left");
  expect_xy(q.m_point[3], 0.5f, 0.5f, "bottom-right");
  EXPECT_EQ(q.m_texid[1], 8);
  EXPECT_EQ(fields(q.m_tex0[1]).TBP0, 0x2007u);
}

TEST_F(PrimitiveModels, RingsOfTheSonicAndLightningModels) {
  // The ring has 24 points, 2 pi / 24 = 0.2617993 apart, in the plane y = 0. The last lies one
  // step short of pi, because pi would give the first point again.
  CSonicModel s;
  s.Init(8);
  EXPECT_EQ(s.TexID(), 8);
  for (int k = 0; k < 24; ++k) {
    const double a = -3.141592 + k * 0.2617993;
    EXPECT_NEAR(s.m_point[k].x, std::cos(a), 0.03) << k;
    EXPECT_NEAR(s.m_point[k].z, std::sin(a), 0.03) << k;
    EXPECT_EQ(s.m_point[k].y, 0.0f);
  }
  EXPECT_NEAR(s.m_point[23].x, std::cos(3.141592 - 0.2617993), 0.03) << "the first point is not repeated";

  // The system's series are meant for -pi to pi and lose a little at the
  // ends, so the half circle's ends lie within 0.03 of (-1, 0) and (1, 0).
  CLightningModel l;
  // The half circle has 17 points, from -pi at point 0 through -pi/2 at point 8 to 0 at point 16,
  // so it passes through negative y. The tolerance narrows as the angle nears 0.
  l.Init(3);
  EXPECT_NEAR(l.m_point[0].x, -1.0f, 0.03f);
  EXPECT_NEAR(l.m_point[0].y, 0.0f, 0.03f);
  EXPECT_NEAR(l.m_point[8].x, 0.0f, 1e-3f);
  EXPECT_NEAR(l.m_point[8].y, -1.0f, 1e-3f);
  EXPECT_NEAR(l.m_point[16].x, 1.0f, 1e-4f);
  EXPECT_NEAR(l.m_point[16].y, 0.0f, 1e-4f);
  EXPECT_EQ(l.m_tex0, texinfo[6].tex0);
}

// Passes 0 and 2 both draw slot 3 but differ in TCC and TFX, so these fields follow the pass and
// not the slot. Pass 1 draws slot 8.
TEST_F(PrimitiveModels, WaterfallPasses) {
  CTakiModel t;
  t.Init(3, 8, 3);
  const u64 alpha[3] = {0x4a, 0x54, 0x54}, test[3] = {0x70000, 0x73001, 0x70000};
  const u64 tcc[3] = {1, 0, 0}, tfx[3] = {0, 1, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.m_gs_alpha[i], alpha[i]) << i;
    EXPECT_EQ(t.m_gs_test[i], test[i]) << i;
    const sceGsTex0 f = fields(t.m_tex0[i]);
    EXPECT_EQ(f.TCC, tcc[i]) << i;
    EXPECT_EQ(f.TFX, tfx[i]) << i;
    EXPECT_EQ(f.CSA, 1u) << i;
    EXPECT_EQ(f.CLD, 1u) << i;
  }
  EXPECT_EQ(t.m_texid[1], 8);
  EXPECT_EQ(fields(t.m_tex0[1]).TBP0, 0x2007u);
}

// Slot 20 was cleared by SetUp, so its id of 0 is used as a row number. The size exponents of 7
// make a page of 128 x 128, and the 64 x 32 picture ends at (64/128, 32/128) = (0.5, 0.25). The
// model still keeps the slot number it was asked for.
TEST_F(PrimitiveModels, ASlotWithoutPictureReadsTableRowZero) {
  texinfo[0].tex0 = gspk::tex0(0x1234, 2, SCE_GS_PSMCT32, 7, 7, 0, 0);
  texinfo[0].px = 0;
  texinfo[0].py = 0;
  texdeb[0].pw = 64;
  texdeb[0].ph = 32;
  CBillBoard b;
  b.Init(20, 1.0f);
  EXPECT_EQ(b.m_tex0, texinfo[0].tex0);
  expect_xy(b.m_texel[3], 0.5f, 0.25f, "row 0's picture");
  EXPECT_EQ(b.m_texid, 20);
}

TEST_F(PrimitiveModels, OpenAndTerminateAPacket) {
  CGifPacket pk;
  pk.Init(ee_ptr<void>(ee::kScratchBase + 0x400));
  pk.Add(SCE_GS_TEST_2, 0x70000);
  CPrimitive::Open(&pk);
  // An empty open packet ends 0x20 bytes, or two quadwords, past its start, so the TEST_2 write no
  // longer counts in it.
  EXPECT_EQ(pk.m_end.raw(), ee::kScratchBase + 0x420) << "opened again, empty";
  pk.Add(SCE_GS_ALPHA_2, 0x48);
  pk.Terminate(gspk::GIF_AD, 1, 0);
  // The trace starts after the packet is closed, so what it records is sent by
  // CPrimitive::Terminate.
  testutil::GsTrace gs;
  CPrimitive::Terminate(&pk);
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2), std::vector<u64>{0x48});
  EXPECT_TRUE(gs.values_of(SCE_GS_TEST_2).empty());
}

}  // namespace
