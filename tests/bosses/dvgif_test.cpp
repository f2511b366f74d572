/*
 * Checks the packet builder and the setters that send textures and drawing state to the GS, then
 * the clip flags of strips and some small vector helpers. BossPackets plants one row in the
 * texture tables for the setters to read. Each setter runs under a recorder, and its register
 * writes are compared as an ordered list, while qw and packet_qwc look at the words and length of
 * the packet itself. Refused textures and oversized packets must leave the recorder empty.
 */
#include "bosses/dvgif.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graph/gstypes.h"
#include "system/hostfile.h"
#include "tests/bosses/boss_fixture.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"

namespace {

using testutil::GsWrite;

class BossPackets : public bosstest::BossWorld {
 protected:
  static constexpr int kTex = 5;
  static constexpr u64 kTex0 = 0x2004f8c62541a640ull;

  void SetUp() override {
    BossWorld::SetUp();
    // The row differs from kTex0 in two fields to show which setters change it: those for context
    // 2 send the row as it stands, those for context 1 send it with TCC 1 and TFX 0, which is
    // kTex0 again.
    texinfo[kTex].tex0 = (kTex0 & ~(u64{1} << 34)) | u64{3} << 35;  // TCC 0, TFX 3
    texinfo[kTex].px = 16;
    texinfo[kTex].py = 32;
    texdeb[kTex].pw = 48;
    texdeb[kTex].ph = 24;
  }

