/*
 * Steps lens-like flares through fading in, resting, being moved and fading out, and checks how
 * cvDrawFlaer culls and draws them. The tests drive one record at a time with cvObjFunc, so frame
 * counts of two flares do not disturb each other. The fade level is read from the first colour's
 * alpha and the size from m_scale, both in the object the record holds. Drawing is judged by
 * traced GS registers, by the text on debug screen 5 and by one golden picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvflaer.h"
#include "effects/framework/cvflaera.h"
#include "effects/framework/cvobjfunc.h"
#include "effects/framework/cvsupport.h"
#include "platform/console.h"
#include "platform/display/image.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "tests/effects/framework/pass_fixture.h"
#include "tests/platform/gs_test_util.h"
#include "tests/platform/gs_trace.h"
#include "world/drawof.h"

namespace {

using gs::Psm;

class Flares : public testutil::DrawingEffectWorld {
 protected:
  // Valid only while the record lives and holds a flare; the cast checks neither.
  static CObjFlaerA* flaer(_objwork* objw) { return static_cast<CObjFlaerA*>(objw->Work.get()); }
  // Frames until the fade level stops changing upward; the start counts.
  static int frames_to_full(_objwork* objw) {
    cvObjFunc(objw);  // start
    int n = 0;
    // The limit of 1000 keeps a fade that never ends from hanging the test; the count compared by
    // the caller then fails instead.
    while (flaer(objw)->m_alpha_speed > 0 && n < 1000) {
      cvObjFunc(objw);
      ++n;
    }
    return n;
  }
  static void run(_objwork* objw, int frames) {
    for (int i = 0; i < frames; ++i) cvObjFunc(objw);
  }
};

TEST_F(Flares, FadeInAndRestingSizeOfBothVariants) {
  _objwork* a = cvSetFlaerA(nullptr);
  _objwork* b = cvSetFlaerB(nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->DrEff.get(), (&CObjFlaerAManager::DrEff));
  // Running a leaves b at its start, so b's 8 frames are counted from its own first run.
  EXPECT_EQ(frames_to_full(a), 86);
  EXPECT_EQ(flaer(a)->m_color[0].a, 255);
  EXPECT_EQ(frames_to_full(b), 8);
  EXPECT_EQ(flaer(b)->m_color[0].a, 255);
  run(a, 60);
  run(b, 60);
  // The size is tested before a step and not clamped after it: at 16 the A variant is still above
  // 15, so it shrinks once more and lands on 12.
  EXPECT_EQ(flaer(a)->m_scale, 12.0f) << "the last step goes from 16 below 15";
  EXPECT_EQ(flaer(b)->m_scale, 15.0f);
  EXPECT_EQ(flaer(a)->m_color[0].a, 255);
}

TEST_F(Flares, RestingFlareShedsThreeSparklesAFrame) {
  _objwork* a = cvSetFlaerA(nullptr);
  frames_to_full(a);
  // A known seed turns the generator's state into a count of draws: one draw more or less leaves
  // another value. From 0 the first draw gives 1021 and the second 1021 x 110 = 112310, which
  // wraps to 46774 in 16 bits.
  rndnum = 0;
  cvObjFunc(a);
  u16 want = 0;
  // Each sparkle: three draws of its speed here, then one of its colour,
  // three of its place and two of its start.
  for (int i = 0; i < 3 * 9; ++i) want = static_cast<u16>(want * 109 + 1021);
  EXPECT_EQ(rndnum, want) << "nine draws for each of three sparkles";
}

// Both frame counts fit a level that starts at 255 and ends the record once it is below 0: 255 -
// 256 x 1 and 255 - 128 x 2 are both -1.
TEST_F(Flares, FinishingTimesAndGrowth) {
  struct Case {
    bool b;
    int speed;
    int frames;
  };
  for (const Case c : {Case{false, -1, 256}, Case{true, -2, 128}}) {
    _objwork* objw = c.b ? cvSetFlaerB(nullptr) : cvSetFlaerA(nullptr);
    ASSERT_NE(objw, nullptr);
    CObjFlaerA* obj = flaer(objw);
    frames_to_full(objw);
    // The same call finishes either variant. It sets bun0 at once, but the record lives on until
    // the fade is over.
    cvDeleteFlaerA(objw, c.speed);
    EXPECT_EQ(objw->bun0, 2);
    std::vector<float> scales;
    int n = 0;
    while (objw->stat0 != 0 && n < 1000) {
      cvObjFunc(objw);
      scales.push_back(obj->m_scale);
      ++n;
    }
    EXPECT_EQ(n, c.frames) << c.speed;
    if (c.b) {
      std::vector<float> growth;
      // Growth starts from the resting 15: 17 to 61 in steps of 2 makes 23 sizes, and the size
      // then holds at 61 for the rest of the 128 frames. These floats are exact, so the loop does
      // reach 61.
      for (float s = 17.0f; s <= 61.0f; s += 2.0f) growth.push_back(s);
      ASSERT_GT(scales.size(), growth.size());
      EXPECT_EQ(std::vector<float>(scales.begin(), scales.begin() + growth.size()), growth);
      EXPECT_EQ(scales.back(), 61.0f);
    }
    // Asking for a block of the same size returns the flare's old address, which shows that its
    // memory was given back.
    EXPECT_EQ(getmem(sizeof(CObjFlaerA)), ee_addr(obj)) << "the object's block is free again";
  }
}

TEST_F(Flares, LocateMovesAnyFlare) {
  alignas(16) float at[4] = {1, 2, 3, 1};
  _objwork* objw = cvSetFlaerA(at);
  EXPECT_EQ(objw->posi[1], 2.0f);
  cvDeleteFlaerA(objw, 0);
  alignas(16) float to[4] = {-5, 6, 7, 0.5f};
  // A flare that is already finishing can still be moved, and all four components are copied, w
  // included.
  cvLocateFlaerA(objw, to);
  EXPECT_EQ(std::memcmp(objw->posi, to, sizeof to), 0);
  // 300 runs are more than the 256 that the slowest fade above needs.
  run(objw, 300);
  EXPECT_EQ(objw->stat0, 6) << "a speed of 0 finishes forever";
  // Records of another kind are left alone.
  objw->stat1 = 5;
  cvLocateFlaerA(objw, at);
  EXPECT_EQ(objw->posi[0], -5.0f);
}

TEST_F(Flares, OffScreenOrOutOfRangeDrawsNothing) {
  alignas(16) int i0[4] = {255, 255, 255, 128}, i1[4] = {255, 0, 0, 128};
  {
    testutil::GsTrace gs;
    // The GS coordinate 16 x (2048 + 1164) = 51392 still fits in 16 bits, so this flare is culled
    // without a message. The next one does not fit and is reported on the debug screen.
    alignas(16) float right[4] = {400, 0, 0, 1};  // about 1164 pixels right of the centre
    cvDrawFlaer(right, 20.0f, i0, i1, -5.0f);
    EXPECT_TRUE(gs.writes.empty());
    EXPECT_EQ(screen_text(5, 2, 10), "");
  }
  {
    testutil::GsTrace gs;
    alignas(16) float far[4] = {100000, 0, 0, 1};
    cvDrawFlaer(far, 20.0f, i0, i1, -5.0f);
    EXPECT_TRUE(gs.writes.empty());
    // The centre is the first point, and the first to leave the range:
    // x = 16 (2048 + 582 x 100000 / 200).
    EXPECT_EQ(screen_text(5, 2, 10).substr(0, 8), "4688768/");
    // Only the first point out of range is printed; the flare is given up there.
    EXPECT_EQ(screen_text(5, 2, 11), "");
  }
}

TEST_F(Flares, APartlyVisibleFlareIsDrawnWhole) {
  alignas(16) int c0[4] = {255, 255, 255, 128}, c1[4] = {255, 0, 0, 128};
  // The centre lies 52 pixels right of the window, the left rim inside it.
  alignas(16) float edge[4] = {150, 0, 0, 1};
  // With the centre 582 x 150 / 200 = 436.5 pixels from the middle, a test of the centre alone
  // would drop the flare.
  testutil::GsTrace gs;
  cvDrawFlaer(edge, 40.0f, c0, c1, -5.0f);
  const auto colours = gs.values_of(SCE_GS_RGBAQ);
  // One centre and 17 rim vertices make the 18 colours.
  ASSERT_EQ(colours.size(), 18u);
  EXPECT_EQ(colours[0] >> 24 & 0xff, 128u);
  for (size_t i = 1; i < colours.size(); ++i) EXPECT_EQ(colours[i] >> 24 & 0xff, 0u) << "rim alpha " << i;
  // Entry 0 is the PRIM of the register tag sent ahead of the fan.
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM)[1], 0x34du);
}

TEST_F(Flares, RestingFlarePicture) {
  _objwork* a = cvSetFlaerA(nullptr);
  // The flare was started without a position, so the picture needs one set here.
  std::memset(a->posi, 0, sizeof a->posi);
  frames_to_full(a);
  run(a, 50);
  // Guards the golden picture: a flare still shrinking would give a different one.
  ASSERT_EQ(flaer(a)->m_scale, 12.0f);

  testutil::GsTrace gs;
  cvEff2Begin();
  a->DrEff(a);  // the flare alone, without the sparkles it shed
  const auto xyz = gs.values_of(SCE_GS_XYZF2);
  ASSERT_EQ(xyz.size(), 18u);
  const auto colours = gs.values_of(SCE_GS_RGBAQ);
  ASSERT_EQ(colours.size(), 18u);
  EXPECT_EQ(colours[0] & 0xffffffff, 192u | 224u << 8 | 255u << 16 | 255u << 24);
  for (size_t i = 1; i < colours.size(); ++i) EXPECT_EQ((colours[i] >> 24) & 0xff, 0u) << "rim alpha " << i;
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM).back(), 0u) << "the closing A+D tag";
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u) << "the pass state is back";
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2).back(), 0x48u);

  // 96 x 48 pixels around the centre (320, 112) of the half drawn.
  display::Image img(96, 48);
  const gs::LocalMemory& vram = platform::console().gs->memory();
  const u32 frame = GameGbl.db.draw02.frame2.FBP * 32;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 96; ++x) img.at(x, y) = vram.read(Psm::CT32, frame, 10, 272 + x, 88 + y) | 0xff000000u;
  gstest::expect_golden(img, "effects/flare_rest");
}

}  // namespace
