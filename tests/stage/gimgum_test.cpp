// The rubber ball on the test stage's route 0 (along x at height 0): its
// swing and its stand-by, the catch by the wind bullet, the pull, the hang
// and the release.
#include "stage/gimgum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "stage/ugout.h"
#include "system/gamework.h"
#include "tests/stage/gimmick_fixture.h"
#include "world/route.h"

namespace {

using testutil::GimmickStage;
using testutil::zako_hero_work;

constexpr int kAt = 1000;
constexpr float kBallY = -100.0f;

struct Ball : GimmickStage {
  void SetUp() override {
    GimmickStage::SetUp();
    sound_ready();
    load_sample_models();
    bullet = &ObjWorkBuff[1];
    InitObjWork(bullet);
    bullet->stat0 = 1;
    bullet->posi[1] = 5000.0f;  // far below everything
    GameGbl.kazd = bullet;
  }
  void TearDown() override {
    GameGbl.kazd = nullptr;
    GimmickStage::TearDown();
  }

  // A swinging ball: quarter period 40, a pause of 10, end point 1 150 ahead.
  static GIMM_GUM00 swing_row() {
    GIMM_GUM00 r{};
    r.zgene.bake = -1;
    r.move = 1;
    r.time = 40;
    r.wait = 10;
    r.mcn1 = kAt + 150;
    r.ypos1 = kBallY;
    r.mcn0 = kAt - 150;
    r.ypos0 = kBallY;
    r.wspd = 0x1000;
    r.dcnt = 10;
    return r;
  }
  OBJWORK* ball(const GIMM_GUM00& r) {
    table(r, &tekidata.gimm_gum00);
    OBJWORK* o = gimmick(0x2002, GUM_MODEL, kAt, kBallY);
    G_Gum00(o);
    return o;
  }
  static GUM_WORK* gum(OBJWORK* o) { return static_cast<GUM_WORK*>(o->Work.get()); }
  // Fires the bullet into the ball and steps it until the hero hangs; the
  // frames of the pull.
  int catch_and_pull(OBJWORK* o) {
    for (int k = 0; k < 3; ++k) bullet->posi[k] = o->posi[k];
    bullet->hitram = 0;
    int f = 0;
    while (o->bun1 != GUM_HANGING && f < 60) {
      G_Gum00(o);
      ++f;
      bullet->posi[1] = 5000.0f;
    }
    return f;
  }

  OBJWORK* bullet = nullptr;
};

TEST_F(Ball, TheSwingTurnsAtTimeAndThreeTimesTimeAndPausesThere) {
  const GIMM_GUM00 r = swing_row();
  OBJWORK* o = ball(r);
  ASSERT_EQ(o->bun0, GUM_FLY);
  // The set-up showed step 0; each frame of the swing takes the next.
  std::vector<int> turns;
  std::vector<float> at;
  int paused = 0;
  for (int f = 1; f <= 4 * r.time + 2 * r.wait; ++f) {
    const s16 before = o->bun0;
    G_Gum00(o);
    if (before == GUM_FLY && o->bun0 == GUM_WAIT) {
      turns.push_back(f);
      at.push_back(o->posi[0]);
    }
    paused += o->bun0 == GUM_WAIT;
  }
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0], r.time);
  EXPECT_EQ(turns[1], 3 * r.time + r.wait);
  EXPECT_NEAR(at[0], r.mcn1, 0.5f);
  EXPECT_NEAR(at[1], 2 * kAt - r.mcn1, 0.5f);
  EXPECT_EQ(paused, 2 * r.wait);
  UgKillObj(o, nullptr);
}

TEST_F(Ball, ItsFirstStateFollowsMoveAndStop) {
  struct Case {
    int move, stop;
    s16 first;
  };
  const Case cases[] = {{0, 0, GUM_STANBY}, {1, 0, GUM_FLY},     {1, 5, GUM_STANBY},  {2, 0, GUM_STANBY2},
                        {3, 0, GUM_CIRCLE}, {3, 5, GUM_STANBY2}, {4, 0, GUM_STANBY3}, {5, 0, GUM_MOVE},
                        {6, 0, GUM_STANBY}, {7, 9, GUM_STANBY}};
  for (const Case& c : cases) {
    GIMM_GUM00 r = swing_row();
    r.move = c.move;
    r.stop = c.stop;
    OBJWORK* o = ball(r);
    EXPECT_EQ(o->bun0, c.first) << c.move << " " << c.stop;
    UgKillObj(o, nullptr);
  }
}