  // The register writes of one call; the frame's environment is not among
  // them.
  template <class F>
  static std::vector<GsWrite> writes_of(F f) {
    testutil::GsTrace gs;
    f();
    return gs.writes;
  }
};

TEST_F(BossPackets, StateOnlyPacketGoldenWords) {
  dvTexEnvSet4(0, 0);
  const u32 want[4][4] = {
      {0x70000003, 0, 0, 0},              // DMA end tag, 3 quadwords follow
      {0x00008001, 0x20000000, 0xee, 0},  // NLOOP 1, EOP, PACKED, two A+D
      {0x00070000, 0, SCE_GS_TEST_1, 0},  // Z test greater
      {0x3a00008c, 0, SCE_GS_ZBUF_1, 0},  // Z base 140, 16-bit, written
  };
  for (int q = 0; q < 4; ++q) {
    for (int w = 0; w < 4; ++w) EXPECT_EQ(qw(q).ul32[w], want[q][w]) << "quadword " << q << " word " << w;
  }
}

TEST_F(BossPackets, SettersWriteTheirRegistersInOrder) {
  const u64 ctx1_tex0 = kTex0;  // TCC 1, TFX 0
  // Mode 2 on both axes clamps to a region, here the row's rectangle with its last texel included:
  // u from 16 to 16 + 48 - 1 = 63, v from 32 to 32 + 24 - 1 = 55.
  const u64 region = 2 | 2 << 2 | u64{16} << 4 | u64{16 + 48 - 1} << 14 | u64{32} << 24 | u64{32 + 24 - 1} << 34;
  const u64 plate_clamp = 2 | 2 << 2 | u64{0} << 4 | u64{383} << 14 | u64{160} << 24 | u64{215} << 34;
  const u64 tex_row = texinfo[kTex].tex0;
  // In the ZBUF values below, the leading 1 of 0x13a00008c is the bit that masks depth writes;
  // 0x3a00008c lacks it, so depth is written.
  const struct {
    const char* name;
    std::function<void()> call;
    std::vector<GsWrite> writes;
  } cases[] = {
      {"dvTexEnvSet",
       [] { dvTexEnvSet(kTex, 0x256); },
       {{SCE_GS_PRIM, 0x256},
        {SCE_GS_TEXA, 0x80ff},
        {SCE_GS_TEX1_2, 0x60},
        {SCE_GS_TEX0_2, tex_row},
        {SCE_GS_ALPHA_2, 0x8000000048},
        {SCE_GS_TEST_2, 0x73001},
        {SCE_GS_ZBUF_2, 0x13a00008c}}},
      {"dvTexEnvSet2",
       [] { dvTexEnvSet2(kTex, 0x356); },
       {{SCE_GS_PRIM, 0x356}, {SCE_GS_TEXA, 0x80ff}, {SCE_GS_TEX1_2, 0x60}, {SCE_GS_TEX0_2, tex_row}}},
      {"dvTexEnvSet3 0",
       [] { dvTexEnvSet3(kTex, 0); },
       {{SCE_GS_TEXA, 0x80ff}, {SCE_GS_TEX1_1, 0x60}, {SCE_GS_TEX0_1, ctx1_tex0}, {SCE_GS_CLAMP_1, 0}}},
      {"dvTexEnvSet3 1",
       [] { dvTexEnvSet3(kTex, 1); },
       {{SCE_GS_TEXA, 0x80ff},
        {SCE_GS_TEX1_1, 0x60},
        {SCE_GS_TEX0_1, ctx1_tex0},
        {SCE_GS_CLAMP_1, 0},
        {SCE_GS_ALPHA_1, 0x8000000048},
        {SCE_GS_TEST_1, 0x73001},
        {SCE_GS_ZBUF_1, 0x13a00008c}}},
      {"dvTexEnvSet4 1",
       [] { dvTexEnvSet4(-7, 1); },  // the texture is not read
       {{SCE_GS_ALPHA_1, 0x8000000048}, {SCE_GS_TEST_1, 0x73001}, {SCE_GS_ZBUF_1, 0x13a00008c}}},
      {"dvTexEnvSet5",
       [] { dvTexEnvSet5(kTex0, 0, 160, 384, 56); },
       {{SCE_GS_TEXA, 0x80ff},
        {SCE_GS_TEX1_1, 0x60},
        {SCE_GS_TEX0_1, kTex0},
        {SCE_GS_CLAMP_1, plate_clamp},
        {SCE_GS_ALPHA_1, 0x8000000088},
        {SCE_GS_TEST_1, 0x300ad},
        {SCE_GS_ZBUF_1, 0x13a00008c}}},
      {"dvTexEnvSet0 0",
       [] { dvTexEnvSet0(kTex, 0, 0x46); },
       {{SCE_GS_TEXA, 0x80ff}, {SCE_GS_TEX1_1, 0x60}, {SCE_GS_TEX0_1, ctx1_tex0}, {SCE_GS_CLAMP_1, region}}},
      {"dvTexEnvSet0 1",
       [] { dvTexEnvSet0(kTex, 1, 0x44); },
       {{SCE_GS_TEXA, 0x80ff},
        {SCE_GS_TEX1_1, 0x60},
        {SCE_GS_TEX0_1, ctx1_tex0},
        {SCE_GS_CLAMP_1, region},
        {SCE_GS_ALPHA_1, 0x8000000044},
        {SCE_GS_TEST_1, 0x7014d},
        {SCE_GS_ZBUF_1, 0x3a00008c}}},
      {"dvTexEnvSetScr 0",
       [] { dvTexEnvSetScr(0, 0x1680); },
       {{SCE_GS_TEXA, 0x80ff}, {SCE_GS_TEX1_1, 0x60}, {SCE_GS_TEX0_1, 0x268029680}, {SCE_GS_CLAMP_1, 0}}},
      {"dvTexEnvSetScr 1",
       [] { dvTexEnvSetScr(1, 0x1680); },
       {{SCE_GS_TEXA, 0x80ff},
        {SCE_GS_TEX1_1, 0x60},
        {SCE_GS_TEX0_1, 0x268029680},
        {SCE_GS_CLAMP_1, 0},
        {SCE_GS_ALPHA_1, 0x8000000048},
        {SCE_GS_TEST_1, 0x33001},
        {SCE_GS_ZBUF_1, 0x13a00008c}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writes_of(c.call), c.writes) << c.name;
    // One quadword for the GIF tag and one for each register write, except that PRIM takes none of
    // its own: seven writes with PRIM make 7 quadwords, three without make 4. Reading writes[0]
    // needs a row with at least one write.
    EXPECT_EQ(packet_qwc(), 1 + c.writes.size() - (c.writes[0].reg == SCE_GS_PRIM)) << c.name;
  }
}

TEST_F(BossPackets, TexturesOutsideTheTableDrawNothing) {
  for (const int tex : {-1, -2, TEXINFO_MAX, 0x7fffffff}) {
    testutil::GsTrace gs;
    EXPECT_FALSE(dvTexEnvSet(tex, 0x256));
    EXPECT_FALSE(dvTexEnvSet2(tex, 0x256));
    EXPECT_FALSE(dvTexEnvSet3(tex, 1));
    EXPECT_FALSE(dvTexEnvSet0(tex, 1, 0x44));
    // Start at 0, so the 1 expected after a refusal must come from the call.
    int tw = 0, th = 0;
    EXPECT_FALSE(dvGetTWTH(tex, &tw, &th));
    EXPECT_EQ(tw, 1);
    EXPECT_EQ(th, 1);
    EXPECT_TRUE(gs.writes.empty()) << tex;
  }
  EXPECT_TRUE(dvTexIndexOk(0));
  EXPECT_TRUE(dvTexIndexOk(TEXINFO_MAX - 1));
}

// Width and height are powers of two taken from TEX0: the exponents in kTex0 are 9 and 8, hence
// 512 and 256. A zero word has exponents of 0 and gives 1 by 1.
TEST_F(BossPackets, TextureSizeFromItsTex0) {
  int tw = 0, th = 0;
  EXPECT_TRUE(dvGetTWTH(kTex, &tw, &th));
  EXPECT_EQ(tw, 512);
  EXPECT_EQ(th, 256);
  texinfo[kTex].tex0 = 0;
  EXPECT_TRUE(dvGetTWTH(kTex, &tw, &th));
  EXPECT_EQ(tw, 1);
  EXPECT_EQ(th, 1);
}

TEST_F(BossPackets, PacketsPastTheScratchpadAreNotSent) {
  const struct {
    // The DMA tag and the GIF tag count toward the limit of 1024, so 1022 data quadwords just fit
    // and 1023 make 1025.
    int quadwords;  // data quadwords after the two tags
    bool sent;
  } cases[] = {{1022, true}, {1023, false}, {1500, false}};
  for (const auto& c : cases) {
    testutil::GsTrace gs;
    dvGifPacket pk;
    dvGifPacketInit(&pk, DV_PACKET_ADDR);
    for (int i = 0; i < c.quadwords; ++i) dvGifPacketAdd2(&pk, 0x70000, SCE_GS_TEST_1);
    testutil::begin_capture();
    EXPECT_EQ(dvGifPacketSend(&pk, "test", static_cast<u32>(c.quadwords), false, 0, 0, 1, 0xe), c.sent);
    const std::string line = testutil::end_capture();
    EXPECT_EQ(pk.size, static_cast<u32>(c.quadwords + 2));
    if (c.sent) {
      EXPECT_EQ(line, "");
      // The DMA tag does not count itself: 1022 data quadwords and the GIF tag.
      EXPECT_EQ(packet_qwc(), 1023u);
      EXPECT_EQ(gs.values_of(SCE_GS_TEST_1).size(), 1022u);
    } else {
      EXPECT_EQ(line, "test: a packet of " + std::to_string(c.quadwords + 2) +
                          " quadwords passes the scratchpad's 1024; not sent\n");
      EXPECT_TRUE(gs.writes.empty());
    }
  }
}

// The size starts at 2 for the tags, at byte offsets 0 and 16, so four additions make 6 and the
// first data is quadword 2. Only the two E calls raise loop, the vertex count.
TEST_F(BossPackets, BuilderCountsQuadwordsAndVertices) {
  dvGifPacket pk;
  EXPECT_EQ(dvGifPacketInit(&pk, DV_PACKET_ADDR), &pk);
  EXPECT_EQ(pk.top.raw(), u32{DV_PACKET_ADDR});
  EXPECT_EQ(pk.prim.raw(), u32{DV_PACKET_ADDR} + 16);
  EXPECT_EQ(pk.buf.raw(), u32{DV_PACKET_ADDR} + 32);
  dvGifPacketAdd4(&pk, 1, 2, 3, 4);
  dvGifPacketAdd4E(&pk, 5, 6, 7, 8);
  dvGifPacketAdd2(&pk, 0x1122334455667788ull, 9);
  dvGifPacketAdd2E(&pk, 10, 11);
  EXPECT_EQ(pk.size, 6u);
  EXPECT_EQ(pk.loop, 2u);
  EXPECT_EQ(qw(2).ul32[0], 1u);
  EXPECT_EQ(qw(3).ul32[3], 8u);
  EXPECT_EQ(qw(4).ul64[0], 0x1122334455667788ull);
  EXPECT_EQ(qw(4).ul64[1], 9u);
  EXPECT_EQ(qw(5).ul64[1], 11u);
}

// Coordinates are in sixteenths of a pixel: x from 0x6c00 to 0x9400 spans 640 pixels and y from
// 0x7900 to 0x8700 spans 224. Off the screen, a vertex is skipped only when the two before it were
// off as well; one behind the view is enough by itself.
TEST(BossClip, SkipFlagOfStripTriangles) {
  FMATRIX view;
  sceVu0UnitMatrix(view);
  const int in_x = 0x8000, in_y = 0x8000;
  const struct {
    int x, y;
    float z;
    int adc;
  } strip[] = {
      {0x9401, in_y, 1, 0x8000},  // the first vertex: its own flag
      {0x9401, in_y, 1, 0x8000}, {in_x, in_y, 1, 0},        {0x6bff, in_y, 1, 0},
      {in_x, 0x8701, 1, 0},      {in_x, 0x78ff, 1, 0x8000},  // three off the screen in a row
      {0x9400, 0x7900, 1, 0},                                // the edges count inside
      {0x6c00, 0x8700, 1, 0},    {in_x, in_y, -1, 0x8000},   // behind the view: this and the next two
      {in_x, in_y, 1, 0x8000},   {in_x, in_y, 1, 0x8000},   {in_x, in_y, 1, 0},
  };
  // The history handed from call to call, so one array must serve the whole strip in order. The
  // two 0x8000 entries stand for earlier vertices off the screen, which is why vertex 0 is already
  // skipped.
  int f_adc[4] = {0x8000, 0x8000, 0, 0};
  int i = 0;
  for (const auto& v : strip) {
    IVECTOR iv = {v.x, v.y, 0, 0};
    FVECTOR pos = {0, 0, v.z, 1};
    EXPECT_EQ(dvClipPos(iv, pos, view, f_adc), v.adc) << "vertex " << i;
    ++i;
  }
}

TEST(BossClip, SmallGeometry) {
  FVECTOR a = {3, 4, 0, 1}, b = {0, 0, 0, 1}, c = {2, 0, 0, 1};
  EXPECT_FLOAT_EQ(dvCalcDist(a, a), 5.0f);
  FVECTOR neg = {-9, 0, 0, 1};
  EXPECT_FLOAT_EQ(dvCalcDist(neg, a), 5.196152f) << "the square root of -27 as of 27";
  // The cosine of the angle between b to c and b to a: (2 * 3 + 0 * 4) / (2 * 5) = 0.6.
  EXPECT_FLOAT_EQ(dvCheckNormal(b, c, b, a), 0.6f);
  FMATRIX m;
  sceVu0UnitMatrix(m);
  m[3][0] = 10;  // translation in x, weighted by w
  FVECTOR out;
  dvRotTrans(out, m, a);
  EXPECT_FLOAT_EQ(out[0], 13.0f);
  EXPECT_FLOAT_EQ(out[1], 4.0f);
  EXPECT_FLOAT_EQ(out[3], 1.0f);
}

}  // namespace
