#include "stage/ugitemmot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/sfxobj.h"
#include "stage/ugmodel.h"
#include "stage/ugsub.h"
#include "tests/stage/zako_fixture.h"

namespace {

// An item object with a model of scale 1 (a bare record without motion:
// the motion only scales it), the hero at x = 1000 on route 0.
struct ItemMot : testutil::ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    op = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    InitObjWork(op);
    op->stat0 = 2;
    op->stat1 = 0x1001;
    op->posi[0] = 1200.0f;
    op->posi[1] = -50.0f;
    op->posi[3] = 1.0f;
    auto* h = ee_ptr<tOBJECT2>(getBuff(1, sizeof(tOBJECT2), nullptr, nullptr));
    sfx = ee_ptr<SFXOBJ>(getBuff(1, sizeof(SFXOBJ), nullptr, nullptr));
    std::memset(h, 0, sizeof *h);
    std::memset(sfx, 0, sizeof *sfx);
    for (int i = 0; i < 3; ++i) sfx->ScaleVector[i] = 1.0f;
    sfx->pObjTop = sfx;  // its own top, without motion
    h->pSfx = sfx;
    *ug_slot(op->yOp) = h;
  }
  void TearDown() override {
    InitObjWork(op);
    ZakoStage::TearDown();
  }
  void run(int type, int frames, int ret = -1) {
    for (int i = 0; i < frames; ++i) UgItemMot(op, type, ret, 0);
  }
  OBJWORK* op = nullptr;
  SFXOBJ* sfx = nullptr;
};

TEST_F(ItemMot, UntouchedItemsSpinAndTheKeyBobs) {
  run(0, 1);
  EXPECT_NEAR(op->rot[1], UG_PI / 128.0f, 1e-6f);
  EXPECT_EQ(op->reg2, 0);

  // The key: a bob of period 30 frames, its counter restarting after 120.
  const float y0 = op->posi[1];
  run(17, 30);
  EXPECT_NEAR(op->posi[1], y0, 1e-4f) << "a whole period";
  run(17, 7);
  EXPECT_LT(op->posi[1], y0) << "up in the first half";
  run(17, 121 - 37);
  EXPECT_EQ(op->rot[3], 0.0f);
  EXPECT_NEAR(op->rot[1], UG_PI / 128.0f, 1e-6f) << "the key does not spin";
}

TEST_F(ItemMot, AHeartSpinsOutSlowingThenStretchesAndRises) {
  run(2, 1, 2);  // the show starts on its hit
  ASSERT_EQ(op->reg2, 1);
  EXPECT_EQ(op->rot[3], 0.0f);
  const float y0 = op->posi[1];
  // Slowing, then back after frame 30: 60 frames net one eighth turn.
  float last = 0.0f;
  for (int k = 0; k < 60; ++k) {
    run(2, 1);
    const float step = UgAngWrap(op->rot[1] - last);
    last = op->rot[1];
    EXPECT_NEAR(step, UG_PI / 8.0f * (1.0f - static_cast<float>(k) / 30.0f), 1e-4f) << k;
  }
  EXPECT_NEAR(op->rot[1], UG_PI / 8.0f, 1e-4f);
  run(2, 10);
  EXPECT_NEAR(op->rot[1], UG_PI / 8.0f, 1e-4f) << "stopped";
  // From its 55th frame the model stretches toward 4.0 across and rises.
  EXPECT_NEAR(op->posi[1], y0 - 16.0f, 1e-4f);
  EXPECT_GT(sfx->ScaleVector[0], 1.0f);
  EXPECT_LT(sfx->ScaleVector[0], 4.0f);
  EXPECT_LT(sfx->ScaleVector[1], 1.0f);
  run(2, 200);
  EXPECT_NEAR(sfx->ScaleVector[0], 4.0f, 1e-3f);
}

TEST_F(ItemMot, TheElfCirclesTheHeroClosingIn) {
  run(7, 1, 2);
  ASSERT_EQ(op->reg2, 1);
  EXPECT_EQ(op->spd[2], 400.0f);
  const struct {
    int frames;
    float radius;
  } cases[] = {{1, 400.0f - 4.75f}, {44, 400.0f - 4.75f * 45}, {45, 400.0f - 4.75f * 90}, {59, 400.0f - 4.75f * 90}};
  for (const auto& c : cases) {
    const float x0 = op->posi[0];
    run(7, c.frames);
    EXPECT_NEAR(op->spd[2], c.radius, 1e-3f) << "after " << op->reg2 - 1 << " steps";
    if (op->reg2 <= 91) {
      EXPECT_NE(op->posi[0], x0) << "it moves while it circles";
    }
  }
  // Steps 91 to 149 grow it; then it stays.
  EXPECT_EQ(op->reg2, 150);
  const float grown = sfx->ScaleVector[0];
  EXPECT_GT(grown, 1.0f);
  run(7, 10);
  EXPECT_EQ(sfx->ScaleVector[0], grown);
}

TEST_F(ItemMot, TheLifeCountItemWaitsBeforeItSpins) {
  run(8, 1, 2);
  ASSERT_EQ(op->reg2, 1);
  run(8, 60);
  EXPECT_EQ(op->rot[1], 0.0f);
  run(8, 1);
  EXPECT_NEAR(op->rot[1], UG_PI / 8.0f, 1e-6f);
}

}  // namespace
