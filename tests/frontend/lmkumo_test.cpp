/*
 * Checks the cloud sky from its prepared packets, through the VU0 program that projects the
 * points, to the drawing commands and finished pixels. KumoInit fills the two layers' environment
 * packets, RegisterInit_EFF sets the matrix and limits that RotTransPers_EFF and RtpNum work with,
 * and TitleKumoDraw advances KumoCnt and draws. The tests that run the projection or TitleKumoDraw
 * call Vu0EffProgTrans first, since the program has to be in VU0 before it can run.
 */
#include "frontend/lmkumo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devtools/pmtitle.h"
#include "frontend/effsub.h"
#include "platform/console.h"
#include "platform/vu/vu.h"
#include "render/screnv.h"
#include "render/sfxsys.h"
#include "render/vu/sfxvu0.h"
#include "render/vu/vu0eff.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/platform/gs_test_util.h"

namespace {

using testutil::GsTrace;

// The window and depth limits of the projection: a projected x of 5000 is outside, and so is a w
// of 2000000.
alignas(16) const sceVu0FVECTOR kClip = {4095.0f, 4095.0f, 0.0f, 1048575.0f};
// The alpha is 128 less 0.016 for each unit of distance, so it reaches 0 at 8000.
alignas(16) const sceVu0FVECTOR kParam = {128.0f, 0.0f, 0.0f, 0.016f};

class Sky : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    rvGsSetNormalFZ2();  // context 2 on the frame being drawn, as the game's frames leave it
    KumoInit();
    // KumoCnt is a global that grows with the draws, so a test that counts its steps needs it to
    // start from 0.
    KumoCnt = 0.0f;
  }
  // With the unit matrix a point goes through unchanged but for the divide by w and the conversion
  // to sixteenths, so the expected words can be worked out by hand.
  static void unit_registers() {
    alignas(16) sceVu0FMATRIX m;
    sceVu0UnitMatrix(m);
    RegisterInit_EFF(m, kClip, 0x8000, 0xD0, kParam);
  }
  // The cloud layers' pictures where the boot stage's pack puts them.
  static void load_clouds() {
    const auto images = tools::frontend_title_images();
    rvLoadGms(place(tools::build_gms(images[2]), 0x00400000));
    rvLoadGms(place(tools::build_gms(images[3]), 0x00480000));
  }
  // A camera that sees the sky plane only behind it: world y becomes the
  // view's depth, so every cloud point lies at w < 0.
  static void look_away() {
    std::memset(Scr.WvMtx, 0, sizeof Scr.WvMtx);
    Scr.WvMtx[1][2] = 1.0f;
    Scr.WvMtx[3][3] = 1.0f;
  }
  // The low half of a packet quadword holds a register's value; qword_hi reads the register's
  // address from the half above it.
  static u64 qword_lo(const u_long128* buf, int q) {
    u64 v;
    std::memcpy(&v, reinterpret_cast<const u8*>(buf) + 16 * q, 8);
    return v;
  }
  static u64 qword_hi(const u_long128* buf, int q) {
    u64 v;
    std::memcpy(&v, reinterpret_cast<const u8*>(buf) + 16 * q + 8, 8);
    return v;
  }
};

