/*
 * Checks the boss drawing helpers at up to three levels: the packet built in memory, the GS
 * register writes it causes and the pixels left in the frame. A test calls a draw function, then
 * reads the latest packet through packet_qwc, packet_nloop and qw, so those checks must come
 * before the next draw. A GsTrace is opened ahead of the draws it is to record. Pixels build up
 * within a test, so later counts include earlier drawings. The gauge's spin and colour functions
 * are also tested alone, by their return values and outputs.
 */
#include "bosses/dvprim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bosses/dvgbl.h"
#include "bosses/dvgif.h"
#include "bosses/dvmeter.h"
#include "platform/graph/gstypes.h"
#include "system/hostfile.h"
#include "tests/bosses/boss_fixture.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"
#include "tools/lib/gms_writer.h"
#include "tools/lib/hud_pictures.h"

namespace {

using gs::Psm;

// x and y of a REGLIST XYZ2 word.
int word_x(u64 w) { return static_cast<int>(w & 0xffff); }
// Bits 16 to 31 hold y. The depth starts at bit 32, which is why the tests read it as the word
// shifted right by 32.
int word_y(u64 w) { return static_cast<int>(w >> 16 & 0xffff); }

using BossDrawing = bosstest::DrawingWorld;

TEST_F(BossDrawing, FacingSpriteSizeFromDepth) {
  FVECTOR origin = {0, 0, 0, 1};
  dvDrawEff3DSpriteTex(origin, 16, kWhite, 255, 255, 255, 64);
  EXPECT_EQ(packet_qwc(), 4u);
  EXPECT_EQ(packet_nloop(), 2u);
  EXPECT_EQ(qw(1).ul32[1] >> 28, 3u) << "NREG 3";
  EXPECT_EQ(qw(1).ul64[1], u64{SCE_GS_ST | SCE_GS_RGBAQ << 4 | SCE_GS_XYZ2 << 8});
  // A REGLIST quadword carries two registers. Two vertices of ST, RGBAQ and XYZ2 fill three
  // quadwords after the GIF tag in qw(1), so the first XYZ2 is the low half of qw(3) and the
  // second the high half of qw(4).
  const u64 c0 = qw(3).ul64[0], c1 = qw(4).ul64[1];
  // Positions count sixteenths of a pixel. 40000 / 12 is cut to 3333 each side of the centre, so
  // the width is 6666, or about 416 pixels: roughly 112 to 528 around x = 320. The height is half
  // that, 1666 each way, or 208 lines.
  EXPECT_EQ(word_x(c1) - word_x(c0), 6666) << "2 x 40000 / 12";
  EXPECT_EQ(word_y(c1) - word_y(c0), 3332);
  EXPECT_EQ(c0 >> 32, 40000u);
  // About 416 pixels across the centre, 208 lines down.
  EXPECT_NE(pixel(113, 112), cleared());
  EXPECT_NE(pixel(527, 112), cleared());
  EXPECT_EQ(pixel(110, 112), cleared());
  EXPECT_EQ(pixel(530, 112), cleared());
  EXPECT_NE(pixel(320, 9), cleared());
  EXPECT_EQ(pixel(320, 6), cleared());

  dvDrawEff3DSpriteTex3(origin, 22, kWhite, 255, 255, 255, 64);
  EXPECT_EQ(word_x(qw(4).ul64[1]) - word_x(qw(3).ul64[0]), 8000) << "2 x 40000 / (22 - 12)";
  // UV counts sixteenths of a texel, so the two corners are texel 2 and texel 14 on both axes.
  EXPECT_EQ(qw(2).ul64[0], u64{32} | u64{32} << 16) << "UV from the texels' corner, half a texel in";
  EXPECT_EQ(qw(3).ul64[1], u64{14 * 16} | u64{14 * 16} << 16);
}

// The size is divided into the depth after an amount that varies with alpha is taken off: 4 at
// alpha 64, so size 4 gives zero, and 12 at alpha 0, so size 12 does. The UV variant takes off 12
// even at alpha 64.
TEST_F(BossDrawing, FacingSpritesWithAZeroDivisorDrawNothing) {
  FVECTOR origin = {0, 0, 0, 1};
  const struct {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"size 12", [&] { dvDrawEff3DSpriteTex(origin, 12, kWhite, 255, 255, 255, 0); }},
      {"size 4, alpha 64", [&] { dvDrawEff3DSpriteTex(origin, 4, kWhite, 255, 255, 255, 64); }},
      {"size 12, alpha 7",
       [&] { dvDrawEff3DSpriteTex2(origin, 12, kWhite, 255, 255, 255, 7, 0, 0, 0, 0, 0, 0, 1, 1); }},
      {"UV size 12", [&] { dvDrawEff3DSpriteTex3(origin, 12, kWhite, 255, 255, 255, 64); }},
      {"failed texture", [&] { dvDrawEff3DSpriteTex(origin, 16, -1, 255, 255, 255, 64); }},
  };
  for (const auto& c : cases) {
    // A new trace for each case keeps one case's writes from being counted against the next.
    testutil::GsTrace gs;
    c.draw();
    EXPECT_TRUE(gs.writes.empty()) << c.name;
  }
  EXPECT_EQ(drawn_in(0, 0, 640, 224), 0);
}

