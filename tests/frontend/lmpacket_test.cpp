/*
 * Checks the front end's GS packet builders at two levels: the packet left in the scratchpad, and
 * the register writes that reach the GS. Positions, colours and texels are compared with values
 * worked out by hand, and golden pictures cover the drawn result. The fog tests read records from
 * the p1_packet buffer instead, and the buffer writer is checked through files in a temporary host
 * folder. Textured primitives take their TEX0 from lm_tex0, so that has to be set before they are
 * drawn.
 */
#include "frontend/lmpacket.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/graph/gstypes.h"
#include "platform/hostfs/hostfs.h"
#include "render/gspacket.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tools/lib/stagedata_writer.h"

namespace {

using testutil::GsTrace;

// The packet left at the scratchpad start, as "END qwc: MODE nloop {REGS}
// [EOP]; ..." over every GIF tag in it.
std::string packet_shape() {
  // Read as 64-bit words, quadword n is q[2n] and q[2n + 1]. The first quadword is the DMA tag,
  // with its count in the low 16 bits and its id in bits 28 to 30, where 7 is END.
  const u64* q = gspk::scratchpad();
  const int qwc = static_cast<int>(q[0] & 0xffff), id = static_cast<int>(q[0] >> 28 & 7);
  std::string out = (id == 7 ? "END " : "ID" + std::to_string(id) + " ") + std::to_string(qwc) + ":";
  static const char* const kMode[] = {"PACKED", "REGLIST", "IMAGE", "DISABLE"};
  auto reg_name = [](int r) -> std::string {
    switch (r) {
      case 0x0:
        return "PRIM";
      case 0x1:
        return "RGBAQ";
      case 0x3:
        return "UV";
      case 0x5:
        return "XYZ2";
      case 0x7:
        return "TEX0_2";
      case 0xe:
        return "A+D";
      default:
        return std::to_string(r);
    }
  };
  // Quadword 0 was the DMA tag, so the first GIF tag is at 1 and the last quadword of the packet
  // is number qwc.
  int at = 1;
  while (at <= qwc) {
    const u64 lo = q[2 * at], regs = q[2 * at + 1];
    const int nloop = static_cast<int>(lo & 0x7fff), flg = static_cast<int>(lo >> 58 & 3);
    // The four-bit register count cannot hold 16, so the GIF tag writes 16 as 0.
    const int nreg = static_cast<int>(lo >> 60) ? static_cast<int>(lo >> 60) : 16;
    const bool eop = (lo >> 15) & 1;
    out += (at > 1 ? "; " : " ") + std::string(kMode[flg]) + " " + std::to_string(nloop) + " {";
    // The register list holds four bits for each entry, the first entry lowest.
    for (int i = 0; i < nreg; ++i) out += (i ? " " : "") + reg_name(static_cast<int>(regs >> (4 * i) & 15));
    out += eop ? "} EOP" : "}";
    const int words = nloop * nreg;
    // REGLIST packs two 64-bit values into a quadword and pads an odd one, while PACKED spends a
    // quadword on each. A sprite's 7 values take 4 quadwords, which with the GIF tag makes the 5
    // in its shape.
    at += 1 + (flg == 1 ? (words + 1) / 2 : words);
  }
  return out;
}

// Keeps just the register numbers, in the order in which the writes arrived.
std::vector<uint32_t> regs_written(const GsTrace& t) {
  std::vector<uint32_t> out;
  for (const auto& w : t.writes) out.push_back(w.reg);
  return out;
}

constexpr uint32_t P = SCE_GS_PRIM, C = SCE_GS_RGBAQ, U = SCE_GS_UV, X = SCE_GS_XYZ2, T = SCE_GS_TEX0_2;

class Primitives : public testutil::FrontEnd {
 protected:
  DVECTOR pos{10, 20}, size{30, 40}, tex{5, 6}, tsize{16, 8};
  LMCOLOR c0{1, 2, 3, 4}, c1{5, 6, 7, 8}, c2{9, 10, 11, 12}, c3{13, 14, 15, 16};
  // Corners in strip order, top left, top right, bottom left, bottom right, in sixteenths of a
  // pixel from the window offset: 160 is 10 pixels. The third value is z. The texels below are
  // whole ones.
  IVECTOR q0{0, 0, 7, 0}, q1{160, 0, 7, 0}, q2{0, 80, 7, 0}, q3{160, 80, 7, 0};
  DVECTOR t0{0, 0}, t1{10, 0}, t2{0, 10}, t3{10, 10};
};

TEST_F(Primitives, EveryPacketHasItsShapeAndReachesTheGsInOrder) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::string shape;
    u64 prim;
    std::vector<uint32_t> regs;
  };
  const std::string sprite = "END 5: REGLIST 1 {PRIM TEX0_2 RGBAQ UV XYZ2 UV XYZ2} EOP";
  const std::string strip_tex = "END 7: REGLIST 1 {PRIM TEX0_2 RGBAQ UV XYZ2 UV XYZ2 UV XYZ2 UV XYZ2} EOP";
  const std::string flat4 = "END 4: REGLIST 1 {PRIM RGBAQ XYZ2 XYZ2 XYZ2 XYZ2} EOP";
  const std::string g4 = "END 6: REGLIST 1 {PRIM RGBAQ XYZ2 RGBAQ XYZ2 RGBAQ XYZ2 RGBAQ XYZ2} EOP";
  const std::string gt4 = "END 8: REGLIST 1 {PRIM TEX0_2 UV RGBAQ XYZ2 UV RGBAQ XYZ2 UV RGBAQ XYZ2 UV RGBAQ XYZ2} EOP";
  // An XYZ2 write is what kicks a vertex, so the colour and UV belonging to it have to come
  // earlier in each list.
  const std::vector<uint32_t> sprite_regs = {P, T, C, U, X, U, X}, strip_tex_regs = {P, T, C, U, X, U, X, U, X, U, X},
                              flat4_regs = {P, C, X, X, X, X}, g4_regs = {P, C, X, C, X, C, X, C, X},
                              gt4_regs = {P, T, U, C, X, U, C, X, U, C, X, U, C, X};
  // The PRIM values share 0x240, blending and context 2. The low three bits are the kind: 2 a line
  // strip, 4 a triangle strip, 6 a sprite. 0x8 adds Gouraud shading, 0x10 texture and 0x100 UV
  // coordinates, so 0x35C is a textured, shaded strip. The last row draws nothing and gives 0 to
  // skip this check.
  const Case cases[] = {
      {"Line",
       [&] { lm_Set_Line(&pos, &size, 9, &c0); },
       "END 5: REGLIST 1 {PRIM}; REGLIST 2 {RGBAQ XYZ2} EOP",
       0x24A,
       {P, C, X, C, X}},
      {"SprtUV", [&] { lm_Set_SprtUV(&pos, 9, &size, &tex, &c0); }, sprite, 0x356, sprite_regs},
      {"TileFT4UV", [&] { lm_Set_TileFT4UV(&pos, 9, &size, &tex, &tsize, &c0); }, sprite, 0x356, sprite_regs},
      {"SprtUV_Eff", [&] { lm_Set_SprtUV_Eff(&pos, 9, &size, &tex, &c0); }, strip_tex, 0x354, strip_tex_regs},
      {"PolyFT4UV", [&] { lm_Set_PolyFT4UV(&q0, &q1, &q2, &q3, &t0, &t1, &t2, &t3, &c0); }, strip_tex, 0x354,
       strip_tex_regs},
      {"PolyFT4UV_NC", [&] { lm_Set_PolyFT4UV_NC(&q0, &q1, &q2, &q3, &t0, &t1, &t2, &t3, &c0); }, strip_tex, 0x354,
       strip_tex_regs},
      {"TileF4", [&] { lm_Set_TileF4(&pos, 9, &size, &c0); }, flat4, 0x244, flat4_regs},
      {"PolyF4", [&] { lm_Set_PolyF4(&q0, &q1, &q2, &q3, &c0); }, flat4, 0x244, flat4_regs},
      {"PolyF3",
       [&] { lm_Set_PolyF3(&q0, &q1, &q2, &c0); },
       "END 4: REGLIST 1 {PRIM RGBAQ XYZ2 XYZ2 XYZ2} EOP",
       0x244,
       {P, C, X, X, X}},
      {"TileG4", [&] { lm_Set_TileG4(&pos, 9, &size, &c0, &c1, &c2, &c3); }, g4, 0x24C, g4_regs},
      {"PolyG4", [&] { lm_Set_PolyG4(&q0, &q1, &q2, &q3, &c0, &c1, &c2, &c3); }, g4, 0x24C, g4_regs},
      {"TileGT4UV", [&] { lm_Set_TileGT4UV(&pos, 9, &size, &tex, &tsize, &c0, &c1, &c2, &c3); }, gt4, 0x35C, gt4_regs},
      {"PolyGT4UV", [&] { lm_Set_PolyGT4UV(&q0, &q1, &q2, &q3, &t0, &t1, &t2, &t3, &c0, &c1, &c2, &c3); }, gt4, 0x35C,
       gt4_regs},
      {"Alpha", [] { lm_Set_Alpha(2, 0, 1, 0, 1, 128); }, "END 2: PACKED 1 {A+D} EOP", 0, {SCE_GS_ALPHA_2}},
  };
  for (const Case& c : cases) {
    // A marker value that shows whether a textured packet really takes its TEX0 from here.
    lm_tex0 = 0x1234;
    GsTrace t;
    c.draw();
    EXPECT_EQ(packet_shape(), c.shape) << c.name;
    EXPECT_EQ(regs_written(t), c.regs) << c.name;
    if (c.prim) {
      EXPECT_EQ(t.values_of(P), std::vector<uint64_t>{c.prim}) << c.name;
    }
    // The upper half of RGBAQ is Q as a float, and 0x3f800000 is 1.0.
    for (uint64_t colour : t.values_of(C)) EXPECT_EQ(colour >> 32, 0x3f800000u) << c.name << ": Q is 1.0";
    for (uint64_t tex0 : t.values_of(T)) EXPECT_EQ(tex0, 0x1234u) << c.name << " sends lm_tex0";
  }
}

