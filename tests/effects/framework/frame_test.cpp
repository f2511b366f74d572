/*
 * Checks the work done once a frame around the effects: the register state that opens the effect
 * pass, the frame hook with its debug text, the camera cut test, the waterfall scroll and two
 * full-screen fills. The fixture sets up the GS environment and selects the first draw buffer,
 * which the pixel and depth helpers read back directly. Fill tests paint a known pattern, open the
 * pass with cvEff2Begin and then compare colour, alpha and depth separately. The other tests look
 * at traced writes or at the corvy_sys state shared between frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/framework/cveffect.h"
#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "render/gspacket.h"
#include "tests/effects/framework/effect_fixture.h"
#include "tests/platform/gs_trace.h"
#include "tests/system/game_fixture.h"

namespace {

using gs::Psm;

class FramePasses : public testutil::EffectWorld {
 protected:
  void SetUp() override {
    EffectWorld::SetUp();
    rvGsInitEnv();
    // A value of 1 selects db.draw02 and 2 selects db.draw12. The helpers below always read
    // draw02's frame, so the fill tests depend on this.
    GameGbl.fr = 1;                                   // draws the first half
    corvy_sys::camcheck.Set(0.0f, 0.0f, 0.0f, 0.0f);  // no camera seen yet
  }

  static gs::LocalMemory& vram() { return platform::console().gs->memory(); }
  // Pixels and depths of the half drawn: the frame of buffer 0's
  // environment, depth at 0x8c.
  static u32 frame_block() { return GameGbl.db.draw02.frame2.FBP * 32; }
  static u32 pixel(int x, int y) { return vram().read(Psm::CT32, frame_block(), 10, x, y); }
  static u32 depth(int x, int y) { return vram().read(Psm::Z16S, 0x8c * 32, 10, x, y); }
  // Gives neighbouring pixels different values so that a shifted or partial write shows. The
  // largest depth is 639 x 7 + 223 = 4696, well within 16 bits. From x = 256 on, the high bits of
  // x run into green.
  static void paint() {
    for (int y = 0; y < 224; ++y) {
      for (int x = 0; x < 640; ++x) {
        vram().write(Psm::CT32, frame_block(), 10, x, y,
                     static_cast<u32>(x | (y << 8) | ((x + y) & 0xff) << 16 | 0x10u << 24));
        vram().write(Psm::Z16S, 0x8c * 32, 10, x, y, static_cast<u32>(x * 7 + y));
      }
    }
  }
};

// The order counts as well as the values, since the lists are compared index by index. All nine
// registers belong to context 2, and CLAMP_2 closes the list.
TEST_F(FramePasses, PassStartSetsNineContext2Registers) {
  testutil::GsTrace gs;
  cvEff2Begin();
  const sceGsDrawEnv2& e = GameGbl.db.draw02;
  const std::vector<testutil::GsWrite> want = {
      {SCE_GS_FBA_2, 0},
      {SCE_GS_SCISSOR_2, gspk::reg(e.scissor2)},
      {SCE_GS_FRAME_2, gspk::reg(e.frame2)},
      {SCE_GS_XYOFFSET_2, gspk::reg(e.xyoffset2)},
      {SCE_GS_ALPHA_2, 0x48},
      {SCE_GS_ZBUF_2, 0x0a00008c},
      {SCE_GS_TEST_2, 0x70000},
      {SCE_GS_TEX1_2, 0x60},
      {SCE_GS_CLAMP_2, 0},
  };
  std::vector<testutil::GsWrite> regs;
  for (const auto& w : gs.writes) {
    if (w.reg != SCE_GS_PRIM) regs.push_back(w);  // the A+D tag's PRIM field
  }
  // Must stop the test on a mismatch, because the loop indexes both lists by the expected size.
  ASSERT_EQ(regs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(regs[i].reg, want[i].reg) << i;
    EXPECT_EQ(regs[i].value, want[i].value) << i;
  }
}

TEST_F(FramePasses, EndScreenAreaRunsNothing) {
  GameGbl.vision = 0x1ee;
  // If the hook did its work here, this position would be copied to camcheck; the 0 found below
  // shows that it did not.
  GameGbl.cam.posi[0] = 500.0f;
  testutil::GsTrace gs;
  cvEffectMain(&GameGbl.kpd[0], &GameGbl.kpd[1]);
  cvEff2Begin();
  EXPECT_TRUE(gs.writes.empty());
  EXPECT_EQ(corvy_sys::camcheck.x, 0.0f);
  EXPECT_EQ(screen_text(5, 1, 3), "");
}

TEST_F(FramePasses, FrameHookPrintsTheAreaAndItsCounters) {
  // The high byte is the first number shown and the low byte the second: 0x102 prints as 1-2.
  GameGbl.vision = 0x102;
  cvEffectMain(&GameGbl.kpd[0], &GameGbl.kpd[1]);
  EXPECT_EQ(screen_text(5, 1, 3), "VISION 1-2");
  EXPECT_EQ(screen_text(5, 1, 4), "exp_id=-1 count=-1");
  EXPECT_EQ(corvy_sys::kpd1, &GameGbl.kpd[1]);
  // The buffer drawn follows the frame counter.
  EXPECT_EQ(corvy_sys::env2, &GameGbl.db.draw02);
  GameGbl.fr = 2;
  cvEffectMain(&GameGbl.kpd[0], &GameGbl.kpd[1]);
  EXPECT_EQ(corvy_sys::env2, &GameGbl.db.draw12);
}

// The limit itself is no cut: 50 passes and 50.01 does not. The case of -60 shows that the
// distance counts, not its sign. The new position is remembered either way, so the next frame is
// measured from it.
TEST_F(FramePasses, ACameraMoveOfMoreThan50IsACut) {
  struct Case {
    float dx;
    bool cut;
  };
  for (const Case c : {Case{50.0f, false}, Case{50.01f, true}, Case{-60.0f, true}}) {
    // A w of 1 marks a camera as already seen, unlike the 0 of the set-up.
    corvy_sys::camcheck.Set(100.0f, 0.0f, 0.0f, 1.0f);
    GameGbl.cam.posi[0] = 100.0f;
    GameGbl.cam.posi[1] = c.dx;
    testutil::StepTrace trace;
    corvy_sys::Update();
    EXPECT_EQ(trace.has("cvInitCameraEffect"), c.cut) << c.dx;
    EXPECT_EQ(corvy_sys::camcheck.y, c.dx);
  }
}

// The offset grows by about 1 / 125 = 0.008 a frame, so a value lower than the last one means it
// wrapped. Summing floats moves the exact frame a little, hence the range. If it never wraps,
// wrapped stays 0 and the first check fails.
TEST_F(FramePasses, WaterfallScrollWrapsAfterAbout125Frames) {
  corvy_sys::Initialize();
  int wrapped = 0;
  for (int f = 1; f <= 140 && !wrapped; ++f) {
    const float before = corvy_sys::taki_offset.y;
    corvy_sys::Update();
    if (corvy_sys::taki_offset.y < before) wrapped = f;
  }
  EXPECT_GE(wrapped, 125);
  EXPECT_LE(wrapped, 127);
  EXPECT_NEAR(corvy_sys::taki_offset.y, 0.008f, 0.002f);
  // A pause holds the offset where it is.
  GameGbl.pause_flag = 1;
  const float held = corvy_sys::taki_offset.y;
  corvy_sys::Update();
  EXPECT_EQ(corvy_sys::taki_offset.y, held);
}

TEST_F(FramePasses, AlphaFillKeepsColourAndDepth) {
  paint();
  cvEff2Begin();
  cvAlphaFill(0x80);
  // The four corners would reveal a fill that is a pixel short on any side.
  for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 223}, {639, 223}, {320, 111}, {17, 200}}) {
    const u32 want = static_cast<u32>(x | (y << 8) | ((x + y) & 0xff) << 16);
    EXPECT_EQ(pixel(x, y), want | 0x80u << 24) << x << "," << y;
    EXPECT_EQ(depth(x, y), static_cast<u32>(x * 7 + y)) << x << "," << y;
  }
}

TEST_F(FramePasses, ScreenFlushAddsItsColourOnly) {
  paint();
  cvEff2Begin();
  CGifPacket pk;
  pk.Init(ee_ptr<void>(ee::kScratchBase));
  int color[4] = {0x10, 0x20, 0x30, 0x80};
  // The fill only adds to the caller's packet, so the caller sends it and waits for the DMA before
  // reading pixels. cvAlphaFill needs neither step.
  cvScreenFlush(&pk, color);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
  // Chosen so that no channel spills or saturates: 100 + 16 = 116, 50 + 32 = 82 and 150 + 48 =
  // 198.
  const int x = 100, y = 50;
  const u32 p = pixel(x, y);
  EXPECT_EQ(p & 0xff, static_cast<u32>(x + 0x10));
  EXPECT_EQ((p >> 8) & 0xff, static_cast<u32>(y + 0x20));
  EXPECT_EQ((p >> 16) & 0xff, static_cast<u32>(x + y + 0x30));
  EXPECT_EQ(p >> 24, 0x10u) << "alpha kept";
  EXPECT_EQ(depth(x, y), static_cast<u32>(x * 7 + y));
}

}  // namespace
