// The outline pass: its packet forms, the frame set-up, the strength by
// depth, the composite by mode, both routine sets, and what the GS makes of
// the packets.
#include "render/outline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dma/libdma.h"
#include "render/sfxdraw.h"
#include "render/sfxobj.h"
#include "tests/common/console_capture.h"
#include "tests/platform/gs_trace.h"
#include "tests/render/model_picture.h"

namespace {

using sfxtest::ModelPicture;
using testutil::GsTrace;

// Shared by all the tests here. The builders write from its start, so a packet has to be checked
// or sent before the next one is built. The longest form whose size is checked takes 83 of the 256
// quadwords.
alignas(16) u_long128 g_packet[256];

int qwords(const u_long128* end) { return static_cast<int>(end - g_packet); }

// Row 0 of the box is the high corner with its depth and row 1 the low corner, in sixteenths of a
// pixel. The offset holds x 0x6C00 = 27648 = 1728 * 16 and y 0x7900 = 30976 = 1936 * 16, so
// drawing position 1728, 1936 is the top left of the frame.
nobbOutlineDrawEnv env_with_box(int x1, int y1, int z1, int x0, int y0) {
  nobbOutlineDrawEnv e{};
  e.bbox[0][0] = x1;
  e.bbox[0][1] = y1;
  e.bbox[0][2] = z1;
  e.bbox[1][0] = x0;
  e.bbox[1][1] = y0;
  e.xyoffset = 0x790000006C00ull;
  return e;
}

// The A+D pairs of a packet of `n` quadwords, from its first GIF tag on.
std::vector<std::pair<u64, u64>> ad_pairs(int n) {
  std::vector<std::pair<u64, u64>> out;
  const u64* q = reinterpret_cast<const u64*>(g_packet);
  // An A+D quadword keeps its data in the low half and the register address in the high half; the
  // pair is turned round to read as register, value. Entry 0 is the GIF tag itself, so the first
  // register is at index 1, and any later tag in the packet takes up an index too.
  for (int i = 0; i < n; ++i) out.push_back({q[2 * i + 1], q[2 * i]});
  return out;
}

TEST(OutlinePackets, EveryFormHasItsSize) {
  nobbOutlineDrawEnv e = env_with_box(32000, 32000, 0x30000, 30000, 31000);
  // Entry i holds mode i, so setting partsnum below picks the mode of the same number.
  u8 modes[64] = {0, 1, 2, 3, 4, 5, 6};
  nobbOutlineObjEnv obj{6, modes};
  struct Case {
    const char* what;
    u_long128* (*build)(nobbOutlineDrawEnv*, nobbOutlineObjEnv*);
    int qwc;
  } cases[] = {
      {"EffectBufEnable", [](nobbOutlineDrawEnv* v, nobbOutlineObjEnv*) { return EffectBufEnable(g_packet, v, 0, 1); },
       4},
      {"EffectBufEnableNXY",
       [](nobbOutlineDrawEnv* v, nobbOutlineObjEnv*) { return EffectBufEnableNXY(g_packet, v, 0, 1); }, 4},
      {"EffectBufDisable",
       [](nobbOutlineDrawEnv* v, nobbOutlineObjEnv*) { return EffectBufDisable(g_packet, v, 0, 0); }, 4},
      {"EffectBufDisableNXY",
       [](nobbOutlineDrawEnv* v, nobbOutlineObjEnv*) { return EffectBufDisableNXY(g_packet, v, 0, 1); }, 4},
      {"InitEffectBufAll", [](nobbOutlineDrawEnv*, nobbOutlineObjEnv*) { return InitEffectBufAll(g_packet); }, 75},
      {"InitEffectBufB", [](nobbOutlineDrawEnv* v, nobbOutlineObjEnv*) { return InitEffectBufB(g_packet, v); }, 8},
      {"DrawSpriteRegSet", [](nobbOutlineDrawEnv* v, nobbOutlineObjEnv*) { return DrawSpriteRegSet(g_packet, v); }, 6},
      {"DrawSprite", [](nobbOutlineDrawEnv* v, nobbOutlineObjEnv*) { return DrawSprite(g_packet, v, 0x30000, 0, 1); },
       10},
      {"SetGsRegister", [](nobbOutlineDrawEnv*, nobbOutlineObjEnv*) { return SetGsRegister(g_packet, 0x4d, 0); }, 2},
      {"nobbInitAlphaPlane", [](nobbOutlineDrawEnv* v, nobbOutlineObjEnv*) { return nobbInitAlphaPlane(g_packet, v); },
       9},
      {"OutlineAllInit", [](nobbOutlineDrawEnv* v, nobbOutlineObjEnv*) { return OutlineAllInit(g_packet, v, 0, 0); },
       83},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, since builders such as OutlineAllInit change the environment
    // they are given.
    nobbOutlineDrawEnv v = e;
    EXPECT_EQ(qwords(c.build(&v, &obj)), c.qwc) << c.what;
  }
  // The pre-routine clears the last box unless the part joins it; the
  // composite by mode.
  const int pre[7] = {16, 16, 4, 4, 16, 16, 4};
  // Only modes 0, 3 and 6 get the full composite of 54 quadwords. Mode 4 gets a shorter one of 20,
  // and modes 1, 2 and 5 add nothing at all, so the end pointer comes back equal to the start.
  const int exe[7] = {54, 0, 0, 54, 20, 0, 54};
  for (u32 mode = 0; mode < 7; ++mode) {
    nobbOutlineDrawEnv v = e;
    v.partsnum = mode;
    EXPECT_EQ(qwords(OutlinePreRoutine(g_packet, &v, &obj)), pre[mode]) << "pre-routine, mode " << mode;
    // The pre-routine leaves the part's mode in status, and OutlineExecution chooses its form from
    // there. The two must therefore run in this order on the same environment.
    EXPECT_EQ(v.status, mode);
    EXPECT_EQ(qwords(OutlineExecution(g_packet, &v)), exe[mode]) << "composite, mode " << mode;
  }
}

// The low bit of the frame number picks the page, 0 or 70, and block = page * 32, so 70 gives 2240
// = 0x8C0. The low bit of the field number adds 8, half a pixel, to the y offset: 0x7900 becomes
// 0x7908. The rows with 7 and 3 show that the higher bits have no effect.
TEST(OutlinePackets, TheFrameSetUpFollowsTheFrameAndTheField) {
  struct Case {
    u_int fr, odev;
    u32 page, block;
    u64 xyoffset;
  } cases[] = {
      {0, 0, 0, 0, 0x790000006C00ull},
      {1, 0, 70, 0x8C0, 0x790000006C00ull},
      {2, 1, 0, 0, 0x790800006C00ull},
      {7, 3, 70, 0x8C0, 0x790800006C00ull},
  };
  for (const Case& c : cases) {
    // The box starts with values other than zero so that its reset can be seen below.
    nobbOutlineDrawEnv e = env_with_box(1, 2, 3, 4, 5);
    const int n = qwords(OutlineAllInit(g_packet, &e, c.fr, c.odev));
    ASSERT_EQ(n, 83);
    EXPECT_EQ(e.fr_page, c.page) << c.fr;
    EXPECT_EQ(e.fr_block, c.block) << c.fr;
    EXPECT_EQ(e.xyoffset, c.xyoffset) << c.odev;
    EXPECT_EQ(e.bbox[0][0], 0);
    // The effect buffer on without the field offset, and the frame back with it.
    const auto ad = ad_pairs(n);
    // The 83 quadwords are 4 to turn the effect buffer on, 75 to clear it and 4 to turn it off.
    // The last group's tag is thus at index 79 and its registers at 80 to 82. The low bits of
    // 0xA00B4 are the effect buffer's page 0xB4, and the 0xA above them is the width of 640 pixels
    // in units of 64.
    EXPECT_EQ(ad[1], (std::pair<u64, u64>{SCE_GS_FRAME_2, 0xA00B4}));
    EXPECT_EQ(ad[3], (std::pair<u64, u64>{SCE_GS_XYOFFSET_2, 0x790000006C00ull}));
    EXPECT_EQ(ad[80], (std::pair<u64, u64>{SCE_GS_FRAME_2, c.page | 0xA0000ull}));
    EXPECT_EQ(ad[81], (std::pair<u64, u64>{SCE_GS_ZBUF_2, 0xA00008Cull}));
    EXPECT_EQ(ad[82], (std::pair<u64, u64>{SCE_GS_XYOFFSET_2, c.xyoffset}));
  }
}

// Neighbouring depths such as 65535 and 0x10000 pin the places where the rule changes. From 4096
// up to 65536 the plain values fit a straight ramp from 0 to 56: 40000 gives (40000 - 4096) * 56 /
// 61440 = 32.7, cut to 32. The nobb rule climbs faster and stays at 128 in the rows from 0x30000
// on.
TEST(OutlinePackets, TheStrengthGrowsWithTheDepth) {
  struct Case {
    int z;
    u8 alpha, nobb;
  } cases[] = {
      {0, 0, 0},          {4095, 0, 0},       {4096, 0, 0},        {32767, 26, 47},
      {40000, 32, 48},    {65535, 55, 63},    {0x10000, 56, 64},   {0x1FFFF, 56, 127},
      {0x30000, 57, 128}, {0xFFFFF, 79, 128}, {0x100000, 80, 128},
  };
  for (const Case& c : cases) {
    nobbOutlineDrawEnv e = env_with_box(0, 0, c.z, 0, 0);
    OutlineColorDefine(&e, nullptr);
    EXPECT_EQ(e.alpha, c.alpha) << std::hex << c.z;
    EXPECT_EQ(e.spritez, static_cast<u64>(c.z));
    nobbOutlineColorDefine(&e, nullptr);
    EXPECT_EQ(e.alpha, c.nobb) << std::hex << c.z << " (nobb)";
  }
}

TEST(OutlinePackets, TheCompositeGrowsAndClampsTheBox) {
  // Partly off screen to the right and below.
  nobbOutlineDrawEnv e = env_with_box(40000, 36000, 0x30000, 30000, 31000);
  // Set by hand because no pre-routine has run on this environment, and the composite takes its
  // mode from status.
  e.status = OUTLINE_MODE_NORMAL;
  OutlineExecution(g_packet, &e);
  // The far corner is held to the frame's edge: 27648 + 640 * 16 = 37888 across and 30976 + 224 *
  // 16 = 34560 down. The near corner is inside the frame, so it just moves out by one pixel, 16
  // units.
  EXPECT_EQ(e.bbox[0][0], 37888);
  EXPECT_EQ(e.bbox[0][1], 34560);
  EXPECT_EQ(e.bbox[0][2], 0x30010) << "the depth grows by one";
  EXPECT_EQ(e.bbox[1][0], 30000 - 16);
  EXPECT_EQ(e.bbox[1][1], 31000 - 16);
  // The effect-buffer texels after +8, -8 and +16.
  EXPECT_EQ(e.bbox[2][0], 37888 - 27648 + 16);
  EXPECT_EQ(e.bbox[3][1], 31000 - 16 - 30976 + 16);
  // The first copy sprite's corners: half a texel in.
  const u32* w = reinterpret_cast<const u32*>(g_packet + 6 + 4 + 6);
  EXPECT_EQ(w[0], static_cast<u32>(37888 - 27648 + 8));
  EXPECT_EQ(w[4], 37888u);
  EXPECT_EQ(w[6], 0u) << "spritez, set by the colour rule";
}

// An inverted box has the frame's low corner in the high row and the high corner in the low row,
// so the first point taken into it sets both. A joining part has to keep the box it finds, because
// it goes on growing the outline of the part before.
TEST(OutlinePackets, TheNobbPreRoutineStartsEachPartFromTheInvertedScreen) {
  u8 modes[64] = {OUTLINE_MODE_NORMAL, OUTLINE_MODE_JOIN};
  nobbOutlineObjEnv obj{1, modes};
  for (const u32 part : {0u, 1u}) {
    nobbOutlineDrawEnv e = env_with_box(32000, 32000, 5, 30000, 31000);
    e.partsnum = part;
    nobbOutlinePreRoutine(g_packet, &e, &obj);
    if (part == 0) {
      EXPECT_EQ(e.bbox[0][0], 27648);
      EXPECT_EQ(e.bbox[0][1], 30976);
      EXPECT_EQ(e.bbox[1][0], 37888);
      EXPECT_EQ(e.bbox[1][2], -1);
      // The box cleared is the old one, grown by two pixels.
      const auto ad = ad_pairs(16);
      // Two pixels are 32 units: 32000 + 32 and 30000 - 32. XYZ3 only queues the first corner; the
      // XYZ2 write of the second is what draws the sprite.
      EXPECT_EQ(ad[8], (std::pair<u64, u64>{SCE_GS_XYZ3, 32032u | 32032u << 16}));
      EXPECT_EQ(ad[9], (std::pair<u64, u64>{SCE_GS_XYZ2, 29968u | 30968u << 16}));
    } else {
      EXPECT_EQ(e.bbox[0][0], 32000) << "a joining part keeps the box";
    }
  }
}

TEST(OutlinePackets, PacketKickPath3TakesMemoryItsUncachedWindowAndTheScratchpad) {
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  u64* q = reinterpret_cast<u64*>(g_packet);
  SetGsRegister(g_packet, SCE_GS_TEXFLUSH, 0);
  // The packet is one tag and one register, 2 quadwords or 32 bytes, which is the size passed to
  // the kicks below.
  std::memcpy(ee_ptr<u8>(ee::kScratchBase + 0x100), g_packet, 32);
  GsTrace t;
  PacketKickPath3(ee::kScratchBase + 0x100, 2);
  // After a transfer the channel's address has moved past the data: offset 0x100 plus 32 bytes is
  // 0x120.
  EXPECT_EQ(static_cast<u32>(gif->madr), 0x80000120u) << "the scratchpad's offset with bit 31";
  PacketKickPath3(ee_addr(q) | 0x20000000u, 2);
  EXPECT_EQ(static_cast<u32>(gif->madr), ee_addr(q) + 32) << "the uncached window dropped";
  PacketKickPath3(ee_addr(q), 0);
  EXPECT_EQ(static_cast<u32>(gif->madr), ee_addr(q) + 32) << "nothing sent";
  // Three kicks but two register writes: the kick with a count of 0 leaves both the channel's
  // address and the GS alone.
  EXPECT_EQ(t.values_of(SCE_GS_TEXFLUSH).size(), 2u);
}

TEST(OutlinePackets, PacketDumpPrintsTheAddressOfTheFollowingQuadword) {
  u32* w = reinterpret_cast<u32*>(g_packet);
  for (u32 i = 0; i < 8; ++i) w[i] = 0x1000 + i;
  char line[2][64];
  // The address on a line is that of the quadword after the one printed, so the first line carries
  // g_packet + 1. Both dump routines are expected to do this.
  std::snprintf(line[0], sizeof line[0], "%08x: 00001000 00001001 00001002 00001003\n", ee_addr(g_packet + 1));
  std::snprintf(line[1], sizeof line[1], "%08x: 00001004 00001005 00001006 00001007\n", ee_addr(g_packet + 2));
  testutil::begin_capture();
  PacketDump(g_packet, 2);
  nobbPacketDump(g_packet, 1);
  EXPECT_EQ(testutil::end_capture(), std::string(line[0]) + line[1] + line[0]);
}

// The passes on the GS: an outlined quad over a frame filled grey with
// alpha 0x80.
class OutlinePicture : public ModelPicture {
 protected:
  void SetUp() override {
    ModelPicture::SetUp();
    gs::Gs& g = *platform::console().gs;
    // The whole 640 by 224 frame is painted after the base set-up, so what a pass leaves alone can
    // be told by its exact value.
    for (int y = 0; y < 224; ++y) {
      for (int x = 0; x < 640; ++x) g.memory().write(gs::Psm::CT32, 0, 10, x, y, kGrey);
    }
  }
  // An 80 by 80 quad facing the eye at depth z, built as a full model file so that the outline
  // mode reaches the drawing code through the sub-model's environment data.
  SFXOBJ* quad(s8 mode, float z) {
    tools::SubModel s;
    tools::GeomPart p = sfxtest::quad_part(sfxtest::white_tex0());
    p.verts = {{-40, -40, 0}, {40, -40, 0}, {-40, 40, 0}, {40, 40, 0}};
    s.geometry = tools::build_geometry({1.0f, {p}});
    s.textures = tools::build_texture_container({{sfxtest::white_texture()}});
    s.env = tools::build_sfxenv("quad", {mode}, {0});
    SFXOBJ* o = build(tools::build_model({tools::build_sub_model(s)}));
    place_at(o, 0, 0, z);
    return o;
  }
  static constexpr u32 kGrey = 0x80404040u;
};

TEST_F(OutlinePicture, ModeFourCopiesThePictureAndItsAlphaAlone) {
  ModelDraw(quad(OUTLINE_MODE_OFF, 400));
  // Screen x 2048 + 640 x / 400: the quad covers frame columns 256 to 384.
  const u32 model = frame_pixel(320, 112);
  EXPECT_EQ(model >> 24, 0x80u) << "the picture's alpha";
  EXPECT_NE(model & 0xffffff, kGrey & 0xffffff);
  EXPECT_EQ(frame_pixel(250, 112), kGrey) << "in the box around the quad, the frame is kept";
}

TEST_F(OutlinePicture, TheOtherModesCopyTheBoxsAlphaAndDarkenTheEdge) {
  ModelDraw(quad(OUTLINE_MODE_NORMAL, 400));
  EXPECT_EQ(frame_pixel(320, 112) >> 24, 0x80u);
  // The quad starts at column 256 and its box one pixel further out, so column 255 takes the
  // effect buffer's alpha with its colour unchanged, while column 254 is not touched at all.
  EXPECT_EQ(frame_pixel(255, 112), kGrey & 0xffffff) << "the box's alpha is the effect buffer's: 0";
  EXPECT_EQ(frame_pixel(254, 112), kGrey) << "outside the box, grown by a pixel";
  // The edge column is darker than the one inside it.
  const u32 edge = frame_pixel(256, 112) & 0xff, inside = frame_pixel(260, 112) & 0xff;
  EXPECT_LT(edge, inside);
}

TEST_F(OutlinePicture, AFarPartGetsNoOutline) {
  // Depth below 4096 (12.4): alpha 0, the darkening passes change nothing.
  SFXOBJ* far_off = quad(OUTLINE_MODE_NORMAL, 20000);
  SFXOBJ* plain = quad(OUTLINE_MODE_OFF, 20000);
  ModelDraw(far_off);
  // Read before the second ModelDraw, because OutlineEnv is shared by the draws.
  EXPECT_EQ(OutlineEnv.alpha, 0);
  // At this depth the quad reaches only 40 * 640 / 20000 = 1.28 columns to each side of column
  // 320, so the 20 by 20 piece holds its full width.
  const display::Image outlined = frame_piece(310, 102, 20, 20);
  ModelDraw(plain);
  const display::Image picture = frame_piece(310, 102, 20, 20);
  EXPECT_TRUE(outlined == picture);
}

TEST_F(OutlinePicture, TheNobbAlphaPlaneSetsTheFramesAlphaOverTheGrownBox) {
  gs::Gs& g = *platform::console().gs;
  for (int x = 0; x < 640; ++x) g.memory().write(gs::Psm::CT32, 0, 10, x, 100, 0x00102030u);
  // Frame columns 200 to 300 and rows 90 to 110, turned into drawing units by adding the origin
  // 1728, 1936 and multiplying by 16. Growth by two pixels moves the left edge to 198, so column
  // 199 changes and 197 does not.
  nobbOutlineDrawEnv e = env_with_box((1728 + 300) * 16, (1936 + 110) * 16, 0, (1728 + 200) * 16, (1936 + 90) * 16);
  PacketKickPath3(ee_addr(g_packet), static_cast<u_int>(nobbInitAlphaPlane(g_packet, &e) - g_packet));
  EXPECT_EQ(frame_pixel(199, 100), 0x80102030u) << "two pixels out";
  EXPECT_EQ(frame_pixel(197, 100), 0x00102030u);
  EXPECT_EQ(frame_pixel(250, 100), 0x80102030u);
}

TEST_F(OutlinePicture, TheFrameSetUpClearsTheWholeEffectBuffer) {
  gs::Gs& g = *platform::console().gs;
  // The marked pixel is the last one of the 640 by 224 effect buffer, so a clear that stops short
  // in either direction leaves it white.
  g.memory().write(gs::Psm::CT32, 0xB4 * 32, 10, 639, 223, 0x80ffffffu);
  OutLineEnvInit(1, 1);
  EXPECT_EQ(g.memory().read(gs::Psm::CT32, 0xB4 * 32, 10, 639, 223), 0u);
  EXPECT_EQ(OutlineEnv.fr_page, 70u);
}

}  // namespace
