// The area-change wipe: the figure's scale, height and action over the
// wipe-out, the white wash's alpha and a frame of the wipe drawn.
#include "render/wipe.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/light.h"
#include "render/sfxmot.h"
#include "tests/common/globals_guard.h"
#include "tests/platform/gs_test_util.h"
#include "tests/render/model_picture.h"
#include "tools/lib/sample_hero.h"

namespace {

TEST(Wipe, TheWhiteWashGrowsFrom0To31) {
  const struct { int outtime, alpha; } cases[] = {{64, 0}, {63, 0}, {62, 1}, {32, 16}, {1, 31}};
  for (const auto& c : cases) EXPECT_EQ(rvWipeWhiteAlpha(c.outtime), c.alpha) << c.outtime;
}

class WipeFrame : public sfxtest::ModelPicture {
 protected:
  void SetUp() override {
    // Nothing of an earlier test's game state (map, fog, mirror, pause).
    std::memset(static_cast<void*>(&GameGbl), 0, sizeof GameGbl);
    ModelPicture::SetUp();
    PsfxWipePir = {};
    PsfxWipePir.pObj = build(tools::hero_model());
    ASSERT_NE(PsfxWipePir.pObj.get(), nullptr);
    SetAct(PsfxWipePir.pObj, 11);
    PsfxWipePir.ActNum = 11;
    // The default lights of the area, as an area without light data has.
    rvDG.flag |= 0x10;
    _rvLightInit();
    GameGbl.pause_flag = 0;  // the figure moves on as in play
  }
  void TearDown() override { PsfxWipePir = {}; }
  void draw(int outtime) {
    GameGbl.wipe.outtime = outtime;
    rvDrawWipe();
  }
  // The picture before the wipe: a bright field.
  static void fill_frame() {
    gs::Gs& g = *platform::console().gs;
    for (int y = 0; y < 224; ++y)
      for (int x = 0; x < 640; ++x) g.memory().write(gs::Psm::CT32, 0, 10, x, y, 0x80306090u);
  }
  testutil::GlobalsGuard guard_{GameGbl, rvDG};
};

TEST_F(WipeFrame, TheFigureShrinksFromFullSizeAndItsActionRestartsAt64) {
  const struct {
    int outtime;
    float scale, height;
    bool restarted;
  } cases[] = {{64, 1.0f, 28.0f, true}, {32, 0.5f, 14.0f, false}, {1, 1.0f / 64, 28.0f / 64, false}};
  for (const auto& c : cases) {
    SetActCnt(PsfxWipePir.pObj, 6.0f);
    draw(c.outtime);
    EXPECT_FLOAT_EQ(PsfxWipePir.Scale[0], c.scale) << c.outtime;
    EXPECT_FLOAT_EQ(PsfxWipePir.Scale[1], c.scale) << c.outtime;
    EXPECT_FLOAT_EQ(PsfxWipePir.Trans[1], c.height) << c.outtime;
    EXPECT_EQ(PsfxWipePir.ActNum, 11);
    EXPECT_EQ(GetActCnt(PsfxWipePir.pObj) < 2.0f, c.restarted) << c.outtime;
  }
}

TEST_F(WipeFrame, WithoutAFigureNothingIsDrawn) {
  PsfxWipePir.pObj = nullptr;
  fill_frame();
  draw(32);
  EXPECT_EQ(frame_pixel(320, 112), 0x80306090u);
}

TEST_F(WipeFrame, AMidWipeFrame) {
  fill_frame();
  GameGbl.cam.ang[1] = 0.0f;
  draw(40);
  const display::Image img = frame_piece(0, 0, 640, 224);
  // The effect buffer covers the picture: the figure over its clear.
  EXPECT_NE(img.at(4, 4) & 0xffffff, 0x306090u);
  gstest::expect_golden(img, "render/wipe_mid");
}

}  // namespace
