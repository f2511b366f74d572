/*
 * Drives the single steps of the hero's actions directly, without playing whole frames. A test
 * puts an action number in bun0, sets the counters, speeds and flags that the step reads, calls
 * the step once or a few times, and checks which action and speeds it leaves behind. Hero and work
 * record are shared by all rows of a table, so each row sets again what the previous one changed.
 * Heights grow downward: a negative spd[1] is a rise, and gravity adds to it.
 */
#include "world/herosub.h"

#include <gtest/gtest.h>

#include "tests/world/hero_fixture.h"

namespace {

using herotest::kFlat;
using herotest::kUphill;

// Decimal form of the bit pattern 0x3F02D6B6, the speed gained in one frame. The flutter tests
// subtract their lift from it.
constexpr float G = 0.5110887f;

using HeroSub = herotest::HeroTest;

TEST_F(HeroSub, GravityIs0x3F02D6B6AndClearsTheHighJumpMarkNearThePeak) {
  u32 bits;
  std::memcpy(&bits, &PIR_GRAVITY, 4);
  EXPECT_EQ(bits, 0x3F02D6B6u);
  const struct {
    float spd, want;
    bool mark;
  } cases[] = {{-5.0f, -5.0f + G, true}, {-2.2f, -2.2f + G, false}, {7.8f, 8.0f, false}};
  // A rise of 5 slows to about 4.49 and keeps the mark, one of 2.2 slows to about 1.69 and loses
  // it. The third row checks the cap on falling: 7.8 + 0.511 would be 8.311, but the speed stops
  // at 8.
  for (const auto& c : cases) {
    hero->bun0 = 2;
    hero->spd[1] = c.spd;
    h->spflag = PIR_SP_HIGHJUMP;
    Hero_Jump_Sub(hero, h);
    EXPECT_FLOAT_EQ(hero->spd[1], c.want) << c.spd;
    EXPECT_EQ((h->spflag & PIR_SP_HIGHJUMP) != 0, c.mark) << c.spd;
  }
}

TEST_F(HeroSub, FlutterLiftsAndTimesByMode) {
  const struct {
    const char* what;
    s16 bun1;
    float early, late;
    int early_end, late_end;
  } cases[] = {
      {"on foot", 1, 0.5176408f, 0.7060887f, 30, 50},
      {"side slide", 2, 0.4876408f, 0.8360887f, 20, 35},
  };
  // The lift works against gravity in two stages. On foot the first 30 frames change the speed by
  // 0.5111 - 0.5176 = -0.0066 each, nearly a hover, and the next 20 by -0.195 each, a real climb.
  // In the side slide the hero still sinks slightly at first, by 0.0234 a frame, then climbs by
  // 0.325.
  for (const auto& c : cases) {
    hero->bun1 = c.bun1;
    hero->bun0 = 20;
    hero->spd[1] = 1.0f;
    h->lvl = PAD_TRIANGLE;
    for (int count = 0; count < c.late_end; ++count) {
      // The step reads the frame number from count, so the test has to advance it by hand.
      h->count = count;
      const float before = hero->spd[1];
      Hero_Jump_Sub(hero, h);
      ASSERT_NEAR(hero->spd[1] - before, G - (count < c.early_end ? c.early : c.late), 1e-5)
          << c.what << " count " << count;
      ASSERT_EQ(hero->bun0, 20) << c.what;
    }
    // The limit itself is already too late: at count 50 on foot, or 35 in the slide, the lift is
    // gone although the button is still held, and the action falls back to 2.
    h->count = c.late_end;
    const float before = hero->spd[1];
    Hero_Jump_Sub(hero, h);
    EXPECT_FLOAT_EQ(hero->spd[1], before + G) << c.what << ": time is up";
    EXPECT_EQ(hero->bun0, 2) << c.what;
  }
}

TEST_F(HeroSub, FlutterEndsOnReleaseButHoldingStaysAction15) {
  const struct {
    bool held;
    s16 after;
  } cases[] = {{false, 2}, {true, 15}};
  // With the hold flag set, the first call turns action 20 into 15 while the button is still down.
  // The release that follows ends only action 20, so the holding hero stays in 15.
  for (const auto& c : cases) {
    hero->reg0 = c.held ? PIR_R0_HOLD : 0;
    hero->bun0 = 20;
    h->count = 3;
    h->lvl = PAD_CROSS;
    Hero_Todomari_Sub(hero, h);
    EXPECT_EQ(hero->bun0, c.held ? 15 : 20);
    h->lvl = 0;
    Hero_Todomari_Sub(hero, h);
    EXPECT_EQ(hero->bun0, c.after) << c.held;
  }
}

TEST_F(HeroSub, FlutterHoldsTheRouteSpeedTo0x1000) {
  // The limit keeps the direction, and a hero without route speed is not given any.
  const struct { s32 michispd, want; } cases[] = {{0x3400, 0x1000}, {-0x3400, -0x1000}, {0, 0}};
  for (const auto& c : cases) {
    hero->bun0 = 20;
    h->michispd = c.michispd;
    // A buffered speed is overwritten by the limited one, sign included: in the second row 0x2500
    // becomes -0x1000.
    h->mispd_buf = c.michispd == 0 ? 0 : 0x2500;
    Hero_Todomari_Sub(hero, h);
    EXPECT_EQ(h->michispd, c.want);
    EXPECT_EQ(h->mispd_buf, c.michispd == 0 ? 0 : c.want);
  }
}

TEST_F(HeroSub, TimedActionsEndAfterTheirFrames) {
  const struct {
    const char* what;
    HEROFUNC step;
    s16 action;
    int frames;
    s16 next;
  } cases[] = {
      {"landing", Hero_Chaku_Sub, 3, 24, 11},          {"standing throw", Hero_TShot_Sub, 8, 16, 11},
      {"throw in the air", Hero_TShot2_Sub, 9, 16, 2}, {"running throw", Hero_TShot3_Sub, 18, 16, 1},
      {"door stop", Hero_DoorStop_Sub, 5, 150, 11},
  };
  for (const auto& c : cases) {
    hero->bun0 = c.action;
    // One frame before the limit nothing may change; at the limit the next action starts. Checking
    // both sides catches a duration that is off by one.
    h->count = c.frames - 1;
    c.step(hero, h);
    EXPECT_EQ(hero->bun0, c.action) << c.what;
    h->count = c.frames;
    c.step(hero, h);
    EXPECT_EQ(hero->bun0, c.next) << c.what;
  }
  // The door stop has to stay the last row, because this looks at the timer after the loop.
  EXPECT_EQ(h->timer, 130u) << "the door stop holds the timer";
}

TEST_F(HeroSub, IdleAndRunTurnIntoTheirHoldingForms) {
  const struct {
    HEROFUNC step;
    s16 action;
    bool held;
    s16 next;
  } cases[] = {{Hero_Taiki_Sub, 11, false, 11},
               {Hero_Taiki_Sub, 13, false, 11},
               {Hero_Taiki_Sub, 11, true, 13},
               {Hero_Run_Sub, 1, false, 1},
               {Hero_Run_Sub, 22, true, 16}};
  // The hold flag alone picks the form, and it works both ways: idle 11 becomes 13 when something
  // is held, and 13 returns to 11 when it is not.
  for (const auto& c : cases) {
    hero->bun0 = c.action;
    hero->reg0 = c.held ? PIR_R0_HOLD : 0;
    c.step(hero, h);
    EXPECT_EQ(hero->bun0, c.next) << c.action << " held " << c.held;
  }
  // The run keeps its timer only while the action matches bun_buf.
  hero->reg0 = 0;
  hero->bun0 = 1;
  h->timer = 9;
  // The low half of 0x70001 is 1, the running action, so the timer of 9 survives. The value 0 set
  // further down does not match and clears it.
  h->bun_buf = 0x70001;
  Hero_Run_Sub(hero, h);
  EXPECT_EQ(h->timer, 9u);
  h->bun_buf = 0;
  Hero_Run_Sub(hero, h);
  EXPECT_EQ(h->timer, 0u);
}

TEST_F(HeroSub, ShotsWaitForTheWindBulletToRest) {
  const struct {
    const char* what;
    HEROFUNC step;
    s16 action;
    s16 hitram;  // of the wind bullet
    s32 michispd;
    s16 next;
    s32 michispd_after;
  } cases[] = {
      {"out", Hero_Shot_Sub, 6, 0, 0x3400, 6, 0},
      {"back, standing", Hero_Shot_Sub, 6, 8, 0, 11, 0},
      {"back, running", Hero_Shot_Sub, 6, 8, 0x3400, 1, 0x3400},
      {"out, in the air", Hero_Shot2_Sub, 7, 0, 0, 7, 0},
      {"back, in the air", Hero_Shot2_Sub, 7, 8, 0, 2, 0},
  };
  // While the bullet is out, the route speed is set to zero and the action stays. Once it rests,
  // the route speed decides on the ground: zero leads to idle 11, anything else to run 1 with the
  // speed kept.
  for (const auto& c : cases) {
    hero->bun0 = c.action;
    kazd->hitram = c.hitram;
    h->michispd = c.michispd;
    c.step(hero, h);
    EXPECT_EQ(hero->bun0, c.next) << c.what;
    EXPECT_EQ(h->michispd, c.michispd_after) << c.what;
  }
}

TEST_F(HeroSub, DamagePushesAlongTheRouteUntilTheFallPassesItsStart) {
  hero->posi[1] = -50.0f;
  hero->hitram = 0x2;
  // This call takes the current height, -50, as the start of the fall, so the position has to be
  // set before it. The fields below are set after it to give the step known values.
  InitDamageJump(hero, h);
  h->tenmetu = 0;
  h->spflag2 = 0x5;
  h->mispd = 0;
  const struct {
    float spd, y;
    s16 action;
  } frames[] = {{-6.0f, -60.0f, 10}, {1.0f, -55.0f, 10}, {2.0f, -49.0f, 2}};
  s32 pushed = 0;
  // Rising at -60 and falling at -55 are both still above the start at -50, so action 10 goes on.
  // At -49 the hero has passed it and the action ends, yet that frame still pushes, for a total of
  // 0x9000.
  for (const auto& f : frames) {
    hero->spd[1] = f.spd;
    hero->posi[1] = f.y;
    Hero_Yarare_Sub(hero, h);
    pushed += 0x3000;
    EXPECT_EQ(h->mispd, pushed);
    EXPECT_EQ(hero->bun0, f.action) << f.y;
  }
  EXPECT_EQ(h->spflag2, 0);
  EXPECT_EQ(h->da_muteki, 0) << "no blinking left";
  // While the model still blinks the invincibility stays.
  hero->bun0 = 10;
  // The height is still -49, past the start, so a single call ends the action again. The speed of
  // 30 also shows the falling cap of 8.
  h->da_muteki = 20;
  h->tenmetu = 5;
  hero->spd[1] = 30.0f;
  Hero_Yarare_Sub(hero, h);
  EXPECT_EQ(hero->bun0, 2);
  EXPECT_EQ(h->da_muteki, 20);
  EXPECT_EQ(hero->spd[1], 8.0f);
}

TEST_F(HeroSub, KnockBackFrom0x3000EndsOnItsTwentySecondFrame) {
  for (s32 start : {0x3000, -0x3000}) {
    hero->bun0 = 5;
    hero->reg3 = start;
    h->michispd = 0;
    h->da_muteki = 40;
    int frames = 0;
    s32 pushed = 0;
    // The bound of 40 frames keeps a knock-back that never ends from hanging the test.
    while (hero->bun0 != 11 && frames < 40) {
      // Summed before the call, because the step adds the current reg3 to the route speed and only
      // then reduces it.
      pushed += hero->reg3;
      Hero_Hajikare_Sub(hero, h);
      ++frames;
    }
    EXPECT_EQ(frames, 22) << start;
    EXPECT_EQ(h->michispd, pushed) << start;
    EXPECT_EQ(hero->reg3, 0);
    EXPECT_EQ(h->timer, 130u);
    EXPECT_EQ(h->da_muteki, 0);
  }
}

TEST_F(HeroSub, FloatEndsOnceTheEnemyIsGone) {
  hero->bun0 = 19;
  hero->reg0 = PIR_R0_HOLD;
  h->spflag = PIR_SP_FLOAT;
  Hero_Fuwafuwa_Sub(hero, h);
  EXPECT_EQ(hero->bun0, 19);
  hero->reg0 = 0;
  Hero_Fuwafuwa_Sub(hero, h);
  EXPECT_EQ(hero->bun0, 2);
  EXPECT_EQ(h->spflag, 0);
}

TEST_F(HeroSub, DoorJumpPushesAndHoldsTheFall) {
  h->Muki = 2;
  hero->reg3 = 0x800;
  h->michispd = 0x100;
  hero->spd[1] = 9.0f;
  // The push in reg3 is added to the route speed, 0x100 + 0x800 = 0x900, and the fall of 9 is cut
  // to 8.
  Hero_DoorJump_Sub(hero, h);
  EXPECT_EQ(h->Muki, 0u);
  EXPECT_EQ(h->michispd, 0x900);
  EXPECT_EQ(hero->spd[1], 8.0f);
}

TEST_F(HeroSub, UpsideDownTheBoostHoldMovesTheOtherWay) {
  _objwork* enemy = claim(3);
  enemy->posi[1] = 0.0f;
  hero->reg0 = PIR_R0_HOLD;
  h->mochifuku = enemy;
  h->gimm_flag = PIR_GIMM_BOOST | PIR_GIMM_REVERSE;
  // At timer 20 the offset is 20 * 20 / 400 = 1. Reversed, it moves the enemy from 0 to -1 and
  // puts the hero at 100 - 1 = 99.
  h->timer = 20;
  h->sjump_yspd = 0.0f;
  h->sjump_flag = 100.0f;
  Hero_SJump_Sub(hero, h);
  EXPECT_EQ(h->sjump_yspd, 0.0f);
  EXPECT_FLOAT_EQ(enemy->posi[1], -1.0f) << "(40 - 20)^2 / 400";
  EXPECT_FLOAT_EQ(hero->posi[1], 99.0f);
  EXPECT_EQ(hero->spd[1], -1.0f);
}

TEST_F(HeroSub, RouteChangeOntoAnAreaRouteFromTheFootCheck) {
  const struct {
    const char* what;
    float at[3];
    bool off_table;
    int result;
    int route;  // of rtw afterwards
    s32 reg1;
  } cases[] = {
      {"another route's floor", {500, -100, 0}, false, 1, kUphill, 0},
      {"the same route's floor", {500, 0, 0}, false, 0, kFlat, 0},
      {"nothing near, off the table", {5000, 3000, 0}, true, 0, -1, 7},
  };
  for (const auto& c : cases) {
    place(kFlat, 100);
    // An address that belongs to no route start, so GetMichiNo answers -1. Only in this state does
    // reg1 take over the 7 from reg2; in the other rows both end at 0.
    if (c.off_table) hero->rtw.rtp = GetMichiAdrs(kFlat) + 1;
    hero->reg0 = PIR_R0_GIMROUTE;
    hero->reg1 = 3;
    hero->reg2 = 7;
    h->okuyuka = kazd;
    float at[3] = {c.at[0], c.at[1], c.at[2]};
    EXPECT_EQ(HeroRootChangeSub(hero, at, 2), c.result) << c.what;
    EXPECT_EQ(GetMichiNo(hero->rtw.rtp), c.route) << c.what;
    EXPECT_EQ(hero->reg1, c.reg1) << c.what;
    EXPECT_EQ(hero->reg2, c.off_table ? 7 : 0) << c.what;
    if (c.result == 1) {
      EXPECT_EQ(hero->reg0 & PIR_R0_GIMROUTE, 0) << c.what;
      EXPECT_EQ(h->okuyuka.get(), nullptr) << c.what;
      EXPECT_EQ(hero->rtw.mcn, GetMichinori(&hero->rtw)) << c.what;
      // Route distances have 12 fraction bits. The 510 is the length of a straight climb from the
      // origin to (500, -100): sqrt(500 * 500 + 100 * 100) = 509.9.
      EXPECT_NEAR(hero->rtw.mcn / 4096.0, 510.0, 2.0) << c.what;
    }
  }
  // Other floor kinds change nothing.
  place(kFlat, 100);
  float at[3] = {500, -100, 0};
  // The point is the one that changed the route in the first row, so only the floor kind can be
  // what stops it here.
  for (int yflag : {0, 1, 4}) {
    EXPECT_EQ(HeroRootChangeSub(hero, at, yflag), 0);
    EXPECT_EQ(hero->rtw.rtn, kFlat);
    EXPECT_EQ(GetMichiNo(hero->rtw.rtp), kFlat);
  }
}

}  // namespace
