// Background layers, the gradient, the hit-model view, the lit map of the
// dark areas and the VPA interpreter that turns the layers.
#include "render/mapbg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dma/chain.h"
#include "platform/graph/libgraph.h"
#include "platform/vu/vu.h"
#include "render/gspacket.h"
#include "render/hitview.h"
#include "render/map.h"
#include "render/mapanm.h"
#include "render/mapdraw.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "render/vpa.h"
#include "render/vpclip.h"
#include "render/vu/vu1m_bg.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/game_memory.h"
#include "tests/platform/gs_trace.h"
#include "tests/render/chain_shape.h"
#include "tests/render/map_fixture.h"
#include "tools/lib/vpm_writer.h"
#include "world/camera.h"
#include "world/objwork.h"

namespace {

// ---- The interpreter.

// A program in a record of its own: words after a header of the version-0
// form (no block entries).
struct Program {
  std::vector<u32> words;
  ANMINFO a{};
  u32* base = nullptr;
  // Lays the program out behind four header words: word 1 holds byte offset 8, which is word 2
  // where the record begins, and the commands start at word 4. The entry passed is base + 1, while
  // the record offset counts from base. Fill in words first, because they are copied here and
  // later changes would not reach the running program.
  void start() {
    // Word 1 of the entry: the record at 8; the record: npos 0, pos 0.
    std::vector<u32> data = {0, 8, 0, 0};
    data.insert(data.end(), words.begin(), words.end());
    std::vector<uint8_t> bytes(data.size() * 4);
    std::memcpy(bytes.data(), data.data(), bytes.size());
    base = testutil::place_bytes(bytes, 3);
    ts_anmVPA_init_M(&a, ee_addr(base), base + 1, nullptr);
  }
};
// Operands are plain 32-bit words, so a float goes in as its bit pattern; a cast to u32 would turn
// 0.5 into 0.
u32 fw(float f) {
  u32 b;
  std::memcpy(&b, &f, 4);
  return b;
}

TEST(VpaProgram, PatternsAlternateEveryTenFramesAndTheJumpCountsWordsBack) {
  alignas(16) static u_long128 patterns[2];
  infovpa.vpoi.dmatag = patterns;
  infovpa.vpoi.ntag = 2;
  Program p;
  // The jump counts from the JMP word itself: JMP is word 8, so -8 lands on word 0, the first PAT.
  // The operand at word 9 is not the starting point.
  p.words = {VPA_PAT, 1, VPA_TIME, 10, VPA_PAT, 0, VPA_TIME, 10, VPA_JMP, static_cast<u32>(-8)};
  p.start();
  std::vector<int> seen;
  for (int f = 0; f < 40; ++f) {
    ts_anmVPA_work_M(&p.a);
    // The chosen pattern shows up as a pointer into patterns, so the difference is its number, 0
    // or 1.
    seen.push_back(static_cast<int>(p.a.dmatag.get() - patterns));
  }
  // Frames 0 to 9 show pattern 1 and 10 to 19 pattern 0. Frame 20 must show pattern 1 again, so
  // the jump and the PAT after it take no frame of their own.
  for (int f = 0; f < 40; ++f) EXPECT_EQ(seen[static_cast<size_t>(f)], (f / 10) % 2 == 0 ? 1 : 0) << "frame " << f;
}

TEST(VpaProgram, ColourScaleAndRotationStepAsTheirCommandsSay) {
  struct Case {
    const char* what;
    std::vector<u32> words;
    int frames;
    void (*check)(const ANMINFO&);
  };
  // Each case runs its program for the given frames and then looks at the end state. The first
  // step both reads the commands and applies the speeds: rotx goes from 65530 to 65540 in one
  // frame, and 65540 - 65536 is 4.
  const std::vector<Case> cases = {
      {"a fade stopped by VCL 0 keeps its colour",
       {VPA_VCL, fw(0.5f), 0, 0, VPA_TIME, 4, VPA_VCL, 0, 0, 0, VPA_TIME, 100},
       10,
       [](const ANMINFO& a) {
         // Ten frames run well past the TIME 4, so the second VCL has long cleared VPA_FG_VCLR
         // when this is read. The zero speeds must stop the change without setting the colour
         // itself to 0.
         EXPECT_FLOAT_EQ(a.vcolr, 2.0f);
         EXPECT_EQ(a.flag & VPA_FG_VCLR, 0u);
         EXPECT_EQ(a.draw, 1);
       }},
      {"a negative scale speed stops at 0",
       {VPA_SCL, fw(0.25f), fw(1), fw(1), VPA_SCLSX, fw(-0.1f), VPA_TIME, 100},
       5,
       [](const ANMINFO& a) {
         // From 0.25 in steps of -0.1 the third frame would reach -0.05, and five frames without
         // the stop would end at -0.25.
         EXPECT_EQ(a.scalex, 0.0f);
         EXPECT_EQ(a.draw & 2, 2);
       }},
      {"rotx wraps from 65530 with speed 10 to 4",
       {VPA_ROTX, 65530, VPA_ROTSX, 10, VPA_TIME, 100},
       1,
       [](const ANMINFO& a) { EXPECT_EQ(a.rotx, 4); }},
      {"TIME 0 stops like END",
       {VPA_ROTSY, 5, VPA_TIME, 0, VPA_ROTSY, 7},
       3,
       [](const ANMINFO& a) {
         // The ROTSY 7 behind the stop must not be reached, so the speed set before it stays.
         EXPECT_EQ(a.rotsy, 5);
         EXPECT_EQ(a.flag & VPA_FG_RUN, 0u);
       }},
      {"an unknown command stops the program",
       {VPA_ROTSY, 5, 99, VPA_ROTSY, 7},
       2,
       [](const ANMINFO& a) {
         // Command 99 has no known operand count, so nothing behind it can be read reliably; the
         // earlier speed stays and the program ends.
         EXPECT_EQ(a.rotsy, 5);
         EXPECT_EQ(a.flag & VPA_FG_RUN, 0u);
       }},
      {"a loop without a wait pauses to the next frame",
       {VPA_ROTSY, 5, VPA_JMP, static_cast<u32>(-2)},
       2,
       [](const ANMINFO& a) { EXPECT_EQ(a.flag & VPA_FG_RUN, VPA_FG_RUN); }},
      {"DRAW and CAMY toggle their bits",
       {VPA_DRAW, VPA_CAMY, VPA_DRAW, VPA_TIME, 100},
       1,
       [](const ANMINFO& a) {
         // DRAW comes twice and cancels itself, CAMY comes once and stays set.
         EXPECT_EQ(a.flag & VPA_FG_HIDE, 0u);
         EXPECT_EQ(a.flag & VPA_FG_CAMY, VPA_FG_CAMY);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    p.words = c.words;
    p.start();
    // The case without a TIME also depends on this call coming back: an interpreter that followed
    // its JMP without end would hang here rather than fail an expectation.
    for (int f = 0; f < c.frames; ++f) ts_anmVPA_work_M(&p.a);
    c.check(p.a);
  }
}

TEST(VpaProgram, ARecordWithoutDataStandsStill) {
  ANMINFO a{};
  ts_anmVPA_init_M(&a, TS_NONE, nullptr, nullptr);
  ts_anmVPA_work_M(&a);
  // With no run flag set, the work step has nothing to advance. The scale is still 1 and not 0, so
  // a layer without a program keeps its size.
  EXPECT_EQ(a.flag, 0u);
  EXPECT_EQ(a.rotx, 0);
  EXPECT_EQ(a.scalex, 1.0f);
}

// ---- Layers.

TEST(BgRot, SixteenBitAnglesBecomeRadians) {
  const float pi = 3.141592f;
  EXPECT_EQ(get_bg_rot(0), 0.0f);
  // 49152 of 65536 is three quarters of a turn and comes back as minus a quarter. Exactly half a
  // turn, 32768, stays positive, so the wrap to negative angles starts above it.
  EXPECT_FLOAT_EQ(get_bg_rot(49152), -pi / 2);
  EXPECT_FLOAT_EQ(get_bg_rot(32768), pi);
  EXPECT_FLOAT_EQ(get_bg_rot(16384), pi / 2);
}

// Gives each test fresh game memory, an empty path 1 run and an unturned camera. A test calls
// layers() first and then ts_bg_workclip(), which steps the animation and rebuilds the matrices
// and the draw count that the draws go by.
class Layers : public testing::Test {
 protected:
  // Later tests of the map pass find no layers, no hook and no hero.
  void TearDown() override {
    tscntbg = 0;
    tscntdrawbg = 0;
    tsbgbuff = tsi_bg = TS_NONE;
    ts_anmVPM_allinit();
    GameGbl.pirwen = nullptr;
    GameGbl.vision = 0;
    GameGbl.pause_flag = 0;
  }
  void SetUp() override {
    testutil::format_game_memory();
    sceGsResetPath();
    rvInitDma();
    rvPathReset();
    GameGbl.pause_flag = 0;
    GameGbl.cam.ang[0] = GameGbl.cam.ang[1] = GameGbl.cam.ang[2] = 0;
    tscntbg = 0;
    ts_scrst_init(&tsbgst);
  }
  // n layers of `blocks` one-quad blocks each, with animation data where given.
  void layers(int n, int blocks, const std::vector<u32>& anim = {}) {
    std::vector<tools::MapBlock> b(static_cast<size_t>(blocks));
    for (auto& k : b) k.opaque.quads.push_back(testutil::wall_quad(-10, -10, 10, 10, 100));
    // All layers get the same model, so it does not matter that the place alternates between 0 and
    // 1 only; the animation data goes to place 2, clear of both.
    for (int i = 0; i < n; ++i) DecodeVpmMini(testutil::place_bytes(tools::build_vpm(b), i % 2), &tsbgi[i]);
    tscntbg = n;
    // TS_NONE means no animation data. All entries are reset, so an address left by an earlier
    // test cannot reach into the newly formatted memory.
    for (int i = 0; i < TS_BG_LAYERS; ++i) tsbgbin[i] = TS_NONE;
    if (!anim.empty()) {
      // The same header as in Program::start(), but tsbgbin takes the address of the whole data,
      // not of the entry at word 1. Only layer 0 is animated, which leaves the others as a
      // comparison.
      std::vector<u32> d = {0, 8, 0, 0};
      d.insert(d.end(), anim.begin(), anim.end());
      std::vector<uint8_t> bytes(d.size() * 4);
      std::memcpy(bytes.data(), d.data(), bytes.size());
      tsbgbin[0] = ee_addr(testutil::place_bytes(bytes, 2));
    }
    // Comes last because it sets up the layer records from the count and the addresses given
    // above; bg() is valid only from here on.
    ts_bginit();
  }
  static BGWK* bg() { return ee_ptr<BGWK>(tsbgbuff); }
  // In quadwords, as p1_packet steps by 16 bytes; multiply by 16 to compare with a packet size in
  // bytes.
  static int written() { return static_cast<int>(p1_packet - p1_packet_top); }
};

TEST_F(Layers, ALayerOf200BlocksLists127InOrder) {
  layers(1, 200);
  ts_bg_workclip();
  EXPECT_EQ(tscntdrawbg, 1);
  // Entry 0 is the count and the block numbers follow from entry 1. Of 200 blocks the first 127
  // are kept, so the last entry, 127, holds block 126.
  EXPECT_EQ(tsbgi[0].block_list[0], 127u);
  EXPECT_EQ(tsbgi[0].block_list[1], 0u);
  EXPECT_EQ(tsbgi[0].block_list[127], 126u);
}

TEST_F(Layers, AnimationTurnsTheLayerOnlyWhileNotPaused) {
  layers(2, 3, {VPA_ROTSY, 16384, VPA_TIME, 1000});
  ts_bg_workclip();
  // One step at a speed of 16384 is a quarter of 65536.
  EXPECT_EQ(bg()[0].ry, 16384);
  EXPECT_EQ(bg()[1].ry, 0) << "a layer without animation data stands still";
  // m0 turns +z a quarter turn about y.
  EXPECT_NEAR(bg()[0].m0[2][0], 1.0f, 1e-6f);
  GameGbl.pause_flag = 1;
  GameGbl.cam.ang[1] = 0.5f;
  ts_bg_workclip();
  // A second step would have made this 32768, so the pause has held the animation.
  EXPECT_EQ(bg()[0].ry, 16384);
  FMATRIX want;
  sceVu0UnitMatrix(want);
  // The camera's turn is applied after the layer's own m0. It was changed during the pause, so a
  // matrix kept from the first call would not match.
  sceVu0RotMatrixY(want, want, 0.5f);
  FMATRIX m;
  sceVu0MulMatrix(m, want, bg()[1].m0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(bg()[1].m[i][j], m[i][j]) << "matrices are rebuilt while paused";
}

TEST_F(Layers, EveryLayerSwitchedOffDrawsTheGradient) {
  layers(2, 3);
  EXPECT_EQ(ts_bg_onoff(5, 0), TS_NONE) << "beyond the area's layers";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(ts_bg_onoff(i, 0), ee_addr(&bg()[i]));
  ts_bg_workclip();
  EXPECT_EQ(tscntdrawbg, 0);
  // Four different values, so that two swapped channels would show in the packet, which has them
  // as red, green, blue and alpha.
  mapvw.bgt[MAPV_RED] = 10;
  mapvw.bgt[MAPV_BLUE] = 20;
  mapvw.bgt[MAPV_GREEN] = 30;
  mapvw.bgt[MAPV_ALPHA] = 40;
  tsDrawBG();
  ASSERT_EQ(written() * 16, TS_BACK_BYTES);
  const u32* w = reinterpret_cast<const u32*>(p1_packet_top);
  EXPECT_EQ(w[0], 0x1000000Au) << "CNT of 10";
  // DIRECT covers 9 quadwords: the GIF tag at w + 8 and eight of data. With the DMA tag and the
  // VIF codes ahead of them the packet has 11, and the last one starts at w + 40.
  EXPECT_EQ(w[6], gspk::VIF_FLUSH);
  EXPECT_EQ(w[7], 0x50000009u);
  u64 tag[2];
  std::memcpy(tag, w + 8, 16);
  EXPECT_EQ(tag[0], TS_BACK_GIFTAG_LO);
  EXPECT_EQ(tag[1], TS_BACK_GIFTAG_HI);
  EXPECT_EQ(std::vector<u32>(w + 12, w + 16), (std::vector<u32>{10, 30, 20, 40})) << "red, green, blue, alpha";
  // Positions have four fraction bits, hence the shifts. The corners are 2048 - 320 = 1728 and
  // 2048 - 112 = 1936 here, and 2368 and 2160 at the other end: 640 x 224 around (2048, 2048).
  EXPECT_EQ(std::vector<u32>(w + 16, w + 20), (std::vector<u32>{1728 << 4, 1936 << 4, 0, 0}));
  EXPECT_EQ(std::vector<u32>(w + 40, w + 42), (std::vector<u32>{2368 << 4, 2160 << 4}));
  // The GIF-channel gradient stays off: the area has layers.
  {
    testutil::GsTrace gs;
    MapVDrawBG();
    EXPECT_TRUE(gs.writes.empty());
  }
  // Nothing was drawn before either, as both layers are off, so it is tscntbg and not tscntdrawbg
  // that decides whether this gradient appears.
  tscntbg = 0;
  testutil::GsTrace gs;
  MapVDrawBG();
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM), std::vector<uint64_t>{0x20C});
}

TEST_F(Layers, TheMirrorFormKeepsTheLayersOwnRotationUnderTheMirrorCamera) {
  layers(1, 1, {VPA_ROTY, 8192, VPA_TIME, 1000});
  GameGbl.cam.ang[1] = 1.0f;  // the game camera's turn must not show
  ts_bg_workclip();
  sceVu0UnitMatrix(hfmcam.wvm);
  sceVu0RotMatrixX(hfmcam.wvm, hfmcam.wvm, 0.3f);
  // The mirror camera's position must drop out: the expected matrix below is built from its
  // rotation alone, so a leaked translation would show in the result.
  hfmcam.wvm[3][0] = 500;
  hfmcam.wvm[3][1] = -200;
  hfmcam.wvm[3][2] = 70;
  FMATRIX vs;
  sceVu0ViewScreenMatrix(vs, 512, 1, 1, 2048, 2048, 1, 16777215, 0.1f, 65535);
  tsSetClipRoadPacketBG(vs, 1);
  rvP1Flush(p1_ot + EN_P1OT_MAP);
  rvPathFlush();
  // The matrix is read from VU1 data memory, so the transfer has to be finished first.
  sceGsSyncPath(0, 0);
  FMATRIX r, m, want;
  sceVu0UnitMatrix(r);
  sceVu0RotMatrixX(r, r, 0.3f);
  sceVu0MulMatrix(m, vs, r);
  // Applied from the right: the layer's own turn m0, then the mirror camera's turn, then the
  // projection.
  sceVu0MulMatrix(want, m, bg()[0].m0);
  const float* got = platform::console().vu1->vf_at(VU1BG_LAYER_MATRIX);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i / 4][i % 4], 1e-3f) << i;
}

