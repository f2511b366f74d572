// Pixel probes of the drawing rules: coverage, the texture function, blending,
// tests, fog, masks, the vertex queue, contexts and bad register values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "platform/gs/pixel.h"
#include "platform/gs/simd.h"
#include "tests/platform/gs_test_util.h"

namespace {

using gs::AFail;
using gs::ATest;
using gs::PrimType;
using gs::Psm;
using gs::Tfx;
using gs::ZTest;
using namespace gstest;

gs::Gs& gsu() { return *platform::console().gs; }

struct Fixture : testing::Test {
  gs::Gs& g = gsu();
  Drawer d{g};
  void SetUp() override {
    d.target(64, 64, Psm::CT32, 0, Psm::Z24, 64);
    d.fill(0, 0, 64, 64, 0);
  }
  int count(uint32_t c, int w = 64, int h = 64) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += d.pixel(x, y) == c;
    return n;
  }
  // Additive blending with full FIX: a pixel drawn twice shows double.
  void additive() { d.set(gs::kAlpha_1, alpha(0, 2, 2, 1, 0x80)); }
};

using GsCoverage = Fixture;

TEST_F(GsCoverage, TrianglesSharingAnEdgeCoverEachPixelOnce) {
  additive();
  // Quads cut along a diagonal at assorted sub-pixel corners, as strips.
  const int quads[][8] = {{0, 0, 1024, 0, 0, 1024, 1024, 1024},
                          {37, 21, 991, 77, 13, 1001, 1019, 983},
                          {100, 8, 900, 8, 100, 1000, 900, 1000},
                          {512, 0, 1023, 512, 0, 512, 512, 1023},
                          {8, 8, 520, 8, 8, 520, 520, 520}};
  for (const auto& q : quads) {
    d.fill(0, 0, 64, 64, 0);
    d.set(gs::kPrim, prim(PrimType::TriStrip, kAbe));
    for (int i = 0; i < 4; ++i) d.vertex(q[i * 2], q[i * 2 + 1], rgba(10, 10, 10, 0x80));
    EXPECT_EQ(count(rgba(20, 20, 20, 0x80)), 0) << "a pixel covered twice, quad " << q[2];
    EXPECT_GT(count(rgba(10, 10, 10, 0x80)), 0);
  }
  // A fan around one centre: every pixel of the hexagon once.
  d.fill(0, 0, 64, 64, 0);
  d.set(gs::kPrim, prim(PrimType::TriFan, kAbe));
  d.vertex(517, 509, rgba(10, 10, 10, 0x80));
  const int pts[7][2] = {{1000, 509}, {760, 930}, {270, 930}, {30, 509}, {270, 90}, {760, 90}, {1000, 509}};
  for (const auto& p : pts) d.vertex(p[0], p[1], rgba(10, 10, 10, 0x80));
  EXPECT_EQ(count(rgba(20, 20, 20, 0x80)), 0);
}

TEST_F(GsCoverage, TopLeftRuleAndSpriteBounds) {
  // A right triangle with edges through pixel centres: the top and left
  // edges are in, the long edge is out: x + y < 16.
  d.set(gs::kPrim, prim(PrimType::Triangle));
  d.vertex(0, 0, rgba(255, 0, 0));
  d.vertex(16 * 16, 0, rgba(255, 0, 0));
  d.vertex(0, 16 * 16, rgba(255, 0, 0));
  EXPECT_EQ(count(rgba(255, 0, 0)), 136);
  EXPECT_EQ(d.pixel(15, 0), rgba(255, 0, 0));
  EXPECT_EQ(d.pixel(0, 15), rgba(255, 0, 0));
  EXPECT_NE(d.pixel(8, 8), rgba(255, 0, 0));

  // Sprites cover x0 <= 16 px < x1, and the drawing offset moves them.
  struct Case {
    int x0, y0, x1, y1;
    uint32_t ofx, ofy;
    int px0, py0, px1, py1;  // covered pixels, inclusive
  } cases[] = {
      {24, 32, 72, 80, 0, 0, 2, 2, 4, 4},
      {16, 16, 32, 32, 0, 0, 1, 1, 1, 1},
      {17, 16, 32, 32, 0, 0, 2, 1, 1, 1},  // empty: 17 > 16
      {0x8000 + 40, 0x8000 + 40, 0x8000 + 100, 0x8000 + 60, 0x8000, 0x8000, 3, 3, 6, 3},
  };
  for (const Case& c : cases) {
    d.fill(0, 0, 64, 64, 0);
    d.set(gs::kXyoffset_1, xyoffset(c.ofx, c.ofy));
    d.set(gs::kPrim, prim(PrimType::Sprite));
    d.set(gs::kRgbaq, rgba(0, 255, 0));
    d.set(gs::kXyz2, xyz(c.x0, c.y0));
    d.set(gs::kXyz2, xyz(c.x1, c.y1));
    d.set(gs::kXyoffset_1, 0);
    const int want = std::max(0, c.px1 - c.px0 + 1) * std::max(0, c.py1 - c.py0 + 1);
    EXPECT_EQ(count(rgba(0, 255, 0)), want) << c.x0;
    if (want) {
      EXPECT_EQ(d.pixel(c.px0, c.py0), rgba(0, 255, 0));
      EXPECT_EQ(d.pixel(c.px1, c.py1), rgba(0, 255, 0));
    }
  }
}

