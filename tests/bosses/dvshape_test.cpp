/*
 * Calls the boss shape drawers and checks what they sent to the GS. A GsTrace alive during the
 * call records the register writes, so it sees all strips of that call. The scratchpad still holds
 * the last packet built, so qw, packet_nloop and packet_qwc describe only the final strip. Some
 * tests pass counts or texture numbers that cannot be drawn, and the last ones compare pieces of
 * the screen with stored pictures.
 */
#include "bosses/dvshape.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bosses/dvgbl.h"
#include "bosses/dvgif.h"
#include "platform/graph/gstypes.h"
#include "tests/bosses/boss_fixture.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"

namespace {

class Shapes : public bosstest::DrawingWorld {
 protected:
  static constexpr int kChecker = 1;  // a two-colour checker
  static constexpr int kCheckerTbp = 0x34c0;

  void SetUp() override {
    DrawingWorld::SetUp();
    // Bit 2 of x ^ y gives squares of 4 texels: (0, 0) and (4, 4) share one colour, (4, 0) has the
    // other.
    load_images(
        {tools::ct32_16x16(kCheckerTbp, [](int x, int y) { return ((x ^ y) & 4) ? 0x80f0c040u : 0x8040a0f0u; })});
    set_texture(kChecker, kCheckerTbp);
  }

  // Vertices that reached the GS (drawing or not).
  static size_t vertices(const testutil::GsTrace& gs) {
    // XYZ2 kicks drawing while XYZ3 only queues the vertex. A vertex flagged to be skipped arrives
    // as XYZ3, so both are added to get the full count.
    return gs.values_of(SCE_GS_XYZ2).size() + gs.values_of(SCE_GS_XYZ3).size();
  }
  // The scratchpad's vertex quadword i of a packet of `per` quadwords a
  // vertex.
  static const dvQWdata& xyz_of(int i, int per) { return qw(2 + per * i + per - 1); }
  // The first 2 quadwords are the packet's header, and a vertex ends with its colour, then its
  // position. With a texture per is 3, so vertex 1 has its colour in quadword 2 + 3 + 1 = 6 and
  // its position in 7.
  static const dvQWdata& rgba_of(int i, int per) { return qw(2 + per * i + per - 2); }

  FVECTOR origin = {0.0f, 0.0f, 0.0f, 1.0f};
  FVECTOR no_rot = {0.0f, 0.0f, 0.0f, 0.0f};
};

TEST_F(Shapes, SphereSendsOneStripASlice) {
  testutil::GsTrace gs;
  dvDrawSphere(origin, no_rot, 60.0f, kChecker, 6, 10, 0);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<u64>(6, DV_PRIM_STRIP_TEX));
  EXPECT_EQ(vertices(gs), 6u * 20u);
  EXPECT_EQ(packet_qwc() + 1, 62u) << "2 + 3 x 20 quadwords, the DMA tag's count excludes itself";
  EXPECT_EQ(packet_nloop(), 20u);

  testutil::GsTrace blended;
  dvDrawSphereNoTex(origin, no_rot, 60.0f, 4, 10, 1);
  EXPECT_EQ(blended.values_of(SCE_GS_PRIM), std::vector<u64>(4, DV_PRIM_BLEND | DV_PRIM_STRIP));
  EXPECT_EQ(packet_qwc() + 1, 42u) << "2 + 2 x 20 untextured";
}

TEST_F(Shapes, SpherePolesCloseEachSlice) {
  dvDrawSphereNoTex(origin, no_rot, 50.0f, 4, 10, 0);
  // The last slice: its first vertex at the top pole, its last at the bottom.
  const auto y_of = [](const dvQWdata& q) { return static_cast<int>(q.ul32[1]) / 16 - 2048; };
  // Screen positions are in sixteenths with 2048 as the centre: the pole at -50 is stored as 1998
  // x 16 = 31968. Smaller y is higher up.
  EXPECT_EQ(y_of(xyz_of(0, 2)), -50);
  EXPECT_EQ(y_of(xyz_of(19, 2)), 50);
  EXPECT_EQ(rgba_of(0, 2).ul32[3], 128u);
}