TEST_F(Sky, TheLayersPacketsHoldTheirEnvironmentAlsoAfterASecondCall) {
  // The two layers' packets differ in nothing but this texture register, quadword 2.
  const u64 tex0[2] = {0x20051C06213127E0ull, 0x2005400621312900ull};
  const u_long128* bufs[2] = {Kumo1GsEnv, Kumo2GsEnv};
  // SetUp has already run KumoInit, so these copies hold the result of the first call.
  const std::vector<u_long128> first1(Kumo1GsEnv, Kumo1GsEnv + PM_GSENV_QWORDS),
      first2(Kumo2GsEnv, Kumo2GsEnv + PM_GSENV_QWORDS);
  TitleKumoInit();
  EXPECT_EQ(std::vector<u_long128>(Kumo1GsEnv, Kumo1GsEnv + PM_GSENV_QWORDS), first1);
  EXPECT_EQ(std::vector<u_long128>(Kumo2GsEnv, Kumo2GsEnv + PM_GSENV_QWORDS), first2);
  for (int layer = 0; layer < 2; ++layer) {
    const u_long128* b = bufs[layer];
    const struct {
      u64 value, reg;
    } want[12] = {{0x7000000B, 0},
                  {0x100000000000000Aull, 0xE},
                  {tex0[layer], SCE_GS_TEX0_2},
                  {0x60, SCE_GS_TEX1_2},
                  {0x510AB, SCE_GS_TEST_2},
                  {0x8000000044ull, SCE_GS_ALPHA_2},
                  {0x13A00008Cull, SCE_GS_ZBUF_2},
                  {1, SCE_GS_FBA_2},
                  {0, SCE_GS_FBA_1},
                  {0x4000000040ull, SCE_GS_TEXA},
                  {0, SCE_GS_CLAMP_2},
                  {0x80808080, SCE_GS_RGBAQ}};
    for (int q = 0; q < 12; ++q) {
      EXPECT_EQ(qword_lo(b, q), want[q].value) << "layer " << layer + 1 << " quadword " << q;
      EXPECT_EQ(qword_hi(b, q), want[q].reg) << "layer " << layer + 1 << " quadword " << q;
    }
  }
}

TEST_F(Sky, TheKernelProjectsPairsIntoTheWindow) {
  Vu0EffProgTrans();
  unit_registers();
  struct Case {
    const char* what;
    float p[4];
    int xyz[4];
  };
  // Output words are 16 times the divided coordinate: 100 / 2 * 16 = 800. The fourth word is 0
  // inside and 0x8000 outside. In the depth case x and y both come to 32 and lie in the window, so
  // it is the large w that sets the flag.
  const Case cases[] = {
      {"inside", {100, 200, 5, 2}, {800, 1600, 40, 0}},
      {"right of the window", {10000, 200, 5, 2}, {80000, 1600, 40, 0x8000}},
      {"above the window", {100, -200, 5, 2}, {800, -1600, 40, 0x8000}},
      {"behind", {100, 200, 5, -2}, {-800, -1600, -40, 0x8000}},
      {"beyond the depth range", {4e6f, 4e6f, 5, 2e6f}, {32, 32, 0, 0x8000}},
      // w = 0 divides by the largest float: the conversion saturates.
      {"w = 0", {100, 200, 0, 0}, {INT32_MAX, INT32_MAX, 0, 0x8000}},
  };
  for (const Case& c : cases) {
    alignas(16) sceVu0FVECTOR in1[1], in2[1], scratch[1];
    alignas(16) sceVu0IVECTOR out1[1], out2[1], col[1], rtp[1];
    std::memcpy(in1[0], c.p, 16);
    std::memcpy(in2[0], c.p, 16);
    RotTransPers_EFF(out1, out2, col, scratch, in1, in2, 1);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(out1[0][k], c.xyz[k]) << c.what << " word " << k;
      EXPECT_EQ(out2[0][k], c.xyz[k]) << c.what << " word " << k << " of the second point";
    }
    // RtpNum projects a single list and must give the same words, flag included.
    RtpNum(rtp, in1, 1);
    EXPECT_EQ(std::vector<int>(rtp[0], rtp[0] + 4), std::vector<int>(out1[0], out1[0] + 4)) << c.what;
  }
}

TEST_F(Sky, TheColourFadesWithTheFirstPointsDistanceZCountingTwice) {
  Vu0EffProgTrans();
  unit_registers();
  struct Case {
    float x, z;
    int alpha;
  };
  // Alpha is 128 - 0.016 * sqrt(x * x + 2 * z * z), cut to an integer and held at 0: z = 3200
  // gives a distance of 4525, then 128 - 72.4 = 55.6 and so 55. The y of -1020 has no part in it,
  // or the first case would fall short of 128.
  const Case cases[] = {{0, 0, 128},    {0, 3200, 55}, {3200, 3200, 39}, {6400, 0, 25},
                        {-6400, 0, 25}, {8000, 0, 0},  {0, 5657, 0},     {20000, 0, 0}};
  for (const Case& c : cases) {
    // The second point is the same in all cases, so the alphas can only follow the first.
    alignas(16) sceVu0FVECTOR in1[1] = {{c.x, -1020, c.z, 1}}, in2[1] = {{50, -1000, 50, 1}}, scratch[1];
    alignas(16) sceVu0IVECTOR out1[1], out2[1], col[1];
    RotTransPers_EFF(out1, out2, col, scratch, in1, in2, 1);
    EXPECT_EQ(col[0][0], 128);
    EXPECT_EQ(col[0][1], 128);
    EXPECT_EQ(col[0][2], 128);
    EXPECT_EQ(col[0][3], c.alpha) << "(" << c.x << ", " << c.z << ")";
  }
  EXPECT_FLOAT_EQ(_Sqrt(6400.0f), 80.0f);
  EXPECT_FLOAT_EQ(_Sqrt(-4.0f), 2.0f) << "the root of the magnitude";
}

