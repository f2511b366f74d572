/*
 * Takes captured enemies through catch, flight back, holding, throw or fall, and burst, and checks
 * state, position, sounds and the hero's link to them. Tests write the fields of hero, bullet and
 * enemy directly, then step one object a frame. The hero's bun0 and bun1, the bullet's hitram and
 * LastBalloonPic are shared inputs, so they must be set before the step that reads them. In reg2,
 * 0x40 asks for a forward throw and 0x10 for a downward one. Height is negative upward.
 */
#include "stage/zballoon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/filter.h"
#include "system/memory.h"
#include "tests/stage/balloon_fixture.h"
#include "world/pirmiss.h"

namespace {

using Balloon = testutil::BalloonStage;

TEST_F(Balloon, ACaptureBecomesAFamily2ObjectHeldByTheHero) {
  OBJWORK* o = enemy(1, 1030.0f, 0.0f, 3);
  UgInitBalloon(o);
  EXPECT_EQ(o->stat0, BLN_FAMILY);
  EXPECT_EQ(o->stat1, BLN_TYPE_NORMAL);
  EXPECT_EQ(o->bun0, BLN_STEP_START);
  EXPECT_EQ(hw->mochifuku.get(), o);

  // The bullet's hitram drives the first two changes: CATCH starts the flight back, READY ends it
  // in the hold. The enemy at 1030 and the bullet at 1010 meet halfway at 1020.
  bullet->hitram = KAZD_HIT_CATCH;
  bullet->posi[0] = 1010.0f;
  step(o);
  EXPECT_EQ(o->bun0, BLN_STEP_FLYBACK);
  EXPECT_EQ(LastBalloonPic, 1);
  EXPECT_EQ(o->prty, 16);
  EXPECT_EQ(o->option, BLN_CLASS_NONE);
  EXPECT_EQ(bw(o)->nageint, 60);
  EXPECT_FLOAT_EQ(bw(o)->nagespd, 8.0f);
  EXPECT_FLOAT_EQ(o->posi[0], 1020.0f) << "half the way to the bullet";

  bullet->hitram = KAZD_HIT_READY;
  step(o);
  EXPECT_EQ(o->bun0, BLN_STEP_HELD);
  EXPECT_EQ(o->Draw.get(), UgDrawGeneralFT);
  EXPECT_EQ(hw->mochifuku.get(), o);
}

// Keyed sounds show up as console lines starting with "sereq ". The first enemy proves that such
// lines appear, which gives their absence for the second one its meaning.
TEST_F(Balloon, AFreshCatchSoundsItsRequestsAndTheTurnOffReachesNoOneShot) {
  OBJWORK* o = enemy(1, 1030.0f);
  UgInitBalloon(o);
  bullet->hitram = KAZD_HIT_CATCH;
  const std::string text = console([&] { step(o); });
  EXPECT_NE(text.find("sereq "), std::string::npos) << "the catch is keyed on: " << text;
  // Request 5 stays in its slot as a keyed one-shot.
  const int catch5 = slot_of(o, 5);
  ASSERT_GE(catch5, 0);
  EXPECT_EQ(static_cast<u32>(bw(o)->seno[catch5]) & 0xc0000000u, 0u) << "a one-shot, already keyed";
  bullet->hitram = KAZD_HIT_READY;
  step(o);
  ASSERT_EQ(o->bun0, BLN_STEP_HELD);
  EXPECT_EQ(UgSeOffReq(o, 0), -1) << "a key-off reaches no one-shot";

  // A re-made enemy (the restorer's) has no catch sounds.
  OBJWORK* again = UgSetBalloon(nullptr, 1);
  const std::string quiet = console([&] { step(again); });
  EXPECT_EQ(slot_of(again, 5), -1);
  EXPECT_EQ(quiet.find("sereq "), std::string::npos) << quiet;
}

// Thrown forward along the route with nothing in the way: 60 frames, 84 for
// species 36 to 38, counted from the throw to the burst.
// A life-lost miss lets go of a captured enemy held above the hero: the
// enemy keeps its slot (the miss's filter takes another) and stays the one
// the hero's pointer names until its own burst lets the hero go.
TEST_F(Balloon, ALifeLostMissLeavesTheHeldEnemyInItsSlotUntilItsOwnBurst) {
  OBJWORK* o = held(1);
  hero->bun0 = 34;
  hw->count = 61;
  GameGbl.pirZanki[0] = 3;
  testutil::begin_capture();
  Hero_LifeLost_Sub(hero, hw);
  testutil::end_capture();
  EXPECT_EQ(hero->reg0 & PIR_R0_HOLD, 0);
  EXPECT_EQ(o->stat0, BLN_FAMILY);
  EXPECT_EQ(o->stat, 0);
  EXPECT_EQ(hw->mochifuku.get(), o);
  // The filter takes a slot from the same pool. Had the miss freed the enemy, the filter could
  // land in its slot and the hero's pointer would name the wrong object.
  int filters = 0;
  for (int i = 0; i < SysGbl.n_objw; ++i) {
    const OBJWORK& f = SysGbl.objwork[i];
    if (f.stat0 != 0 && f.stat1 == OBJR_FILTER) {
      ++filters;
      EXPECT_NE(&f, o);
    }
  }
  EXPECT_EQ(filters, 1);

  step(o);
  EXPECT_EQ(o->bun0, BLN_STEP_HELD) << "its own step goes on";
  // The same bit UgBalloonDie sets. It is a request: the enemy bursts and frees itself over its
  // own next steps, hence the loop.
  o->hitram = BLN_HIT_BURST;
  for (int i = 0; i < 10 && o->stat0 != 0; ++i) step(o);
  EXPECT_EQ(o->stat0, 0) << "the burst removed it";
  EXPECT_EQ(hw->mochifuku.get(), nullptr) << "and the hero let go";
}

TEST_F(Balloon, AForwardThrowLastsItsFramesUnlessARayEndsIt) {
  const struct {
    int sp;
    int frames;
  } cases[] = {{1, 60}, {14, 60}, {36, 84}, {37, 84}, {38, 84}};
  for (const auto& c : cases) {
    OBJWORK* o = held(c.sp);
    o->reg2 |= 0x40;
    step(o);  // the throw starts
    ASSERT_EQ(o->bun0, BLN_STEP_THROWN);
    EXPECT_EQ(frames_to_burst(o), c.frames) << c.sp;
    EXPECT_EQ(o->stat0, BLN_FAMILY);
    // Freed so that the next species is caught with no earlier captive in the pool.
    UgFreeOBJWORK(o);
  }

  map({wall(1300.0)});
  OBJWORK* o = held(1);
  o->reg2 |= 0x40;
  step(o);
  const int n = frames_to_burst(o);
  EXPECT_LT(n, 60);
  // The flight ends 20 before the wall at 1300, and at 8 units a frame the stop can fall up to 8
  // to either side of 1280, so 1272 to 1288 is accepted.
  EXPECT_LE(o->posi[0], 1300.0f - 20.0f + 8.0f) << "within 20 the flight ends";
  EXPECT_GE(o->posi[0], 1300.0f - 20.0f - 8.0f);
}

TEST_F(Balloon, AThrownEnemyFliesTwentyNineAboveTheRouteAndNeverSinks) {
  OBJWORK* o = held(1);
  o->reg2 |= 0x40;
  step(o);
  EXPECT_EQ(o->bun0, BLN_STEP_THROWN);
  for (int i = 0; i < 20; ++i) step(o);
  EXPECT_NEAR(o->posi[1], -29.0f, 1.0f) << "eased toward 29 above the hero in 6 frames";
  EXPECT_GT(o->posi[0], hero->posi[0] + 100.0f) << "8 units a frame along the route";

  // Dropped below that height it climbs back; lifted above it, it stays.
  o->posi[1] = -10.0f;
  step(o);
  step(o);
  // Two frames make up the whole 19 units from -10.
  EXPECT_NEAR(o->posi[1], -29.0f, 0.01f);
  // At -200 it is above the flight height, and the correction works in one direction.
  o->posi[1] = -200.0f;
  step(o);
  step(o);
  EXPECT_FLOAT_EQ(o->posi[1], -200.0f);
}

TEST_F(Balloon, UpsideDownTheHeldEnemySitsBelowTheHeroAndIsNeverCorrected) {
  hw->gimm_flag |= PIR_GIMM_REVERSE;
  OBJWORK* o = held(1);
  // Forty frames let the enemy settle at its place; the tolerance below is the bob of 3 plus
  // rounding.
  for (int i = 0; i < 40; ++i) step(o);
  EXPECT_NEAR(o->posi[1], hero->posi[1] + 75.0f, 3.01f) << "75 below, bobbing by 3";
  EXPECT_FLOAT_EQ(bw(o)->g, -1.0f);
  EXPECT_FLOAT_EQ(o->rot[2], 3.141592f);

  o->reg2 |= 0x40;
  step(o);
  for (int i = 0; i < 10; ++i) step(o);
  // The ten frames before this let any easing finish, so a height that still changed in the next
  // ten would be a correction.
  const float y = o->posi[1];
  for (int i = 0; i < 10; ++i) step(o);
  EXPECT_FLOAT_EQ(o->posi[1], y);
  EXPECT_FLOAT_EQ(o->spd[1], 0.0f);
}

TEST_F(Balloon, AHeldEnemyStrikesEnemiesAReleasedFallingOneDoesNot) {
  OBJWORK* o = held(1);
  OBJWORK* victim = enemy(2, o->posi[0], o->posi[1] + 10.0f);
  EXPECT_EQ(UgBalloonHitCheck3(victim, UgZakoDefHITTBL2(2)), o);
  EXPECT_TRUE(o->hitram & BLN_HIT_STRUCK);
  EXPECT_EQ(UgBalloonHitCheck3(victim, UgZakoDefHITTBL2(2)), nullptr) << "a striker strikes once";

  // Hero state 27 makes the held enemy let go and fall, and the next step clears its flag, which
  // takes away its power to strike. The victim is moved right beside it so that distance cannot
  // explain the miss. The first enemy is still live but has already struck.
  OBJWORK* p = held(1);
  hero->bun0 = 27;
  step(p);
  hero->bun0 = 1;
  EXPECT_EQ(p->bun0, BLN_STEP_FALL);
  step(p);
  EXPECT_EQ(bw(p)->flag, 0);
  victim->posi[1] = p->posi[1] + 10.0f;
  victim->posi[0] = p->posi[0];
  EXPECT_EQ(UgBalloonHitCheck3(victim, UgZakoDefHITTBL2(2)), nullptr);
}

TEST_F(Balloon, SpeciesFortyOneIsNeverStruck) {
  OBJWORK* o = held(1);
  // Placed exactly on the captured enemy, so distance cannot be the reason for the null. The clear
  // STRUCK bit shows that the striker is not used up.
  OBJWORK* v = enemy(41, o->posi[0], o->posi[1]);
  EXPECT_EQ(UgBalloonHitCheck3(v, UgZakoDefHITTBL2(41)), nullptr);
  EXPECT_FALSE(o->hitram & BLN_HIT_STRUCK);
}

// Each loop stops one frame short of a change, so the next single step shows the exact frame: 61
// to 60 starts the warning, 1 to 0 bursts. The burst also drops the hero's hold and resets
// LastBalloonPic to -1.
TEST_F(Balloon, ABombsFuseWarnsAtSixtyAndBurstsAtZero) {
  OBJWORK* o = held(37, 0);
  EXPECT_EQ(o->option, BLN_CLASS_BOMB);
  EXPECT_EQ(bw(o)->bomtimer, 900 - 2) << "two frames since the capture";
  while (bw(o)->bomtimer > 61) step(o);
  EXPECT_EQ(slot_of(o, 17), -1);
  step(o);
  EXPECT_EQ(bw(o)->bomtimer, 60);
  EXPECT_EQ(o->bun0, BLN_STEP_HELD);
  EXPECT_GE(slot_of(o, 17), 0) << "the warning sound";
  while (bw(o)->bomtimer > 1) step(o);
  EXPECT_EQ(o->bun0, BLN_STEP_HELD);
  step(o);
  EXPECT_EQ(bw(o)->bomtimer, 0);
  EXPECT_EQ(o->bun0, BLN_STEP_BURST);
  EXPECT_FALSE(hero->reg0 & PIR_R0_HOLD);
  EXPECT_EQ(LastBalloonPic, -1);
}

TEST_F(Balloon, AStrikeByAnotherCapturedEnemyTakesTwoFramesOffTheFuse) {
  OBJWORK* bomb = held(38);
  const int before = bw(bomb)->bomtimer;
  OBJWORK* other = enemy(1, bomb->posi[0], bomb->posi[1]);
  UgInitBalloon(other);
  // UgInitBalloon made the hero's pointer name the other enemy, so it is put back on the bomb. The
  // flag set next lets the other one strike.
  hw->mochifuku = bomb;
  bw(other)->flag = 1;
  other->stat1 = BLN_TYPE_SLIDE;  // not stepped here
  step(bomb);
  EXPECT_EQ(bw(bomb)->bomtimer, before - 2);
  EXPECT_EQ(bomb->bun0, BLN_STEP_BURST) << "struck, it bursts";

  // Two frames off at 61 still give the warning.
  UgFreeOBJWORK(bomb);
  OBJWORK* b2 = held(38, 0);
  bw(b2)->bomtimer = 61;
  bw(other)->flag = 1;
  // Clears the STRUCK bit from the first strike; with it set the enemy could not strike again.
  other->hitram = 0;
  other->posi[0] = b2->posi[0];
  other->posi[1] = b2->posi[1];
  step(b2);
  // The fuse goes from 61 to 59 and skips 60, so the warning cannot depend on the timer being
  // exactly 60.
  EXPECT_EQ(bw(b2)->bomtimer, 59);
  EXPECT_GE(slot_of(b2, 17), 0);
}

TEST_F(Balloon, RisingSpeciesCaughtDuringTheNoRiseActionBurstOnArrival) {
  for (int sp : {11, 18}) {
    OBJWORK* o = enemy(sp, 1030.0f);
    UgInitBalloon(o);
    bullet->hitram = KAZD_HIT_CATCH;
    step(o);
    // Hero state 38 is set between the catch and the return, so the arrival finds it and the enemy
    // goes straight to the burst without being held.
    hero->bun0 = 38;
    bullet->hitram = KAZD_HIT_READY;
    step(o);
    EXPECT_EQ(o->bun0, BLN_STEP_BURST) << sp;
    EXPECT_EQ(hw->mochifuku.get(), nullptr) << sp;
    hero->bun0 = 1;
    UgFreeOBJWORK(o);
  }
  // Outside it, species 11 becomes the rising class and carries the hero.
  OBJWORK* o = held(11);
  EXPECT_EQ(o->option, BLN_CLASS_RISE);
  EXPECT_TRUE(hw->spflag & PIR_SP_CARRIED);
}

TEST_F(Balloon, ACeilingPushesSquashesAndLowers) {
  OBJWORK* o = enemy(1, 1000.0f, -100.0f);
  UgInitBalloon(o);
  bw(o)->scale[0] = bw(o)->scale[1] = 1.0f;
  // Ray from 5 above; the ceiling 17 further up: d = 12.
  map({ceiling(1000, 0, -100.0 - 5 - 17)});
  int flg = 0;
  EXPECT_EQ(UgTenHit(o, hero, o->posi, 5.0f, &flg), 1);
  EXPECT_EQ(flg, 1);
  EXPECT_FLOAT_EQ(bw(o)->tenoff, 5.0f);
  EXPECT_NEAR(bw(o)->scale[0], 1.1f, 1e-5);
  EXPECT_NEAR(bw(o)->scale[1], 0.9f, 1e-5);
  // Pushed down by 5 and then by 1.7 for the squash, it ends at -93.3.
  EXPECT_NEAR(o->posi[1], -100.0f + 5.0f + 1.7f, 1e-4);
  EXPECT_FALSE(o->hitram & BLN_HIT_CEILING) << "d 17 after the push";

  // Closer than 10 after the push: the hero's rise stops, once.
  const struct {
    float hero_spd;
    bool bit;
  } cases[] = {{-3.0f, true}, {2.0f, false}};
  for (const auto& c : cases) {
    // UgTenHit changes position, hit bits and scale in place, so each case starts from fresh
    // values. Negative speed is rising: -3 is stopped and sets the bit, while 2 is falling and is
    // left alone.
    o->posi[1] = -100.0f;
    o->hitram = 0;
    bw(o)->scale[0] = bw(o)->scale[1] = 1.0f;
    map({ceiling(1000, 0, -100.0 - 5 - 7)});  // d 2, 7 after the push
    hero->spd[1] = c.hero_spd;
    UgTenHit(o, hero, o->posi, 5.0f, &flg);
    EXPECT_EQ((o->hitram & BLN_HIT_CEILING) != 0, c.bit);
    EXPECT_FLOAT_EQ(hero->spd[1], c.bit ? 0.0f : c.hero_spd);
  }

  map({});
  o->posi[1] = -100.0f;
  EXPECT_EQ(UgTenHit(o, hero, o->posi, 5.0f, &flg), 0);
  // The test does not clear flg after the earlier calls, so the 0 shows that it is written even
  // when no ceiling is found.
  EXPECT_EQ(flg, 0);
}

TEST_F(Balloon, AWallAheadBlocksTheHeroWhileClose) {
  OBJWORK* o = held(1);
  map({wall(o->posi[0] + 5.0 + 3.0)});  // d 3, 8 after the push
  step(o);
  EXPECT_TRUE(o->hitram & BLN_HIT_WALL);
  EXPECT_TRUE(hero->reg0 & 0x2);
  EXPECT_LT(bw(o)->scale[0], 1.0f);
  map({});
  // With the wall gone, one step clears both the enemy's bit and the hero's block, so they are
  // worked out anew and do not latch.
  step(o);
  EXPECT_FALSE(o->hitram & BLN_HIT_WALL);
  EXPECT_FALSE(hero->reg0 & 0x2);
}

TEST_F(Balloon, ADownwardThrowFallsAndEndsNearTheGround) {
  map({{{{{900, 0, -300}, {1400, 0, -300}, {900, 0, 300}}}, 1},
       {{{{1400, 0, -300}, {1400, 0, 300}, {900, 0, 300}}}, 1}});
  OBJWORK* o = held(1);
  // State 27 for one step turns the hold into a fall, and the downward throw is asked for from
  // there. The hero goes back to state 1 so that the release is not repeated.
  hero->bun0 = 27;
  step(o);
  hero->bun0 = 1;
  o->reg2 |= 0x10;
  step(o);
  EXPECT_EQ(o->bun0, BLN_STEP_DOWN);
  const float y0 = o->posi[1];
  step(o);
  EXPECT_GT(o->posi[1], y0) << "moving down";
  const int n = frames_to_burst(o);
  EXPECT_LT(n, 60);
  // reg5 tells the two endings apart: 1 when the ground stopped the fall, 0 below when the frames
  // ran out.
  EXPECT_EQ(o->reg5, 1);
  EXPECT_GT(o->posi[1], -12.0f);

  // Without ground: nageint frames, then a burst request.
  map({});
  OBJWORK* p = held(2);
  // Shortens the throw to 12 frames, so the count cannot be mistaken for the usual 60.
  UgSetBalloonSpdTme(p, 12, 2.0f);
  hero->bun0 = 27;
  step(p);
  hero->bun0 = 1;
  p->reg2 |= 0x10;
  step(p);
  EXPECT_EQ(frames_to_burst(p), 12);
  EXPECT_EQ(p->reg5, 0);
  UgReSetBalloonSpdTme(p);
  EXPECT_EQ(bw(p)->nageint, 60);
}

TEST_F(Balloon, TheStruckAndTheThrownEnemysRecordsBothEndKilledAndRemoved) {
  OBJWORK* o = held(1);
  // Ties the thrown enemy to record 4, while the victim below has record 3, so each kill can be
  // checked in its own entry.
  o->htblid = 4;
  UgOutFlagSet(4);
  o->reg2 |= 0x40;
  step(o);
  step(o);
  OBJWORK* victim = enemy(2, o->posi[0] + 8.0f, o->posi[1] + 10.0f, 3);
  EXPECT_EQ(hit_job(victim), -1);
  EXPECT_EQ(victim->stat0, 0);
  EXPECT_EQ(teki_shutugen[3], 0xF1);

  // Striking does not remove the thrown enemy at once. It takes up to 8 more steps to burst, mark
  // its record and free its slot.
  const std::string text = console([&] {
    for (int i = 0; i < 8 && o->stat0; ++i) step(o);
  });
  EXPECT_EQ(o->stat0, 0);
  EXPECT_EQ(teki_shutugen[4], 0xF1);
  EXPECT_NE(text.find("free objwork 4 2 0"), std::string::npos) << text;
  EXPECT_EQ(hw->mochifuku.get(), nullptr);
}

TEST_F(Balloon, ABindingStrikerWithFullSlotsEndsFurtherVictimsNormally) {
  OBJWORK* striker = held(36);
  std::vector<OBJWORK*> victims;
  for (int i = 0; i < 5; ++i) {
    // Victim i carries record 10 + i, so the fifth one, which finds the four binding slots full,
    // must mark entry 14 as killed.
    OBJWORK* v = enemy(1, 2000.0f + 100.0f * i, 0.0f, static_cast<s64>(10 + i));
    UgInitBalloonHitDead2(v, zw(v), striker);
    victims.push_back(v);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(victims[i]->bun0, BLN_STEP_PARKED) << i;
    EXPECT_EQ(bw(striker)->bnd[i].get(), victims[i]) << i;
  }
  EXPECT_EQ(victims[4]->stat0, 0) << "the fifth is removed";
  EXPECT_EQ(teki_shutugen[14], 0xF1);
}

TEST_F(Balloon, StruckBombWalkersWaitInStep62) {
  OBJWORK* v = enemy(38, 2000.0f);
  UgInitBalloonHitDead(v, zw(v));
  // The bomb species keeps family 3 and its slot when struck; the state number changes instead of
  // the object being removed.
  EXPECT_EQ(v->stat0, 3);
  EXPECT_EQ(v->bun0, BLN_STEP_STRUCK_BOMB);
  EXPECT_EQ(v->reg0, 0);
}

TEST_F(Balloon, BindableSpecies) {
  const std::vector<int> bindable = {1, 7, 8, 11, 12, 13, 14, 18, 19, 22, 23, 27, 29, 30, 34, 35, 36};
  // The range covers unlisted species too, so a species wrongly accepted fails as well as one
  // wrongly refused.
  for (int sp = 0; sp <= 50; ++sp) {
    OBJWORK* v = enemy(sp, 2000.0f);
    const bool want = std::find(bindable.begin(), bindable.end(), sp) != bindable.end();
    EXPECT_EQ(UgHitTameZako(v), want ? 1 : 0) << sp;
    UgFreeOBJWORK(v);
  }
}

TEST_F(Balloon, SetBalloonMakesTheHeldSpeciesAtTheHero) {
  // LastBalloonPic decides how the new enemy begins: with a species in it the bullet reads READY
  // and one step leads to the hold, while -1 gives CATCH.
  LastBalloonPic = 1;
  OBJWORK* o = UgSetBalloon(nullptr, 13);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->stat0, BLN_FAMILY);
  EXPECT_EQ(o->htblid, 255);
  EXPECT_EQ(bw(o)->tekipic, 13);
  EXPECT_EQ(bullet->hitram, KAZD_HIT_READY) << "the bullet counts as back";
  EXPECT_FLOAT_EQ(o->posi[0], hero->posi[0]);
  step(o);
  EXPECT_EQ(o->bun0, BLN_STEP_HELD) << "held from its first frame";