TEST_F(Ball, AStandByWithStopStartsAfterStopFrames) {
  GIMM_GUM00 r = swing_row();
  r.move = 3;
  r.stop = 5;
  OBJWORK* o = ball(r);
  for (int f = 1; f < 5; ++f) G_Gum00(o);
  EXPECT_EQ(o->bun0, GUM_STANBY2);
  G_Gum00(o);
  EXPECT_EQ(o->bun0, GUM_CIRCLE);
  UgKillObj(o, nullptr);
}

TEST_F(Ball, AWaitingBallStartsOnlyOnceTheHeroIsPulledUpInTwentyFiveFrames) {
  GIMM_GUM00 r = swing_row();
  r.move = 2;  // stand-by, then the circle
  OBJWORK* o = ball(r);
  for (int f = 0; f < 100; ++f) G_Gum00(o);
  ASSERT_EQ(o->bun0, GUM_STANBY2);
  hero_at(0, kAt - 40);
  EXPECT_EQ(catch_and_pull(o), 25);
  EXPECT_EQ(zako_hero_work.mochifuku.get(), o);
  EXPECT_EQ(bullet->hitram & 0x10, 0x10);
  EXPECT_EQ(GetMichinori(&hero->rtw) >> 12, kAt);
  EXPECT_EQ(o->bun0, GUM_STANBY2);
  G_Gum00(o);
  EXPECT_EQ(o->bun0, GUM_CIRCLE);
  // Hanging: the hero follows the ball, at most 64 below it.
  hero->posi[1] = 500.0f;
  G_Gum00(o);
  EXPECT_FLOAT_EQ(hero->posi[0], o->posi[0]);
  EXPECT_FLOAT_EQ(hero->posi[1], o->posi[1] + GUM_HANG);
  UgKillObj(o, nullptr);
}

TEST_F(Ball, AJumpButtonLetsTheHeroGoWithASpring) {
  OBJWORK* o = ball(swing_row());
  hero_at(0, kAt);
  ASSERT_EQ(catch_and_pull(o), 25);
  hero->reg0 = 0;
  zako_hero_work.trg = PIR_KEY_JUMP & 0x10;
  G_Gum00(o);
  zako_hero_work.trg = 0;
  EXPECT_EQ(hero->reg0 & (GUM_PIR_RELEASE | GUM_PIR_SPRING), GUM_PIR_SPRING);
  EXPECT_EQ(zako_hero_work.mochifuku.get(), nullptr);
  EXPECT_EQ(o->reg2, GUM_LET_GO_MARK);
  EXPECT_EQ(o->bun1, GUM_LET_GO);
  EXPECT_FLOAT_EQ(hero->posi[1], o->posi[1] + GUM_HANG);
  // The release bounce from the next frame: a dip of 12 frames, then the
  // spring back.
  EXPECT_EQ(o->reg1, GUM_RELEASED);
  G_Gum00(o);
  EXPECT_EQ(o->reg1, GUM_DIP);
  for (int f = 0; f < 12; ++f) G_Gum00(o);
  EXPECT_EQ(o->reg1, GUM_SPRING);
  for (int f = 0; f < 30; ++f) G_Gum00(o);
  EXPECT_EQ(o->reg1, 0);
  EXPECT_NEAR(gum(o)->scale[0], 1.2f, 1e-3f);
  UgKillObj(o, nullptr);
}

TEST_F(Ball, DegenerateRecordsNeitherMoveNorDivideByZero) {
  GIMM_GUM00 r = swing_row();
  r.mcn0 = r.mcn1;
  r.dcnt = 0;
  r.time = 0;
  r.move = 5;  // the shuttle
  OBJWORK* o = ball(r);
  EXPECT_EQ(gum(o)->fspd, 0.0f);
  EXPECT_EQ(gum(o)->fbrk, 0.0f);
  for (int f = 0; f < 50; ++f) G_Gum00(o);
  EXPECT_NEAR(o->posi[0], r.mcn0, 0.5f);
  UgKillObj(o, nullptr);
  r = swing_row();
  r.time = 0;
  o = ball(r);
  for (int f = 0; f < 50; ++f) G_Gum00(o);
  EXPECT_NEAR(o->posi[0], kAt, 0.5f);  // no period: no swing
  EXPECT_EQ(o->bun0, GUM_FLY);
  UgKillObj(o, nullptr);
}

TEST(BallRoute, TheRouteSignOfAnObject) {
  OBJWORK o{};
  o.reg6 = 0x2003;
  EXPECT_EQ(UgPirRouteSign(&o), -1);
  o.reg6 = 0x8001;
  EXPECT_EQ(UgPirRouteSign(&o), 1);
  o.reg6 = 4;
  EXPECT_EQ(UgPirRouteSign(&o), 0);
}

}  // namespace