TEST_F(Sky, TheEffectProgramGivesVu0BackToTheModelProgram) {
  vu::Vu& vu0 = *platform::console().vu0;
  Vu0EffProgTrans();
  ASSERT_NE(vu0.loaded_at(0), nullptr);
  EXPECT_STREQ(vu0.loaded_at(0), kVu0EffName);
  EXPECT_STREQ(vu0.loaded_at(66), kVu0EffName);
  EXPECT_EQ(vu0.loaded_at(67), nullptr) << "67 instructions";
  // The model program has to be back after the draw, as code that starts it would otherwise run
  // the effect program's instructions.
  KumoDraw();
  ASSERT_NE(vu0.loaded_at(0), nullptr);
  EXPECT_STREQ(vu0.loaded_at(0), kSfxVu0Name);
}

TEST_F(Sky, TheScrollPassesOneOnThe5001stCallAndDropsToZero) {
  Vu0EffProgTrans();
  // With the sky out of view the calls draw nothing, but the scroll still advances.
  look_away();
  // A call adds 0.0002, so 5000 of them come to just about 1, which is not yet past the limit.
  for (int n = 1; n <= 5000; ++n) TitleKumoDraw();
  EXPECT_GT(KumoCnt, 0.999f);
  EXPECT_LE(KumoCnt, 1.0f);
  TitleKumoDraw();
  // Passing 1 sets the scroll to exactly 0; the remainder isn't carried over.
  EXPECT_EQ(KumoCnt, 0.0f);
  GsTrace trace;
  TitleKumoDraw();
  EXPECT_TRUE(trace.values_of(0x05).empty()) << "nothing in view, nothing drawn";
  EXPECT_FLOAT_EQ(KumoCnt, 0.0002f);
}