TEST_F(BossDrawing, PlateAtHalfHeight) {
  load_images(tools::boss_plate_images());
  testutil::GsTrace gs;
  // The plate is 56 texels high but covers 28 lines. Its far UV corner is the start plus the size
  // less 2: 0 + 384 - 2 = 382 and 160 + 56 - 2 = 214.
  dvDrawSpriteTex2(0, 0, 384, 56, DV_HUD_PLATE_TEX0, 0, 160);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<u64>{0x15e});
  EXPECT_EQ(gs.values_of(SCE_GS_UV), (std::vector<u64>{160 * 16 << 16, 382 * 16 | u64{214 * 16} << 16}))
      << "texels 0 to 382 across, 160 to 214 down";
  const struct {
    int x, y;
    bool drawn;
  } probes[] = {
      {3, 14, true},    {380, 14, true},  {192, 0, true},   {192, 27, true},
      {383, 14, true},  {384, 14, false}, {192, 28, false}, {0, 0, false},  // a cut corner
      {150, 16, false},                                                     // the window for the gauge
      {352, 14, true},                                                      // the gem
  };
  for (const auto& p : probes) EXPECT_EQ(pixel(p.x, p.y) != cleared(), p.drawn) << p.x << ", " << p.y;
  // With the probes just inside and outside the edges, these two empty areas confine the plate to
  // 384 by 28 pixels.
  EXPECT_EQ(drawn_in(0, 28, 640, 196), 0);
  EXPECT_EQ(drawn_in(384, 0, 256, 28), 0);
}

TEST_F(BossDrawing, ScreenRectangles) {
  dvDrawSpriteTex(100, 50, 32, 16, kWhite);
  EXPECT_EQ(drawn_in(100, 50, 32, 16), 32 * 16);
  // An equal count over the whole frame shows that no pixel fell outside the rectangle. The later
  // total adds the second rectangle, as nothing clears the frame between them: 512 + 200 = 712.
  EXPECT_EQ(drawn_in(0, 0, 640, 224), 32 * 16);
  dvDrawSpriteTexTest(300, 100, 20, 10, kWhite, 1, 0x44);
  EXPECT_EQ(drawn_in(300, 100, 20, 10), 20 * 10);
  EXPECT_EQ(drawn_in(0, 0, 640, 224), 32 * 16 + 20 * 10);
  testutil::GsTrace gs;
  dvDrawSpriteTex(0, 0, 32, 16, -1);
  dvDrawSpriteTexTest(0, 0, 32, 16, TEXINFO_MAX, 1, 0x44);
  EXPECT_TRUE(gs.writes.empty()) << "a texture outside the table draws nothing";
}

TEST_F(BossDrawing, MeshFromAVertexList) {
  // Builds the list as a count word followed by seven words a vertex. A negative count still gets
  // its one word, so the refusal can be tested without reading past the vector. The points zigzag
  // in strip order: (0, 0), (10, 0), (0, 10), (10, 10).
  const auto mesh = [](int n) {
    std::vector<int> d(1 + 7 * static_cast<size_t>(std::max(n, 0)));
    d[0] = n;
    for (int i = 0; i < n; ++i) {
      dvHatVertex v = {0.0f, 1.0f, 0x80808080u, static_cast<float>(10 * (i % 2)), static_cast<float>(10 * (i / 2)),
                       0.0f, 1.0f};
      std::memcpy(&d[1 + 7 * static_cast<size_t>(i)], &v, sizeof v);
    }
    return d;
  };
  FVECTOR origin = {0, 0, 0, 1}, rot = {0, 0, 0, 0};
  // Three registers a vertex, two to a quadword, plus the tag: 3 vertices make 9 registers,
  // rounded up to 5 quadwords, 6 in all. 682 vertices would need 1024, and the DMA tag before them
  // would overrun the scratchpad's 1024 quadwords. Zero vertices still send the bare tag.
  const struct {
    int n;
    bool sent;
    u32 qwc;
  } cases[] = {{0, true, 1},    {3, true, 6},  {4, true, 7}, {DV_HAT_VERTICES_MAX, true, 1023},
               {682, false, 0}, {-1, false, 0}};
  for (const auto& c : cases) {
    std::vector<int> d = mesh(c.n);
    testutil::GsTrace gs;
    testutil::begin_capture();
    dvDrawHatData(origin, rot, kWhite, d.data(), 4);
    const std::string line = testutil::end_capture();
    if (!c.sent) {
      EXPECT_EQ(line,
                "dvDrawHatData: " + std::to_string(c.n) + " vertices do not fit the scratchpad's packet; not drawn\n");
      EXPECT_TRUE(gs.writes.empty());
      continue;
    }
    EXPECT_EQ(line, "");
    EXPECT_EQ(packet_qwc(), c.qwc) << c.n;
    EXPECT_EQ(packet_nloop(), static_cast<u32>(c.n));
    // This holds for the empty mesh too: PRIM is written once even when no vertex follows.
    EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<u64>{0x254}) << "strip, set with the texture";
    EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), static_cast<size_t>(c.n));
  }
}

