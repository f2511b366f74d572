/*
 * Steps a single cactus through its states: waiting, rising from the ground, standing, breaking
 * and falling away. The fixture writes one parameter row, makes the object and parks the hero 1000
 * short of it; each test then picks a species and moves the hero or an enemy into place. The state
 * in bun0 is what most checks follow.
 */
#include "stage/gimfix.h"

#include <gtest/gtest.h>

#include <cstring>

#include "stage/ugdraw.h"
#include "stage/ugsub.h"
#include "tests/stage/kind_fixture.h"
#include "tests/stage/zako_fixture.h"

namespace {

using testutil::ZakoStage;

constexpr int kAt = 5000;

struct Cactus : ZakoStage {
  void SetUp() override {
    ZakoStage::SetUp();
    ZAKODataBuffp = nullptr;
    r = testutil::cleared_block<GIMM_FIX00>();
    r->zgene.herootno = 0;
    r->zgene.heroot = kAt - 200;
    r->zgene.bake = -1;
    r->pad0 = 90;
    tekidata.gimm_fix00 = r;
    o = testutil::kind_object(9, 0x200A, kAt);
    hero_at(0, kAt - 1000);
  }
  void TearDown() override {
    tekidata.gimm_fix00 = nullptr;
    ZakoStage::TearDown();
  }
  ZAKO_WORK* w() const { return static_cast<ZAKO_WORK*>(o->Work.get()); }
  // Has to be called before the first step, which already chooses the drawing by species.
  void species(int p) { w()->tekipic = static_cast<s16>(p); }
  void step(int n = 1) {
    console([&] {
      for (int i = 0; i < n; ++i) G_Fix00(o);
    });
  }

  GIMM_FIX00* r = nullptr;
  OBJWORK* o = nullptr;
};

TEST_F(Cactus, AnObjectModelCactusDrawsItsAreaModel) {
  species(80);
  step();
  EXPECT_EQ(o->Draw.get(), &UgDrawHrVpo);
  EXPECT_EQ(o->reg0, 0);
  EXPECT_FLOAT_EQ(o->freg0, 1.2f);
  EXPECT_FLOAT_EQ(o->freg2, 1.2f);
  EXPECT_TRUE(o->yOp) << "a holder, without a model";
  EXPECT_NEAR(o->rot[1], UG_PI / 2, 1e-5);
  EXPECT_EQ(o->bun0, GF_WAIT);
}

// Species 72, 74 and 76 break into the next number. The object models 80 to 83 share the odd
// numbers from 73 on: 82 gives 73 + 2 * 2 = 77.
TEST_F(Cactus, BrokenSpecies) {
  const int cases[][2] = {{80, 73}, {81, 75}, {82, 77}, {83, 79}, {72, 73}, {74, 75}, {76, 77}};
  for (const auto& c : cases) EXPECT_EQ(UgFixBrokenSpecies(c[0]), c[1]) << c[0];
}

TEST_F(Cactus, RisesWhenTheHeroPassesThenStands) {
  species(72);
  // With look set the cactus stays in GF_WAIT until the hero reaches heroot, 4800 here. The tests
  // that leave it 0 find it standing after two steps with the hero still at 4000.
  r->zgene.look = 1;
  o->posi[1] = 360.0f;  // below the ground
  step(5);
  EXPECT_EQ(o->bun0, GF_WAIT);
  hero_at(0, kAt - 200);
  step();
  ASSERT_EQ(o->bun0, GF_RISE);
  for (int i = 0; i < 130 && o->bun0 == GF_RISE; ++i) {
    step();
    EXPECT_GE(o->posi[0], static_cast<float>(kAt));
    EXPECT_LE(o->posi[0], kAt + 7.75f);
  }
  EXPECT_EQ(o->bun0, GF_STANDBY);
  EXPECT_NEAR(o->posi[1], 0.0f, 3.0f);
  EXPECT_FLOAT_EQ(o->posi[0], static_cast<float>(kAt));
}

TEST_F(Cactus, TouchingHurtsAndBreaksOnlyTheBreakableKinds) {
  for (const int p : {72, 76}) {
    // Makes a fresh cactus and sends the hero back for each species, as the first one ends up
    // broken.
    SetUp();
    species(p);
    step(2);
    ASSERT_EQ(o->bun0, GF_STANDBY);
    hero->hitram = 0;
    hero_at(0, kAt);
    hero->spd[0] = 2.0f;
    step();
    EXPECT_NE(hero->hitram & 3, 0) << p;
    EXPECT_EQ(o->bun0, p == 72 ? GF_BREAK : GF_STANDBY) << p;
  }
  // The object here is the last one, species 76, which stands: the touch must not push it.
  EXPECT_FLOAT_EQ(o->spd[0], 0.0f);
}

TEST_F(Cactus, AThrownEnemyBreaksItAndItFallsAwayForGood) {
  species(80);
  step(2);
  ASSERT_EQ(o->bun0, GF_STANDBY);
  testutil::thrown_enemy(o->posi, 20.0f, 1.0f)->bun0 = 5;
  step();
  ASSERT_EQ(o->bun0, GF_BREAK);
  step();
  EXPECT_EQ(o->bun0, GF_FALL);
  EXPECT_EQ(o->Draw.get(), &UgDrawGeneralT) << "the broken model, species 73";
  int n = 0;
  while (o->bun0 == GF_FALL && n < 100) {
    step();
    ++n;
  }
  EXPECT_EQ(n, GF_FALL_FRAMES);
  EXPECT_GT(o->posi[1], 500.0f);
  // Long enough for it to be either freed or left in its broken state; both count.
  step(200);
  EXPECT_TRUE(o->stat0 == 0 || o->bun0 == GF_BROKEN) << "it never stands again";
}

}  // namespace
