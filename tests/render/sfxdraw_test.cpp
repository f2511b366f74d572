// Part drawing: the strip packets and what reaches the GS from them, the
// specular pass, the order of the parts, and parts whose data cannot be
// drawn.
#include "render/sfxdraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/sfxcalc.h"
#include "render/sfxobj.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"
#include "tests/render/model_picture.h"

namespace {

using sfxtest::ModelPicture;
using testutil::GsTrace;

using sfxtest::white_tex0;

tools::GeomPart part(std::vector<TYPE_VERT> verts, TYPE_VERT normal, std::vector<tools::Strip> strips) {
  tools::GeomPart p;
  p.type = SFX_PARTS_FIX;
  p.tex0 = white_tex0();
  p.verts = std::move(verts);
  p.norms = {normal};
  p.uvs = {{8, 8}};
  p.strips = std::move(strips);
  return p;
}

// A strip over vertices first .. first + n - 1, all with normal 0.
tools::Strip run(int first, int n) {
  tools::Strip s;
  for (int i = 0; i < n; ++i) s.push_back({0, 0, static_cast<u16>(first + i)});
  return s;
}

// A row of n vertices zigzagging along x, on screen at z 100 but for those
// in `off`, far to the right (rejected).
std::vector<TYPE_VERT> row(int n, std::vector<int> off = {}) {
  std::vector<TYPE_VERT> v;
  for (int i = 0; i < n; ++i) {
    const bool out = std::find(off.begin(), off.end(), i) != off.end();
    v.push_back({static_cast<s16>(out ? 30000 : -40 + 6 * i), static_cast<s16>(i % 2 ? 20 : -20), 0});
  }
  return v;
}

// The written XYZ kinds of a draw: '2' for a kick, '3' for none.
std::string kicks(const GsTrace& t) {
  std::string s;
  for (const auto& w : t.writes) {
    if (w.reg == SCE_GS_XYZF2) s += '2';
    if (w.reg == 0x0c) s += '3';  // XYZF3
  }
  return s;
}

int count(const GsTrace& t, u32 reg) { return static_cast<int>(t.values_of(reg).size()); }

class PartPackets : public ModelPicture {
 protected:
  void SetUp() override {
    ModelPicture::SetUp();
    GmsLoad(place<u_long128>(tools::build_gms({sfxtest::white_texture()})));
  }
  // A static model of these parts at z 100, outline off unless asked.
  SFXOBJ* model(std::vector<tools::GeomPart> parts, bool outline = false) {
    tools::SubModel s;
    s.geometry = tools::build_geometry({1.0f, std::move(parts)});
    SFXOBJ* o = build(tools::build_model({tools::build_sub_model(s)}));
    place_at(o, 0, 0, 100);
    if (!outline) SetObjOutlineOff(o);
    return o;
  }
  static TYPE_STRIP* strips_of(SFXOBJ* o, int part) {
    return reinterpret_cast<TYPE_STRIP*>(o->pParts[part].prim_adrs.get());
  }
};

constexpr TYPE_VERT kToLight{-2896, -2896, 0};  // against light 0: lit
constexpr TYPE_VERT kAway{2896, 2896, 0};       // the ambient alone

TEST_F(PartPackets, ARejectedVertexAndTheTwoAfterItKickNothingAcrossStrips) {
  // Strip 0's first vertex is rejected: it draws from its fourth. Strip 1's
  // last vertex is rejected, so strip 2's first two kick nothing either.
  SFXOBJ* o = model({part(row(14, {0, 9}), kToLight, {run(0, 6), run(6, 4), run(10, 4)})});
  GsTrace t;
  ModelDraw(o);
  EXPECT_EQ(kicks(t),
            "333222"
            "2223"
            "3322");
  EXPECT_EQ(t.values_of(SCE_GS_PRIM), (std::vector<u64>(3, 0x35C))) << "one GIF tag a strip";
}

TEST_F(PartPackets, AOneGroupPartSendsOneStripPacketAndTheClosingPacket) {
  SFXOBJ* o = model({part(row(8), kToLight, {run(0, 4), run(4, 4)})});
  ModelDraw(o);
  EXPECT_EQ(SpActive, 1) << "one packet sent from buffer 0";
  const u64* tag = reinterpret_cast<const u64*>(SfxPacketBuff[0]);
  EXPECT_EQ(tag[0], (u64{7} << 28) | (2 + 3 * 8)) << "END over two GIF tags and eight vertices";
  const u64* closing = ee_ptr<u64>(ee::kScratchBase + 0x2300);
  EXPECT_EQ(closing[0], (u64{7} << 28) | 1);
  EXPECT_EQ(closing[2], u64{1} << 15 | u64{1} << 60) << "GIF tag: NLOOP 0, EOP, one register";
  EXPECT_EQ(closing[3], 0xFu) << "NOP";
}

// 10 strips of 30 vertices: two to a packet (91 quadwords each).
TEST_F(PartPackets, GroupsThatWouldOverflowAPacketAreClosedEarly) {
  std::vector<tools::Strip> strips;
  for (int k = 0; k < 10; ++k) strips.push_back(run(0, 30));
  struct Case {
    const char* what;
    int marks_kept;  // closing marks left in the data, from the last
  } cases[] = {{"as written", 5}, {"only the last group closed", 1}, {"no closing mark at all", 0}};
  for (const Case& c : cases) {
    SFXOBJ* o = model({part(row(30), kToLight, strips)});
    TYPE_STRIP* e = strips_of(o, 0);
    int marks = 0;
    for (int i = 10 * 30 - 1; i >= 0; --i) {
      if (e[i].num < 0 && marks++ >= c.marks_kept) e[i].num = 0;
    }
    ASSERT_EQ(marks, 5) << "the writer closed every second strip";
    GsTrace t;
    ModelDraw(o);
    EXPECT_EQ(count(t, SCE_GS_PRIM), 10) << c.what;
    EXPECT_EQ(count(t, SCE_GS_XYZF2), 10 * 30) << c.what;
    EXPECT_EQ(SpActive, 1) << c.what << ": five packets";
  }
}

TEST_F(PartPackets, TheFirstPartLiesOnTopAtEqualDepth) {
  const std::vector<TYPE_VERT> quad = {{-5, -5, 0}, {5, -5, 0}, {-5, 5, 0}, {5, 5, 0}};
  const tools::GeomPart lit = part(quad, kToLight, {run(0, 4)}), dim = part(quad, kAway, {run(0, 4)});
  ModelDraw(model({lit, dim}));
  SFXOBJ* alone = model({lit});
  place_at(alone, 20, 0, 100);
  ModelDraw(alone);
  SFXOBJ* under = model({dim});
  place_at(under, -20, 0, 100);
  ModelDraw(under);
  // Screen x 2048 + 6.4 x: frame columns 320, 448 and 192.
  // Part 0 blends (at 127/128) over part 1 instead of over black.
  const int both = frame_pixel(320, 112) & 0xff, lit_alone = frame_pixel(448, 112) & 0xff;
  const int dim_alone = frame_pixel(192, 112) & 0xff;
  EXPECT_NEAR(both, lit_alone, 2) << "part 0, drawn last, lies on part 1";
  EXPECT_GT(lit_alone - dim_alone, 40);
}

TEST_F(PartPackets, OnlyTheOutlinePassDrawsTheSpecularPart) {
  for (const bool outline : {false, true}) {
    SFXOBJ* o = model({part(row(4), kToLight, {run(0, 4)})}, outline);
    o->pParts[0].SpecType = 1;
    GsTrace t;
    ModelDraw(o);
    const std::vector<u64> tex0 = t.values_of(SCE_GS_TEX0_2);
    const bool spec = std::find(tex0.begin(), tex0.end(), SPEC_TEX0_DEFAULT) != tex0.end();
    EXPECT_EQ(spec, outline) << "OutLineFlag " << outline;
    const std::vector<u64> prims = t.values_of(SCE_GS_PRIM);
    EXPECT_EQ(std::count(prims.begin(), prims.end(), 0x35C), outline ? 2 : 1)
        << "the specular pass sends the strip again";
  }
}

TEST_F(PartPackets, APartWithNoVertexOnScreenIsNotDrawnWithTheOutlineOn) {
  SFXOBJ* o = model({part(row(4, {0, 1, 2, 3}), kToLight, {run(0, 4)})}, true);
  GsTrace t;
  ModelDraw(o);
  EXPECT_TRUE(t.values_of(SCE_GS_TEX0_2).empty()) << "neither its environment nor the outline";
  SetObjOutlineOff(o);
  ModelDraw(o);
  EXPECT_EQ(kicks(t), "3333") << "without the outline its strip goes all the same";
}

TEST_F(PartPackets, PartsWhoseDataCannotBeDrawnAreRefused) {
  struct Case {
    const char* what;
    tools::GeomPart part;
    const char* line;
  } cases[] = {
      {"2049 vertices", part(row(2049), kToLight, {run(0, 4)}),
       "SfxDrawOutLine: part 0 has 2049 vertices and 1 normals (2048 at most)\n"},
      {"a strip past the vertices", part(row(4), kToLight, {run(0, 4), run(2, 3)}),
       "SfxDrawOutLine: part 0, strip 1 is outside the part's counts\n"},
  };
  for (const Case& c : cases) {
    SFXOBJ* o = model({c.part});
    GsTrace t;
    testutil::begin_capture();
    ModelDraw(o);
    EXPECT_EQ(testutil::end_capture(), c.line) << c.what;
    EXPECT_TRUE(kicks(t).empty()) << c.what;
  }
  // A strip longer than a packet holds.
  SFXOBJ* o = model({part(row(91), kToLight, {run(0, 40)})});
  strips_of(o, 0)[0].num = 91;
  testutil::begin_capture();
  ModelDraw(o);
  EXPECT_EQ(testutil::end_capture(), "SfxDrawOutLine: part 0, strip 0 is outside the part's counts\n");
}

}  // namespace
