/*
 * Builds lightning strips with MakePacketB and reads their vertices straight from the scratchpad,
 * checking count, fade, texture coordinates, width, jitter and clipping. The fixture holds
 * everything a build reads: the model with its texture slot, the parameters, the colour and the
 * matrices that place() fills. Most tests change a parameter, build again and compare, and nothing
 * is sent to the GS. Only the last test sends a packet, with the texture and depth registers added
 * in front of the strip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvgifpacket.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/hostfile.h"
#include "tests/effects/framework/pass_fixture.h"
#include "tests/platform/gs_test_util.h"

namespace {

using REGS = CLightningModel::REGS;

// A bolt of the sample's area picture in slot 18, 200 ahead of the camera.
class Lightning : public testutil::DrawingEffectWorld {
 protected:
  void SetUp() override {
    DrawingEffectWorld::SetUp();
    load_area_textures();
    // Slot 18 has to be filled after the textures are loaded and before the model is initialised
    // from it.
    CTexManager::Instance()->m_texID[18] = CTexManager::Instance()->m_texID[26];
    model_.Init(18);
    param_ = {};
    param_.m_width[0] = param_.m_width[1] = 4.0f;
    // These are the points on either side of the middle one: 8 + 1 + 8 = 17 points, or 34
    // vertices.
    param_.m_begin = param_.m_end = 8;
    color_.Set(100, 120, 140, 90);
    place(0.0f, 40.0f);
  }
  // The bolt's half circle of radius r centred on world (x, 0, 0).
  void place(float x, float r) {
    alignas(16) CFMatrix s;
    sceVu0UnitMatrix(s);
    // The scale sits on the diagonal and the shift in the last row, so the radius does not change
    // the position.
    s.m[0][0] = s.m[1][1] = s.m[2][2] = r;
    s.m[3][0] = x;
    sceVu0MulMatrix(work_.lvm, GameGbl.wvm, s);
    sceVu0CopyMatrix(work_.vsm, GameGbl.vsm);
  }
  static u32 packet_at() { return ee::kScratchBase; }
  // Builds the strip into a packet at the scratchpad's start; its vertices.
  std::vector<REGS> build() {
    pk_.Init(ee_ptr<void>(packet_at()));
    EXPECT_TRUE(model_.MakePacketB(&pk_, &param_, &color_, &work_));
    const auto* v = ee_ptr<REGS>(packet_at() + 32);
    return std::vector<REGS>(v, v + nloop());
  }
  static int nloop() { return static_cast<int>(ee_ptr<u64>(packet_at() + 16)[0] & 0x7fff); }
  // Screen distance in pixels between a pair's two vertices (a field line
  // is two pixels high).
  static float spread(const std::vector<REGS>& v, int pair) {
    const float dx = static_cast<float>(v[2 * pair].xyz.x - v[2 * pair + 1].xyz.x) / 16.0f;
    const float dy = static_cast<float>(v[2 * pair].xyz.y - v[2 * pair + 1].xyz.y) / 8.0f;
    return std::sqrt(dx * dx + dy * dy);
  }

  CLightningModel model_;
  CLightningModel::CParam param_;
  CLightningModel::CWork work_;
  CIVector color_;
  CGifPacket pk_;
};

// The smallest bolt is the middle point alone. It is both first and last, so it is clear, and with
// no segments to divide by the texture coordinates still have to be finite.
TEST_F(Lightning, NoPointsEitherSideIsOneClearPair) {
  param_.m_begin = param_.m_end = 0;
  param_.m_width[1] = 0.0f;
  const auto v = build();
  ASSERT_EQ(nloop(), 2);
  for (const REGS& r : v) {
    EXPECT_EQ(r.rgba.a, 0);
    EXPECT_TRUE(std::isfinite(r.stq.s) && std::isfinite(r.stq.t));
  }
  EXPECT_GT(spread(v, 0), 0.0f) << "the pair keeps the first width";
  EXPECT_EQ(ee_ptr<u64>(packet_at() + 16)[0] >> 47 & 0x7ff, 0x25cu) << "PRIM";
  EXPECT_EQ(ee_ptr<u64>(packet_at() + 16)[1], 0x412u) << "ST, RGBAQ, XYZF2";
}

TEST_F(Lightning, AllPointsMakeThirtyFourVerticesFadingAtBothEnds) {
  const auto v = build();
  ASSERT_EQ(nloop(), 34);
  const CTexManager& tm = *CTexManager::Instance();
  const u64 tex0 = tm.Tex0(18);
  // The picture need not fill its texture, whose sides are powers of two given as exponents in
  // TEX0, so the right edge is a fraction of the width.
  const float right = static_cast<float>(tm.Pw(18)) / static_cast<float>(1 << (tex0 >> 26 & 0xf));
  // Each point moves 0.3 of the picture's height along. The first two share 0, so point 16 ends at
  // 15 x 0.3 = 4.5 heights.
  const float step = 0.3f * static_cast<float>(tm.Ph(18)) / static_cast<float>(1 << (tex0 >> 30 & 0xf));
  for (int j = 0; j < 17; ++j) {
    const REGS &plus = v[2 * j], &minus = v[2 * j + 1];
    // Only the two end points are clear; there is no gradual fade in between.
    const int alpha = j == 0 || j == 16 ? 0 : 90;
    EXPECT_EQ(plus.rgba.a, alpha) << j;
    EXPECT_EQ(minus.rgba.a, alpha) << j;
    EXPECT_EQ(plus.rgba.r, 100);
    EXPECT_EQ(plus.stq.s, 0.0f);
    EXPECT_FLOAT_EQ(minus.stq.s, right);
    EXPECT_FLOAT_EQ(plus.stq.t, j <= 1 ? 0.0f : static_cast<float>(j - 1) * step) << j;
    EXPECT_EQ(plus.stq.q, 1.0f);
  }
}

TEST_F(Lightning, WidthsTaperLinearlyAndEqualWidthsGiveAUniformRibbon) {
  // The bolt faces the camera, its points at one depth; the sides lean a
  // little towards the eye, off the middle, which the 3 % allow for.
  auto v = build();
  const float uniform = spread(v, 0);
  // A width of 4 to either side is 8 units, which at a distance of 200 and a scale of 582 gives
  // about 23.3 pixels.
  EXPECT_NEAR(uniform, 582.0f * 8.0f / 200.0f, 0.03f * uniform);
  for (int j = 1; j < 17; ++j) EXPECT_NEAR(spread(v, j), uniform, 0.03f * uniform) << j;
  param_.m_width[0] = 8.0f;
  param_.m_width[1] = 0.0f;
  v = build();
  const float first = spread(v, 0);
  EXPECT_NEAR(spread(v, 1), first, 0.03f * first) << "the second point keeps the first width";
  // The width falls by a sixteenth for each point: point 2 has 14/16 of the first, point 8 half
  // and point 16 none. The tolerance is taken from the first width, since a share of the last one
  // would be 0.
  for (int j = 2; j < 17; ++j) EXPECT_NEAR(spread(v, j), first * (16 - j) / 16.0f, 0.03f * first) << j;
}

TEST_F(Lightning, JitterScalesWithTheSegments) {
  // Screen offset of point 8's pair from the smooth bolt's, for a radius.
  auto offset = [this](float r) {
    place(0.0f, r);
    // Clears the jitter left by the previous call, which would otherwise be part of the smooth
    // bolt too.
    param_.m_puru[8].Set(0.0f, 0.0f, 0.0f, 0.0f);
    const auto smooth = build();
    param_.m_puru[8].Set(0.5f, 0.0f, 0.0f, 0.0f);
    const auto rough = build();
    // Vertex 16 is the first of point 8's pair. The result is in sixteenths of a pixel, so the
    // check for 16 below asks for more than one pixel.
    return static_cast<float>(rough[16].xyz.x - smooth[16].xyz.x);
  };
  const float once = offset(20.0f);
  EXPECT_GT(once, 16.0f);
  EXPECT_NEAR(offset(40.0f), 2.0f * once, 2.0f);
}

TEST_F(Lightning, ABoltAcrossTheScreenEdge) {
  // The bolt's centre is 582 x 140 / 200 = 407 pixels right of the middle, beyond the window's
  // 384, and its radius of about 175 pixels reaches back inside.
  place(140.0f, 60.0f);
  param_.m_width[1] = 1.0f;
  // A fixed pattern rather than random jitter, so that the golden picture can be repeated.
  for (int j = 0; j < 17; ++j) param_.m_puru[j].Set(j % 2 ? 0.1f : -0.1f, j % 3 ? 0.05f : -0.1f, 0.0f, 0.0f);
  const auto v = build();
  auto inside = [](const REGS& r) {
    return r.xyz.x >= 0x6801 && r.xyz.x <= 0x97ff && r.xyz.y >= 0x7501 && r.xyz.y <= 0x8aff;
  };
  int on = 0, off = 0;
  // In a strip vertex i completes the triangle with the two before it, so the loop starts at 2.
  // The triangle is drawn if any of its three vertices is inside; otherwise 0x8000 in w suppresses
  // it.
  for (size_t i = 2; i < v.size(); ++i) {
    const bool drawn = inside(v[i]) || inside(v[i - 1]) || inside(v[i - 2]);
    EXPECT_EQ(v[i].xyz.w, drawn ? 0 : 0x8000) << i;
    (drawn ? on : off) += 1;
  }
  // Makes sure that the bolt really crossed the edge and both outcomes were tested.
  EXPECT_GT(on, 0);
  EXPECT_GT(off, 0);

  // Drawn additively with the strip's texture over a black frame.
  gs::LocalMemory& vram = platform::console().gs->memory();
  const u32 fb = GameGbl.db.draw02.frame2.FBP * 32;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 640; ++x) vram.write(gs::Psm::CT32, fb, 10, x, y, 0);
  cvEff2Begin();
  CGifPacket pk;
  pk.Init(ee_ptr<void>(packet_at()));
  // MakePacketB adds only the strip, so its caller supplies the texture and the depth and test
  // state. They are closed under their own tag first, as they use a different register list.
  pk.Add(SCE_GS_TEX0_2, model_.m_tex0);
  pk.Add(SCE_GS_ZBUF_2, 0x10a00008c);
  pk.Add(SCE_GS_TEST_2, 0x30000);
  pk.Terminate(gspk::GIF_AD, 1, 0);
  model_.MakePacketB(&pk, &param_, &color_, &work_);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
  // Shows the right half of the frame, where the bolt leaves it, and the middle 160 of its 224
  // rows.
  display::Image img(320, 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 320; ++x) img.at(x, y) = vram.read(gs::Psm::CT32, fb, 10, 320 + x, 32 + y) | 0xff000000u;
  gstest::expect_golden(img, "effects/lightning_edge");
}

}  // namespace
