// The cannon on the test stage's route 0: it swallows only a hero with
// lives, fires him on a flight that rises above the straight line and meets
// the landing point on its last frame, glides him down onto a landing route,
// waits before it can be used again and is not removed by distance while the
// hero is in the air.
#include "stage/gimgun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "stage/uggim.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "system/gamework.h"
#include "tests/stage/gimmick_fixture.h"
#include "world/route.h"

namespace {

using testutil::GimmickStage;
using testutil::zako_hero_work;

constexpr int kAt = 1000;  // the cannon's place on route 0

struct Cannon : GimmickStage {
  void SetUp() override {
    GimmickStage::SetUp();
    saved_life = GameGbl.pirLife[0];
    GameGbl.pirLife[0] = 3;
    sound_ready();  // the cannon asks for its sounds
  }
  void TearDown() override {
    GameGbl.pirLife[0] = saved_life;
    GimmickStage::TearDown();
  }

  // A cannon record landing at the fixed point (1600, -50, 0).
  static GIMM_GUN00 record_row() {
    GIMM_GUN00 r{};
    r.zgene.herootno = -1;
    r.posi[0] = 1600.0f;
    r.posi[1] = -50.0f;
    r.posi[3] = 1.0f;
    r.rootno = -1;
    r.time = 60;
    r.spd = -4.0f;
    return r;
  }
  GIMM_GUN00* use(const GIMM_GUN00& r) { return table(r, &tekidata.gimm_gun00); }

  // The cannon of model tekipic on route 0 at kAt, row 0 of its table.
  static OBJWORK* cannon(int tekipic = GUN_LARGE, s16 dis = 30000) { return gimmick(0x2003, tekipic, kAt, 0.0f, dis); }
  // Steps o until its state is s, at most n frames; the frames it took.
  static int until(OBJWORK* o, s16 s, int n) {
    for (int f = 1; f <= n; ++f) {
      G_Gun00(o);
      if (o->bun0 == s) return f;
    }
    return -1;
  }

