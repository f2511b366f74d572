/*
 * Writes small strip groups with the tools library, loads them as CBasicModel into the scratchpad
 * and reads back the GIF packets that its builders produce. The transforms are chosen so that
 * model units are pixels, which lets the expected words be worked out by hand. The tests go from
 * unpacking and clipping one vertex to the builders' output, covering texture coordinates, fading,
 * copied vertices and drawing state. The last ones cover groups that must be refused and the
 * layout the writer itself produces. All builders append to one packet, so it is started again
 * before each build whose output is read from the beginning.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "effects/framework/cvstrip.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/hostfile.h"
#include "tests/common/console_capture.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tests/system/picture_memory.h"
#include "tools/lib/strip_writer.h"

namespace {

using tools::StripGroup;
using tools::StripPoint;
using REGS = CPacketStrip::REGS;

// tag() and out() read from this fixed address, so they only fit a packet started here.
constexpr u32 kPacketAt = ee::kScratchBase + 0x280;

// A vertex at pixel (x, y) from the screen centre, depth 100.
StripPoint at(int x, int y) {
  // Only x and y are set. The depth of 100 comes from the translation in the fixture's lsm, and
  // the other fields keep the writer's defaults.
  StripPoint p;
  p.x = x;
  p.y = y;
  return p;
}

// Holds the packet and the two matrices that the builders take: lsm places the points on the
// screen, lvm turns the normals. A test may change either, as SetUp restores them.
class StripModels : public testutil::EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    // Model units are pixels around (2048, 2048); w 1, z 100.
    sceVu0UnitMatrix(lsm);
    // A vertex at x = 10 lands at 2058, written as 2058 * 16 = 32928 in the packet's fixed point.
    lsm.m[3][0] = 2048.0f;
    lsm.m[3][1] = 2048.0f;
    lsm.m[3][2] = 100.0f;
    sceVu0UnitMatrix(lvm);
    pk.Init(ee_ptr<void>(kPacketAt));
  }

  // The group copied to the scratchpad model area, as the callers do.
  static CBasicModel* load(const StripGroup& g) {
    const auto bytes = tools::build_strip_group(g);
    // Each load goes to the same address, so it overwrites the group before it, and an older
    // pointer then sees the new group.
    void* to = ee_ptr<void>(ee::kScratchBase + CBasicModel::SPAD_MODEL);
    std::memcpy(to, bytes.data(), bytes.size());
    return static_cast<CBasicModel*>(to);
  }
  static StripGroup group(const std::vector<tools::StripPoints>& strips, u8 id = 0) {
    StripGroup g;
    g.id = id;
    g.strips = strips;
    return g;
  }

  // The vertices and tags written after the packet's first tag slot; the
  // quadwords past it, the reserved slot of the next tag included.
  REGS* out(int n = 0) { return reinterpret_cast<REGS*>(ee_ptr<u8>(kPacketAt + 32)) + n; }
  // Gives the low half of a quadword counted from the packet's start, where tag(1) is the first
  // GIF tag.
  u64 tag(int qw) const { return ee_ptr<u64>(kPacketAt)[2 * qw]; }
  // In a GIF tag the loop count is in the low 15 bits and the primitive in the 11 bits from 47.
  static int nloop(u64 t) { return static_cast<int>(t & 0x7fff); }
  static u64 prim(u64 t) { return (t >> 47) & 0x7ff; }
  // A vertex with this bit set enters the GS queue without drawing a primitive.
  static bool adc(const REGS& r) { return (r.xyz.w & 0x8000) != 0; }
  // Takes off the DMA tag and the first tag's slot, so a packet with nothing appended gives 0.
  int written_qw() const { return static_cast<int>((pk.m_end.raw() - kPacketAt) / 16) - 2; }

  CFMatrix lsm, lvm;
  CGifPacket pk;
};

TEST_F(StripModels, PackedVertexUnpacks) {
  StripPoint p = at(10, -5);
  p.nx = 0.0f;
  p.ny = 0.0f;
  p.nz = 1.0f;
  p.s = 0.5f;
  p.t = 1.0f;
  p.r = 128;
  p.g = 64;
  p.b = 0;
  p.a = 128;
  CBasicModel* m = load(group({{p}}));
  const CPacketStrip::CPacked& v = *m->Strip()->Vertex(0);
  // Normals and texels are stored as fixed point with 4096 for 1.0, so s = 0.5 is kept as 2048.
  EXPECT_EQ(v.m_nz, 4096);
  EXPECT_EQ(v.m_s, 2048);
  EXPECT_EQ(v.m_t, 4096);
  CPacketStrip::CUnpacked u;
  CPacketStrip::Unpack(&u, v);
  const float want[3][4] = {{10, -5, 0, 1}, {0, 0, 1, 1}, {0.5f, 1, 1, 0}};
  const CFVector* got[3] = {&u.m_local, &u.m_normal, &u.m_texel};
  // The first two rows compare four components, the texel only three.
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3 + (r < 2); ++i) EXPECT_EQ((*got[r])[i], want[r][i]) << r << "," << i;
  EXPECT_EQ(u.m_color.r, 128);
  EXPECT_EQ(u.m_color.g, 64);
  EXPECT_EQ(u.m_color.b, 0);
  EXPECT_EQ(u.m_color.a, 128);
}

// Positions have four fraction bits. The box is open at its edges: x lies between 0x6800 and
// 0x9800, which is 1664 to 2432 pixels, and y between 0x7500 and 0x8b00, 1872 to 2224. That is 64
// pixels more than a 640 x 224 screen on each side of the centre.
TEST_F(StripModels, ClipFlagsOfTheGuardBoxAndTheRange) {
  struct Case {
    int x, y, z;
    u32 flags;
  };
  constexpr u32 kBoth = CPacketStrip::CLIP_FLG_XY | CPacketStrip::CLIP_FLG_Z;
  // The pairs sit just inside and exactly on each edge. The depth is valid from 0 to 0xffff0, and
  // a point whose x leaves the 16 bits loses both flags, even with a valid depth.
  for (const Case c :
       {Case{0x6801, 0x8000, 0, kBoth}, Case{0x6800, 0x8000, 0, CPacketStrip::CLIP_FLG_Z},
        Case{0x97ff, 0x8000, 0, kBoth}, Case{0x9800, 0x8000, 0, CPacketStrip::CLIP_FLG_Z},
        Case{0x8000, 0x7501, 0, kBoth}, Case{0x8000, 0x8aff, 0, kBoth},
        Case{0x8000, 0x7500, 0, CPacketStrip::CLIP_FLG_Z}, Case{0x8000, 0x8b00, 0, CPacketStrip::CLIP_FLG_Z},
        Case{0x8000, 0x8000, 0xffff0, kBoth}, Case{0x8000, 0x8000, 0x100000, CPacketStrip::CLIP_FLG_XY},
        Case{0x8000, 0x8000, -16, CPacketStrip::CLIP_FLG_XY}, Case{-1, 0x8000, 0, 0}, Case{0x10000, 0x8000, 0, 0}}) {
    CIVector v;
    v.Set(c.x, c.y, c.z, 0);
    EXPECT_EQ(CPacketStrip::ClipFlags(v), c.flags) << std::hex << c.x << " " << c.y << " " << c.z;
  }
}

// A vertex draws only when it and the two before it in its strip are all in range and at least one
// of them is in the box. The first two of a strip therefore never draw. In the last case vertex 3
// still has vertex 1 in its window, while vertex 4 sees only 400, 410 and 420, all beyond the
// box's 384.
TEST_F(StripModels, AdcFollowsTheWindowOfThreeVertices) {
  struct Case {
    const char* what;
    std::vector<StripPoint> strip;
    std::vector<bool> adc;
  };
  const std::vector<Case> cases = {
      {"all in the box", {at(0, 0), at(10, 0), at(0, 10)}, {true, true, false}},
      {"one outside the 16-bit window", {at(0, 0), at(-3000, 0), at(0, 10)}, {true, true, true}},
      {"none in the box", {at(400, 0), at(410, 0), at(400, 10)}, {true, true, true}},
      {"one in the box is enough",
       {at(400, 0), at(0, 0), at(400, 10), at(410, 10), at(420, 10)},
       {true, true, false, false, true}},
  };
  for (const Case& c : cases) {
    // Both builders must reach the same result, though they are separate code paths.
    for (bool batched : {false, true}) {
      pk.Init(ee_ptr<void>(kPacketAt));
      CBasicModel* m = load(group({c.strip}));
      // The extra null argument is what selects the batched builder.
      if (batched)
        m->MakePacket(&pk, &lsm, &lvm, nullptr);
      else
        m->MakePacket(&pk, &lsm);
      for (size_t k = 0; k < c.adc.size(); ++k)
        EXPECT_EQ(adc(*out(static_cast<int>(k))), c.adc[k]) << c.what << " " << k;
    }
  }
}

TEST_F(StripModels, PlainBuilderProjectsWithPerspectiveTexels) {
  StripPoint p = at(10, -5);
  p.s = 0.5f;
  p.t = 0.25f;
  p.r = 1;
  p.g = 2;
  p.b = 3;
  p.a = 4;
  CBasicModel* m = load(group({{p, at(20, 0), at(0, 20)}, {}}));
  // Everything is divided by w: x becomes 2058 / 2 * 16 = 16464, z becomes 100 / 2 * 16 = 800, and
  // q is 1 / 2, so s = 0.5 is sent as 0.25.
  lsm.m[3][3] = 2.0f;  // w 2: the screen point and the texel are halved
  m->MakePacket(&pk, &lsm);
  const REGS& r = *out(0);
  EXPECT_EQ(r.xyz.x, static_cast<int>((2048.0f + 10.0f) / 2.0f * 16.0f));
  EXPECT_EQ(r.xyz.y, static_cast<int>((2048.0f - 5.0f) / 2.0f * 16.0f));
  EXPECT_EQ(r.xyz.z, 800);
  EXPECT_FLOAT_EQ(r.stq.q, 0.5f);
  EXPECT_FLOAT_EQ(r.stq.s, 0.25f);
  EXPECT_FLOAT_EQ(r.stq.t, 0.125f);
  EXPECT_EQ(r.rgba.r, 1);
  EXPECT_EQ(r.rgba.a, 4);
  // One tag a strip, an empty strip's with NLOOP 0.
  EXPECT_EQ(nloop(tag(1)), 3);
  // The first tag is at quadword 1 and is followed by three vertices of three quadwords, which
  // puts the second tag at 11.
  EXPECT_EQ(nloop(tag(11)), 0);
  EXPECT_EQ(written_qw(), 9 + 2) << "the vertices, the second tag and the next tag's slot";
}

// An id below 0x80 turns texturing on, which adds 0x10 to the primitive: 0x24d becomes 0x25d. The
// batched builder uses primitive type 4 where the others use 5.
TEST_F(StripModels, PrimitiveOfEachBuilderFollowsTheTextureBit) {
  struct Case {
    u8 id;
    u64 plain, normal, batched;
  };
  const std::vector<StripPoint> strip = {at(0, 0), at(10, 0), at(0, 10)};
  for (const Case c :
       {Case{0x80, 0x24d, 0x24d, 0x24c}, Case{0x7f, 0x25d, 0x25d, 0x25c}, Case{0x00, 0x25d, 0x25d, 0x25c}}) {
    CBasicModel* m = load(group({strip}, c.id));
    EXPECT_EQ(m->TextureFlag(), c.id < 0x80);
    pk.Init(ee_ptr<void>(kPacketAt));
    m->MakePacket(&pk, &lsm);
    EXPECT_EQ(prim(tag(1)), c.plain) << int{c.id};
    pk.Init(ee_ptr<void>(kPacketAt));
    m->MakePacket(&pk, &lsm, &lvm);
    EXPECT_EQ(prim(tag(1)), c.normal) << int{c.id};
    pk.Init(ee_ptr<void>(kPacketAt));
    m->MakePacket(&pk, &lsm, &lvm, nullptr);
    EXPECT_EQ(prim(tag(1)), c.batched) << int{c.id};
    // Offset and window builders always texture.
    CFVector off, v0, v1;
    // A zero offset and a window from 0 to 1 are valid arguments that change nothing, as only the
    // tag matters here.
    off.Set(0, 0, 0, 0);
    v0.Set(0, 0, 0, 0);
    v1.Set(1, 1, 0, 0);
    pk.Init(ee_ptr<void>(kPacketAt));
    m->MakePacket(&pk, &lsm, &off);
    // The expected value doesn't depend on the id, so even 0x80 comes out textured.
    EXPECT_EQ(prim(tag(1)), 0x25du);
    pk.Init(ee_ptr<void>(kPacketAt));
    m->MakePacket(&pk, &lsm, &v0, &v1);
    EXPECT_EQ(prim(tag(1)), 0x25du);
  }
}

TEST_F(StripModels, OffsetAndWindowTextureCoordinates) {
  // Slot 3: a 64 x 64 image at (0, 64) of a 256 x 256 page.
  texinfo[7].tex0 = gspk::tex0(0x1000, 4, SCE_GS_PSMCT32, 8, 8, 0, 0);
  texinfo[7].px = 0;
  texinfo[7].py = 64;
  texdeb[7].pw = 64;
  texdeb[7].ph = 64;
  // Models name a texture by slot; this entry leads slot 3 to the image set up above. In page
  // units the image covers t from 64 / 256 = 0.25 to 0.5.
  CTexManager::Instance()->m_texID[3] = 7;
  StripPoint top = at(0, 0), mid = at(10, 0);
  top.s = 0.125f;
  top.t = 0.25f;  // the image's top edge
  mid.s = 0.0625f;
  mid.t = 0.375f;
  StripGroup g = group({{top, mid, at(0, 10)}});
  g.texid = 3;
  CBasicModel* m = load(g);

  CFVector off;
  // The offset is simply added: s is 0.125 + 0.25 and t is 0.25 - 0.125. The 9s in z and w would
  // show up if they were used.
  off.Set(0.25f, -0.125f, 9.0f, 9.0f);
  m->MakePacket(&pk, &lsm, &off);
  EXPECT_FLOAT_EQ(out(0)->stq.s, 0.375f);
  EXPECT_FLOAT_EQ(out(0)->stq.t, 0.125f);

  struct Window {
    float y0, y1;
    float top_t, mid_t;
  };
  // The window is relative to the image, not to the page. With y from 0.5 to 1 the top edge moves
  // to the image's middle, 0.25 + 0.5 * 0.25 = 0.375, and the old middle to three quarters,
  // 0.4375. The full window gives the coordinates back unchanged.
  for (const Window w : {Window{0.0f, 1.0f, 0.25f, 0.375f}, Window{0.5f, 1.0f, 0.375f, 0.4375f}}) {
    CFVector v0, v1;
    v0.Set(0.0f, w.y0, 0, 0);
    v1.Set(1.0f, w.y1, 0, 0);
    pk.Init(ee_ptr<void>(kPacketAt));
    m->MakePacket(&pk, &lsm, &v0, &v1);
    EXPECT_FLOAT_EQ(out(0)->stq.s, 0.125f) << w.y0;
    EXPECT_FLOAT_EQ(out(0)->stq.t, w.top_t) << w.y0;
    EXPECT_FLOAT_EQ(out(1)->stq.s, 0.0625f) << w.y0;
    EXPECT_FLOAT_EQ(out(1)->stq.t, w.mid_t) << w.y0;
  }
}

TEST_F(StripModels, TurnedNormalFadesTheAlpha) {
  struct Case {
    float nz;
    int alpha;
  };
  // With alpha 128 the expected values fit (-z - 0.4) * 128, cut to a whole number and never below
  // 0: z = -1 gives 76.8, so 76, and z = -0.5 gives 12.8, so 12. At -0.4 and for normals turned
  // the other way the vertex is fully transparent.
  for (const Case c : {Case{-1.0f, 76}, Case{-0.4f, 0}, Case{0.5f, 0}, Case{-0.5f, 12}}) {
    StripPoint p = at(0, 0);
    p.nx = 0.25f;
    p.ny = -0.5f;
    p.nz = c.nz;
    p.a = 128;
    CBasicModel* m = load(group({{p, at(10, 0), at(0, 10)}}));
    pk.Init(ee_ptr<void>(kPacketAt));
    m->MakePacket(&pk, &lsm, &lvm);
    EXPECT_EQ(out(0)->rgba.a, c.alpha) << c.nz;
    EXPECT_FLOAT_EQ(out(0)->stq.s, 0.25f) << "the turned normal is the texel";
    EXPECT_FLOAT_EQ(out(0)->stq.t, -0.5f);
    pk.Init(ee_ptr<void>(kPacketAt));
    m->MakePacket(&pk, &lsm, &lvm, nullptr);
    EXPECT_EQ(out(0)->rgba.a, c.alpha) << "batched " << c.nz;
  }
  // The normal turns as a point: lvm's translation moves n'.z.
  StripPoint p = at(0, 0);
  // The normal itself has no depth, so the whole -1 comes from the translation, and the alpha
  // matches the first case above.
  p.nz = 0.0f;
  CBasicModel* m = load(group({{p}}));
  lvm.m[3][2] = -1.0f;
  pk.Init(ee_ptr<void>(kPacketAt));
  m->MakePacket(&pk, &lsm, &lvm);
  EXPECT_EQ(out(0)->rgba.a, 76);
}

TEST_F(StripModels, BatchedBuilderCopiesRepeatedVertices) {
  // Strip 1 opens with a repeat of strip 0's next-to-last vertex and then
  // one of the vertex just before.
  StripPoint a = at(0, 0), b = at(10, 0), c = at(0, 10), d = at(99, 99), e = at(20, 20), f = at(-3000, 0);
  // The cache value says how many vertices back the copy is taken from, with 0 for a vertex of its
  // own. d is vertex 3 of the group, so 2 leads to vertex 1, which is b. Its own position (99, 99)
  // is never meant to appear, and would show that the copy was missed.
  d.cache = 2;
  e.cache = 0;
  StripPoint again = at(77, 77);
  again.cache = 1;
  f.cache = 0;
  CBasicModel* m = load(group({{a, b, c}, {d, e, again, f}}));
  m->MakePacket(&pk, &lsm, &lvm, nullptr);
  // The three and four vertices of the two strips share one loop count.
  EXPECT_EQ(nloop(tag(1)), 7) << "one tag for the group";
  EXPECT_EQ(prim(tag(1)), 0x25cu);
  const REGS& rd = *out(3);
  EXPECT_EQ(rd.xyz.x, out(1)->xyz.x) << "strip 1's first vertex is strip 0's b";
  EXPECT_EQ(rd.xyz.y, out(1)->xyz.y);
  // Copying the drawing bit as well would be wrong, because b had other neighbours in strip 0.
  EXPECT_TRUE(adc(rd)) << "its ADC comes from the new strip's window";
  EXPECT_FALSE(adc(*out(2)));
  const REGS& ra = *out(5);
  EXPECT_EQ(ra.xyz.x, out(4)->xyz.x);
  EXPECT_EQ(ra.xyz.z, out(4)->xyz.z);
  EXPECT_EQ(ra.xyz.w & 0x101, 0x101) << "the flags travel with the copy";
  // The window here is d, e and the copy of e. Two of the three are copies, so it draws only if
  // their range flags were copied too.
  EXPECT_FALSE(adc(ra));
  EXPECT_TRUE(adc(*out(6))) << "out of range";

  // A grid's shared rows: every repeat equals what it repeats.
  pk.Init(ee_ptr<void>(kPacketAt));
  m = load(tools::strip_grid(4, 3, 8));
  m->MakePacket(&pk, &lsm, &lvm, nullptr);
  // The grid of 4 by 3 cells has three strips, each with two rows of five points.
  EXPECT_EQ(nloop(tag(1)), 30);
  for (int j = 1; j < 3; ++j) {
    for (int i = 0; i <= 4; ++i) {
      const REGS& copy = *out(10 * j + 2 * i);
      // The even vertices of a strip repeat the odd ones of the strip before, nine places back:
      // vertex 10 equals vertex 1.
      const REGS& orig = *out(10 * (j - 1) + 2 * i + 1);
      EXPECT_EQ(copy.xyz.x, orig.xyz.x);
      EXPECT_EQ(copy.xyz.y, orig.xyz.y);
      EXPECT_EQ(copy.stq.t, orig.stq.t);
    }
  }
}

// The first vertex asks for a copy from three back, where the group has nothing. It must be
// unpacked from its own data, giving 2053 * 16 for x.
TEST_F(StripModels, RepeatBeforeTheGroupIsUnpacked) {
  StripPoint a = at(5, 6);
  a.cache = 3;
  CBasicModel* m = load(group({{a}}));
  m->MakePacket(&pk, &lsm, &lvm, nullptr);
  EXPECT_EQ(out(0)->xyz.x, (2048 + 5) * 16);
  EXPECT_EQ(out(0)->xyz.y, (2048 + 6) * 16);
}

TEST_F(StripModels, DrawEnvironmentIsFiveWritesAndOneTag) {
  // The stored blending, palette and load fields differ from the values expected below, so the
  // test shows that Init replaces them. The texture and palette addresses are taken over as they
  // are.
  texinfo[9].tex0 = gspk::tex0(0x1200, 4, SCE_GS_PSMCT32, 8, 8, 0, 1, 0x3000, 0, 1, 7, 4);
  texdeb[9].pw = 32;
  texdeb[9].ph = 16;
  CTexManager::Instance()->m_texID[5] = 9;
  CBasicModel* m = load(tools::strip_quad(10));
  m->Init(5, 0x44, 0x5000d);
  const sceGsTex0 t = std::bit_cast<sceGsTex0>(m->m_gs_tex0);
  EXPECT_EQ(t.TCC, 1u);
  EXPECT_EQ(t.TFX, 0u);
  EXPECT_EQ(t.CSM, 0u);
  EXPECT_EQ(t.CSA, 1u);
  EXPECT_EQ(t.CLD, 1u);
  EXPECT_EQ(t.TBP0, 0x1200u);
  EXPECT_EQ(t.CBP, 0x3000u);
  m->MakeDrawEnv(&pk);
  EXPECT_EQ(written_qw(), 5 + 1) << "the writes and the next tag's slot";
  EXPECT_EQ(nloop(tag(1)), 5);
  // In these writes the data comes first and the register's number second.
  const u64* ad = ee_ptr<u64>(kPacketAt + 32);
  const u64 want[5][2] = {{0x44, SCE_GS_ALPHA_2},
                          {0x5000d, SCE_GS_TEST_2},
                          {m->m_gs_tex0, SCE_GS_TEX0_2},
                          {CTexManager::Instance()->RegionRepeat(5), SCE_GS_CLAMP_2},
                          {0x60, SCE_GS_TEX1_2}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ad[2 * i], want[i][0]) << i;
    EXPECT_EQ(ad[2 * i + 1], want[i][1]) << i;
  }
}

// Each vertex gives one line of two points, so two vertices make a loop count of 4. Ten units
// along x are 10 * 16 = 160 in the packet.
TEST_F(StripModels, NormalLinesAreGreenAndTenUnitsLong) {
  StripPoint p = at(4, 4);
  p.nx = 1.0f;
  p.nz = 0.0f;
  StripPoint far = at(-3000, 0);
  CBasicModel* m = load(group({{p, far}}));
  m->DrawNormal(&pk, &lsm);
  EXPECT_EQ(nloop(tag(1)), 4);
  EXPECT_EQ(prim(tag(1)), 0x209u);
  EXPECT_EQ(out(1)->xyz.x - out(0)->xyz.x, 160);
  EXPECT_EQ(out(1)->xyz.y, out(0)->xyz.y);
  EXPECT_EQ(out(0)->rgba.g, 255);
  EXPECT_EQ(out(0)->rgba.a, 128);
  EXPECT_FALSE(adc(*out(0)));
  EXPECT_TRUE(adc(*out(2))) << "a point outside the 16-bit window";
  // Both ends of the rejected line carry the bit, so neither can complete a line.
  EXPECT_TRUE(adc(*out(3)));
}

TEST_F(StripModels, GroupsThatWouldOverrunTheScratchpadAreRefused) {
  struct Case {
    const char* what;
    // A size of 0 and a count of -1 mean leave as built. The negative count is therefore tested
    // with -2.
    int size_change;
    int first_count;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"longer than the model area", 289, -1,
       "corvy > strip group of 289 qwords passes the scratchpad model area: not drawn\n"},
      {"a strip past the record", 0, 40, "corvy > strip group's strips run past its 4 qwords: not drawn\n"},
      {"a negative count", 0, -2, "corvy > strip group's strips run past its 4 qwords: not drawn\n"},
  };
  for (const Case& c : cases) {
    // Loading again in each case undoes the damage done by the case before. One strip of one
    // vertex takes (34 + 2 + 22 + 15) / 16 = 4 quadwords, the number in the messages.
    CBasicModel* m = load(group({{at(0, 0)}}));
    if (c.size_change) m->m_size = static_cast<u16>(c.size_change);
    if (c.first_count != -1) m->Strip()->SetVertexNum(c.first_count);
    CFVector v0, v1;
    v0.Set(0, 0, 0, 0);
    v1.Set(1, 1, 0, 0);
    using Build = void (*)(CBasicModel*, CGifPacket*, CFMatrix*, CFMatrix*);
    // The wrappers give five different methods one signature. Each builder can be called on its
    // own, so each must refuse a bad group.
    const Build builds[] = {
        [](CBasicModel* g, CGifPacket* p, CFMatrix*, CFMatrix*) { g->MakeDrawEnv(p); },
        [](CBasicModel* g, CGifPacket* p, CFMatrix* l, CFMatrix*) { g->MakePacket(p, l); },
        [](CBasicModel* g, CGifPacket* p, CFMatrix* l, CFMatrix* n) { g->MakePacket(p, l, n); },
        [](CBasicModel* g, CGifPacket* p, CFMatrix* l, CFMatrix* n) { g->MakePacket(p, l, n, nullptr); },
        [](CBasicModel* g, CGifPacket* p, CFMatrix* l, CFMatrix*) { g->DrawNormal(p, l); },
    };
    for (Build b : builds) {
      pk.Init(ee_ptr<void>(kPacketAt));
      testutil::begin_capture();
      b(m, &pk, &lsm, &lvm);
      // The exact text also proves that the message is printed only once per call.
      EXPECT_EQ(testutil::end_capture(), c.line) << c.what;
      EXPECT_EQ(written_qw(), 0) << c.what << ": nothing appended";
    }
  }
  // A packet that would pass the scratchpad's end.
  CBasicModel* m = load(tools::strip_grid(20, 4, 2));
  // From here to the end of the 16 KB scratchpad there are 2048 bytes, or 128 quadwords. The grid
  // has 4 * 42 = 168 vertices of three quadwords, while the model itself takes 234 and still fits
  // its area, so only the packet check can refuse it.
  pk.Init(ee_ptr<void>(ee::kScratchBase + 0x3800));
  testutil::begin_capture();
  m->MakePacket(&pk, &lsm, &lvm, nullptr);
  EXPECT_EQ(testutil::end_capture(), "corvy > strip group's packet passes the scratchpad end: not drawn\n");
}

TEST_F(StripModels, WriterShapesAndHeader) {
  const auto bytes = tools::build_strip_model(0x0074626f, {tools::strip_box(3, 4, 5), tools::strip_fan(8, 20)});
  auto* h = reinterpret_cast<CBasicModel::CHeader*>(testutil::in_memory(bytes));
  EXPECT_EQ(h->m_group_num, 2);
  // The header's bounds span all groups: the smallest x comes from the fan's radius of 20, the
  // largest z from the box.
  EXPECT_EQ(h->m_minx, -20);
  EXPECT_EQ(h->m_maxz, 5);
  CBasicModel* box = h->Top();
  EXPECT_EQ(box->StripNum(), 6);
  EXPECT_EQ(box->VertexCount(), 24);
  // A group is 34 bytes of header, 2 for each strip and 22 for each vertex, rounded up to whole
  // quadwords: 34 + 6 * 90 = 574 bytes, so 36.
  EXPECT_EQ(box->Size(), (34 + 6 * (2 + 4 * 22) + 15) / 16);
  CBasicModel* fan = box->Next();
  EXPECT_EQ(fan->StripNum(), 1);
  // Eight rim points, the centre and a repeat of the first rim point make 10.
  EXPECT_EQ(fan->Strip(0)->VertexNum(), 10);
  EXPECT_EQ(fan->Strip()->Vertex(9)->m_x, fan->Strip()->Vertex(1)->m_x) << "the rim closes";
  // Stepping past the last group must end exactly at the end of the written bytes, which shows
  // that the sizes of both groups add up.
  EXPECT_EQ(reinterpret_cast<u8*>(fan->Next()) - reinterpret_cast<u8*>(h), static_cast<long>(bytes.size()));
}

}  // namespace