TEST_F(GsCoverage, LinesLeaveTheirLastPixelSoStripsDrawJointsOnce) {
  additive();
  d.set(gs::kPrim, prim(PrimType::LineStrip, kAbe));
  d.vertex(2 * 16, 2 * 16, rgba(10, 10, 10, 0x80));
  d.vertex(20 * 16, 2 * 16, rgba(10, 10, 10, 0x80));
  d.vertex(20 * 16, 30 * 16, rgba(10, 10, 10, 0x80));
  d.vertex(2 * 16, 2 * 16, rgba(10, 10, 10, 0x80));
  EXPECT_EQ(count(rgba(20, 20, 20, 0x80)), 0);
  EXPECT_EQ(d.pixel(2, 2), rgba(10, 10, 10, 0x80));
  EXPECT_EQ(d.pixel(20, 2), rgba(10, 10, 10, 0x80));
  EXPECT_EQ(d.pixel(20, 30), rgba(10, 10, 10, 0x80));
  EXPECT_EQ(d.pixel(19, 2), rgba(10, 10, 10, 0x80));
  // 18 + 28 + 28 pixels: each segment from its first end up to the last.
  EXPECT_EQ(count(rgba(10, 10, 10, 0x80)), 18 + 28 + 28);
}

// One textured pixel: texel and vertex colour through every texture function.
TEST_F(GsCoverage, TextureFunctionArithmetic) {
  d.upload(512, 1, Psm::CT32, 0, 0, 1, 1, std::vector<uint32_t>{rgba(200, 100, 50, 0x40)});
  const uint32_t vc = rgba(0x40, 0x80, 0xff, 0x60);
  struct Case {
    Tfx tfx;
    bool tcc;
    uint32_t want;
  } cases[] = {
      {Tfx::Modulate, false, rgba(100, 100, 99, 0x60)},    {Tfx::Modulate, true, rgba(100, 100, 99, 0x30)},
      {Tfx::Decal, false, rgba(200, 100, 50, 0x60)},       {Tfx::Decal, true, rgba(200, 100, 50, 0x40)},
      {Tfx::Highlight, false, rgba(196, 196, 195, 0x60)},  {Tfx::Highlight, true, rgba(196, 196, 195, 0xa0)},
      {Tfx::Highlight2, false, rgba(196, 196, 195, 0x60)}, {Tfx::Highlight2, true, rgba(196, 196, 195, 0x40)},
  };
  for (const Case& c : cases) {
    d.set(gs::kTex0_1, Tex0Reg{.tbp = 512, .tcc = c.tcc, .tfx = c.tfx}.raw());
    d.set(gs::kPrim, prim(PrimType::Sprite, kTme | kFst));
    d.set(gs::kRgbaq, vc);
    d.set(gs::kUv, uv(0, 0));
    d.set(gs::kXyz2, xyz(0, 0));
    d.set(gs::kUv, uv(16, 16));
    d.set(gs::kXyz2, xyz(16, 16));
    EXPECT_EQ(d.pixel(0, 0), c.want) << "TFX " << int(c.tfx) << " TCC " << c.tcc;
  }
  // Modulate saturates: 0xff * 0xff >> 7.
  d.upload(512, 1, Psm::CT32, 0, 0, 1, 1, std::vector<uint32_t>{0xffffffff});
  d.set(gs::kTex0_1, Tex0Reg{.tbp = 512, .tcc = true, .tfx = Tfx::Modulate}.raw());
  d.fill(0, 0, 1, 1, 0xffffffff, kTme | kFst);
  EXPECT_EQ(d.pixel(0, 0), 0xffffffffu);
}

TEST_F(GsCoverage, BilinearWeightsAreSixteenths) {
  // Two texels 0 and 160 in a row; pixel x samples u = x / 4 texel.
  d.upload(512, 1, Psm::CT32, 0, 0, 2, 1, std::vector<uint32_t>{rgba(0, 0, 0, 0), rgba(160, 160, 160, 160)});
  d.set(gs::kTex0_1, Tex0Reg{.tbp = 512, .tw = 1, .th = 0}.raw());
  d.set(gs::kClamp_1, clamp(gs::Wrap::Clamp, gs::Wrap::Clamp));
  d.set(gs::kTex1_1, tex1(true, 1));
  d.set(gs::kPrim, prim(PrimType::Sprite, kTme | kFst));
  d.set(gs::kUv, uv(0, 8));
  d.set(gs::kXyz2, xyz(0, 0));
  d.set(gs::kUv, uv(2 * 16, 8));
  d.set(gs::kXyz2, xyz(8 * 16, 16));
  // u - 1/2 texel from -0.5 up: weights 0 for x <= 2, then 4/16, 8/16, 12/16, all.
  const uint32_t want[8] = {0, 0, 0, 40, 80, 120, 160, 160};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(d.pixel(x, 0) & 0xff, want[x]) << x;
}

// MMAG filters where the level of detail is 0 or less, MMIN beyond: the
// level is log2(1 / Q) * 2^L + K, or K alone with LCM.
TEST_F(GsCoverage, LevelOfDetailPicksTheFilter) {
  d.upload(512, 1, Psm::CT32, 0, 0, 2, 1, std::vector<uint32_t>{rgba(0, 0, 0, 0), rgba(160, 160, 160, 160)});
  d.set(gs::kTex0_1, Tex0Reg{.tbp = 512, .tw = 1, .th = 0}.raw());
  d.set(gs::kClamp_1, clamp(gs::Wrap::Clamp, gs::Wrap::Clamp));
  struct Case {
    float q;
    uint64_t tex1;
    bool linear;
  } cases[] = {
      {1.0f, tex1(true, 0), true},              // LOD 0: magnification
      {0.25f, tex1(true, 0), false},            // LOD 2: minification, nearest
      {0.25f, tex1(false, 1), true},            // minification, linear
      {1.0f, tex1(true, 0, false, -32), true},  // K -2
      {1.0f, tex1(true, 0, true, 16), false},   // LCM: K 1 alone
  };
  for (const Case& c : cases) {
    d.set(gs::kTex1_1, c.tex1);
    // u = x / 4 texel at every pixel; S and T scaled by Q.
    d.set(gs::kPrim, prim(PrimType::Sprite, kTme));
    d.set(gs::kRgbaq, rgbaq(0x80, 0x80, 0x80, 0x80, c.q));
    d.set(gs::kSt, st(0, 0.25f * c.q));
    d.set(gs::kXyz2, xyz(0, 0));
    d.set(gs::kSt, st(1.0f * c.q, 0.25f * c.q));
    d.set(gs::kXyz2, xyz(8 * 16, 16));
    EXPECT_EQ(d.pixel(3, 0) & 0xff, c.linear ? 40u : 0u) << "Q " << c.q << " TEX1 " << std::hex << c.tex1;
  }
}