// ---- Hit-model view.

TEST_F(Layers, HitModelViewWithoutAModelSendsProgramAndAttributesOnly) {
  vpo_block_num = 0;
  vpo_block_head = nullptr;
  rvDrawHitModel();
  // Beside the OT's own links: the matrix, the program's image and the
  // 112-byte attributes.
  std::vector<std::string> drawn;
  // The OT's links are dropped, and a REF loses its count because that depends on the size of the
  // program's image.
  for (const auto& s : testutil::chain_shape(ee_addr(p1_ot)))
    if (s.rfind("NEXT", 0) != 0 && s.rfind("END", 0) != 0)
      drawn.push_back(s.substr(0, s.rfind("REF", 0) == 0 ? 3 : s.size()));
  EXPECT_EQ(drawn, (std::vector<std::string>{"CNT 5", "REF", "CNT 6"}));
}

TEST_F(Layers, DecodeVpoRecordsTheHitModelsBlocks) {
  std::vector<tools::MapBlock> b(3);
  for (auto& k : b) k.opaque.quads.push_back(testutil::wall_quad(-10, -10, 10, 10, 100));
  u32* m = testutil::place_bytes(tools::build_vpm(b));
  testutil::begin_capture();
  DecodeVpo(m);
  const std::string text = testutil::end_capture();
  EXPECT_NE(text.find("zone num = 1\nhitmap block num = 3\n"), std::string::npos) << text;
  EXPECT_EQ(vpo_block_num, 3u);
  EXPECT_EQ(ee_addr(vpo_block_head.get()), ee_addr(m) + 48);
  rvDrawHitModel();
  const auto steps = testutil::chain_shape(ee_addr(p1_ot));
  int refs = 0;
  // One tag per block is linked here, unlike the map draw with its two; both tags would give 1 +
  // 6.
  for (const auto& s : steps) refs += s.rfind("REF", 0) == 0;
  EXPECT_EQ(refs, 1 + 3) << "the program and tag 0 of each block";
}