TEST_F(Primitives, RectanglesSitAQuarterPixelInsideTheirEdges) {
  GsTrace t;
  lm_Set_SprtUV(&pos, 9, &size, &tex, &c0);
  // x 10 .. 40 and y 20 .. 60 of the 448-line screen; texels (5, 6) .. (35, 46).
  const uint64_t tl = gstest::xyz(1738 * 16 - 4, 1936 * 16 + 160 - 4, 9);
  const uint64_t br = gstest::xyz(1768 * 16 - 12, 1936 * 16 + 480 - 4, 9);
  EXPECT_EQ(t.values_of(X), (std::vector<uint64_t>{tl, br}));
  // Texels move a quarter inward at both ends: 5 x 16 + 4 = 84 and 6 x 16 + 4 = 100 at the start,
  // and 4 less than texel 35 and 46 at the end.
  EXPECT_EQ(t.values_of(U), (std::vector<uint64_t>{gstest::uv(84, 100), gstest::uv(35 * 16 - 4, 46 * 16 - 4)}));

  // Stretched texels follow twh, and the strip of the effect buffer keeps y
  // whole.
  GsTrace t2;
  lm_Set_TileGT4UV(&pos, 9, &size, &tex, &tsize, &c0, &c1, &c2, &c3);
  // The last corner is at tex plus twh, 5 + 16 = 21 and 6 + 8 = 14, and the 30 x 40 size on the
  // screen plays no part.
  EXPECT_EQ(t2.values_of(U)[3], gstest::uv(21 * 16 - 4, 14 * 16 - 4));
  EXPECT_EQ(t2.values_of(C)[1] & 0xffffffff, 0x08070605u) << "TR gets col1";
  GsTrace t3;
  lm_Set_SprtUV_Eff(&pos, 9, &size, &tex, &c0);
  const auto eff = t3.values_of(X);
  ASSERT_EQ(eff.size(), 4u);
  // y counts a full 16 sixteenths here, so 20 lines down is (1936 + 20) x 16, with no halving.
  EXPECT_EQ(eff[0], gstest::xyz(1738 * 16 - 4, (1936 + 20) * 16 - 4, 9));
  EXPECT_EQ(eff[3], gstest::xyz(1768 * 16 - 12, (1936 + 60) * 16 - 4, 9));
}

