/*
 * Draws the lens flare with cvLensFlaer at several light levels and positions and checks the
 * traced registers and the frame. A visible light sends its own set-up, three fans of 18 vertices
 * and then the pass state again. A light that cannot be seen still sends both states but no fan,
 * and without a model nothing is sent. The light level scales the alpha of each fan's centre,
 * while the rims stay at 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvlensflaer.h"
#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "tests/effects/framework/pass_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"

namespace {

using gs::Psm;

// Lights 5200 ahead of the camera, where the halo spans about 200 pixels.
class LensFlare : public testutil::DrawingEffectWorld {
 protected:
  static gs::LocalMemory& vram() { return platform::console().gs->memory(); }
  static u32 frame() { return GameGbl.db.draw02.frame2.FBP * 32; }
  static void grey() {
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < 640; ++x) vram().write(Psm::CT32, frame(), 10, x, y, 0x40404040u);
  }
  // Keeps all 32 bits of every pixel, so comparing two pictures also catches a change in alpha.
  static std::vector<u32> picture() {
    std::vector<u32> px;
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < 640; ++x) px.push_back(vram().read(Psm::CT32, frame(), 10, x, y));
    return px;
  }
  // The fans' PRIM values: those of the A+D tags are 0.
  static int fans(const testutil::GsTrace& gs) {
    int n = 0;
    for (u64 p : gs.values_of(SCE_GS_PRIM)) n += p == 0x24d;
    return n;
  }
  // The set-up has to come first and in this order, and the pass state last, so that the next
  // effect finds what cvEff2Begin set. PRIM is left out because every GIF tag carries one.
  static void expect_set_up_and_state(const testutil::GsTrace& gs) {
    std::vector<testutil::GsWrite> w;
    for (const auto& x : gs.writes)
      if (x.reg != SCE_GS_PRIM) w.push_back(x);
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_GE(w.size(), 3u);
    // Differs from the pass's 0x0a00008c in bit 32 alone, which is why ZBUF_2 has to be put back
    // at the end.
    EXPECT_EQ(w[0], (testutil::GsWrite{SCE_GS_ZBUF_2, 0x10a00008cu}));
    EXPECT_EQ(w[1], (testutil::GsWrite{SCE_GS_ALPHA_2, 0x48u}));
    EXPECT_EQ(w[2], (testutil::GsWrite{SCE_GS_TEST_2, 0x33001u}));
    EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u) << "the pass state comes last";
    EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_2).back(), 0x0a00008cu);
    EXPECT_EQ(gs.writes.back().reg, static_cast<u32>(SCE_GS_CLAMP_2));
  }
};

// A level of 0 is no early way out: all three fans are sent, but with nothing to add they leave
// every pixel as it was.
TEST_F(LensFlare, LightZeroSendsEveryPassAndLeavesTheFrame) {
  grey();
  const auto before = picture();
  alignas(16) float at[4] = {0, 0, 5000, 1};
  testutil::GsTrace gs;
  cvLensFlaer(at, 0.0f);
  expect_set_up_and_state(gs);
  EXPECT_EQ(fans(gs), 3);
  EXPECT_EQ(gs.values_of(SCE_GS_RGBAQ).size(), 3u * 18u);
  EXPECT_EQ(picture(), before);
  EXPECT_EQ(flaerModel, ee_ptr<CFlaerModel>(ee::kScratchBase + 0x3000)) << "the scratchpad copy is in use";
}

TEST_F(LensFlare, ALightOutOfRangeOrOffScreenSendsOnlyTheStates) {
  struct Case {
    float x;
    const char* what;
  };
  // At a depth of 5200, x = 6000 lies 582 x 6000 / 5200 = 671 pixels from the middle, far more
  // than the halo's half width of about 100 can bridge. For x = 100000 the coordinate 16 x (2048 +
  // 11192) is about 211800, which no longer fits in 16 bits.
  for (const Case c : {Case{100000.0f, "out of range"}, Case{6000.0f, "beside the window"}}) {
    alignas(16) float at[4] = {c.x, 0, 5000, 1};
    testutil::GsTrace gs;
    cvLensFlaer(at, 0.2f);
    expect_set_up_and_state(gs);
    EXPECT_EQ(fans(gs), 0) << c.what;
    EXPECT_TRUE(gs.values_of(SCE_GS_RGBAQ).empty()) << c.what;
  }
}

// Alphas grow with the square of the level, here 1.5 x 1.5 = 2.25, and wrap instead of stopping at
// 255. The two passes that start from 128 therefore wrap from a level of about 1.42, where 128
// times the square passes 256, and the one from 64 only from 2.
TEST_F(LensFlare, PassColoursAndAlphasKeepTheirLowEightBits) {
  alignas(16) float at[4] = {0, 0, 5000, 1};
  testutil::GsTrace gs;
  cvLensFlaer(at, 1.5f);
  const auto c = gs.values_of(SCE_GS_RGBAQ);
  ASSERT_EQ(c.size(), 3u * 18u);
  // 64 x 2.25 = 144; 128 x 2.25 = 288, of which 32 remain.
  const u64 centre[3] = {128 | 128 << 8 | u64{144} << 24, 0xffffff | u64{32} << 24, 0x808080 | u64{32} << 24};
  for (int pass = 0; pass < 3; ++pass) {
    // Each fan's centre is its first vertex, so the centres are 18 colours apart.
    EXPECT_EQ(c[pass * 18] & 0xffffffff, centre[pass]) << pass;
    for (int i = 1; i < 18; ++i) EXPECT_EQ(c[pass * 18 + i] >> 24 & 0xff, 0u) << pass << " rim " << i;
  }
}

TEST_F(LensFlare, NoModelDrawsNothing) {
  flaerModelData = nullptr;
  alignas(16) float at[4] = {0, 0, 5000, 1};
  testutil::GsTrace gs;
  cvLensFlaer(at, 1.0f);
  // Even the set-up and the closing pass state are left out, unlike for a light out of sight.
  EXPECT_TRUE(gs.writes.empty());
}

TEST_F(LensFlare, FullLightOverAGreyFrame) {
  grey();
  alignas(16) float at[4] = {0, 0, 5000, 1};
  cvLensFlaer(at, 1.0f);
  // The middle half of the frame each way: 160 = (640 - 320) / 2 and 56 = (224 - 112) / 2.
  display::Image img(320, 112);
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 320; ++x) img.at(x, y) = vram().read(Psm::CT32, frame(), 10, 160 + x, 56 + y) | 0xff000000u;
  gstest::expect_golden(img, "effects/lens_flare");
}

}  // namespace