TEST(VifDump, NamesCodesAndDecodesUnpacks) {
  // The four zeros after 0x50000001 are the quadword that DIRECT carries. The dump has to step
  // over them, or they would print as four NOPs before the unknown code 0x12000000, where the
  // compared text ends.
  alignas(16) static u32 codes[32] = {0x00000000, 0x01000404, 0x14000006, 0x6C010394, 1, 2, 3,
                                      4,          0x50000001, 0,          0,          0, 0, 0x12000000};
  alignas(16) static u32 tag[4];
  tag[1] = ee_addr(codes);
  testutil::begin_capture();
  DebugVIFcode(reinterpret_cast<u_long128*>(tag));
  const std::string t = testutil::end_capture();
  EXPECT_EQ(t.substr(0, t.find("unknown")), "NOP\nSTCYCL\nMSCAL = 6 8\nV4_32 [394]\n1 2 3 4\nDIRECT size = 1\n") << t;
}

// ---- The lit map.

class LitMap : public Layers {
 protected:
  void SetUp() override {
    Layers::SetUp();
    // Static because GameGbl.pirwen keeps pointing at it after SetUp returns; cleared for each
    // test so that no position carries over.
    static _objwork hero;
    hero = _objwork{};
    GameGbl.pirwen = &hero;
    const FVECTOR eye = {0, 0, 0, 1}, dir = {0, 0, 1, 0};
    testutil::set_view(eye, dir, 512);
    y_vp_init(&cvpm, 0, 512, 0, 65536, 1024, 1024, 1024);
    tsmapoff = 0;
    ts_mt_addr = TS_NONE;
  }
  // Blocks straight ahead at the given distances.
  void map_at(const std::vector<float>& z) {
    std::vector<tools::MapBlock> b(z.size());
    for (size_t i = 0; i < z.size(); ++i) b[i].opaque.quads.push_back(testutil::wall_quad(-10, -10, 10, 10, z[i]));
    DecodeVpm2(testutil::place_bytes(tools::build_vpm(b)), &VpmInfo);
  }
  void start_area(int vision) {
    GameGbl.vision = vision;
    // Clears the previous area's draws first, so a test can start several areas in turn and
    // tsavcnt counts those of the last one.
    ts_anmVPM_allinit();
    ts_vision_anmVPM_set();
  }
  // REF addresses of the chain in slot order.
  static std::vector<u32> refs() {
    std::vector<u32> out;
    // Only packets already linked into the OT are found, so a test that calls a draw on its own
    // must use rvP1Flush before this.
    dma::ChainWalker w("test", {ee_addr(p1_ot)});
    dma::ChainStep s;
    while (w.next(s))
      if (s.tag.id() == dma::TagId::Ref) out.push_back(s.madr);
    return out;
  }
  static int count(const std::vector<u32>& r, u32 a) {
    int n = 0;
    for (u32 x : r) n += x == a;
    return n;
  }
  static u32 image(u_long128* img) {
    u32 w[2];
    // A program image starts with a DMA tag. Its second word is the address that the REF in the
    // chain carries, which identifies the program.
    std::memcpy(w, img, 8);
    return w[1];
  }
};