TEST_F(Primitives, PositionsAreSixteenBitSums) {
  struct Case {
    DVECTOR at, wh;
    uint32_t x0, x1;
  };
  // Only the low 16 bits of the sum are kept. For x -1800 it is (1728 - 1800) x 16 - 4 = -1156,
  // which is sent as 65536 - 1156 = 0xFB7C.
  const Case cases[] = {
      {{0, 0}, {640, 448}, 0x6BFC, 0x93F4},    // the full screen
      {{-1800, 0}, {16, 16}, 0xFB7C, 0xFC74},  // left of GS x 0: wraps
      {{30000, 0}, {16, 16}, (31728 * 16 - 4) & 0xffff, (31744 * 16 - 12) & 0xffff},
  };
  for (const Case& c : cases) {
    DVECTOR at = c.at, wh = c.wh;
    GsTrace t;
    lm_Set_TileF4(&at, 0, &wh, &c0);
    const auto xyz = t.values_of(X);
    ASSERT_EQ(xyz.size(), 4u);
    EXPECT_EQ(xyz[0] & 0xffff, c.x0) << c.at.vx;
    EXPECT_EQ(xyz[1] & 0xffff, c.x1) << c.at.vx;
  }
  DVECTOR up{0, -4000};
  GsTrace t;
  lm_Set_Line(&up, &up, 0, &c0);
  // A line's points get no quarter-pixel shift: 30976 - 4000 x 8 = -1024, which wraps to 0xFC00.
  EXPECT_EQ(t.values_of(X)[0] >> 16 & 0xffff, static_cast<uint64_t>((1936 * 16 - 32000) & 0xffff));
}