TEST_F(BossDrawing, DebugMarks) {
  OBJWORK o{};
  // The position needs w = 1, because a transform by a 4 x 4 matrix applies its translation in
  // proportion to w.
  o.posi[3] = 1;
  FVECTOR p0 = {0, 0, 0, 1}, p1 = {20, 0, 0, 1}, p2 = {0, 20, 0, 1}, rot = {0, 0, 0, 0};
  const struct {
    const char* name;
    std::function<void()> draw;
    u64 prim;
    size_t vertices;
  } cases[] = {
      {"dvDrawTri", [&] { dvDrawTri(&o); }, 0x4b, 3},
      {"dvDrawTriangle", [&] { dvDrawTriangle(p0, p0, p1, p2, rot); }, 0x0b, 3},
      {"dvDrawLine", [&] { dvDrawLine(&o, p0, p1, rot); }, 0x09, 2},
  };
  for (const auto& c : cases) {
    testutil::GsTrace gs;
    c.draw();
    EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<u64>{c.prim}) << c.name;
    EXPECT_EQ(gs.values_of(SCE_GS_XYZ2).size(), c.vertices) << c.name;
    EXPECT_EQ(packet_nloop(), c.vertices) << c.name;
  }
}

TEST_F(BossDrawing, FrameCopiedIntoTheEffectArea) {
  gs::LocalMemory& mem = platform::console().gs->memory();
  // Each frame buffer gets its own value at the same point, so a copy from the wrong buffer, or
  // one left from the previous pass, gives a wrong reading.
  mem.write(Psm::CT32, DV_FRAME_TBP[0], 10, 600, 200, 0x11223344u);
  mem.write(Psm::CT32, DV_FRAME_TBP[1], 10, 600, 200, 0x55667788u);
  for (const int fr : {0, 1}) {
    GameGbl.fr = fr;
    testutil::GsTrace gs;
    dvDrawNowScr2Eff();
    const std::vector<u64> b = gs.values_of(SCE_GS_BITBLTBUF);
    ASSERT_EQ(b.size(), 1u);
    // BITBLTBUF holds the source base in its low 14 bits and the destination base from bit 32. The
    // read below then shows that the transfer itself took place.
    EXPECT_EQ(b[0] & 0x3fff, static_cast<u64>(DV_FRAME_TBP[fr])) << fr;
    EXPECT_EQ(b[0] >> 32 & 0x3fff, static_cast<u64>(DV_SCR_COPY_TBP));
    EXPECT_EQ(mem.read(Psm::CT32, DV_SCR_COPY_TBP, 10, 600, 200), fr ? 0x55667788u : 0x11223344u);
  }
}

// ---- The gauge.