struct BlendCase {
  uint64_t alpha;
  bool colclamp;
  uint32_t want;
};

TEST_F(GsCoverage, BlendEquations) {
  // Cs = (250, 120, 30), As = 0x40 over Cd = (10, 20, 30), Ad = 0xc0.
  const BlendCase cases[] = {
      {alpha(0, 1, 0, 1), true, rgba(130, 70, 30, 0x40)},         // (Cs - Cd) As + Cd
      {alpha(0, 1, 2, 1, 0x20), true, rgba(70, 45, 30, 0x40)},    // (Cs - Cd) FIX + Cd
      {alpha(0, 2, 0, 1), true, rgba(135, 80, 45, 0x40)},         // Cs As + Cd
      {alpha(2, 0, 0, 1), true, rgba(0, 0, 15, 0x40)},            // Cd - Cs As
      {alpha(2, 0, 0, 1), false, rgba(141, 216, 15, 0x40)},       // the same, wrapping
      {alpha(0, 1, 1, 1), true, rgba(255, 170, 30, 0x40)},        // (Cs - Cd) Ad + Cd, Ad > 1.0
      {alpha(0, 2, 2, 2, 0x80), true, rgba(250, 120, 30, 0x40)},  // Cs FIX
  };
  for (const BlendCase& c : cases) {
    d.fill(0, 0, 1, 1, rgba(10, 20, 30, 0xc0));
    d.set(gs::kAlpha_1, c.alpha);
    d.set(gs::kColclamp, c.colclamp);
    d.fill(0, 0, 1, 1, rgba(250, 120, 30, 0x40), kAbe);
    EXPECT_EQ(d.pixel(0, 0), c.want) << std::hex << c.alpha;
  }
  // Destination alpha of 24-bit and 16-bit frames: 24-bit reads as 1.0 (and
  // keeps its top byte); 16-bit reads 1.0 with the A bit set, 0 without.
  d.set(gs::kAlpha_1, alpha(0, 1, 1, 1));
  d.set(gs::kFrame_1, frame(0, 1, Psm::CT24));
  d.fill(0, 0, 1, 1, rgba(10, 20, 30, 0x00));
  g.memory().words()[0] |= 0x5a000000;
  d.fill(0, 0, 1, 1, rgba(250, 120, 30, 0x40), kAbe);
  EXPECT_EQ(g.memory().words()[0], 0x5a000000u | (rgba(250, 120, 30, 0) & 0xffffff));
  d.set(gs::kFrame_1, frame(0, 1, Psm::CT16));
  for (const uint32_t a_bit : {0x80u, 0x00u}) {
    d.fill(0, 0, 1, 1, rgba(80, 80, 80, a_bit));
    d.fill(0, 0, 1, 1, rgba(240, 160, 0, 0x80), kAbe);
    const uint32_t want = a_bit ? gs::pixel::pack16(240, 160, 0, 0x80) : gs::pixel::pack16(80, 80, 80, 0x80);
    EXPECT_EQ(g.memory().read(Psm::CT16, 0, 1, 0, 0), want) << "A bit " << a_bit;
  }
  d.set(gs::kFrame_1, frame(0, 1, Psm::CT32));

  // PABE: a source alpha below 0x80 is written unblended.
  d.set(gs::kColclamp, 1);
  d.set(gs::kPabe, 1);
  d.set(gs::kAlpha_1, alpha(0, 1, 0, 1));
  d.fill(0, 0, 1, 1, rgba(10, 20, 30, 0xc0));
  d.fill(0, 0, 1, 1, rgba(250, 120, 30, 0x7f), kAbe);
  EXPECT_EQ(d.pixel(0, 0), rgba(250, 120, 30, 0x7f));
}

TEST_F(GsCoverage, AlphaTestMethods) {
  struct Case {
    ATest t;
    uint32_t a;
    bool pass;
  } cases[] = {
      {ATest::Never, 0x40, false},    {ATest::Always, 0x00, true},   {ATest::Less, 0x3f, true},
      {ATest::Less, 0x40, false},     {ATest::LEqual, 0x40, true},   {ATest::LEqual, 0x41, false},
      {ATest::Equal, 0x40, true},     {ATest::Equal, 0x41, false},   {ATest::GEqual, 0x40, true},
      {ATest::GEqual, 0x3f, false},   {ATest::Greater, 0x40, false}, {ATest::Greater, 0x41, true},
      {ATest::NotEqual, 0x40, false}, {ATest::NotEqual, 0x00, true},
  };
  for (const Case& c : cases) {
    d.set(gs::kTest_1, 0);
    d.fill(0, 0, 1, 1, 0);
    d.set(gs::kTest_1, TestReg{.ate = true, .atst = c.t, .aref = 0x40}.raw());
    d.fill(0, 0, 1, 1, rgba(1, 2, 3, c.a));
    EXPECT_EQ(d.pixel(0, 0) != 0, c.pass) << "ATST " << int(c.t) << " alpha " << c.a;
  }
}