TEST_F(Shapes, BeltPiecesShareTheirBoundaryColumns) {
  int tex[4] = {kChecker, kWhite, kChecker, kWhite};
  testutil::GsTrace gs;
  dvDrawObi(origin, no_rot, 80.0f, 20.0f, tex, 48, 0, 200);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM).size(), 8u);
  const std::vector<u64> xyz = gs.values_of(SCE_GS_XYZ2);
  ASSERT_EQ(xyz.size(), 8u * 14u) << "7 vertex pairs a piece, i = 6k to 6k + 6";
  for (int k = 0; k + 1 < 8; ++k) {
    // Piece 0 ends with vertices 12 and 13, and piece 1 starts with 14 and 15. Equal positions
    // leave no gap between the strips.
    EXPECT_EQ(xyz[14 * k + 12], xyz[14 * (k + 1)]) << "piece " << k;
    EXPECT_EQ(xyz[14 * k + 13], xyz[14 * (k + 1) + 1]) << "piece " << k;
  }
  // Textures in turn, blend mode 0x46, vertex alpha aa.
  const std::vector<u64> tex0 = gs.values_of(SCE_GS_TEX0_1);
  ASSERT_EQ(tex0.size(), 8u);
  EXPECT_NE(tex0[0] & 0x3fff, tex0[1] & 0x3fff);
  EXPECT_EQ(tex0[0], tex0[2]);
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_1).size(), 0u) << "f_blend 0 writes no blend state";
  EXPECT_EQ(rgba_of(0, 3).ul32[3], 200u);
}

TEST_F(Shapes, BeltFamiliesPiecesAndTextures) {
  int tex[4] = {kChecker, kWhite, kChecker, kWhite};
  // x_max is split over the pieces: 24 over 8 gives 3 steps, so 4 pairs or 8 vertices. 24 over 4
  // and 12 over 2 both give 6 steps and 14 vertices.
  const struct {
    const char* name;
    void (*draw)(FVECTOR, FVECTOR, float, float, int*, int, int, int);
    int x_max;
    size_t pieces, per_piece;
    bool one_texture;
  } cases[] = {
      {"dvDrawObi2", dvDrawObi2, 24, 8, 8, false},
      {"dvDrawObi3", dvDrawObi3, 24, 4, 14, false},
      {"dvDrawObi4", dvDrawObi4, 12, 2, 14, true},
  };
  for (const auto& c : cases) {
    testutil::GsTrace gs;
    c.draw(origin, no_rot, 80.0f, 20.0f, tex, c.x_max, 1, 0);
    EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<u64>(c.pieces, DV_PRIM_BLEND | DV_PRIM_STRIP_TEX)) << c.name;
    EXPECT_EQ(vertices(gs), c.pieces * c.per_piece) << c.name;
    const std::vector<u64> tex0 = gs.values_of(SCE_GS_TEX0_1);
    ASSERT_EQ(tex0.size(), c.pieces) << c.name;
    // tex alternates checker and white, so the first two pieces match only if the drawer keeps to
    // one texture.
    EXPECT_EQ(tex0[0] == tex0[1], c.one_texture) << c.name;
    EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_1).front() & 0xff, 0x44u) << c.name;
    EXPECT_EQ(rgba_of(0, 3).ul32[0], 128u) << c.name;
  }
}