TEST_F(Primitives, PolygonsPushTheirCornersOutAndTheirTexelsIn) {
  GsTrace t;
  lm_Set_PolyFT4UV(&q0, &q1, &q2, &q3, &t0, &t1, &t2, &t3, &c0);
  // Each corner moves 4 sixteenths away from the middle and each texel 4 towards it, so texel 10
  // becomes 10 x 16 - 4 = 156 and texel 0 becomes 4.
  EXPECT_EQ(
      t.values_of(X),
      (std::vector<uint64_t>{gstest::xyz(0x6c00 - 4, 0x7900 - 4, 7), gstest::xyz(0x6c00 + 160 + 4, 0x7900 - 4, 7),
                             gstest::xyz(0x6c00 - 4, 0x7900 + 80 + 4, 7), gstest::xyz(0x6c00 + 164, 0x7900 + 84, 7)}));
  EXPECT_EQ(t.values_of(U),
            (std::vector<uint64_t>{gstest::uv(4, 4), gstest::uv(156, 4), gstest::uv(4, 156), gstest::uv(156, 156)}));
  GsTrace nc;
  lm_Set_PolyFT4UV_NC(&q0, &q1, &q2, &q3, &t0, &t1, &t2, &t3, &c0);
  EXPECT_EQ(nc.values_of(X)[3], gstest::xyz(0x6c00 + 160, 0x7900 + 80, 7)) << "no corner adjustment";
  EXPECT_EQ(nc.values_of(U), t.values_of(U));
  GsTrace f3;
  // The fourth corner is passed as the third, and it too comes out without any adjustment.
  lm_Set_PolyF3(&q0, &q1, &q3, &c0);
  EXPECT_EQ(f3.values_of(X)[2], gstest::xyz(0x6c00 + 160, 0x7900 + 80, 7));
}