// Every sub-cell whose four layer corners are all inside is one strip of
// four vertices; one corner outside leaves the whole quad out.
TEST_F(Sky, OnlyQuadsWithAllFourCornersInsideAreDrawn) {
  load_clouds();
  // The camera turned 60 degrees about y, so that the window's edges cut
  // through the cells.
  sceVu0UnitMatrix(Scr.WvMtx);
  sceVu0RotMatrixY(Scr.WvMtx, Scr.WvMtx, 1.0471976f);
  Vu0EffProgTrans();

  // The same projection, counted on the test's side.
  alignas(16) sceVu0FMATRIX m;
  sceVu0CopyMatrix(m, Scr.WvMtx);
  sceVu0RotMatrixX(m, m, -0.366519f);
  sceVu0MulMatrix(m, Scr.VsMtx, m);
  RegisterInit_EFF(m, kClip, 0x8000, 0xD0, kParam);
  alignas(16) sceVu0FVECTOR coarse[81], coarse_scratch[81];
  alignas(16) sceVu0IVECTOR c1[81], c2[81], ccol[81];
  for (int k = 0; k < 81; ++k) {
    // Point k lies in row k / 9 and column k % 9 of a 9 x 9 grid with 3200 between points: k = 10
    // is x = z = -9600. The grid's 64 cells cover -12800 to 12800.
    const float v[4] = {-12800.0f + 3200.0f * (k / 9), -1020, -12800.0f + 3200.0f * (k % 9), 1};
    std::memcpy(coarse[k], v, 16);
  }
  RotTransPers_EFF(c1, c2, ccol, coarse_scratch, coarse, coarse, 81);
  int all_in = 0, partly = 0;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      // A cell whose four coarse corners are outside is passed over whole, so its sub-cells add
      // nothing to the expected count.
      if (c1[i * 9 + j][3] && c1[i * 9 + j + 1][3] && c1[(i + 1) * 9 + j][3] && c1[(i + 1) * 9 + j + 1][3]) continue;
      alignas(16) sceVu0FVECTOR p1[81], p2[81], scratch[81];
      alignas(16) sceVu0IVECTOR o1[81], o2[81], col[81];
      for (int a = 0; a < 9; ++a) {
        for (int b = 0; b < 9; ++b) {
          // Eight steps of 400 divide a cell of 3200. The two layers share x and z and lie at y =
          // -1020 and y = -1000.
          const float x = -12800.0f + 3200.0f * i + 400.0f * a, z = -12800.0f + 3200.0f * j + 400.0f * b;
          const float v1[4] = {x, -1020, z, 1}, v2[4] = {x, -1000, z, 1};
          std::memcpy(p1[a * 9 + b], v1, 16);
          std::memcpy(p2[a * 9 + b], v2, 16);
        }
      }
      RotTransPers_EFF(o1, o2, col, scratch, p1, p2, 81);
      for (const sceVu0IVECTOR* o : {o1, o2}) {
        for (int a = 0; a < 8; ++a) {
          for (int b = 0; b < 8; ++b) {
            // Nine points a side make eight sub-cells, so the loops stop at 8 to keep a + 1 and b
            // + 1 on the grid.
            const int out = (o[a * 9 + b][3] != 0) + (o[a * 9 + b + 1][3] != 0) + (o[(a + 1) * 9 + b][3] != 0) +
                            (o[(a + 1) * 9 + b + 1][3] != 0);
            all_in += out == 0;
            partly += out > 0 && out < 4;
          }
        }
      }
    }
  }
  ASSERT_GT(all_in, 0);
  ASSERT_GT(partly, 0) << "the view must cut through some quads";

  // The trace starts after the test's own projections, just before the draw it has to measure.
  GsTrace trace;
  TitleKumoDraw();
  int strips = 0;
  for (const u64 prim : trace.values_of(0x00)) strips += prim == 0x25C;
  EXPECT_EQ(strips, all_in);
  EXPECT_EQ(trace.values_of(0x05).size(), static_cast<size_t>(4 * all_in));
  EXPECT_TRUE(trace.values_of(0x0C).empty()) << "no vertex goes without its drawing kick";
}

TEST_F(Sky, TheBackdropIsAGradientWithoutBlending) {
  GsTrace trace;
  TitleBgDraw();
  const std::vector<testutil::GsWrite> env(trace.writes.begin(), trace.writes.begin() + 6);
  const std::vector<testutil::GsWrite> want = {{SCE_GS_TEST_2, 0},
                                               {SCE_GS_ALPHA_2, 0x8000000045ull},
                                               {SCE_GS_TEXA, 0x4000000040ull},
                                               {SCE_GS_ZBUF_2, 0x13A00008Cull},
                                               {SCE_GS_FBA_2, 0},
                                               {SCE_GS_PABE, 0}};
  EXPECT_EQ(env, want);
  // Pixels hold red in the low byte: 0x32 = 50, 0x96 = 150 and 0xFF = 255.
  EXPECT_EQ(pixel(0, 0), 0xFF9632u) << "(50, 150, 255) at the top";
  EXPECT_EQ(pixel(639, 0), 0xFF9632u);
  const u32 bottom = pixel(320, 223);
  // At the bottom the colour is half that of the top, with 1 allowed for rounding.
  EXPECT_NEAR(static_cast<int>(bottom & 0xff), 25, 1);
  EXPECT_NEAR(static_cast<int>(bottom >> 8 & 0xff), 75, 1);
  EXPECT_NEAR(static_cast<int>(bottom >> 16 & 0xff), 128, 1);
}

TEST_F(Sky, TheSkyFromTheDefaultCamera) {
  load_clouds();
  // The golden picture belongs to this scroll position, so it is set and not left to the draws
  // before.
  KumoCnt = 0.25f;
  KumoDraw();
  // Taking every second pixel both ways turns the 640 x 224 area into 320 x 112.
  display::Image half(320, 112);
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 320; ++x) half.at(x, y) = pixel(2 * x, 2 * y) | 0xff000000u;
  gstest::expect_golden(half, "frontend/cloud_sky");
}

}  // namespace