  s16 saved_life = 0;
};

TEST(CannonSpeed, TheLaunchIsTheStraightLinePlusTheLiftAndTheLiftIsGoneAtTheEnd) {
  float start[4] = {0, 0, 0, 1}, end[4] = {600, -60, 30, 1}, spd[4] = {};
  const float acc = UggetSpd(60, start, end, spd, -4.0f);
  EXPECT_FLOAT_EQ(spd[0], 10.0f);
  EXPECT_FLOAT_EQ(spd[1], -1.0f - 4.0f);
  EXPECT_FLOAT_EQ(spd[2], 0.5f);
  EXPECT_FLOAT_EQ(acc, 4.0f / 30.0f);
  // No frames: the whole way at once.
  EXPECT_FLOAT_EQ(UggetSpd(0, start, end, spd, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(spd[0], 600.0f);
}

TEST_F(Cannon, AHeroWithoutLivesIsNotSwallowed) {
  use(record_row());
  OBJWORK* o = cannon();
  GameGbl.pirLife[0] = 0;
  for (int f = 0; f < 10; ++f) G_Gun00(o);
  EXPECT_EQ(o->bun0, GUN_STANDBY);
  EXPECT_EQ(zako_hero_work.norigimm.get(), nullptr);
  GameGbl.pirLife[0] = 1;
  G_Gun00(o);
  EXPECT_EQ(o->bun0, GUN_INSIDE);
  EXPECT_EQ(zako_hero_work.norigimm.get(), o);
  UgKillObj(o, UgGimDel);
}

TEST_F(Cannon, TheFlightRisesAboveTheLineMeetsThePointAndTheCannonWaitsBeforeTheNextUse) {
  const GIMM_GUN00* r = use(record_row());
  OBJWORK* o = cannon();
  ASSERT_EQ(until(o, GUN_INSIDE, 1), 1);
  // The large cannon holds the hero 60 frames, the small one 15.
  EXPECT_EQ(until(o, GUN_LAUNCH, 100), GUN_INSIDE_LONG);
  float from[3];
  for (int k = 0; k < 3; ++k) from[k] = o->posi[k];
  G_Gun00(o);  // fired
  ASSERT_EQ(o->bun0, GUN_REACTION);
  // The launch frame made no move; one a frame from here.
  int higher = 0;
  for (int f = 1; f <= r->time; ++f) {
    G_Gun00(o);
    ASSERT_EQ(o->bun0, GUN_REACTION) << "frame " << f;
    const float t = static_cast<float>(f) / r->time;
    const float line = from[1] + (r->posi[1] - from[1]) * t;
    higher += hero->posi[1] < line - 1.0f;  // up is negative y
    if (f == r->time / 2) {
      EXPECT_LT(hero->posi[1], line - 50.0f);
    }
  }
  EXPECT_GE(higher, r->time - 6);
  // Near the point on the last flying frame: the cannon's bob (up to 10
  // units) moves between the aim and the launch, and the lift's frame sum
  // is a few units over.
  EXPECT_NEAR(hero->posi[0], r->posi[0], 0.5f);
  EXPECT_NEAR(hero->posi[1], r->posi[1], 15.0f);
  G_Gun00(o);
  EXPECT_EQ(o->bun0, GUN_WAIT);
  EXPECT_FLOAT_EQ(hero->posi[0], r->posi[0]);
  EXPECT_FLOAT_EQ(hero->posi[1], r->posi[1]);
  EXPECT_EQ(zako_hero_work.norigimm.get(), nullptr);
  EXPECT_EQ(zako_hero_work.gimm_flag & 0x1, 0);
  // Back at the cannon at once: it takes him again only on the frame after
  // its wait.
  hero_at(0, kAt);
  const int again = until(o, GUN_INSIDE, 40);
  EXPECT_EQ(again, GUN_WAIT_FRAMES + 1);
  UgKillObj(o, UgGimDel);
}

TEST_F(Cannon, ALandingRouteLengthensTheFlightAndGlidesTheHeroDown) {
  GIMM_GUN00 row = record_row();
  row.rootno = 0;
  row.root = 2600;
  const GIMM_GUN00* r = use(row);
  OBJWORK* o = cannon(GUN_LARGE + 1);  // a small one: 15 frames inside
  ASSERT_EQ(until(o, GUN_INSIDE, 1), 1);
  EXPECT_EQ(until(o, GUN_LAUNCH, 100), GUN_INSIDE_SHORT);
  EXPECT_EQ(UgGunFlightTime(o), r->time + GUN_ROUTE_EXTRA);
  const int flight = until(o, GUN_PIRSPIN0, 200);
  // The launch frame, a move a frame, and the frame that puts him on the route.
  EXPECT_EQ(flight, 1 + r->time + GUN_ROUTE_EXTRA + 1);
  // Above the route point at the end of the flight, on the route.
  EXPECT_NEAR(hero->posi[0], 2600.0f, 12.0f);
  EXPECT_NEAR(hero->posi[1], -GUN_ROUTE_LIFT, 12.0f);
  EXPECT_EQ(GetMichinori(&hero->rtw), 2600 * FX12_ONE);
  float last = hero->posi[1];
  int glide = 0;
  while (o->bun0 == GUN_PIRSPIN0 && glide < 100) {
    G_Gun00(o);
    ++glide;
    EXPECT_GE(hero->posi[1], last - 0.01f) << "glide frame " << glide;
    last = hero->posi[1];
  }
  EXPECT_EQ(glide, GUN_GLIDE_FRAMES);
  EXPECT_EQ(o->bun0, GUN_WAIT);
  EXPECT_NEAR(hero->posi[0], 2600.0f, 0.01f);
  EXPECT_NEAR(hero->posi[1], 0.0f, 0.01f);
  EXPECT_EQ(zako_hero_work.norigimm.get(), nullptr);
  UgKillObj(o, UgGimDel);
}

TEST_F(Cannon, ItStaysWhileTheHeroFliesAndGoesByDistanceOnceHeIsDown) {
  use(record_row());
  OBJWORK* o = cannon(GUN_LARGE, 300);
  ASSERT_EQ(until(o, GUN_REACTION, 100), 1 + GUN_INSIDE_LONG + 1);
  float farthest = 0.0f;
  for (int f = 0; f < 100; ++f) {
    G_Gun00(o);
    if (o->bun0 != GUN_REACTION) break;
    ASSERT_EQ(o->stat0, 3) << "frame " << f;
    farthest = std::max(farthest, hero->posi[0] - kAt);
  }
  EXPECT_GT(farthest, 500.0f);
  // Landed 600 away and let go: the landing frame removes it.
  EXPECT_EQ(o->stat0, 0);
}

}  // namespace