TEST_F(Primitives, ABoxIsFourBarsTopLeftRightBottom) {
  DVECTOR at{100, 50}, wh{60, 40};
  GsTrace t;
  lm_Set_Box(&at, 3, &wh, 2, &c0);
  const auto xyz = t.values_of(X);
  // Four bars of four strip vertices each.
  ASSERT_EQ(xyz.size(), 16u);
  auto bar = [&](int i) {  // left x, top y of the bar's TL corner, right x of its BR corner
    return std::vector<uint64_t>{xyz[4 * i] & 0xffff, xyz[4 * i] >> 16 & 0xffff, xyz[4 * i + 3] & 0xffff,
                                 xyz[4 * i + 3] >> 16 & 0xffff};
  };
  auto rect = [](int x, int y, int w, int h) {
    // The same sums as for the other tiles: 1728 is the window's left pixel, 30976 is 1936 x 16,
    // and y counts 8 sixteenths to a line.
    return std::vector<uint64_t>{static_cast<uint64_t>((1728 + x) * 16 - 4), static_cast<uint64_t>(30976 + y * 8 - 4),
                                 static_cast<uint64_t>((1728 + x + w) * 16 - 12),
                                 static_cast<uint64_t>(30976 + (y + h) * 8 - 4)};
  };
  EXPECT_EQ(bar(0), rect(100, 50, 60, 2));
  EXPECT_EQ(bar(1), rect(100, 50, 2, 40));
  // The right bar starts at 100 + 60 - 2 = 158 and the bottom one at 50 + 40 - 2 = 88. The side
  // bars run the full height, so they share the corners with the other two.
  EXPECT_EQ(bar(2), rect(158, 50, 2, 40));
  EXPECT_EQ(bar(3), rect(100, 88, 60, 2));
}

TEST_F(Primitives, RegisterSettersComposeTheirFields) {
  struct Case {
    const char* name;
    std::function<void()> set;
    uint32_t reg;
    uint64_t value;
  };
  // The first argument of a setter with a context selects the register: 1 gives the _1 register,
  // and for alpha 0, 2 and 3 all give _2. Alpha's four selectors take two bits each from bit 0 and
  // the fixed value starts at bit 32, so 0, 1, 0, 1, 128 gives 4 + 0x40 = 0x44 below and 0x80
  // above.
  const Case cases[] = {
      {"alpha ctxt 1", [] { lm_Set_Alpha(1, 0, 1, 0, 1, 128); }, SCE_GS_ALPHA_1, 0x8000000044},
      {"alpha ctxt 0", [] { lm_Set_Alpha(0, 2, 0, 0, 1, 128); }, SCE_GS_ALPHA_2, 0x8000000042},
      {"alpha ctxt 3", [] { lm_Set_Alpha(3, 0, 1, 0, 1, 0); }, SCE_GS_ALPHA_2, 0x44},
      {"clamp", [] { lm_Set_Clamp(2, 3, 3, 15, 96, 15, 512); }, SCE_GS_CLAMP_2,
       3 | 3 << 2 | 15 << 4 | uint64_t{96} << 14 | uint64_t{15} << 24 | uint64_t{512} << 34},
      {"fba", [] { lm_Set_Fba(1, 1); }, SCE_GS_FBA_1, 1},
      {"frame", [] { lm_Set_Frame(2, 0xb4, 10, 0, 0xff000000); }, SCE_GS_FRAME_2,
       0xb4 | 10 << 16 | uint64_t{0xff000000} << 32},
      {"pabe", [] { lm_Set_Pabe(1); }, SCE_GS_PABE, 1},
      {"test sends ZTE 1 when given 0", [] { lm_Set_Test(2, 1, 6, 0, 0, 0, 0, 0, 1); }, SCE_GS_TEST_2,
       1 | 6 << 1 | 1 << 16 | 1 << 17},
      {"test, destination alpha", [] { lm_Set_Test(1, 1, 0, 0, 1, 1, 1, 1, 2); }, SCE_GS_TEST_1,
       1 | 1 << 12 | 1 << 14 | 1 << 15 | 1 << 16 | 2 << 17},
      {"tex1", [] { lm_Set_Tex1(2, 1, 2, 1, 1, 1, 3, 0x7ff); }, SCE_GS_TEX1_2,
       1 | 2 << 2 | 1 << 5 | 1 << 6 | 1 << 9 | 3 << 19 | uint64_t{0x7ff} << 32},
      {"texa", [] { lm_Set_Texa(0, 0, 128); }, SCE_GS_TEXA, uint64_t{128} << 32},
      {"texflush", [] { lm_Set_Texflush(); }, SCE_GS_TEXFLUSH, 1},
      {"xyoffset", [] { lm_Set_Xyoffset(2, 0x6c00, 0x7900); }, SCE_GS_XYOFFSET_2, 0x6c00 | uint64_t{0x7900} << 32},
      {"zbuf", [] { lm_Set_Zbuf(1, 0x8c, 10, 1); }, SCE_GS_ZBUF_1, 0x8c | 10 << 24 | uint64_t{1} << 32},
  };
  for (const Case& c : cases) {
    GsTrace t;
    c.set();
    // Comparing the whole list also shows that a setter sends exactly one write.
    EXPECT_EQ(t.writes, (std::vector<testutil::GsWrite>{{c.reg, c.value}})) << c.name;
  }
}

