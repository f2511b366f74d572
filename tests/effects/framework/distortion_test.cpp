/*
 * Runs the screen distortion container and reads the resulting frame back from GS memory. The
 * fixture finds the container's object record and paints a pattern whose colour changes with
 * position. Child draws then leave alpha in a rectangle, and the container's DrEff is expected to
 * blend in a slightly magnified copy of the frame by that alpha and to clear the alpha. Child
 * draws also log their table index in a shared list, which gives the drawing order. Further tests
 * cover the GS register writes, the stepping of children and a failed start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "effects/framework/cvcontainer.h"
#include "effects/framework/cveffect.h"
#include "effects/framework/cvflaera.h"
#include "effects/framework/cvobjfunc.h"
#include "platform/console.h"
#include "platform/graph/gstypes.h"
#include "platform/gs/gs.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "tests/effects/framework/pass_fixture.h"
#include "tests/platform/gs_trace.h"

namespace {

using gs::Psm;

std::vector<int> drawn;  // the children's draws, by table index

class ScreenDistortion : public testutil::DrawingEffectWorld {
 protected:
  // Runs before each test and again inside the one that needs a fresh world per case. The draw log
  // is a global, so it is emptied here, and the pattern goes on last, over whatever the base
  // set-up left in the frame.
  void SetUp() override {
    DrawingEffectWorld::SetUp();
    drawn.clear();
    for (_objwork& o : ObjWorkBuff)
      if (o.stat0 == 6 && o.stat1 == CDistortionContainer::STAT1) record_ = &o;
    ASSERT_NE(record_, nullptr);
    paint();
  }

  static gs::LocalMemory& vram() { return platform::console().gs->memory(); }
  // FBP counts pages of 2048 words while the memory reader takes blocks of 64 words, hence the 32:
  // page 70 gives block 0x8c0.
  static u32 frame() { return GameGbl.db.draw02.frame2.FBP * 32; }
  static u32 pixel(int x, int y) { return vram().read(Psm::CT32, frame(), 10, x, y); }
  // Red grows by one every two columns, green by one a line; alpha 0x10.
  static u32 pattern(int x, int y) { return static_cast<u32>(x >> 1 | y << 8 | 0x40 << 16 | 0x10 << 24); }
  static void paint() {
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < 640; ++x) vram().write(Psm::CT32, frame(), 10, x, y, pattern(x, y));
  }
  // The frame's alpha set to `alpha` over x 200 to 300, y 50 to 100, its
  // colour kept.
  static void mark(int alpha) {
    CGifPacket pk;
    pk.Init(ee_ptr<void>(ee::kScratchBase));
    pk.Add(SCE_GS_ZBUF_2, 0x10a00008c);
    pk.Add(SCE_GS_ALPHA_2, 0x4a);
    pk.Add(SCE_GS_TEST_2, 0x30000);
    pk.Terminate(gspk::GIF_AD, 1, 0);
    pk.Add(SCE_GS_RGBAQ, static_cast<u64>(alpha) << 24);
    // Corners are in sixteenths of a pixel, with the 640 x 224 screen centred on 2048: 1728 is
    // 2048 - 320 and 1936 is 2048 - 112, so x 200 becomes 1928 * 16 = 30848.
    pk.Add(SCE_GS_XYZ2, (1728 + 200) * 16 | u64{(1936 + 50) * 16} << 16);
    pk.Add(SCE_GS_XYZ2, (1728 + 300) * 16 | u64{(1936 + 100) * 16} << 16);
    pk.Terminate(gspk::GIF_AD, 1, 0x246);
    cvSetEff2GsEnv(&pk);
    pk.SendFromSPAD();
    // Waits for the GIF channel, so the mark has been sent before the container goes on to use the
    // alpha.
    sceDmaSync(DmaChGIF, 0, 0);
  }
  static void full_mark(_objwork* objw) {
    drawn.push_back(static_cast<int>(objw - CDistortionContainer::m_instance->m_table.get()));
    mark(0x80);
  }
  static void half_mark(_objwork* objw) {
    drawn.push_back(static_cast<int>(objw - CDistortionContainer::m_instance->m_table.get()));
    mark(0x40);
  }
  // A child of the container's table drawing with draw.
  static _objwork* child(void (*draw)(_objwork*)) {
    _objwork* c = CDistortionContainer::m_instance->Search();
    EXPECT_NE(c, nullptr);
    // A nonzero stat0 takes the slot, so the next Search() hands out another one.
    c->stat0 = 6;
    c->stat1 = 0;
    c->DrEff = draw;
    return c;
  }
  // The colour the magnified copy shows at (x, y): texel (16.5 + 0.95 x,
  // 8.5 + 0.93 y) of the pattern.
  static void expect_magnified(int x, int y, u32 got, double mix) {
    // A 608 x 208 part of the frame is stretched over 640 x 224. At (210, 60) the texel is (216,
    // 64.2), so red is 108 and green 64.2, against 105 and 60 in the plain pattern.
    const double r = (16.5 + x * 608.0 / 640.0) / 2.0, g = 8.5 + y * 208.0 / 224.0;
    const u32 here = pattern(x, y);
    EXPECT_NEAR(got & 0xff, (1 - mix) * (here & 0xff) + mix * r, 1.5) << x << "," << y;
    EXPECT_NEAR(got >> 8 & 0xff, (1 - mix) * (here >> 8 & 0xff) + mix * g, 1.5) << x << "," << y;
    EXPECT_EQ(got >> 16 & 0xff, 0x40u);
  }

  _objwork* record_ = nullptr;
};

TEST_F(ScreenDistortion, TheContainerIsAnAreaRecordInItsRunPhase) {
  EXPECT_EQ(record_->Work.get(), CDistortionContainer::m_instance);
  EXPECT_EQ(record_->bun0, 1);
  EXPECT_EQ(record_->Draw.get(), nullptr);
  EXPECT_NE(record_->DrEff.get(), nullptr);
  EXPECT_NE(record_->DrMir.get(), nullptr);
  EXPECT_EQ(record_->posi[3], 1.0f);
  for (int i = 0; i < CObjectContainer::MAX_NUM; ++i)
    EXPECT_EQ(CDistortionContainer::m_instance->m_table.get()[i].stat0, 0);
}

TEST_F(ScreenDistortion, WithoutChildrenOnlyTheAlphaIsCleared) {
  testutil::GsTrace gs;
  record_->DrEff(record_);
  // The painted alpha of 0x10 would mix in an eighth of the copy if it were still there at the
  // blend, so unchanged colours show that it is cleared beforehand.
  for (int y = 0; y < 224; y += 7)
    for (int x = 0; x < 640; x += 5) ASSERT_EQ(pixel(x, y), pattern(x, y) & 0xffffff) << x << "," << y;
  // The low half names the source block and the high half the destination, 0x1680. The TEX0_2
  // value below has the same 0x1680 as its texture base, so the sprite samples the copy just made.
  EXPECT_EQ(gs.values_of(SCE_GS_BITBLTBUF), (std::vector<u64>{0xa1680000a08c0})) << "an odd frame copies block 0x8c0";
  EXPECT_EQ(gs.values_of(SCE_GS_TRXDIR), (std::vector<u64>{2}));
  EXPECT_EQ(gs.values_of(SCE_GS_TEX0_2), (std::vector<u64>{0xa28029680}));
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u) << "the pass state is back";

  GameGbl.fr = 2;
  GameGbl.inter = 1;
  testutil::GsTrace even;
  Distortion();
  EXPECT_EQ(even.values_of(SCE_GS_BITBLTBUF), (std::vector<u64>{0xa1680000a0000}));
  // Y is the upper 16 bits: 0x7908 / 16 = 1936.5 where the screen's top is 1936, and 0x8708 / 16 =
  // 2160.5 at the bottom.
  EXPECT_EQ(even.values_of(SCE_GS_XYZ2), (std::vector<u64>{0x79086c00, 0x87089400})) << "half a line lower";
}

TEST_F(ScreenDistortion, AlphaLeftByAChildShowsTheMagnifiedFrame) {
  struct Case {
    void (*draw)(_objwork*);
    double mix;
  };
  for (const Case c : {Case{full_mark, 1.0}, Case{half_mark, 0.5}}) {
    // The previous case left its child in the table and its blend in the frame, so each case
    // rebuilds both.
    SetUp();
    child(c.draw);
    record_->DrEff(record_);
    for (const auto& [x, y] : {std::pair{210, 60}, {250, 75}, {290, 95}}) {
      const u32 got = pixel(x, y);
      expect_magnified(x, y, got, c.mix);
      EXPECT_EQ(got >> 24, 0u) << "alpha cleared";
    }
    EXPECT_EQ(pixel(100, 75), pattern(100, 75) & 0xffffff) << "outside the mark";
    EXPECT_EQ(pixel(310, 75), pattern(310, 75) & 0xffffff);
  }
}

TEST_F(ScreenDistortion, ChildrenStepAndDrawInTableOrder) {
  // Flares moved into the table: stepping starts them.
  _objwork* flare = cvSetFlaerA(nullptr);
  ASSERT_NE(flare, nullptr);
  _objwork* first = child(half_mark);
  // The whole record is copied while still in phase 0, then the original is released so that only
  // the table's copies remain to be stepped.
  std::memcpy(static_cast<void*>(first), flare, sizeof *first);
  flare->stat0 = 0;
  _objwork* second = child(nullptr);
  std::memcpy(static_cast<void*>(second), first, sizeof *second);
  _objwork* third = child(full_mark);
  ASSERT_EQ(first->bun0, 0);

  cvObjFunc(record_);
  EXPECT_EQ(first->bun0, 1);
  EXPECT_EQ(second->bun0, 1) << "a child without draws is stepped too";
  // Replaced only after stepping, since both copies hold what the flare's own start set up. The
  // null draw in slot 1 is why the log below skips from 0 to 2.
  first->DrEff = half_mark;  // the flare's own draw set aside
  second->DrEff = nullptr;
  record_->DrEff(record_);
  EXPECT_EQ(drawn, (std::vector<int>{0, 2}));
  EXPECT_EQ(third->bun0, 0) << "a child of no type is not run";
}

TEST_F(ScreenDistortion, TheContainerNeedsARecordAndItsMemory) {
  // Free records are marked as used and the others keep their state, which leaves Initialize()
  // nothing to claim.
  for (auto& o : ObjWorkBuff) o.stat0 = o.stat0 ? o.stat0 : 1;
  CDistortionContainer::Initialize();
  EXPECT_EQ(CDistortionContainer::m_instance, nullptr) << "no free record";

  InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  // Takes blocks of the container's own size until one is refused, so its allocation must fail
  // although records are free again.
  while (!cvMemFailed(getmem(sizeof(CDistortionContainer)))) {
  }
  CDistortionContainer::Initialize();
  EXPECT_EQ(CDistortionContainer::m_instance, nullptr) << "no memory";
  for (const auto& o : ObjWorkBuff) EXPECT_EQ(o.stat0, 0) << "the record claimed is free again";
}

}  // namespace