TEST_F(LitMap, DarkAreaMapIsDrawnOnlyThroughTheLitDraw) {
  map_at({300, 600, 5000});
  start_area(0x0D02);
  EXPECT_EQ(tsmapoff, 1);
  EXPECT_EQ(tsavcnt, 1);
  ts_anmVPM_work();
  tsMainDraw();
  const auto r = refs();
  const u32 heads = ee_addr(VpmInfo.block_head_ptr.get());
  int block_tags = 0;
  for (u32 a : r) block_tags += a >= heads && a < heads + 3 * 32;
  (void)block_tags;
  // The lit program draws the two near blocks, the plain one the far one;
  // the main map pass adds no block of its own: each block's data is linked
  // twice (tag 0 and tag 1) exactly once.
  EXPECT_EQ(count(r, image(ts_vu1m_av2)), 1);
  EXPECT_EQ(count(r, image(ts_vu1m_av1o)), 1);
  u32 t0[2];
  std::memcpy(t0, VpmInfo.block_head_ptr.get(), 8);
  // Both tags carry the same address, so one draw counts 2; a second draw by the main map pass
  // would make it 4.
  EXPECT_EQ(count(r, t0[1]), 2) << "block 0's tag 0 and its empty tag 1, once";
}

TEST_F(LitMap, OnlyTheLitOrOnlyThePlainProgramRunsWhenAllOrNoBlocksAreInReach) {
  struct Case {
    std::vector<float> z;
    int lit, plain;
  };
  for (const Case& c : {Case{{300, 600}, 1, 0}, Case{{4000, 6000}, 0, 1}}) {
    SCOPED_TRACE(c.z[0]);
    // Drops the chain of the previous case, whose REFs would otherwise be counted again.
    rvPathReset();
    map_at(c.z);
    start_area(0x0D00);
    tsDrawAnmMap();
    rvP1Flush(p1_ot + EN_P1OT_MAP);
    const auto r = refs();
    EXPECT_EQ(count(r, image(ts_vu1m_av2)), 1) << "the lit packet always goes";
    EXPECT_EQ(count(r, image(ts_vu1m_av1o)), c.plain);
    const u32 heads = ee_addr(VpmInfo.block_head_ptr.get());
    u32 t0[2];
    std::memcpy(t0, reinterpret_cast<u8*>(VpmInfo.block_head_ptr.get()), 8);
    (void)heads;
    EXPECT_EQ(count(r, t0[1]), 2);
  }
}