TEST_F(Primitives, Tex0HoldsTheValueAndSendsNothing) {
  GsTrace t;
  lm_Set_Tex0(10208, 4, 19, 8, 8, 1, 0, 10464, 0, 0, 0, 1);
  // The fields join from the low end: block 10208 is the 0x27E0 at the bottom, format 19 starts at
  // bit 20, the CLUT block 10464 at bit 37, and the final 1 at bit 61 gives the leading 2.
  EXPECT_EQ(lm_tex0, 0x20051C06213127E0u);
  lm_Set_Tex0_Imd(0x55);
  EXPECT_EQ(lm_tex0, 0x55u);
  EXPECT_TRUE(t.writes.empty());
}

// Looks at the fog records where they are appended, at p1_packet. SetUp resets the path first, so
// a test can note the pointer, call the builder and read the record from the old position.
class Fog : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    draw_id = 1;
    rvPathReset();
  }
  // As a member it is built before SetUp runs, so it is handed these globals before the reset
  // changes them.
  testutil::GlobalsGuard globals_{draw_id, p1_packet, p1_packet_top, p1_packet_cnt, p1_ot};
  static const u32* words(const u_long128* q) { return reinterpret_cast<const u32*>(q); }
  static float f(const u_long128* q, int i) {
    // The record holds raw words, so the float is copied out byte for byte instead of being
    // converted from an integer.
    float v;
    std::memcpy(&v, words(q) + i, 4);
    return v;
  }
};

TEST_F(Fog, DistanceRecordGivesTheMapProgramItsTwoCoefficients) {
  struct Case {
    int near, far;
  };
  for (const Case c : {Case{100, 1000}, Case{500, 500}, Case{-20, 3000}}) {
    u_long128* at = p1_packet;
    lm_Set_FogDist(c.near, c.far);
    // One DMA tag and the four quadwords it counts: an unpack code and its data, twice over.
    ASSERT_EQ(p1_packet, at + 5) << c.near;
    const u32* w = words(at);
    EXPECT_EQ((std::vector<u32>(w, w + 4)), (std::vector<u32>{0x10000004, 0, 0, 0}));
    // The unpack code sits in the last word of its quadword, so that its data begin on the next
    // one. It writes one four-word vector to address 0x394, and the second goes to 0x395.
    EXPECT_EQ((std::vector<u32>(w + 4, w + 8)), (std::vector<u32>{0, 0, 0, 0x6c010394}));
    EXPECT_EQ((std::vector<u32>(w + 12, w + 16)), (std::vector<u32>{0, 0, 0, 0x6c010395}));
    // The coefficients are the last words of the two data quadwords, and the fog value is a + b /
    // distance. For 100 and 1000, b is 255 / (1/100 - 1/1000), about 28333, and a is about -28.3,
    // which gives 255 at the near distance and 0 at the far one.
    const float a = f(at, 11), b = f(at, 19);
    EXPECT_EQ(f(at, 8), 0.0f);
    EXPECT_EQ(f(at, 16), 0.0f);
    // With equal distances the difference that b is divided by would be 0, so both coefficients
    // are sent as 0.
    if (c.near == c.far) {
      EXPECT_EQ(a, 0.0f);
      EXPECT_EQ(b, 0.0f);
    } else {
      EXPECT_NEAR(a + b / c.near, 255.0f, 0.05f) << c.near;
      EXPECT_NEAR(a + b / c.far, 0.0f, 0.05f) << c.near;
    }
  }
}