// Depth: equal depth passes GEQUAL only; ZMSK keeps the buffer; values clamp
// to the format's largest.
class GsDepth : public testing::TestWithParam<Psm> {};

TEST_P(GsDepth, TestsMasksAndClamps) {
  const Psm zpsm = GetParam();
  gs::Gs& g = gsu();
  Drawer d(g);
  d.target(16, 16, Psm::CT32, 0, zpsm, 64);
  const uint32_t zmax = zpsm == Psm::Z32 ? 0xffffffffu : zpsm == Psm::Z24 ? 0xffffffu : 0xffffu;
  auto zat = [&](int x, int y) { return g.memory().read(zpsm, 64 * 32, 1, x, y); };
  auto sprite_z = [&](uint32_t z, uint32_t c) {
    d.set(gs::kPrim, prim(PrimType::Sprite));
    d.set(gs::kRgbaq, c);
    d.set(gs::kXyz2, xyz(0, 0, z));
    d.set(gs::kXyz2, xyz(16, 16, z));
  };
  sprite_z(0x1234, rgba(1, 0, 0));
  EXPECT_EQ(zat(0, 0), 0x1234u);
  d.set(gs::kTest_1, TestReg{.ztst = ZTest::Greater}.raw());
  sprite_z(0x1234, rgba(2, 0, 0));
  EXPECT_EQ(d.pixel(0, 0), rgba(1, 0, 0)) << "equal depth fails GREATER";
  d.set(gs::kTest_1, TestReg{.ztst = ZTest::GEqual}.raw());
  sprite_z(0x1234, rgba(3, 0, 0));
  EXPECT_EQ(d.pixel(0, 0), rgba(3, 0, 0)) << "equal depth passes GEQUAL";
  sprite_z(0x1233, rgba(4, 0, 0));
  EXPECT_EQ(d.pixel(0, 0), rgba(3, 0, 0));
  d.set(gs::kTest_1, TestReg{.ztst = ZTest::Never}.raw());
  sprite_z(0xffff, rgba(5, 0, 0));
  EXPECT_EQ(d.pixel(0, 0), rgba(3, 0, 0));

  d.set(gs::kZbuf_1, zbuf(64, zpsm, true));
  d.set(gs::kTest_1, TestReg{.ztst = ZTest::Always}.raw());
  sprite_z(0x2000, rgba(6, 0, 0));
  EXPECT_EQ(zat(0, 0), 0x1234u) << "ZMSK";
  EXPECT_EQ(d.pixel(0, 0), rgba(6, 0, 0));

  d.set(gs::kZbuf_1, zbuf(64, zpsm));
  sprite_z(0xfedcba98, rgba(7, 0, 0));
  EXPECT_EQ(zat(0, 0), std::min(0xfedcba98u, zmax));
  if (zpsm == Psm::Z24) {
    EXPECT_EQ(g.memory().words()[64 * 2048 + 24 * 64] >> 24, 0u) << "bits 24-31 untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, GsDepth, testing::Values(Psm::Z32, Psm::Z24, Psm::Z16, Psm::Z16S),
                         [](const auto& info) { return std::string(gs::psm_name(info.param)); });

TEST_F(GsCoverage, FogAndFrameMasks) {
  d.set(gs::kFogcol, 0x30c0f0);
  d.set(gs::kPrim, prim(PrimType::Sprite, kFge));
  d.set(gs::kRgbaq, rgba(100, 100, 100));
  d.set(gs::kXyzf2, xyzf(0, 0, 0, 0));
  d.set(gs::kXyzf2, xyzf(16, 16, 0, 0));
  EXPECT_EQ(d.pixel(0, 0), rgba(0xf0 * 255 >> 8, 0xc0 * 255 >> 8, 0x30 * 255 >> 8));
  d.set(gs::kXyzf2, xyzf(0, 0, 0, 255));
  d.set(gs::kXyzf2, xyzf(16, 16, 0, 255));
  EXPECT_EQ(d.pixel(0, 0), rgba(99, 99, 99));
  d.set(gs::kFog, uint64_t{128} << 56);
  d.set(gs::kPrim, prim(PrimType::Sprite, kFge));
  d.set(gs::kXyz2, xyz(0, 0));
  d.set(gs::kXyz2, xyz(16, 16));
  EXPECT_EQ(d.pixel(0, 0),
            rgba((128 * 100 + 127 * 0xf0) >> 8, (128 * 100 + 127 * 0xc0) >> 8, (128 * 100 + 127 * 0x30) >> 8));

  // FBMSK on a 16-bit frame: the mask's bits 3-7, 11-15, 19-23 and 31 keep
  // the pixel's colour and alpha bits.
  d.target(64, 64, Psm::CT16);
  d.fill(0, 0, 1, 1, rgba(0xf8, 0xf8, 0xf8, 0x80));
  d.set(gs::kFrame_1, frame(0, 1, Psm::CT16, 0x8000f800));
  d.fill(0, 0, 1, 1, rgba(0x08, 0x08, 0x08, 0x00));
  EXPECT_EQ(g.memory().read(Psm::CT16, 0, 1, 0, 0), 0x8000u | 1u | 31u << 5 | 1u << 10);
  d.set(gs::kFrame_1, frame(0, 1, Psm::CT16, 0xffffffff));
  d.fill(0, 0, 1, 1, 0);
  EXPECT_EQ(g.memory().read(Psm::CT16, 0, 1, 0, 0), 0x8000u | 1u | 31u << 5 | 1u << 10);
}

// XYZ3 queues a vertex without drawing; PRIM restarts the queue.
TEST_F(GsCoverage, VertexQueueKicks) {
  d.set(gs::kPrim, prim(PrimType::TriStrip));
  d.set(gs::kRgbaq, rgba(255, 0, 0));
  d.set(gs::kXyz2, xyz(0, 0));
  d.set(gs::kXyz2, xyz(32 * 16, 0));
  d.set(gs::kXyz3, xyz(0, 32 * 16));  // culled: no triangle
  EXPECT_EQ(count(rgba(255, 0, 0)), 0);
  d.set(gs::kRgbaq, rgba(0, 255, 0));
  d.set(gs::kXyz2, xyz(32 * 16, 32 * 16));  // (32,0) (0,32) (32,32)
  EXPECT_EQ(d.pixel(31, 31), rgba(0, 255, 0));
  EXPECT_EQ(d.pixel(1, 1), 0u);

  d.fill(0, 0, 64, 64, 0);
  d.set(gs::kPrim, prim(PrimType::Triangle));
  d.vertex(0, 0, rgba(0, 0, 255));
  d.vertex(32 * 16, 0, rgba(0, 0, 255));
  d.set(gs::kPrim, prim(PrimType::Triangle));  // drops the two queued vertices
  d.vertex(0, 32 * 16, rgba(0, 0, 255));
  EXPECT_EQ(count(rgba(0, 0, 255)), 0);
  d.vertex(32 * 16, 32 * 16, rgba(0, 0, 255));
  d.vertex(32 * 16, 48 * 16, rgba(0, 0, 255));
  EXPECT_GT(count(rgba(0, 0, 255)), 0);
}

// PRIM.CTXT picks context 2's registers; PRMODECONT 0 takes attributes from
// PRMODE.
TEST_F(GsCoverage, ContextsAndPrmode) {
  d.set(gs::kFrame_2, frame(16, 1, Psm::CT32));
  d.set(gs::kScissor_2, scissor(0, 63, 0, 63));
  d.set(gs::kXyoffset_2, xyoffset(16 * 16, 0));
  d.set(gs::kTest_2, TestReg{}.raw());
  d.set(gs::kZbuf_2, zbuf(64, Psm::Z32, true));
  d.set(gs::kPrim, prim(PrimType::Sprite, kCtxt2));
  d.set(gs::kRgbaq, rgba(9, 9, 9));
  d.set(gs::kXyz2, xyz(16 * 16, 0));
  d.set(gs::kXyz2, xyz(17 * 16, 16));
  EXPECT_EQ(g.memory().read(Psm::CT32, 16 * 32, 1, 0, 0), rgba(9, 9, 9)) << "context 2 frame and offset";
  EXPECT_EQ(d.pixel(0, 0), 0u);
  EXPECT_EQ(d.pixel(16, 0), 0u);

  d.set(gs::kPrmodecont, 0);
  d.set(gs::kPrmode, kAbe);
  d.set(gs::kAlpha_1, alpha(0, 2, 2, 1, 0x80));
  d.set(gs::kPrim, prim(PrimType::Sprite, kCtxt2));  // attributes come from PRMODE: context 1, blending
  d.set(gs::kRgbaq, rgba(5, 5, 5));
  d.set(gs::kXyz2, xyz(0, 0));
  d.set(gs::kXyz2, xyz(16, 16));
  d.set(gs::kXyz2, xyz(0, 0));
  d.set(gs::kXyz2, xyz(16, 16));
  EXPECT_EQ(d.pixel(0, 0), rgba(10, 10, 10));
}

// CLD 4 and 5 load only when CBP differs from the remembered CBP0/CBP1; TEX2
// changes only the palette fields; a new upload under a cached texture shows.
TEST_F(GsCoverage, ClutLoadConditionsAndTextureUpdates) {
  std::vector<uint32_t> pal(16, rgba(1, 0, 0, 0x80)), pal2(16, rgba(2, 0, 0, 0x80));
  d.upload(700, 1, Psm::CT32, 0, 0, 8, 2, pal);
  d.upload(704, 1, Psm::CT32, 0, 0, 8, 2, pal2);
  d.upload(768, 2, Psm::T4, 0, 0, 2, 1, std::vector<uint8_t>{0x00});
  auto draw = [&] {
    d.set(gs::kPrim, prim(PrimType::Sprite, kTme | kFst));
    d.set(gs::kRgbaq, rgba(0x80, 0x80, 0x80));
    d.set(gs::kUv, uv(0, 0));
    d.set(gs::kXyz2, xyz(0, 0));
    d.set(gs::kUv, uv(16, 16));
    d.set(gs::kXyz2, xyz(16, 16));
    return d.pixel(0, 0) & 0xff;
  };
  Tex0Reg t{.tbp = 768, .tbw = 2, .psm = Psm::T4, .tw = 1, .th = 1, .tfx = Tfx::Decal, .cbp = 700, .cld = 4};
  d.set(gs::kTex0_1, t.raw());
  EXPECT_EQ(draw(), 1u);
  d.upload(700, 1, Psm::CT32, 0, 0, 8, 2, pal2);
  d.set(gs::kTex0_1, t.raw());  // same CBP: no load
  EXPECT_EQ(draw(), 1u);
  t.cbp = 704;
  d.set(gs::kTex0_1, t.raw());
  EXPECT_EQ(draw(), 2u);
  t.cbp = 700;
  t.cld = 5;  // CBP1 starts at 0, so this loads
  d.set(gs::kTex0_1, t.raw());
  EXPECT_EQ(draw(), 2u);
  d.upload(700, 1, Psm::CT32, 0, 0, 8, 2, std::vector<uint32_t>(16, rgba(3, 0, 0, 0x80)));
  t.cld = 1;
  d.set(gs::kTex2_1, t.raw());
  EXPECT_EQ(draw(), 3u);
  EXPECT_EQ(g.regs().ctx[0].tex0.tw(), 1u) << "TEX2 keeps the size";

  // A 32-bit texture re-uploaded in place (no TEXFLUSH) is sampled anew.
  d.set(gs::kTex0_1, Tex0Reg{.tbp = 800, .tw = 1, .th = 1, .tfx = Tfx::Decal}.raw());
  d.upload(800, 1, Psm::CT32, 0, 0, 1, 1, std::vector<uint32_t>{rgba(7, 0, 0)});
  EXPECT_EQ(draw(), 7u);
  d.upload(800, 1, Psm::CT32, 0, 0, 1, 1, std::vector<uint32_t>{rgba(8, 0, 0)});
  EXPECT_EQ(draw(), 8u);
}

// Palettes that take turns get back the name they had, so the texture
// decoded with each stays cached; a palette changed in memory gets a new one.
TEST_F(GsCoverage, PalettesTakingTurnsKeepTheirNames) {
  d.upload(700, 1, Psm::CT32, 0, 0, 8, 2, std::vector<uint32_t>(16, rgba(1, 0, 0, 0x80)));
  d.upload(704, 1, Psm::CT32, 0, 0, 8, 2, std::vector<uint32_t>(16, rgba(2, 0, 0, 0x80)));
  d.upload(768, 2, Psm::T4, 0, 0, 2, 1, std::vector<uint8_t>{0x00});
  Tex0Reg t{.tbp = 768, .tbw = 2, .psm = Psm::T4, .tw = 1, .th = 1, .tfx = Tfx::Decal, .cbp = 700, .cld = 1};
  auto draw = [&](uint32_t cbp) {
    t.cbp = cbp;
    d.set(gs::kTex0_1, t.raw());
    d.set(gs::kPrim, prim(PrimType::Sprite, kTme | kFst));
    d.set(gs::kRgbaq, rgba(0x80, 0x80, 0x80));
    d.set(gs::kUv, uv(0, 0));
    d.set(gs::kXyz2, xyz(0, 0));
    d.set(gs::kUv, uv(16, 16));
    d.set(gs::kXyz2, xyz(16, 16));
    return std::pair{d.pixel(0, 0) & 0xff, g.clut().version()};
  };
  const auto [a1, name_a] = draw(700);
  const auto [b1, name_b] = draw(704);
  const auto [a2, name_a2] = draw(700);
  EXPECT_EQ(a1, 1u);
  EXPECT_EQ(b1, 2u);
  EXPECT_EQ(a2, 1u);
  EXPECT_NE(name_a, name_b);
  EXPECT_EQ(name_a2, name_a);
  d.upload(700, 1, Psm::CT32, 0, 0, 8, 2, std::vector<uint32_t>(16, rgba(3, 0, 0, 0x80)));
  const auto [a3, name_a3] = draw(700);
  EXPECT_EQ(a3, 3u);
  EXPECT_NE(name_a3, name_a);
  EXPECT_NE(name_a3, name_b);
}

// A stage's worth of textures drawn in turn stays decoded from field to
// field; an upload under one of them has only that one decoded again.
TEST_F(GsCoverage, ManyTexturesInTurnStayDecoded) {
  constexpr uint32_t kTextures = 40;
  for (uint32_t i = 0; i < kTextures; ++i)
    d.upload(8192 + i * 32, 1, Psm::CT32, 0, 0, 8, 8, std::vector<uint32_t>(64, rgba(i, 0, 0)));
  auto draw = [&](uint32_t i) {
    d.set(gs::kTex0_1, Tex0Reg{.tbp = 8192 + i * 32, .tbw = 1, .tw = 3, .th = 3, .tfx = Tfx::Decal}.raw());
    d.set(gs::kPrim, prim(PrimType::Sprite, kTme | kFst));
    d.set(gs::kUv, uv(0, 0));
    d.set(gs::kXyz2, xyz(0, 0));
    d.set(gs::kUv, uv(8 * 16, 8 * 16));
    d.set(gs::kXyz2, xyz(8 * 16, 8 * 16));
    return d.pixel(0, 0) & 0xff;
  };
  for (uint32_t i = 0; i < kTextures; ++i) EXPECT_EQ(draw(i), i);
  const uint64_t first = g.texture_cache().decoded_tiles();
  for (uint32_t i = 0; i < kTextures; ++i) EXPECT_EQ(draw(i), i);
  EXPECT_EQ(g.texture_cache().decoded_tiles(), first) << "the second round decodes nothing";
  d.upload(8192 + 7 * 32, 1, Psm::CT32, 0, 0, 8, 8, std::vector<uint32_t>(64, rgba(99, 0, 0)));
  for (uint32_t i = 0; i < kTextures; ++i) EXPECT_EQ(draw(i), i == 7 ? 99u : i);
  EXPECT_EQ(g.texture_cache().decoded_tiles(), first + 1);
}

// Register values out of range are wrapped or ignored, as the GS does.
TEST_F(GsCoverage, BadRegisterValuesWrapOrAreIgnored) {
  // FBW 0: every page row of the frame is the same page row.
  d.set(gs::kFrame_1, frame(0, 0, Psm::CT32));
  d.fill(0, 32, 1, 33, rgba(1, 2, 3));
  EXPECT_EQ(g.memory().read(Psm::CT32, 0, 0, 0, 0), rgba(1, 2, 3));
  // A frame at the last page runs on at page 0.
  d.set(gs::kFrame_1, frame(511, 1, Psm::CT32));
  d.fill(0, 0, 64, 64, rgba(4, 5, 6));
  EXPECT_EQ(g.memory().words()[0], rgba(4, 5, 6));
  d.set(gs::kFrame_1, frame(0, 1, Psm::CT32));
  // TW and TH 15 read as 1024; a region clamp past the texture reads memory.
  d.set(gs::kTex0_1, Tex0Reg{.tbp = 16380, .tbw = 63, .psm = Psm::T4, .tw = 15, .th = 15}.raw());
  d.set(gs::kClamp_1, clamp(gs::Wrap::RegionClamp, gs::Wrap::RegionRepeat, 0, 1023, 1023, 1023));
  d.set(gs::kPrim, prim(PrimType::Triangle, kTme));
  for (auto [s, t, q] : {std::tuple{0.0f, 0.0f, 0.0f}, std::tuple{std::numeric_limits<float>::infinity(), 1.0f, 1.0f},
                         std::tuple{std::nanf(""), 1e30f, -1.0f}}) {
    d.set(gs::kSt, st(s, t));
    d.set(gs::kRgbaq, rgbaq(0x80, 0x80, 0x80, 0x80, q));
    d.set(gs::kXyz2, xyz(0, 0));
  }
  d.set(gs::kXyz2, xyz(64 * 16, 64 * 16));
  // Unknown registers and pixel formats, a reserved primitive type.
  d.set(0x7f, ~0ull);
  d.set(gs::kFrame_1, frame(0, 1, static_cast<Psm>(0x3f)));
  d.set(gs::kPrim, 7);
  d.set(gs::kXyz2, xyz(0, 0));
  d.set(gs::kTex0_1, Tex0Reg{.psm = static_cast<Psm>(0x25), .cpsm = static_cast<Psm>(0xf), .cld = 7}.raw());
  d.fill(0, 0, 4, 4, 0, kTme);
  // Scissor past the frame's width draws into the next page columns.
  d.set(gs::kScissor_1, scissor(0, 2047, 0, 2047));
  d.fill(2000, 2000, 2048, 2048, rgba(1, 1, 1));
}

// Flat sprites are filled by whole pages and blocks where they can be; the
// result must be the pixel path's, for every frame and depth format, at
// block and page boundaries and off them, with masks.
// The four-pixel perspective coordinates and the two-pixel fog give the
// scalar forms' results bit for bit, through NaN, infinities, Q of either
// sign and coordinates far outside the texture.
TEST(GsSimd, PerspectiveAndFogMatchTheScalarForms) {
  std::mt19937 rng(11);
  auto any = [&] {
    switch (rng() % 8) {
      case 0:
        return std::nanf("");
      case 1:
        return (rng() & 1 ? 1 : -1) * std::numeric_limits<float>::infinity();
      case 2:
        return std::ldexp(static_cast<float>(rng() % 1000) - 500.0f, static_cast<int>(rng() % 80) - 40);
      case 3:
        return 0.0f;
      default:
        return (static_cast<float>(rng() % 20001) - 10000.0f) / 997.0f;
    }
  };
  for (int round = 0; round < 20000; ++round) {
    const float s0 = any(), t0 = any(), q0 = any(), ds = any(), dt = any(), dq = any();
    const float su = 16.0f * static_cast<float>(1u << (rng() % 11)),
                sv = 16.0f * static_cast<float>(1u << (rng() % 11));
    const int i = static_cast<int>(rng() % 640);
    const gs::simd::Persp p(s0, t0, q0, ds, dt, dq, su, sv);
    gs::simd::V u, v;
    p.at(i, u, v);
    alignas(16) int32_t us[4], vs[4];
    _mm_store_si128(reinterpret_cast<gs::simd::V*>(us), u);
    _mm_store_si128(reinterpret_cast<gs::simd::V*>(vs), v);
    for (int k = 0; k < 4; ++k) {
      const float fi = static_cast<float>(i + k);
      const float inv = 1.0f / (q0 + dq * fi);
      ASSERT_EQ(us[k], gs::pixel::coord((s0 + ds * fi) * inv * su)) << round << " " << k;
      ASSERT_EQ(vs[k], gs::pixel::coord((t0 + dt * fi) * inv * sv)) << round << " " << k;
    }
  }
  const gs::simd::V amask = gs::simd::alpha_mask();
  for (int round = 0; round < 20000; ++round) {
    const uint32_t c0 = static_cast<uint32_t>(rng()), c1 = static_cast<uint32_t>(rng()), fc = rng() & 0xffffff;
    const uint32_t f0 = rng() & 0xff, f1 = rng() & 0xff;
    uint32_t o[2];
    gs::simd::narrow(gs::simd::fog2(gs::simd::widen(c0, c1), f0, f1, gs::simd::widen(fc, fc), amask), o[0], o[1]);
    for (int k = 0; k < 2; ++k) {
      const uint32_t c = k ? c1 : c0;
      uint32_t r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
      gs::pixel::fog(fc & 0xff, (fc >> 8) & 0xff, fc >> 16, k ? f1 : f0, r, g, b);
      ASSERT_EQ(o[k], r | g << 8 | b << 16 | (c & 0xff000000)) << round;
    }
  }
}

TEST(GsFill, PageAndBlockFillsMatchThePixelPath) {
  std::mt19937 rng(5);
  const Psm formats[] = {Psm::CT32, Psm::CT24, Psm::CT16, Psm::CT16S, Psm::Z32, Psm::Z16S};
  const Psm depths[] = {Psm::Z32, Psm::Z24, Psm::Z16, Psm::Z16S};
  std::unique_ptr<gs::Gs> units[2] = {std::make_unique<gs::Gs>(), std::make_unique<gs::Gs>()};
  for (int round = 0; round < 24; ++round) {
    const Psm fpsm = formats[round % 6], zpsm = depths[round % 4];
    const uint32_t fbp = round % 3 == 0 ? 0 : 7, fbw = 2 + round % 3;
    const uint32_t fbmsk = round % 4 == 3 ? 0x00ff00f0u : 0;
    const int x0 = static_cast<int>(rng() % 100), y0 = static_cast<int>(rng() % 80);
    const int x1 = x0 + 1 + static_cast<int>(rng() % 150), y1 = y0 + 1 + static_cast<int>(rng() % 90);
    const uint64_t colour = rgba(rng() & 0xff, rng() & 0xff, rng() & 0xff, rng() & 0xff);
    const uint32_t z = static_cast<uint32_t>(rng());
    std::vector<uint8_t> results[2];
    for (int slow = 0; slow < 2; ++slow) {
      gs::Gs& g = *units[slow];
      g.reset();
      Drawer d(g);
      // Something to mask against.
      for (uint32_t i = 0; i < 0x20000; ++i) g.memory().words()[i] = i * 2654435761u;
      d.set(gs::kFrame_1, frame(fbp, fbw, fpsm, fbmsk));
      d.set(gs::kZbuf_1, zbuf(40, zpsm));
      d.set(gs::kXyoffset_1, 0);
      d.set(gs::kScissor_1, scissor(0, 2047, 0, 2047));
      d.set(gs::kTest_1, TestReg{}.raw());
      d.set(gs::kFba_1, round % 5 == 0);
      // Blending Cs * 1.0 gives the same pixels through the span path.
      d.set(gs::kAlpha_1, alpha(0, 2, 2, 2, 0x80));
      d.set(gs::kPrim, prim(PrimType::Sprite, slow ? uint32_t{kAbe} : 0u));
      d.set(gs::kRgbaq, colour);
      d.set(gs::kXyz2, xyz(x0 * 16, y0 * 16, z));
      d.set(gs::kXyz2, xyz(x1 * 16, y1 * 16, z));
      results[slow].assign(g.memory().bytes(), g.memory().bytes() + 0x100000);
    }
    EXPECT_TRUE(results[0] == results[1]) << gs::psm_name(fpsm) << "/" << gs::psm_name(zpsm) << " (" << x0 << ", " << y0
                                          << ")-(" << x1 << ", " << y1 << ") fbp " << fbp << " fbw " << fbw;
  }
}

TEST_F(GsCoverage, ScanMaskSkipsLines) {
  d.set(gs::kScanmsk, 2);
  d.fill(0, 0, 1, 4, rgba(1, 1, 1));
  EXPECT_EQ(d.pixel(0, 0), 0u);
  EXPECT_EQ(d.pixel(0, 1), rgba(1, 1, 1));
  d.set(gs::kScanmsk, 3);
  d.fill(0, 0, 1, 4, rgba(2, 2, 2));
  EXPECT_EQ(d.pixel(0, 0), rgba(2, 2, 2));
  EXPECT_EQ(d.pixel(0, 1), rgba(1, 1, 1));
}

TEST(GsRegisters, PrivilegedRegistersAndEvents) {
  gs::Gs& g = gsu();
  g.write_reg(gs::kFinish, 0);
  g.write_reg(gs::kSignal, 0x0000ffff'00001234ull);
  g.write_reg(gs::kLabel, 0xffffffff'0000abcdull);
  EXPECT_EQ(g.priv_read64(gs::kCsr) & 3, 3u);
  EXPECT_EQ(g.priv_read64(gs::kSiglblid), 0x0000abcd'00001234ull);
  g.priv_write64(gs::kCsr, gs::kCsrFinish);
  EXPECT_EQ(g.priv_read64(gs::kCsr) & 3, 1u) << "writing 1 clears FINISH only";
  g.priv_write64(gs::kCsr, gs::kCsrSignal);
  EXPECT_EQ(g.priv_read64(gs::kCsr) & 3, 0u);

  g.priv_write64(gs::kDispfb1, 0x12345678);
  g.priv_write64(gs::kDispfb1 + 4, 0x9abc);
  EXPECT_EQ(g.priv_read64(gs::kDispfb1), 0x00009abc'12345678ull);

  // The field bit follows the vertical blanks.
  g.vblank(true);
  EXPECT_EQ(g.priv_read64(gs::kCsr) & gs::kCsrField, uint64_t{gs::kCsrField});
  g.vblank(false);
  EXPECT_EQ(g.priv_read64(gs::kCsr) & gs::kCsrField, 0u);
}

TEST(GsRegisters, DescribeShowsEveryField) {
  EXPECT_EQ(gs::describe(gs::kTest_1, 0x5000d),
            "TEST_1 ATE=1 ATST=GREATER AREF=0x0 AFAIL=KEEP DATE=0 DATM=0 ZTE=1 ZTST=GEQUAL");
  EXPECT_EQ(gs::describe(gs::kAlpha_2, 0x8000000044ull), "ALPHA_2 A=Cs B=Cd C=As D=Cd FIX=0x80");
  EXPECT_EQ(gs::describe(gs::kFrame_1, frame(0x46, 10, Psm::CT32, 0xf0000000)),
            "FRAME_1 FBP=0x46 FBW=0xa PSM=PSMCT32 FBMSK=0xf0000000");
  EXPECT_EQ(gs::reg_name(0x7f), "REG_7f");
}

}  // namespace
