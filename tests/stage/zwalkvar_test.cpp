/*
 * Steps four walker variants, a pacer, a hopper, a charger and a rider, one frame at a time and
 * checks their speeds, state changes, turns and sounds. Each test casts the fixture's one cleared
 * block to the row type it needs, hooks it into tekidata, makes an object and calls the variant's
 * step function directly. The first step sets the object up from the row, so the row must be
 * filled before it. Distances along the route and walking speeds are fixed point with 0x1000 as
 * one unit, and y grows downward, so a jump has a negative speed.
 */
#include "stage/zwalkvar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "stage/ugsub.h"
#include "stage/ugzmot.h"
#include "tests/stage/balloon_fixture.h"
#include "tests/stage/kind_fixture.h"

namespace {

constexpr int kAt = 5000;

// A walker variant on stage route 0 at kAt with a hand-set row, the hero
// far behind, a floor at height 0 under the stretch.
struct Variant : testutil::BalloonStage {
  void SetUp() override {
    BalloonStage::SetUp();
    ZAKODataBuffp = nullptr;
    rows = testutil::cleared_block<u8>();
    hero_at(0, kAt - 1500);
    // At z = 0 these cover x from 4200 to 5000 and from 4600 to 5400, so there is floor 800 behind
    // kAt and 400 ahead of it.
    map({floor_at(kAt - 400), floor_at(kAt)});
  }
  void TearDown() override {
    tekidata.zako_walk04 = nullptr;
    tekidata.zako_walk05 = nullptr;
    tekidata.zako_walk06 = nullptr;
    tekidata.zako_walk10 = nullptr;
    BalloonStage::TearDown();
  }
  // A floor at height 0 from x to x + 400 across route 0, hit from above.
  static tools::HitTriangle floor_at(double x) {
    // The slanted edge crosses z = 0 at x + 400, as 800 - 400. The order of the corners makes
    // their cross product point to -y, which is up.
    return {{{{x - 400, 0, -400}, {x + 800, 0, -400}, {x - 400, 0, 800}}}, 1};
  }
  OBJWORK* make(s16 type, int species, int slot = 9) {
    OBJWORK* o = testutil::kind_object(slot, type, kAt);
    o->posi[0] = kAt;
    static_cast<ZAKO_COMMON*>(o->Work.get())->tekipic = static_cast<s16>(species);
    return o;
  }
  template <class R>
  R* row() {
    // All row types share the same bytes and nothing is cleared here, so a test can hold only one
    // row at a time.
    auto* r = reinterpret_cast<R*>(rows);
    r->zgene.herootno = -1;
    return r;
  }
  static ZAKO_COMMON* w(OBJWORK* o) { return static_cast<ZAKO_COMMON*>(o->Work.get()); }
  template <class W>
  static bool has_se(W* w, u32 n) {
    // Only the number bits are compared; whatever else a request carries is ignored. Requests from
    // earlier frames are found too if nobody has cleared them.
    for (const s32 q : w->seno)
      if ((static_cast<u32>(q) & UG_SE_NUMBER) == n) return true;
    return false;
  }
  void step(void (*f)(OBJWORK*), OBJWORK* o, int n = 1) {
    console([&] {
      for (int i = 0; i < n; ++i) f(o);
    });
  }