TEST_F(Fog, ColourRecordIsADirectWriteOfFogcol) {
  u_long128* at = p1_packet;
  int col[3] = {10, 20, 30};
  lm_Set_FogCol(col);
  ASSERT_EQ(p1_packet, at + 4);
  const u32* w = words(at);
  EXPECT_EQ(w[0], 0x10000003u);
  // A VIF DIRECT code for two quadwords: the GIF tag and the single register write after it.
  EXPECT_EQ(w[7], 0x50000002u);
  u64 gif[2], data[2];
  std::memcpy(gif, w + 8, 16);
  std::memcpy(data, w + 12, 16);
  // One loop, the end-of-packet bit and one register, whose descriptor 0xe means address plus
  // data: the value comes in the low half and the register number in the high half.
  EXPECT_EQ(gif[0], 1 | uint64_t{1} << 15 | uint64_t{1} << 60);
  EXPECT_EQ(gif[1], 0xeu);
  EXPECT_EQ(data[0], 10u + 20u * 256 + 30u * 65536);
  EXPECT_EQ(data[1], static_cast<u64>(SCE_GS_FOGCOL));
}

TEST_F(Fog, ARecordThatDoesNotFitIsDropped) {
  // Leave three quadwords of the half: the link needs one, so neither record
  // fits.
  p1_packet = p1_packet_top + P1_PACKET_QWC - 3;
  p1_packet_cnt = p1_packet;
  u_long128* at = p1_packet;
  testutil::begin_capture();
  lm_Set_FogDist(100, 1000);
  int col[3] = {1, 2, 3};
  lm_Set_FogCol(col);
  const std::string out = testutil::end_capture();
  // A dropped record must leave the pointer where it was, so that whatever is appended next does
  // not follow half a record.
  EXPECT_EQ(p1_packet, at);
  EXPECT_NE(out.find("full"), std::string::npos) << out;
}