TEST_F(LitMap, ChangeTakesOnlyDrawNumbersOneAndTwo) {
  map_at({300});
  start_area(0x0D01);
  // Cleared so that a refused change can be told from one that sets the same program again: 3 must
  // leave both fields alone, 1 must fill in both.
  tsavbuf[0].prog = nullptr;
  ts_change_anmVPM(3);
  EXPECT_EQ(tsavbuf[0].drawno, TSAV_SINT2);
  EXPECT_FALSE(tsavbuf[0].prog);
  ts_change_anmVPM(1);
  EXPECT_EQ(tsavbuf[0].drawno, TSAV_SINT);
  EXPECT_EQ(tsavbuf[0].prog.get(), &ts_anm_v0100w);
  start_area(0x0101);
  EXPECT_EQ(tsavcnt, 0);
  EXPECT_EQ(tsmapoff, 0);
}

TEST_F(LitMap, LitPacketsHaveTheirShapes) {
  map_at({300});
  start_area(0x0D00);
  for (int drawno : {TSAV_SINT, TSAV_SINT2}) {
    SCOPED_TRACE(drawno);
    rvPathReset();
    tsavbuf[0].drawno = drawno;
    const u_long128* at = p1_packet;
    (drawno == TSAV_SINT ? ts_avp_sint : ts_avp_sint2)(&tsavbuf[0], -1);
    // The program's link, then the packet.
    const u32* w = reinterpret_cast<const u32*>(at + 1);
    const int lights = drawno == TSAV_SINT ? 1 : 2;
    // Each light takes five quadwords. UNPACK loads the GIF tag and the lights, 1 + 5 = 6 or 1 +
    // 10 = 11, and the CNT adds one quadword of VIF codes on either side, giving 8 or 13.
    EXPECT_EQ(w[0], 0x10000000u | (lights == 1 ? 8u : 13u));
    EXPECT_EQ(w[7], 0x6C0003AFu | (lights == 1 ? 6u : 11u) << 16);
    u64 lo;
    std::memcpy(&lo, w + 8, 8);
    EXPECT_EQ(lo, TSAV_GIFTAG_LO);
    const int bytes = lights == 1 ? TSAV_SINT_BYTES : TSAV_SINT2_BYTES;
    EXPECT_EQ(w[bytes / 4 - 1], 0x14000006u) << "MSCAL 6";
    float cap;
    // The light data starts at w + 12, after the GIF tag; + 8 is its quadword 2 and + 3 the last
    // word there.
    std::memcpy(&cap, w + 12 + 8 + 3, 4);
    EXPECT_EQ(cap, 255.0f) << "the last word of light quadword 2";
    float x;
    std::memcpy(&x, w + 12 + 12, 4);
    EXPECT_EQ(x, 0.1f) << "far colour";
  }
}

TEST(LitLight, InterceptAndSlopeGiveTheNearAndFarColours) {
  float a, b;
  // The slope is (2.0 - 0.1) / -280, about -0.00679, and the intercept 2.0 + 0.00679 * 20, about
  // 2.136; at 300 that comes down to 0.1.
  ts_sint_fogab(20, 300, -280, 2.0f, 0.1f, &a, &b);
  EXPECT_NEAR(a + b * 20, 2.0f, 1e-5f);
  EXPECT_NEAR(a + b * 300, 0.1f, 1e-5f);
  ts_sint_fogab(20, 300, -280, 0.5f, 0.5f, &a, &b);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(a, 0.5f);
  // Near and far coincide, so the difference to divide by is 0; the result is a flat far colour
  // instead of an infinite slope.
  ts_sint_fogab(50, 50, 0, 2.0f, 0.1f, &a, &b);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(a, 0.1f);
}

}  // namespace