TEST_F(Shapes, BeamColourAndCap) {
  const struct {
    int col;
    u32 r, g, b;
  } cases[] = {{2, 160, 224, 0}, {0, 128, 32, 0}, {3, 128, 32, 0}};
  for (const auto& c : cases) {
    testutil::GsTrace gs;
    dvDrawBeam(origin, no_rot, 30.0f, 100.0f, c.col, 16, 1, -5);
    EXPECT_EQ(gs.values_of(SCE_GS_PRIM),
              (std::vector<u64>{DV_PRIM_BLEND | DV_PRIM_STRIP, DV_PRIM_BLEND | DV_PRIM_FAN}));
    // The cap left in the scratchpad: the centre, then 17 ring points.
    EXPECT_EQ(packet_nloop(), 18u);
    const dvQWdata& centre = rgba_of(0, 2);
    EXPECT_EQ(centre.ul32[0], c.r) << c.col;
    EXPECT_EQ(centre.ul32[1], c.g) << c.col;
    EXPECT_EQ(centre.ul32[2], c.b) << c.col;
    EXPECT_EQ(centre.ul32[3], 0u) << "aa below 0 clamps to 0";
  }
}

TEST_F(Shapes, RingSitsAtTwiceItsHeight) {
  FVECTOR at = {0.0f, -100.0f, 0.0f, 1.0f};
  dvDrawCircle(at, no_rot, 40.0f, 20.0f, kChecker, 30, 1, 96);
  EXPECT_EQ(packet_nloop(), 62u);
  for (int i = 0; i < 62; ++i) {
    // The height counts twice: placed at -100, the ring is drawn at -200. 30 steps give 31 pairs
    // of vertices, with the even ones on the inner edge and the odd ones on the outer.
    EXPECT_EQ(static_cast<int>(xyz_of(i, 3).ul32[1]), (2048 - 200) * 16) << i;
  }
  EXPECT_EQ(rgba_of(0, 3).ul32[3], 16u) << "inner edge";
  EXPECT_EQ(rgba_of(1, 3).ul32[3], 96u) << "outer edge";
}

TEST_F(Shapes, IcicleRows) {
  dvIcicleData ice{};
  ice.x_max = 4;
  ice.x_len = 120.0f;
  ice.z_len = 60.0f;
  for (auto& col : ice.y_pos)
    for (float& y : col) y = -30.0f;
  // A strip joins two neighbouring rows, so z_max rows give z_max - 1 strips: none for 1, two for
  // 3.
  ice.z_max = 1;
  {
    testutil::GsTrace gs;
    dvDrawIcicle(origin, kChecker, &ice, 1, 128, 1.0f, 0.0f);
    EXPECT_EQ(gs.values_of(SCE_GS_TEX0_1).size(), 1u) << "the environment";
    EXPECT_TRUE(gs.values_of(SCE_GS_PRIM).empty()) << "one row: no strip";
  }
  ice.z_max = 3;
  testutil::GsTrace gs;
  dvDrawIcicle(origin, kChecker, &ice, 0, 128, 2.0f, 0.0f);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM).size(), 2u);
  EXPECT_EQ(vertices(gs), 16u);
  EXPECT_EQ(static_cast<int>(xyz_of(0, 3).ul32[1]), (2048 - 60) * 16) << "scale_y x height";
  EXPECT_EQ(rgba_of(0, 3).ul32[0], 192u);
}

TEST_F(Shapes, BezierLineRunsFromFirstToLastPoint) {
  FVECTOR bez[4] = {{-100, 0, 0, 1}, {-50, -80, 0, 1}, {50, 80, 0, 1}, {100, 0, 0, 1}};
  testutil::GsTrace gs;
  // 8 steps give 9 points. Point 4 is at t = 0.5, where x is (-100 - 3 x 50 + 3 x 50 + 100) / 8 =
  // 0.
  dvDrawBezierLine(bez, 8, 0);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<u64>{DV_PRIM_LINE_STRIP});
  EXPECT_EQ(packet_nloop(), 9u);
  EXPECT_EQ(static_cast<int>(xyz_of(0, 2).ul32[0]), (2048 - 100) * 16);
  EXPECT_EQ(static_cast<int>(xyz_of(4, 2).ul32[0]), 2048 * 16) << "the middle of a symmetric curve";
  EXPECT_EQ(static_cast<int>(xyz_of(8, 2).ul32[0]), (2048 + 100) * 16);
  EXPECT_EQ(rgba_of(5, 2).ul32[3], 64u);
}