class WriteBuffer : public testutil::FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    // The process id and the test's name keep runs side by side out of each other's folders.
    root_ = std::filesystem::temp_directory_path() / ("lm_write_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    platform::console().hostfs->set_root(root_.string());
  }
  void TearDown() override {
    // The host file system lets go of the folder before it is deleted.
    platform::console().hostfs->set_root("");
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

TEST_F(WriteBuffer, WritesTheBufferAsANamedFileOfTheHost) {
  alignas(16) static u8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  testutil::begin_capture();
  lm_Write_Buffer(data, 8, "dump");
  const auto lines = testutil::lines_of(testutil::end_capture());
  // The message stands between two rows of 80 hashes, which is why the other tests look for it in
  // the second of three lines.
  const std::string hashes(80, '#');
  EXPECT_EQ(lines, (std::vector<std::string>{hashes, "     [Lumek]  Write. --- dump", hashes}));
  std::ifstream in(root_ / "dump.bin", std::ios::binary);
  std::vector<char> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, (std::vector<char>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(WriteBuffer, RefusesNamesThatAreNotPlainFileNames) {
  alignas(16) static u8 data[4] = {1, 2, 3, 4};
  // Both kinds of slash, the parent folder and a device prefix are among the refused names.
  for (const char* name : {"../dump", "sub/dump", "a\\b", "", "..", "host0:x"}) {
    testutil::begin_capture();
    lm_Write_Buffer(data, 4, name);
    const auto lines = testutil::lines_of(testutil::end_capture());
    ASSERT_EQ(lines.size(), 3u) << name;
    EXPECT_EQ(lines[1], std::string("     [Lumek]  Not a plain file name. --- ") + name);
  }
  EXPECT_TRUE(std::filesystem::is_empty(root_));
}

TEST_F(WriteBuffer, WithoutABufferItNeedsTheCommonPack) {
  testutil::begin_capture();
  lm_Write_Buffer(nullptr, 16, "common");
  const auto lines = testutil::lines_of(testutil::end_capture());
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "     [Lumek]  NULL Pointer. --- common");

  // The same call succeeds once the system data is in place, as a null buffer then stands for the
  // common pack inside it.
  const auto sys = tools::sys_data_file();
  SysDataTop = place(sys, 0x00600000);
  SysDataSize = static_cast<u32>(sys.size());
  testutil::begin_capture();
  lm_Write_Buffer(nullptr, 16, "common");
  EXPECT_EQ(testutil::lines_of(testutil::end_capture())[1], "     [Lumek]  Write. --- common");
  std::ifstream in(root_ / "common.bin", std::ios::binary);
  std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The expected bytes are built separately from the same images, so a wrong start inside the
  // system data would show up here.
  const auto chain = tools::build_gms(tools::frontend_common_images());
  EXPECT_EQ(got, std::vector<uint8_t>(chain.begin(), chain.begin() + 16)) << "the chain's first quadword";
}

// ---- pictures ------------------------------------------------------------

TEST_F(Primitives, LineAndTilesGolden) {
  clear_screen(16, 16, 48);
  DVECTOR a{20, 20}, b{300, 120}, c{20, 120};
  LMCOLOR white{255, 255, 255, 128}, half{255, 200, 0, 64};
  lm_Set_Line(&a, &b, 0xFFFF, &white);
  lm_Set_Line(&c, &b, 0xFFFF, &white);
  DVECTOR tile{40, 150}, wh{100, 60}, gtile{160, 150}, gwh{140, 60};
  lm_Set_TileF4(&tile, 0xFFFF, &wh, &half);
  LMCOLOR r{255, 0, 0, 128}, g{0, 255, 0, 128}, bl{0, 0, 255, 128}, w{255, 255, 255, 128};
  lm_Set_TileG4(&gtile, 0xFFFF, &gwh, &r, &g, &bl, &w);
  // The picture is 112 lines high and covers 224 of the screen's, enough for the tiles, which end
  // at 210.
  gstest::expect_golden(frame(0, 0, 320, 112), "frontend/line_tiles");
}

TEST_F(Primitives, TexturedSpriteAndBoxGolden) {
  // A 32 x 32 picture of 32-bit texels at block 0x3000: quarters of four
  // colours with a border.
  tools::GmsImage im;
  im.dbp = 0x3000;
  im.dbw = 1;
  im.psm = SCE_GS_PSMCT32;
  im.w = im.h = 32;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Red is the lowest byte, so the quarters are red, green, blue and white. Texel (20, 5)
      // takes index 1 + 2 x 0, the green one at the top right.
      const uint32_t quarter[4] = {0x800000ff, 0x8000ff00, 0x80ff0000, 0x80ffffff};
      const uint32_t v = x == 0 || y == 0 || x == 31 || y == 31 ? 0x80000000 : quarter[(x / 16) + 2 * (y / 16)];
      for (int k = 0; k < 4; ++k) im.pixels.push_back(static_cast<uint8_t>(v >> (8 * k)));
    }
  }
  rvLoadGms(place(tools::build_gms({im}), 0x00400000));
  clear_screen(40, 40, 40);
  // Has to agree with the upload above: block 0x3000, width 1 in units of 64 texels, and sizes as
  // powers of two, 5 for 32.
  lm_Set_Tex0(0x3000, 1, 0, 5, 5, 1, 0, 0, 0, 0, 0, 0);
  DVECTOR at{16, 16}, wh{32, 32}, uv{0, 0}, big{80, 16}, bwh{128, 64}, twh{32, 32};
  lm_Set_SprtUV(&at, 0xFFFF, &wh, &uv, &GCOL_STD);
  // The same 32 texels are stretched to 128 across and 64 down, while the sprite before it shows
  // them at their own size.
  lm_Set_TileFT4UV(&big, 0xFFFF, &bwh, &uv, &twh, &GCOL_STD);
  DVECTOR box{16, 96}, boxwh{192, 24};
  LMCOLOR red{255, 32, 32, 128};
  lm_Set_Box(&box, 0xFFFF, &boxwh, 3, &red);
  gstest::expect_golden(frame(0, 0, 224, 64), "frontend/sprite_box");
}

TEST_F(Primitives, HalfDoneFadeGolden) {
  clear_screen(200, 160, 80);
  DVECTOR tile{40, 40}, wh{160, 80};
  LMCOLOR dark{40, 80, 200, 128};
  lm_Set_TileF4(&tile, 0xFFFF, &wh, &dark);
  lmTD_Init_Fade(1);
  // The count is set by hand to hold the fade part of the way through, with no frames run.
  fade_count = 15;
  lmTD_Draw_Fade();
  EXPECT_EQ(fade_count, 15) << "a stopped fade keeps its count";
  // Each channel goes down by 255 x 64 / 128, rounded toward minus infinity
  // as the blend shifts: 128.
  EXPECT_EQ(pixel(10, 10), 72u | 32u << 8 | 0u << 16);
  gstest::expect_golden(frame(0, 0, 240, 80), "frontend/fade_half");
}

}  // namespace