TEST(BossGauge, SpinsFromTheLoopCounter) {
  // The inner spin falls from pi towards -pi every 256 counts, the outer rises from -pi towards pi
  // every 1024. At 1088 the inner is 64 counts into its turn, pi - 64 / 128 pi = pi / 2, and the
  // outer is at -pi + 64 / 512 pi = -0.875 pi.
  const struct {
    u32 irqc;
    float normal, alpha;
  } cases[] = {{0, 3.141592f, -3.141592f},
               {128, 0.0f, -3.141592f * 0.75f},
               {256, 3.141592f, -3.141592f / 2},
               {512, 3.141592f, 0.0f},
               {768, 3.141592f, 3.141592f / 2},
               {1024, 3.141592f, -3.141592f},
               {1024 + 64, 3.141592f / 2, -3.141592f * 0.875f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(dvBossMeterSpinNormal(c.irqc), c.normal, 1e-6f) << c.irqc;
    EXPECT_NEAR(dvBossMeterSpinAlpha(c.irqc), c.alpha, 1e-6f) << c.irqc;
  }
}

// With both matrices the identity, the vector reaches the colour unchanged. Each component is
// clamped to 0 to 1 and scaled by 128: 0.5 gives 64, 2 gives 128 and -1 gives 0.
TEST(BossGauge, FaceColoursClampedToHalfIntensity) {
  FMATRIX unit;
  sceVu0UnitMatrix(unit);
  const struct {
    FVECTOR n;
    int r, g, b;
  } cases[] = {{{0.5f, 2.0f, -1.0f, 1}, 64, 128, 0}, {{1, 1, 1, 1}, 128, 128, 128}, {{-1, 0.25f, 0, 1}, 0, 32, 0}};
  for (const auto& c : cases) {
    FVECTOR n = {c.n[0], c.n[1], c.n[2], c.n[3]};
    // Starting from -1, which no case expects, shows up any output that is left unset.
    int r = -1, g = -1, b = -1, a = -1;
    dvCalcColBM(n, unit, unit, &r, &g, &b, &a);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(a, 128);
  }
}

using BossGaugeDrawing = bosstest::BossWorld;

TEST_F(BossGaugeDrawing, TwoPrismPackets) {
  FMATRIX mtx;
  sceVu0CopyMatrix(mtx, dvBossMeterMatrix);
  FVECTOR pos = {295, -220, 770, 1}, rot = {0, 0, 1.570796f, 1};
  const struct {
    const char* name;
    std::function<void()> draw;
    u32 qwc, faces;
    u64 prim, zbuf;
    float spin;
  } cases[] = {
      {"inner", [&] { dvDrawBossMeterNormal(pos, rot, 366, 12, mtx); }, 46, 5, 0x0c, 0x3a00008c, 3.141592f},
      {"outer", [&] { dvDrawBossMeterAlpha(pos, rot, 366, 22, mtx); }, 55, 6, 0x4c, 0x13a00008c, -3.141592f},
  };
  for (const auto& c : cases) {
    testutil::GsTrace gs;
    c.draw();
    // Each face takes 1 + 4 x 2 = 9 quadwords, and the tag adds one: 5 x 9 + 1 = 46 and 6 x 9 + 1
    // = 55.
    EXPECT_EQ(packet_qwc(), c.qwc) << c.name << ": one A+D and four vertices a face";
    EXPECT_EQ(packet_nloop(), c.faces) << c.name;
    EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<u64>(c.faces, c.prim)) << c.name;
    EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_1), std::vector<u64>{c.zbuf}) << c.name;
    const std::vector<u64> colours = gs.values_of(SCE_GS_RGBAQ);
    ASSERT_EQ(colours.size(), 4 * c.faces);
    for (const u64 v : colours) {
      for (int ch = 0; ch < 3; ++ch) EXPECT_LE(v >> (8 * ch) & 0xff, 128u) << c.name;
      EXPECT_EQ(v >> 24 & 0xff, 128u);
    }
    // Both draws share rot, so the second overwrites the first one's spin. The values are those
    // the spin functions give for a loop counter of 0.
    EXPECT_EQ(rot[1], c.spin) << c.name << ": the caller's rotation holds the spin";
  }
  EXPECT_GT(drawn_in(240, 0, 400, 64), 0);
}

// The boss HUD over a cleared frame: the gauge's two prisms lying in the
// plate's window, the plate around them.
TEST_F(BossGaugeDrawing, GoldenHud) {
  load_images(tools::boss_plate_images());
  GameGbl.vision = 0x1500;
  // The prisms turn with this counter, so the picture can only be compared at a fixed count.
  SysGbl.irqc = 40;
  dv_GblDrawScreen();
  gstest::expect_golden(piece(0, 0, 640, 48), "bosses/hud");
  // The gauge shows through the window: the window's pixels are drawn,
  // not clear.
  const tools::PlateWindow& w = tools::kBossPlateWindow;
  // The window is given in the picture's texels. Its v is taken relative to the plate's top row
  // and halved, because the plate is drawn at half height, while u maps one to one.
  const int x0 = dv_g_px + w.u0, y0 = dv_g_py + (w.v0 - DV_HUD_PLATE_V) / 2;
  EXPECT_GT(drawn_in(x0, y0, w.u1 - w.u0, (w.v1 - w.v0) / 2), 2000);
}

}  // namespace