  u8* rows = nullptr;
};

TEST_F(Variant, ThePacerDriftsAtItsLastStepThroughTheTurnAndTheStop) {
  auto* r = row<ZAKO_WALK04>();
  r->walkspd = 0x1000;
  r->wait = 20;
  r->target0 = -5;
  r->target1 = 5;
  tekidata.zako_walk04 = r;
  OBJWORK* o = make(0x808, 8);
  step(Z_Walk04, o, 2);
  ASSERT_EQ(o->bun0, ZW4_MOVE);
  int guard = 0;
  while (o->bun0 == ZW4_MOVE && ++guard < 100) step(Z_Walk04, o);
  ASSERT_EQ(o->bun0, ZW4_TURN);
  int turning = 0, stopped = 0;
  while (o->bun0 != ZW4_MOVE && ++guard < 200) {
    const s32 m0 = w(o)->michinori;
    const float x0 = o->posi[0];
    // The state is read before the step, so the frame that leaves a state is still counted for it.
    // That is the extra one in both totals below.
    turning += o->bun0 == ZW4_TURN;
    stopped += o->bun0 == ZW4_STOP;
    step(Z_Walk04, o);
    EXPECT_EQ(w(o)->michinori - m0, 0x1000) << "the old step, in the old direction";
    EXPECT_FLOAT_EQ(o->posi[0] - x0, 1.0f);
  }
  EXPECT_EQ(turning, 32);  // 31 turning frames and the one that ends the turn
  EXPECT_EQ(stopped, 22);  // the wait's 21 (timer 0 to 20) and the one that ends the stop
  // The speed already points back while the drift still used the old step; reg3, the step really
  // taken, follows on the next walking frame.
  EXPECT_EQ(w(o)->wspd, -0x1000);
  step(Z_Walk04, o);
  EXPECT_EQ(o->reg3, -0x1000) << "the walk back";
}

TEST_F(Variant, ThePacerTurnsAcrossItsRouteAndUpsideDownWithANegativeHeight) {
  auto* r = row<ZAKO_WALK04>();
  r->walkspd = 0x1000;
  r->target0 = r->target1 = -1;
  // A height below zero is no jump here but turns the pacer over: rot[2] becomes pi and gspd -1.
  r->jumphigh = -10;
  tekidata.zako_walk04 = r;
  OBJWORK* o = make(0x808, 8);
  step(Z_Walk04, o, 40);
  // Route 0 runs along +x: its heading is -pi/2, across it 0.
  EXPECT_NEAR(o->rot[1], 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(o->rot[2], UG_PI);
  EXPECT_EQ(w(o)->gspd, -1.0f);
}

TEST_F(Variant, AHopperRowOfLongJumpsGivesThePresetOnceAndKeeps60) {
  auto* r = row<ZAKO_WALK05>();
  r->walkspd = 0x1000;
  r->jumphigh = 48;
  r->jumptime = 250;
  r->target0 = -1;
  r->target1 = 100;
  tekidata.zako_walk05 = r;
  OBJWORK* first = make(0x80C, 14, 9);
  step(Z_Walk05, first);
  EXPECT_FLOAT_EQ(w(first)->jumpspd, kZW5PresetSpd);
  EXPECT_FLOAT_EQ(w(first)->juryoku, kZW5PresetGravity);
  EXPECT_EQ(w(first)->wspd, kZW5PresetWspd);
  // The first hopper writes 60 back into the shared row. The second therefore works out its jump
  // from 48 and 60 instead of taking the preset, and the order of the two first steps matters.
  EXPECT_EQ(r->jumptime, 60);
  OBJWORK* second = make(0x80C, 14, 10);
  step(Z_Walk05, second);
  float spd = 0.0f, g = 0.0f;
  UgSetZakoNomJumpSpd(48, 60, &spd, &g);
  EXPECT_FLOAT_EQ(w(second)->jumpspd, spd);
  EXPECT_FLOAT_EQ(w(second)->juryoku, g);
  EXPECT_EQ(w(second)->wspd, 0x1000);
}

TEST_F(Variant, AHopperWithEqualLimitsHopsInPlaceWithItsSound) {
  auto* r = row<ZAKO_WALK05>();
  r->walkspd = 0x1000;
  r->jumphigh = 48;
  r->jumptime = 30;
  r->target0 = r->target1 = 7;
  tekidata.zako_walk05 = r;
  OBJWORK* o = make(0x80C, 14);
  step(Z_Walk05, o, 2);
  // Equal limits leave no stretch to walk, so the row's walkspd is dropped.
  EXPECT_EQ(w(o)->wspd, 0);
  ASSERT_EQ(o->bun0, ZW5_WAIT2);
  int guard = 0;
  while (o->bun0 == ZW5_WAIT2 && ++guard < 100) step(Z_Walk05, o);
  ASSERT_EQ(o->bun0, ZW5_JUMP);
  EXPECT_LT(o->spd[1], 0.0f);
  int landed = 0;
  float top = 0.0f;
  for (int f = 0; f < 200; ++f) {
    const s16 before = o->bun0;
    step(Z_Walk05, o);
    top = std::min(top, o->posi[1]);
    // Counts changes from jump to landing, not frames on the ground, so two mean two separate
    // hops.
    landed += before == ZW5_JUMP && o->bun0 == ZW5_LAND;
    EXPECT_FLOAT_EQ(o->posi[0], static_cast<float>(kAt)) << "frame " << f;
  }
  EXPECT_GE(landed, 2) << "it hops again and again";
  // Up is negative, so top keeps the smallest y; the limit leaves some room below the row's 48.
  EXPECT_LT(top, -40.0f);
}

TEST_F(Variant, TheHopperAsksItsJumpSoundAtEveryTakeOff) {
  auto* r = row<ZAKO_WALK05>();
  r->jumphigh = 48;
  r->jumptime = 30;
  r->target0 = r->target1 = -1;
  tekidata.zako_walk05 = r;
  OBJWORK* o = make(0x80C, 14);
  step(Z_Walk05, o, 2);
  int takeoffs = 0;
  for (int f = 0; f < 200; ++f) {
    // Emptied before each step, or the request of an earlier take-off would pass for this one's.
    for (s32& q : w(o)->seno) q = 0;
    const s16 before = o->bun0;
    Z_Walk05(o);
    if (before != ZW5_JUMP && o->bun0 == ZW5_JUMP) {
      ++takeoffs;
      EXPECT_TRUE(has_se(w(o), 16)) << "frame " << f;
    }
  }
  EXPECT_GE(takeoffs, 2);
}

// The charger on route 0 at kAt, charging toward +x at one unit a frame.
struct Charger : Variant {
  // tachido is the number of frames for speeding up and for skidding, turnint the delay between
  // passing the hero and the skid.
  ZAKO_WALK06* charger(s16 tachido, s16 turnint) {
    auto* r = row<ZAKO_WALK06>();
    r->walkspd = 0x1000;
    r->tachido = tachido;
    r->zgene.turnint = turnint;
    r->target0 = r->target1 = -1;
    r->jumphigh = 16;
    r->jumptime = 8;
    tekidata.zako_walk06 = r;
    return r;
  }
};

TEST_F(Charger, PassedByTheHeroItSkidsAfterMoreThanTurnintFramesThenTurns) {
  charger(10, 5);
  hero_at(0, kAt + 30);
  OBJWORK* o = make(0x80D, 20);
  int passed_at = -1, skid_at = -1, turn_at = -1, back_at = -1;
  for (int f = 0; f < 200 && back_at < 0; ++f) {
    step(Z_Walk06, o);
    if (passed_at < 0 && o->reg0 == 1) passed_at = f;
    if (skid_at < 0 && o->bun0 == ZW6_SKID) skid_at = f;
    if (turn_at < 0 && o->bun0 == ZW6_TURN) turn_at = f;
    // The charger also starts in ZW6_MOVE, so the way back counts only once a turn has been seen.
    if (turn_at >= 0 && o->bun0 == ZW6_MOVE) back_at = f;
  }
  ASSERT_GT(passed_at, 20) << "the hero stood 30 units ahead";
  // The five frames are the row's turnint, counted from the frame in which reg0 became 1.
  EXPECT_EQ(skid_at - passed_at, 5);
  EXPECT_EQ(turn_at - skid_at, 11) << "ten frames of the skid, then the turn";
  EXPECT_EQ(back_at - turn_at, 13);
  EXPECT_EQ(w(o)->wspd, -0x1000);
  EXPECT_EQ(o->reg0, 0);
}

TEST_F(Charger, AccelerationAndSkidStepInTachidoParts) {
  // The hero stands behind from the start, so the long turnint keeps that from setting off a skid
  // during the test.
  charger(4, 1000);
  OBJWORK* o = make(0x80D, 20);
  step(Z_Walk06, o, 2);
  ASSERT_EQ(o->bun0, ZW6_MOVE);
  // Each frame adds 0x1000 / 4 = 0x400 until the full speed is reached, where it stays.
  const s32 expect[] = {0x400, 0x800, 0xc00, 0x1000, 0x1000, 0x1000};
  for (const s32 e : expect) {
    step(Z_Walk06, o);
    EXPECT_EQ(o->reg3, e);
  }
  o->bun0 = ZW6_SKID;
  w(o)->timer = 0;
  step(Z_Walk06, o);
  // The skid takes off the same part: 0x1000 - 0x400 = 0xc00 in its first frame.
  EXPECT_EQ(o->reg3, 0xc00);
}

TEST_F(Charger, ATachidoOfZeroSkidsOneFrameWithoutDividingByIt) {
  charger(0, 0);
  OBJWORK* o = make(0x80D, 20);
  step(Z_Walk06, o, 3);
  EXPECT_EQ(o->reg3, 0x1000) << "full speed at once";
  o->bun0 = ZW6_SKID;
  w(o)->timer = 0;
  step(Z_Walk06, o);
  EXPECT_EQ(o->bun0, ZW6_SKID);
  // With no frames to slow down in, the step drops to zero at once, and the next frame turns.
  EXPECT_EQ(o->reg3, 0);
  step(Z_Walk06, o);
  EXPECT_EQ(o->bun0, ZW6_TURN);
}

TEST_F(Charger, ItReversesAfterEveryLandingFromAJump) {
  charger(1, 1000);
  OBJWORK* o = make(0x80D, 20);
  step(Z_Walk06, o, 3);
  // The first landing must turn it back and the second forward again, so a reversal that works
  // only one way would fail.
  for (const s32 dir : {-1, 1}) {
    const s32 before = w(o)->wspd;
    o->bun0 = ZW6_JUMP;
    o->spd[1] = -8.0f;
    int guard = 0;
    while (o->bun0 == ZW6_JUMP && ++guard < 100) step(Z_Walk06, o);
    ASSERT_EQ(o->bun0, ZW6_MOVE);
    EXPECT_EQ(w(o)->wspd, -before);
    EXPECT_EQ(w(o)->wspd, dir * 0x1000);
    EXPECT_NEAR(o->posi[1], 0.0f, 1e-3f) << "on the floor";
  }
}

TEST_F(Charger, TheGroundAheadIsADitchAWallOrClear) {
  charger(1, 1000);
  OBJWORK* o = make(0x80D, 20);
  step(Z_Walk06, o);
  // The floor stays at 0 and the charger is moved instead. At -16 it is 16 above the floor, a
  // ditch (1); at 16.5 the floor is above it, a wall (2); -1 is clear. The limits differ: -16
  // already counts, 16 does not.
  const struct {
    float y;
    int want;
  } cases[] = {{0.0f, -1}, {-16.0f, 1}, {-15.0f, -1}, {16.5f, 2}, {16.0f, -1}};
  for (const auto& c : cases) {
    o->posi[1] = c.y;
    EXPECT_EQ(UgEzRouteHit(o, reinterpret_cast<ZAKO_WORK*>(w(o)), w(o)->michinori, 0x1000), c.want) << c.y;
  }
}

// The rider on route 0 itself, so that the hero's route is its own.
struct Rider : Variant {
  // Returns the rider after its first step, in ZW10_STANDBY; the next step starts the ride.
  OBJWORK* rider() {
    auto* r = row<ZAKO_WALK10>();
    r->walkspd = 0x2000;
    tekidata.zako_walk10 = r;
    OBJWORK* o = make(0x80B, 24);
    step(Z_Walk10, o);
    return o;
  }
  static ZAKO_WORK5* w5(OBJWORK* o) { return static_cast<ZAKO_WORK5*>(o->Work.get()); }
};

TEST_F(Rider, ItRidesAtOnceWithTheStageSoundAndBobs) {
  // The species can matter as well as the stage: at 0x0500, 28 asks for sound 18 and 24 for 26.
  const struct {
    int vision, species, se;
  } cases[] = {{0x0a00, 24, 27}, {0x0500, 28, 18}, {0x0500, 24, 26}, {0x0e00, 24, 28}, {0x0100, 24, 29}};
  for (const auto& c : cases) {
    SetUp();
    GameGbl.vision = c.vision;
    auto* r = row<ZAKO_WALK10>();
    r->walkspd = 0x2000;
    tekidata.zako_walk10 = r;
    OBJWORK* o = make(0x80B, c.species);
    step(Z_Walk10, o);
    ASSERT_EQ(o->bun0, ZW10_STANDBY);
    step(Z_Walk10, o);
    EXPECT_EQ(o->bun0, ZW10_RIDE);
    EXPECT_TRUE(has_se(w5(o), static_cast<u32>(c.se))) << c.vision;
    EXPECT_EQ(w5(o)->wspd, 0x2000);
    TearDown();
  }
  // Each case has torn the fixture down, and the framework will do so once more after the body, so
  // it must be set up again.
  SetUp();
}

TEST_F(Rider, ALeanWaitsFor43FramesButStraightComesBackAtOnce) {
  OBJWORK* o = rider();
  step(Z_Walk10, o, 3);
  ASSERT_EQ(o->bun0, ZW10_RIDE);
  ASSERT_EQ(UgGetMotStat(reinterpret_cast<ZAKO_WORK*>(w5(o))), UG_MOT_WALK);
  // Turn its heading back by 0.005 a frame against its facing step: the
  // small lean, only once 43 frames have passed.
  o->reg1 = 0;
  int lean_at = -1;
  for (int f = 0; f < 60 && lean_at < 0; ++f) {
    o->rot[1] = UgAngWrap(o->rot[1] - 0.005f);
    step(Z_Walk10, o);
    if (UgGetMotStat(reinterpret_cast<ZAKO_WORK*>(w5(o))) == 0x23) lean_at = f;
  }
  // Frames count from 0, so the lean at 43 means that frames 0 to 42 kept the walk.
  EXPECT_EQ(lean_at, kZW10LeanHold);
  // Thirty frames are fewer than the 43 of the hold, so the walk is back by then only if
  // straightening does not wait for it.
  step(Z_Walk10, o, 30);  // the facing settles
  EXPECT_EQ(UgGetMotStat(reinterpret_cast<ZAKO_WORK*>(w5(o))), UG_MOT_WALK) << "straight again at once";
}

TEST_F(Rider, ItFollowsItsOwnRouteAndKeepsTheHerosRouteWork) {
  OBJWORK* o = rider();
  step(Z_Walk10, o, 11);
  // The set-up step in rider() moves nothing; the eleven after it each add two units, the standby
  // frame included, which gives 22.
  EXPECT_EQ(w5(o)->michinori, ug_fx12(kAt) + 11 * 0x2000);
  EXPECT_FLOAT_EQ(o->posi[0], kAt + 22.0f);
  EXPECT_EQ(o->rtw.rtn, 0);
  // The rider's own distance is kept in michinori, while its route work holds the hero's, far
  // behind it.
  EXPECT_EQ(GetMichinori(&o->rtw), GetMichinori(&hero->rtw));
}

}  // namespace