  LastBalloonPic = -1;
  OBJWORK* p = UgSetBalloon(nullptr, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(bullet->hitram, KAZD_HIT_CATCH);
}

TEST_F(Balloon, SetBalloonWithoutABlockFreesItsSlot) {
  std::vector<u32> taken;
  // Takes blocks until getmem reports failure with 0xffffffff, and keeps them in a list so that
  // they can be given back at the end.
  for (u32 b = getmem(ZAKO_WORK_BLOCK); b != 0xffffffffu; b = getmem(ZAKO_WORK_BLOCK)) taken.push_back(b);
  OBJWORK* slot = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  // Marks the slot as in use, so the later 0 proves that the failed call freed it.
  slot->stat0 = 3;
  EXPECT_EQ(UgSetBalloon(slot, 1), nullptr);
  EXPECT_EQ(slot->stat0, 0);
  for (u32 b : taken) freemem(ee_ptr<void>(b));
}

TEST_F(Balloon, BalloonDieBurstsEveryCapturedEnemy) {
  OBJWORK* a = held(1);
  OBJWORK* b = enemy(2, 3000.0f);
  UgInitBalloon(b);
  // One captive of each form and one plain walker: the two "hit" lines must come from the
  // captives, and the walker's bit stays clear.
  b->stat1 = BLN_TYPE_SLIDE;
  OBJWORK* walker = enemy(2, 3100.0f);
  const std::string text = console([] { UgBalloonDie(); });
  EXPECT_EQ(count_line(text, "hit"), 2);
  EXPECT_TRUE(a->hitram & BLN_HIT_BURST);
  EXPECT_TRUE(b->hitram & BLN_HIT_BURST);
  EXPECT_FALSE(walker->hitram & BLN_HIT_BURST);
  step(a);
  EXPECT_EQ(a->bun0, BLN_STEP_BURST);
}

// ---- The slide form and the restorer.

TEST_F(Balloon, ACaptureWhileSlidingStaysTheSlideFormAfterIt) {
  // The form is chosen at the capture from the hero's bun1, and setting it back to 1 before the
  // first step does not change it.
  hero->bun1 = 2;
  OBJWORK* o = enemy(1, 1030.0f);
  UgInitBalloon(o);
  EXPECT_EQ(o->stat1, BLN_TYPE_SLIDE);
  hero->bun1 = 1;
  bullet->hitram = KAZD_HIT_CATCH;
  step(o);
  bullet->hitram = KAZD_HIT_READY;
  step(o);
  step(o);
  EXPECT_EQ(o->stat1, BLN_TYPE_SLIDE);
  EXPECT_EQ(o->bun0, BLN_STEP_HELD);
  for (int i = 0; i < 30; ++i) step(o);
  EXPECT_NEAR(o->posi[1], hero->posi[1] - 20.0f, 3.01f) << "held 20 above";
}

TEST_F(Balloon, ASlideThrowWaitsFiveFramesThenFlies) {
  const struct {
    s16 mode;
    s16 flight;
  } cases[] = {{3, BLN_STEP_THROWN}, {2, BLN_STEP_SLIDE_ROUTE}};
  for (const auto& c : cases) {
    hero->bun1 = c.mode;
    OBJWORK* o = held(1);
    ASSERT_EQ(o->stat1, BLN_TYPE_SLIDE);
    o->reg2 |= 0x40;
    step(o);
    EXPECT_EQ(o->bun0, BLN_STEP_WINDUP);
    // One step enters the wind-up, five more stay in it and the seventh launches. Until then the
    // enemy keeps to the hero's x.
    for (int i = 0; i < 5; ++i) {
      step(o);
      EXPECT_EQ(o->bun0, BLN_STEP_WINDUP) << i;
    }
    EXPECT_FLOAT_EQ(o->posi[0], hero->posi[0]);
    step(o);
    EXPECT_EQ(o->bun0, c.flight) << c.mode;
    EXPECT_EQ(LastBalloonPic, -1);
    UgFreeOBJWORK(o);
  }
  // Out of the slide the wind-up starts again.
  hero->bun1 = 3;
  OBJWORK* o = held(1);
  hero->bun1 = 1;
  o->reg2 |= 0x40;
  // Seven steps would have launched it during the slide, but here the timer is back at 0.
  for (int i = 0; i < 7; ++i) step(o);
  EXPECT_EQ(o->bun0, BLN_STEP_WINDUP);
  EXPECT_EQ(bw(o)->timer, 0);
}

TEST_F(Balloon, ADepthThrowFromTheSlideIsSixtyFramesAwayFromTheCamera) {
  hero->bun1 = 3;
  OBJWORK* o = held(1);
  o->reg2 |= 0x40;
  for (int i = 0; i < 7; ++i) step(o);
  ASSERT_EQ(o->bun0, BLN_STEP_THROWN);
  EXPECT_GT(o->spd[2], 0.0f) << "the camera stands at -z";
  // Speed is measured over x and z together, since the throw leaves the route's line; it is 12
  // here against 8 for a plain throw.
  EXPECT_FLOAT_EQ(std::hypot(o->spd[0], o->spd[2]), 12.0f);
  EXPECT_EQ(frames_to_burst(o), 60);
}

TEST_F(Balloon, TheRestorerFreesItselfInItsThirdFrame) {
  const struct {
    int last;
    bool makes;
  } cases[] = {{-1, false}, {14, true}};
  for (const auto& c : cases) {
    OBJWORK* r = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
    r->stat0 = BLN_FAMILY;
    r->stat1 = BLN_TYPE_RESTORER;
    r->bun0 = 0;
    LastBalloonPic = c.last;
    // Cleared so that a hold seen afterwards can come from the restorer alone.
    hero->reg0 = 0;
    // Counted anew for each case. The restorer has a type of its own and is not in the number, so
    // a rise of one is the enemy it made.
    const size_t before = objects(BLN_TYPE_NORMAL, BLN_FAMILY).size();
    Z_BalloonXX(r);
    Z_BalloonXX(r);
    EXPECT_EQ(r->stat0, BLN_FAMILY);
    Z_BalloonXX(r);
    EXPECT_EQ(r->stat0, 0) << c.last;
    EXPECT_EQ(objects(BLN_TYPE_NORMAL, BLN_FAMILY).size(), before + (c.makes ? 1 : 0)) << c.last;
    EXPECT_EQ((hero->reg0 & PIR_R0_HOLD) != 0, c.makes);
  }
}

}  // namespace