TEST_F(Shapes, SpriteWritesContextTwoStateAndDrawsInContextOne) {
  testutil::GsTrace gs;
  dvDrawSprite(100, 40, 50, 20, 255, 0, 0, 128);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<u64>{DV_PRIM_SPRITE_BLEND});
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2), std::vector<u64>{0x8000000048ull});
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2), std::vector<u64>{0x73001ull});
  EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_2), std::vector<u64>{DV_ZBUF_MASKED});
  EXPECT_EQ(packet_qwc() + 1, 9u);
  EXPECT_EQ(drawn_in(100, 40, 50, 20), 50 * 20);
  // The whole 640 x 224 screen holds the same 1000 pixels, so none fell outside the rectangle.
  EXPECT_EQ(drawn_in(0, 0, 640, 224), 50 * 20);
}

TEST_F(Shapes, ScreenEffectOnlyWithoutTheMistBoss) {
  {
    testutil::GsTrace gs;
    dvDrawScreenEffect(0.0f);
    EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<u64>{DV_PRIM_STRIP_TEX_BLEND});
    EXPECT_EQ(vertices(gs), 4u);
  }
  OBJWORK* mist = dvGetObjworkMem(0);
  ASSERT_NE(mist, nullptr);
  mist->stat0 = DV_FAMILY;
  mist->stat1 = dvBOSS_06;
  testutil::GsTrace gs;
  dvDrawScreenEffect(0.0f);
  EXPECT_TRUE(gs.writes.empty());
}

TEST_F(Shapes, CountsThatCannotDrawAreRefusedOnce) {
  int tex[4] = {kChecker, kChecker, kChecker, kChecker};
  dvIcicleData ice{};
  ice.x_max = 31;
  ice.z_max = 3;
  FVECTOR bez[4] = {};
  // The upper limits follow from a packet of at most 1024 quadwords. A sphere with 171 steps needs
  // 2 + 3 x 342 = 1028, with 170 it needs 1022. A curve with 510 steps needs 2 + 2 x 511 = 1024
  // and just fits. The low counts leave a strip without a step, such as 7 columns over the 8
  // pieces of a belt.
  const struct {
    const char* drawer;
    std::function<void()> draw;
  } cases[] = {
      {"dvDrawSphere", [&] { dvDrawSphere(origin, no_rot, 50, kChecker, 0, 10, 0); }},
      {"dvDrawSphere", [&] { dvDrawSphere(origin, no_rot, 50, kChecker, 4, 171, 0); }},
      {"dvDrawSphereNoTex", [&] { dvDrawSphereNoTex(origin, no_rot, 50, 4, 256, 0); }},
      {"dvDrawObi", [&] { dvDrawObi(origin, no_rot, 50, 10, tex, 7, 0, 0); }},
      {"dvDrawObi4", [&] { dvDrawObi4(origin, no_rot, 50, 10, tex, 1, 0, 0); }},
      {"dvDrawObi4", [&] { dvDrawObi4(origin, no_rot, 50, 10, tex, 340, 0, 0); }},
      {"dvDrawBeam", [&] { dvDrawBeam(origin, no_rot, 50, 10, 2, 0, 0, 0); }},
      {"dvDrawBeam", [&] { dvDrawBeam(origin, no_rot, 50, 10, 2, 255, 0, 0); }},
      {"dvDrawCircle", [&] { dvDrawCircle(origin, no_rot, 50, 10, kChecker, 170, 0, 0); }},
      {"dvDrawIcicle", [&] { dvDrawIcicle(origin, kChecker, &ice, 0, 0, 1, 0); }},
      {"dvDrawBezierLine", [&] { dvDrawBezierLine(bez, 0, 0); }},
      {"dvDrawBezierLine", [&] { dvDrawBezierLine(bez, 511, 0); }},
  };
  // One capture spans the whole loop because refusals are reported per drawer, not per case: 12
  // cases run twice and print 8 lines.
  testutil::begin_capture();
  for (const auto& c : cases) {
    testutil::GsTrace gs;
    c.draw();
    c.draw();
    EXPECT_TRUE(gs.writes.empty()) << c.drawer;
  }
  const std::vector<std::string> lines = testutil::lines_of(testutil::end_capture());
  // One line per drawer, whatever the reason and however often.
  std::vector<std::string> drawers;
  for (const auto& l : lines) drawers.push_back(l.substr(0, l.find(':')));
  EXPECT_EQ(drawers, (std::vector<std::string>{"dvDrawSphere", "dvDrawSphereNoTex", "dvDrawObi", "dvDrawObi4",
                                               "dvDrawBeam", "dvDrawCircle", "dvDrawIcicle", "dvDrawBezierLine"}));
  // The largest counts that fit still draw.
  testutil::GsTrace gs;
  dvDrawSphere(origin, no_rot, 50, kChecker, 1, 170, 0);
  dvDrawBeam(origin, no_rot, 50, 10, 2, 254, 0, 0);
  dvDrawCircle(origin, no_rot, 50, 10, kChecker, 169, 0, 0);
  dvDrawBezierLine(bez, 510, 0);
  // One sphere slice, the beam's body and cap, the ring and the curve make 5.
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM).size(), 5u);
}

