/*
 * Checks the fire pit drawn by cvDrawFireSP, which takes no record and gets its view and frame
 * parity from GameGbl. Each draw is caught in its own GsTrace and judged by the register values
 * sent. The texture scroll persists from draw to draw until cvAreaInit starts it over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "effects/fire/cvfiresp.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

class SpecialFire : public testutil::FireWorld {
 protected:
  // The camera 900 units behind the pit and 300 above it, looking along +z.
  static void look_at_pit() {
    alignas(16) FVECTOR p = {-2240, -400, -5600, 1}, zd = {0, 0, 1, 0}, yd = {0, 1, 0, 0};
    sceVu0CameraMatrix(GameGbl.wvm, p, zd, yd);
    // wsm is a product of wvm, so it has to be rebuilt whenever the view changes.
    sceVu0MulMatrix(GameGbl.wsm, GameGbl.vsm, GameGbl.wvm);
  }
  static size_t count(const std::vector<u64>& v, u64 x) {
    return static_cast<size_t>(std::count(v.begin(), v.end(), x));
  }
  // The s and t of the first flame layer's first vertex.
  static std::pair<float, float> first_flame_st(const testutil::GsTrace& gs) {
    const auto st = gs.values_of(SCE_GS_ST);
    // EXPECT and a fallback pair, because ASSERT needs a function returning void. ST holds s in
    // its low 32 bits and t in its high 32 bits, both as floats.
    EXPECT_FALSE(st.empty());
    if (st.empty()) return {0.0f, 0.0f};
    return {std::bit_cast<float>(static_cast<u32>(st[0])), std::bit_cast<float>(static_cast<u32>(st[0] >> 32))};
  }
};

TEST_F(SpecialFire, TheFirstDrawSetsTheScrollAndLaterOnesAdvanceIt) {
  look_at_pit();
  std::pair<float, float> st[2];
  for (auto& s : st) {
    testutil::GsTrace gs;
    cvDrawFireSP();
    s = first_flame_st(gs);
  }
  // Each draw adds 0.003 to s and takes 0.0002 from t. Without the area start below, a third draw
  // would give 1.009.
  EXPECT_FLOAT_EQ(st[0].first, 1.003f) << "texel 0 plus the first layer's s";
  EXPECT_FLOAT_EQ(st[0].second, 1.9998f) << "t wrapped into 1 .. 2";
  EXPECT_FLOAT_EQ(st[1].first, 1.006f);
  EXPECT_FLOAT_EQ(st[1].second, 1.9996f);
  cvAreaInit();
  testutil::GsTrace gs;
  cvDrawFireSP();
  EXPECT_FLOAT_EQ(first_flame_st(gs).first, 1.003f) << "set again after an area start";
}

TEST_F(SpecialFire, OddAndEvenFramesUseTheirOwnBase) {
  look_at_pit();
  for (u32 fr : {0u, 1u}) {
    GameGbl.fr = fr;
    testutil::GsTrace gs;
    cvDrawFireSP();
    const auto frame = gs.values_of(SCE_GS_FRAME_2);
    // The low bits of FRAME count pages and TEX0 counts blocks, 32 to a page: 0x46 * 32 = 0x8c0,
    // the texture base expected below for odd frames.
    const u64 base = fr ? 0xa0046u : 0xa0000u;
    EXPECT_EQ(count(frame, base), 2u) << fr << ": the flames and the glow";
    EXPECT_EQ(count(frame, 0xa00b4u), 1u);
    EXPECT_EQ(count(frame, 0x200b4u), 1u);
    const auto tex0 = gs.values_of(SCE_GS_TEX0_2);
    ASSERT_GE(tex0.size(), 2u);
    EXPECT_EQ(tex0[1] & 0x3fff, fr ? 0x8c0u : 0u) << fr << ": the shrunk picture's base";
  }
}

TEST_F(SpecialFire, AnUnseenPitStillShrinksSmearsAndGlows) {
  struct Case {
    const char* what;
    bool seen;
  };
  for (const Case c : {Case{"seen", true}, Case{"behind the camera", false}}) {
    look_along_z(-400.0f);
    if (c.seen) look_at_pit();
    testutil::GsTrace gs;
    cvDrawFireSP();
    const auto prim = gs.values_of(SCE_GS_PRIM);
    EXPECT_EQ(count(prim, 0x24c), c.seen ? 1u : 0u) << c.what << ": the walls";
    EXPECT_EQ(count(prim, 0x205), c.seen ? 1u : 0u) << c.what << ": the floor";
    EXPECT_EQ(count(prim, 0x255), c.seen ? 2u : 0u) << c.what << ": the flames";
    EXPECT_EQ(count(prim, 0x316), 1u) << c.what;
    EXPECT_EQ(count(prim, 0x356), 2u) << c.what << ": the trail and the glow";
    EXPECT_EQ(gs.values_of(SCE_GS_TRXDIR), (std::vector<u64>{2})) << c.what;
    // The last values written are what later draws inherit, so they must be the same whether or
    // not the pit was seen.
    EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2).back(), 0x58u) << c.what;
    EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u) << c.what;
  }
}

}  // namespace
