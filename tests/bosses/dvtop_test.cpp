/*
 * Steps the tops thrown by the boss and checks their life from launch to freed slot. A top starts
 * at the head, flies to a point half a route from the hero, pauses, then runs along the route
 * until it meets its partner, finishes a lap or is hit by a thrown enemy. The tests call
 * dvAttackTop themselves, one call being one frame. Speeds and route distances count 4096 to a
 * world unit, so a speed of 12288 is 3 units a frame.
 */
#include "bosses/dvtop.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "system/gamework.h"
#include "tests/bosses/boss1_fixture.h"
#include "world/objfunc.h"
#include "world/route.h"

namespace {

// Tops thrown by a spawned boss, stepped frame by frame on their own.
class Boss1Tops : public boss1test::Boss1Stage {
 protected:
  void SetUp() override {
    Boss1Stage::SetUp();
    ASSERT_NE(spawn(), nullptr);
    len = w->rt_max;
  }
  static void frame(std::initializer_list<OBJWORK*> tops) {
    // A top that has ended is skipped, since its slot may already be free while its partner still
    // runs.
    for (OBJWORK* t : tops) {
      if (t->stat0 == DV_FAMILY && t->stat1 == dvBOSS_01_ATK_TOP) dvAttackTop(t);
    }
  }
  // Frames until the top is in state bun0 (at most limit).
  static int until(OBJWORK* t, int bun0, int limit = 5000) {
    // A result of 0 means the top was already in that state; a result of limit may mean it never
    // got there.
    int n = 0;
    while (t->bun0 != bun0 && n < limit) {
      dvAttackTop(t);
      ++n;
    }
    return n;
  }
  static bool live(const OBJWORK* t) { return t->stat0 == DV_FAMILY && t->stat1 == dvBOSS_01_ATK_TOP; }
  int len = 0;
};

TEST_F(Boss1Tops, ATopIsSetUpForItsFlightFromTheHead) {
  OBJWORK* a = dvAttackTopSet(boss, 1, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->stat0, DV_FAMILY);
  EXPECT_EQ(a->stat1, dvBOSS_01_ATK_TOP);
  EXPECT_EQ(a->bun0, dvTOP_INIT);
  EXPECT_EQ(a->reg2, 1);
  EXPECT_EQ(a->reg4, 12288);
  EXPECT_EQ(a->reg5, len);
  EXPECT_EQ(a->reg1, 0);
  EXPECT_FLOAT_EQ(a->freg7, 0.4f);
  w->meta[0].pos[1] = -250.0f;
  dvAttackTop(a);
  EXPECT_EQ(a->Draw.get(), &dvDrawAttackTop);
  EXPECT_FLOAT_EQ(a->posi[1], -250.0f) << "from the head ball";
  // The landing point: half a route from the hero, 40 above it.
  RT_WRK rt{};
  SetRouteNo(&rt, 0);
  const int hero_d = GetMichinori(&GameGbl.pirwen->rtw);
  // The route is a loop, so a sum past its end wraps once: with a length of 1000 and the hero at
  // 700, 1200 becomes 200.
  int m = hero_d + len / 2;
  if (m > len) m -= len;
  SetMichinori(&rt, m);
  FVECTOR p = {0, 0, 0, 1};
  MichiPosi(&rt, p);
  EXPECT_EQ(GetMichinori(&a->rtw), m);
  EXPECT_EQ(until(a, dvTOP_STOP), 91) << "90 frames of flight, the 91st lands";
  EXPECT_NEAR(a->posi[0], p[0], 1e-3f);
  EXPECT_NEAR(a->posi[1], p[1] - 40.0f, 1e-3f);
  EXPECT_EQ(a->reg0, 10);
  EXPECT_EQ(until(a, dvTOP_RTMOVE), 11) << "the landing pause";
  EXPECT_EQ(std::abs(a->reg4), 12288);
  EXPECT_EQ(a->reg4, dvSearchPirwen(a, 12288, len)) << "toward the hero the shorter way";
}

TEST_F(Boss1Tops, APairRunsBothWaysAndVanishesWhenTheyMeet) {
  OBJWORK* a = dvAttackTopSet(boss, 1, nullptr);
  OBJWORK* b = dvAttackTopSet(boss, -1, a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ee_ptr<OBJWORK>(static_cast<u32>(b->reg1)), a);
  int n = 0;
  while (a->bun0 != dvTOP_RTMOVE || b->bun0 != dvTOP_RTMOVE) {
    frame({a, b});
    ASSERT_LT(++n, 200);
  }
  EXPECT_EQ(b->reg4, -a->reg4);
  while (a->bun0 == dvTOP_RTMOVE && b->bun0 == dvTOP_RTMOVE) {
    frame({a, b});
    ASSERT_LT(++n, 5000);
  }
  EXPECT_EQ(a->bun0, dvTOP_DESTROY);
  EXPECT_EQ(b->bun0, dvTOP_DESTROY) << "together";
  EXPECT_GT(a->reg3, len / 4);
  EXPECT_GT(b->reg3, len / 4);
  EXPECT_LT(b->reg3, len) << "met, not a whole lap";
  // The gap is taken the shorter way round: on a route of 1000, positions 950 and 30 are 80 apart,
  // not 920. The allowance adds one step of each top to 65535.
  int d = std::abs(GetMichinori(&a->rtw) - GetMichinori(&b->rtw));
  EXPECT_LE(std::min(d, len - d), 65535 + 2 * 12288);
  frame({a, b});
  frame({a, b});
  EXPECT_FALSE(live(a));
  EXPECT_FALSE(live(b));
  EXPECT_EQ(a->stat0, 0) << "the slots are free";
}

TEST_F(Boss1Tops, ALoneTopVanishesAfterAWholeLap) {
  OBJWORK* a = dvAttackTopSet(boss, 1, nullptr);
  until(a, dvTOP_RTMOVE);
  const int run = until(a, dvTOP_DESTROY);
  // The lap ends once the distance run is more than len. For a len of 100000, 8 steps make 98304
  // and the 9th makes 110592.
  EXPECT_EQ(run, len / 12288 + 1);
  EXPECT_GT(a->reg3, len);
  dvAttackTop(a);
  dvAttackTop(a);
  EXPECT_EQ(a->stat0, 0);
}

TEST_F(Boss1Tops, TheSecondTopWithoutAFirstRunsAlone) {
  OBJWORK* b = dvAttackTopSet(boss, -1, nullptr);
  until(b, dvTOP_RTMOVE);
  EXPECT_EQ(b->reg4, -dvSearchPirwen(b, 12288, len));
  EXPECT_EQ(until(b, dvTOP_DESTROY), len / 12288 + 1);
}

TEST_F(Boss1Tops, AStalePartnerSlotHoldingAnotherObjectIsLeftAlone) {
  OBJWORK* a = dvAttackTopSet(boss, 1, nullptr);
  OBJWORK* b = dvAttackTopSet(boss, -1, a);
  // The first top has ended and its slot holds a walker since.
  InitObjWork(a);
  // Apart from its kind, the walker is made to look like a running partner at b's own place, so b
  // has to check stat0 and stat1 before using the rest. The speed of 999 would show up in b's
  // reg4.
  a->stat0 = 3;
  a->stat1 = 0x800;
  a->bun0 = dvTOP_RTMOVE;
  a->reg4 = 999;
  a->rtw = b->rtw;
  until(b, dvTOP_RTMOVE);
  EXPECT_EQ(b->reg4, -dvSearchPirwen(b, 12288, len)) << "runs as if alone";
  EXPECT_EQ(until(b, dvTOP_DESTROY), len / 12288 + 1) << "a whole lap, however close the walker";
  EXPECT_EQ(a->bun0, dvTOP_RTMOVE);
  EXPECT_EQ(a->stat0, 3);
}

TEST_F(Boss1Tops, AThrownEnemyEndsARunningTopOnly) {
  struct Case {
    int state;
    float off;
    bool hit;
  } cases[] = {{dvTOP_JUMP, 0, false}, {dvTOP_STOP, 0, false}, {dvTOP_RTMOVE, 40, true}, {dvTOP_RTMOVE, 60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    OBJWORK* t = dvAttackTopSet(boss, 1, nullptr);
    dvAttackTop(t);  // set up
    until(t, c.state);
    dvAttackTop(t);
    ASSERT_EQ(t->bun0, c.state);
    // Where the top will be next frame (it moves 3 units, or falls).
    FVECTOR at = {t->posi[0], t->posi[1], t->posi[2], 1};
    // Aims at where the next call will have the top, so that a miss in flight comes from its state
    // and not from distance.
    if (c.state == dvTOP_JUMP) {
      for (int i = 0; i < 3; ++i) at[i] += t->spd[i];
    }
    OBJWORK* thrown = captured(at, c.off);
    dvAttackTop(t);
    EXPECT_EQ(t->bun0 == dvTOP_DESTROY, c.hit);
    EXPECT_EQ(ended(thrown), c.hit);
    // The slots are released so that a leftover enemy cannot hit the next case's top.
    if (!ended(thrown)) InitObjWork(thrown);
    InitObjWork(t);
  }
}

TEST_F(Boss1Tops, ARunningTopKnocksTheHeroBackAndMakesWalkersJump) {
  OBJWORK* t = dvAttackTopSet(boss, 1, nullptr);
  until(t, dvTOP_RTMOVE);
  dvAttackTop(t);
  OBJWORK* h = GameGbl.pirwen;
  h->hitram = 0;
  dvAttackTop(t);
  EXPECT_EQ(h->hitram, 0) << "far away";
  // The hero and two walkers on the route just ahead of the top.
  const int d = GetMichinori(&t->rtw) + t->reg4;
  // d is one step ahead, where the next call brings the top. The second walker stands 80 units
  // further on, out of reach.
  SetMichinori(&h->rtw, d);
  MichiPosi(&h->rtw, h->posi);
  OBJWORK* near = enemy(1, 0);
  OBJWORK* far = enemy(1, 0);
  RT_WRK rt = t->rtw;
  SetMichinori(&rt, d);
  MichiPosi(&rt, near->posi);
  near->posi[1] -= 40.0f;
  SetMichinori(&rt, d + 80 * 4096);
  MichiPosi(&rt, far->posi);
  near->bun0 = far->bun0 = 1;
  dvAttackTop(t);
  EXPECT_NE(h->hitram & (DV_KNOCK_BACK | DV_KNOCK_FORWARD), 0);
  EXPECT_NE(near->bun0, 1) << "jumps";
  EXPECT_EQ(far->bun0, 1);
}

TEST_F(Boss1Tops, NoFreeSlotThrowsNoTop) {
  while (OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw)) o->stat0 = 3;
  EXPECT_EQ(dvAttackTopSet(boss, 1, nullptr), nullptr);
}

}  // namespace