TEST_F(Shapes, ATextureOutsideTheTableSkipsTheTexturedDrawing) {
  int tex[4] = {-1, kChecker, kChecker, kChecker};
  testutil::GsTrace gs;
  dvDrawSphere(origin, no_rot, 50, -1, 4, 10, 0);
  dvDrawCircle(origin, no_rot, 50, 10, -3, 30, 0, 0);
  EXPECT_TRUE(gs.writes.empty());
  // Piece k takes tex[k % 4], so the bad entry drops only its own pieces and the rest of the belt
  // is still drawn.
  dvDrawObi(origin, no_rot, 50, 10, tex, 48, 0, 0);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM).size(), 6u) << "pieces 0 and 4 take texture -1";
}

TEST_F(Shapes, SkipFlagsRunOnAcrossTheStripsOfOneCall) {
  // Wholly in front and on the screen: no vertex is flagged.
  dvDrawSphereNoTex(origin, no_rot, 50.0f, 4, 10, 0);
  // Word 3 of the position carries the ADC bit, 0x8000, which tells the GS to take the vertex
  // without drawing.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(xyz_of(i, 2).ul32[3], 0u) << i;
  // Behind the eye: every vertex is.
  GameGbl.wvm[3][2] = -10000.0f;
  dvDrawSphereNoTex(origin, no_rot, 50.0f, 4, 10, 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(xyz_of(i, 2).ul32[3], 0x8000u) << i;
}

TEST_F(Shapes, GoldenBeam) {
  FVECTOR at = {0.0f, 80.0f, 0.0f, 1.0f};
  FVECTOR tilt = {0.5f, 0.0f, 0.3f, 0.0f};
  dvDrawBeam(at, tilt, 30.0f, 160.0f, 2, 24, 1, 128);
  gstest::expect_golden(piece(220, 0, 200, 224), "bosses/beam");
}

TEST_F(Shapes, GoldenBelt) {
  int tex[4] = {kChecker, kWhite, kChecker, kWhite};
  FVECTOR tilt = {0.6f, 0.3f, 0.0f, 0.0f};
  dvDrawObi2(origin, tilt, 90.0f, 25.0f, tex, 48, 0, 0);
  gstest::expect_golden(piece(200, 0, 240, 224), "bosses/belt");
}

TEST_F(Shapes, GoldenSphere) {
  FVECTOR turn = {0.2f, 0.7f, 0.0f, 0.0f};
  dvDrawSphere(origin, turn, 90.0f, kChecker, 12, 10, 0);
  gstest::expect_golden(piece(200, 0, 240, 224), "bosses/sphere");
}

}  // namespace
