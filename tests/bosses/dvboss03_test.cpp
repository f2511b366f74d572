/*
 * Steps the third boss by itself on the arena's route and checks its movement, hit tests, attack
 * rows and ending. spawn() fills boss and w and must come before frames() or until_row(), which
 * call dvBoss03 on that pointer. Tests either play the fight from the start or write bun0 to enter
 * one attack, then read the rows, the route distance and the effects left in the pool. Effects and
 * thrown enemies are not stepped by these helpers, so they stay where they were put unless the
 * boss acts on them.
 */
#include "bosses/dvboss03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bosses/dvb2eff.h"
#include "bosses/dvgbl.h"
#include "frontend/lmmain.h"
#include "tests/bosses/arena_fixture.h"
#include "world/camera.h"
#include "world/objfunc.h"

namespace {

using dvboss03::dvHitCheckPirwenBoss;

// The notes of the boss's sound words (all stage program 39).
constexpr int kStartNote = 1, kRollNote = 0x0b;

// Boss 3 on the arena's loop. The sample models are not loaded here: with
// no model a motion counts as ended at once, so the motion-driven rows
// advance every frame.
class Boss3 : public bosstest::ArenaStage {
 protected:
  void SetUp() override {
    ArenaStage::SetUp();
    // Has to be set before spawn(), which turns the mode into f_momet; a later change would not
    // reach a record already made.
    zezora_mode = MOM_MODE_NORMAL;
  }

  OBJWORK* spawn() {
    testutil::begin_capture();
    boss = dvSetBoss03();
    testutil::end_capture();
    w = boss ? dvBoss03Work(boss) : nullptr;
    return boss;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) dvBoss03(boss);
  }
  // Frames until bun0 reads row (at most limit); the frames run.
  int until_row(int row, int limit = 5000) {
    // Gives 0 when the row already holds, and limit when it did not come sooner.
    int n = 0;
    while (boss->bun0 != row && n < limit) {
      dvBoss03(boss);
      ++n;
    }
    return n;
  }
  // A captured enemy thrown down onto the boss, 110 above its centre.
  OBJWORK* drop_onto() { return captured_at(boss->posi[0], boss->posi[1] - 110, boss->posi[2], BLN_STEP_DOWN); }
  // Route distance in 1/4096 of a route unit, the same scale as rt_max and rt_spd.
  int dist() { return GetMichinori(&boss->rtw); }

  OBJWORK* boss = nullptr;
  dvBoss03Data* w = nullptr;
  // As a member it is built before SetUp writes zezora_mode and destroyed after TearDown, so it
  // spans the changes a test makes to both globals.
  testutil::GlobalsGuard globals_{zezora_mode, ViCon};
};

TEST_F(Boss3, SetterPlacesItAtTheRoutesMiddle) {
  ASSERT_NE(spawn(), nullptr);
  EXPECT_EQ(boss->stat0, DV_FAMILY);
  EXPECT_EQ(boss->stat1, dvBOSS_03);
  EXPECT_EQ(boss->bun0, dvB3_INIT);
  EXPECT_EQ(w->rt_max, GetRouteLength(GetMichiAdrs(0)) << 12);
  EXPECT_EQ(dist(), w->rt_max / 2);
  EXPECT_EQ(w->cam_delay, 60);
  EXPECT_EQ(w->deb_hmg0_wait, 120);
  EXPECT_EQ(w->deb_hmg1_wait, 300);
  EXPECT_EQ(w->f_momet, 0);
  // Clears the first boss's slot before a second one is made in the other mode.
  InitObjWork(boss);
  zezora_mode = MOM_MODE_VEDIV;
  ASSERT_NE(spawn(), nullptr);
  EXPECT_EQ(w->f_momet, 1);

  // Its first frame stands it 105 above the route and starts its sound on
  // voice 0.
  keyed();
  frames(1);
  FVECTOR p;
  MichiPosi(&boss->rtw, p);
  EXPECT_FLOAT_EQ(boss->posi[1], p[1] - 105.0f);
  // The notes were read once just before the frame, so this list holds only what that frame
  // started.
  EXPECT_EQ(keyed(), std::vector<int>{kStartNote});
  EXPECT_EQ(w->se[0].f_used, 1);
  EXPECT_EQ(boss->bun0, dvB3_MAIN_INIT);
  frames(1);
  EXPECT_EQ(boss->bun0, dvB3_MAIN);
  EXPECT_EQ(boss->bun1, dvB3S_JUMP0);
}

TEST_F(Boss3, NoSlotOrNoRouteMakesNoBoss) {
  lay_routes({});
  // Only the route is missing here, with slots still free. The routes are laid again below so that
  // the second failure can come only from the full pool.
  pRoute[0] = nullptr;
  EXPECT_EQ(spawn(), nullptr);
  lay_routes({});
  while (OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw)) o->stat0 = 9;
  EXPECT_EQ(spawn(), nullptr);
  // Gives back only the slots marked 9 by the filling loop and leaves those the fixture had
  // already taken.
  for (int i = 0; i < SysGbl.n_objw; ++i)
    if (SysGbl.objwork.get()[i].stat0 == 9) SysGbl.objwork.get()[i].stat0 = 0;
}

TEST_F(Boss3, RouteMovesStopAtTheMarginsAndTurn) {
  ASSERT_NE(spawn(), nullptr);
  w->rt_spd = -4096;
  SetMichinori(&boss->rtw, DV_B3_MARGIN + 100 * 4096);
  // One hundred steps of 4096 use up the distance exactly, so the boss stands on the margin still
  // facing outward. The turn comes on the next step, the one that would pass it.
  for (int i = 0; i < 100; ++i) dvBoss03RtMove(boss);
  EXPECT_EQ(dist(), DV_B3_MARGIN);
  EXPECT_EQ(w->rt_spd, -4096);
  dvBoss03RtMove(boss);
  EXPECT_EQ(dist(), DV_B3_MARGIN);
  EXPECT_EQ(w->rt_spd, 4096);
  // The far end.
  SetMichinori(&boss->rtw, w->rt_max - DV_B3_MARGIN - 4096 - 5);
  // The first step stops 5 short of the margin. The second would overshoot by 4091, so it is cut
  // to the margin and the speed changes sign.
  dvBoss03RtMove(boss);
  EXPECT_EQ(dist(), w->rt_max - DV_B3_MARGIN - 5);
  dvBoss03RtMove(boss);
  EXPECT_EQ(dist(), w->rt_max - DV_B3_MARGIN);
  EXPECT_EQ(w->rt_spd, -4096);

  // The recoil's roll spins at the margin without moving or turning.
  w->rt_spd = 65536;
  boss->rot[2] = 0;
  // A return of 1 means the roll is held at the margin. The body still turns by about pi / 100 per
  // call, which makes 0.0942 after three.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dvHitRouteMove(boss), 1);
  EXPECT_EQ(dist(), w->rt_max - DV_B3_MARGIN);
  EXPECT_EQ(w->rt_spd, 65536);
  EXPECT_NEAR(boss->rot[2], 3 * 0.0314159f, 1e-5f);
  w->rt_spd = -65536;
  // Heading inward it is free again: it returns 0 and moves the full 65536, or 16 route units.
  EXPECT_EQ(dvHitRouteMove(boss), 0);
  EXPECT_EQ(dist(), w->rt_max - DV_B3_MARGIN - 65536);
}

TEST_F(Boss3, OnlyAnEnemyFromAboveOrBelowDamages) {
  ASSERT_NE(spawn(), nullptr);
  frames(2);
  const float* p = boss->posi;
  // result is -1 for no contact, 0 for contact without damage, and 1 or 2 for damage, chosen by
  // the sign of the boss's x. The reach is not a circle: (150, -90) is about 175 away and touches,
  // while 125 straight above does not.
  const struct {
    const char* name;
    float dx, dy;
    int result;
  } cases[] = {
      {"thrown across at its height", 60, 0, 0},
      {"at the side, a little high", 150, -90, 0},
      {"dropped from 110 above", 0, -110, p[0] >= 0 ? 1 : 2},
      {"from 110 below", 30, 110, p[0] >= 0 ? 1 : 2},
      {"too high", 0, -125, -1},
      {"beside it, out of reach", 170, 0, -1},
  };
  for (const auto& c : cases) {
    OBJWORK* e = captured_at(p[0] + c.dx, p[1] + c.dy, p[2]);
    // The function returns 0 both for a miss and for a harmless contact, so max folds -1 into 0
    // and the enemy's slot, ended or not, tells the two apart.
    EXPECT_EQ(dvHitCheckBossBalloon(boss), std::max(c.result, 0)) << c.name;
    EXPECT_EQ(e->stat0 == 0, c.result >= 0) << c.name << ": ended";
    // Clears an enemy that was missed, so it cannot be the one found in the next case.
    InitObjWork(e);
  }
}

TEST_F(Boss3, TheHeroIsKnockedBackWithinReach) {
  ASSERT_NE(spawn(), nullptr);
  frames(1);
  // Positive dy is below the boss. The reach is 180 downward but 120 upward and sideways, and each
  // pair of rows steps across one edge.
  const struct {
    float dx, dy;
    bool hit;
  } cases[] = {
      {0, 179, true}, {0, 181, false}, {0, -119, true}, {0, -121, false}, {119, 0, true}, {121, 0, false},
  };
  for (const auto& c : cases) {
    hero->posi[0] = boss->posi[0] + c.dx;
    hero->posi[1] = boss->posi[1] + c.dy;
    hero->posi[2] = boss->posi[2];
    // Reset for each case, or an earlier knock would read as a hit in a later one.
    hero->hitram = 0;
    EXPECT_EQ(dvHitCheckPirwenBoss(boss, 120, 120, 0), c.hit) << c.dx << " " << c.dy;
    EXPECT_EQ(hero->hitram != 0, c.hit) << c.dx << " " << c.dy;
  }
}

TEST_F(Boss3, AChasingJumpLandsAtTheHerosRouteDistance) {
  ASSERT_NE(spawn(), nullptr);
  frames(2);
  w->fall_g = 0.4f;
  SetMichinori(&boss->rtw, 2000 * FX12_ONE);
  const int me = 2000;
  // The hero is 420 route units ahead. At this fall_g the jump has to cover that in 140 frames, so
  // 3 units a frame, or 3 * 4096 = 12288.
  hero_at(0, me + 140 * 3);
  dvChasePirwen(boss);
  EXPECT_EQ(w->rt_spd, 12288);
  hero_at(0, me - 140 * 3);
  dvChasePirwen(boss);
  EXPECT_EQ(w->rt_spd, -12288);
  // dvEscapePirwen takes its size from this field and only its sign from the hero's side: 420
  // units lower gives -12288, and a single unit higher gives +12288.
  w->homing_atk_spd_rt = 12288;
  dvEscapePirwen(boss);
  EXPECT_EQ(w->rt_spd, -12288);
  hero_at(0, me + 1);
  dvEscapePirwen(boss);
  EXPECT_EQ(w->rt_spd, 12288);
}

TEST_F(Boss3, TenHitsThroughFourPhasesEndTheFight) {
  ASSERT_NE(spawn(), nullptr);
  std::vector<int> hit_rows;
  std::vector<int> tyres;
  int n = 0;
  while (boss->bun0 != dvB3_EXPLOSION && n < 40000) {
    const int row = boss->bun0;
    // The rows in which an enemy is dropped; the others are transitions and hit reactions.
    const bool fighting = row == dvB3_MAIN || row == dvB3_HOMING || row == dvB3_ROLL || row == dvB3_JUMP_HOMING;
    OBJWORK* e = fighting && n % 10 == 0 ? drop_onto() : nullptr;
    dvBoss03(boss);
    ++n;
    if (e != nullptr && e->stat0 != 0) {  // the boss moved away from it
      // Its two buffers are released before the slot is cleared, as a drop every tenth frame may
      // miss many times in a long fight.
      freemem(e->Work);
      freemem(e->Prim);
      InitObjWork(e);
    }
    // Counts a hit once, on the frame the row changes. The range test relies on the hit rows lying
    // between dvB3_HIT0_INIT and dvB3_HIT3_INIT, here 20 to 26.
    if (boss->bun0 != row && boss->bun0 >= dvB3_HIT0_INIT && boss->bun0 <= dvB3_HIT3_INIT) {
      hit_rows.push_back(boss->bun0);
      if (row == dvB3_JUMP_HOMING) {
        EXPECT_EQ(w->f_tire, 0) << "phase D has no tyres";
      }
      // Earlier tyres may still be in the pool, so only the difference over the set-up frame
      // belongs to this hit.
      const int before = count_type(dvB2_EFF, dvB2_ARMOR);
      dvBoss03(boss);  // the hit's set-up
      ++n;
      tyres.push_back(count_type(dvB2_EFF, dvB2_ARMOR) - before);
    }
  }
  // Three hits in each of the first two phases, then the last two phases take turns, one hit each,
  // until the tenth.
  EXPECT_EQ(hit_rows, (std::vector<int>{20, 20, 20, 22, 22, 22, 24, 26, 24, 26}));
  EXPECT_EQ(tyres, (std::vector<int>{0, 0, 0, 0, 0, 0, 6, 0, 6, 0})) << "every phase-C hit throws the six tyres";
  EXPECT_EQ(boss->bun0, dvB3_EXPLOSION);
  // Ten hits and one more added by the explosion's set-up, which also reads 1 in the landing test,
  // where no hit came before it.
  EXPECT_EQ(w->hit_damage, 11);
}

TEST_F(Boss3, TheTenthHitInTheChargeThrowsTheTyresAndExplodes) {
  ASSERT_NE(spawn(), nullptr);
  frames(2);
  w->hit_damage = 9;
  boss->bun0 = dvB3_ROLL_SET_INIT;
  until_row(dvB3_ROLL);
  frames(5);
  // Marks the charge's voice as playing by hand, so that the later 0 shows it was stopped by the
  // hit.
  w->se[1].f_used = 1;
  drop_onto();
  frames(1);
  ASSERT_EQ(boss->bun0, dvB3_HIT2_INIT);
  frames(1);
  EXPECT_EQ(count_type(dvB2_EFF, dvB2_ARMOR), 6);
  EXPECT_EQ(boss->bun0, dvB3_EXPLOSION_INIT);
  EXPECT_EQ(w->se[1].f_used, 0) << "the charge's sound stopped";
  FVECTOR pos = {0, -500, 0, 1}, muki = {1, 0, 0, 0};
  // Made after the hit, with the boss as first argument, so the next frame, which runs the
  // explosion's set-up, has shots to remove.
  dvB2_HomingSet(boss, pos, muki, 600, 40, 30, 0.05f, 6, nullptr, 3);
  frames(1);
  EXPECT_EQ(w->hit_damage, 11);
  EXPECT_EQ(count_type(dvB2_EFF, dvB2_HOMING), 0) << "its shots are removed";
  EXPECT_EQ(w->se[0].f_used, 0);
}

TEST_F(Boss3, ExplodesWhereItLandsUntilTheAreaEnds) {
  for (const int mode : {MOM_MODE_NORMAL, MOM_MODE_VEDIV}) {
    zezora_mode = mode;
    ASSERT_NE(spawn(), nullptr);
    frames(2);
    // Starts 495 above the resting height of -105, so the explosion row has to bring it down
    // before reg0 can count.
    boss->posi[1] = -600;
    boss->bun0 = dvB3_EXPLOSION_INIT;
    frames(60);
    EXPECT_GE(boss->posi[1], -105.0f) << "fallen to its resting height";
    EXPECT_GT(boss->reg0, 0);
    const int grounded_before = boss->reg0;
    frames(700);
    if (mode == MOM_MODE_NORMAL) {
      EXPECT_EQ(boss->bun0, dvB3_EXPLOSION);
      EXPECT_EQ(boss->reg0, grounded_before + 700) << "a grounded frame each";
      EXPECT_EQ(w->hit_damage, 1);
    } else {
      EXPECT_EQ(boss->bun0, dvB3_EXPLOSION_END);
      // In this mode the count stops at 601 although about 700 grounded frames were available,
      // while the normal mode keeps counting.
      EXPECT_EQ(boss->reg0, 601);
    }
    // The hero is knocked back on contact here too.
    hero->posi[0] = boss->posi[0];
    hero->posi[1] = boss->posi[1];
    hero->posi[2] = boss->posi[2];
    hero->hitram = 0;
    frames(1);
    EXPECT_NE(hero->hitram, 0);
    // Frees the boss for the next mode's spawn().
    InitObjWork(boss);
  }
}

TEST_F(Boss3, NoVolleyWhileTheHeroIsHigh) {
  ASSERT_NE(spawn(), nullptr);
  frames(2);
  boss->bun0 = dvB3_HOMING_SET_INIT;
  until_row(dvB3_HOMING);
  EXPECT_EQ(boss->bun1, dvB3S_HOMING0);
  EXPECT_LE(boss->posi[1], -650.0f);
  frames(1);
  ASSERT_EQ(boss->bun1, 10);
  // One unit above the limit of -300: the wait must not move at all in 300 frames, and at -299 it
  // runs again.
  hero_at(0, 1000, -301);
  frames(300);
  EXPECT_EQ(boss->bun1, 10);
  EXPECT_EQ(boss->reg0, 120) << "paused";
  hero_at(0, 1000, -299);
  // The 120 held in reg0, and one more frame to change the row.
  frames(121);
  EXPECT_EQ(boss->bun1, 11);
  // Then the volley: two shots with the smoke texture.
  int n = 0;
  while (count_type(dvB2_EFF, dvB2_HOMING) == 0 && n++ < 20) frames(1);
  EXPECT_EQ(count_type(dvB2_EFF, dvB2_HOMING), 2);
}

TEST_F(Boss3, TheHoverKeepsItsHeadingWithinAQuarterTurn) {
  ASSERT_NE(spawn(), nullptr);
  frames(2);
  boss->bun0 = dvB3_HOMING_SET_INIT;
  until_row(dvB3_HOMING);
  hero_at(0, 1000, -400);  // high: no volley
  // Just 0.0054 short of pi / 4, so even a small turn toward the hero would pass the limit.
  boss->rot[1] = 0.78f;
  // A hero behind the boss: the turned heading would pass pi / 4.
  hero->posi[0] = boss->posi[0] - 10 * std::sin(2.0f);
  hero->posi[2] = boss->posi[2] - 10 * std::cos(2.0f);
  const float before = boss->rot[1];
  frames(1);
  const float after = boss->rot[1];
  EXPECT_TRUE(after == before || std::fabs(after) < 0.785398f) << after;
  for (int i = 0; i < 200; ++i) {
    // Placed again each frame because the hover moves the boss, and the hero must stay at the same
    // bearing.
    hero->posi[0] = boss->posi[0] - 10 * std::sin(2.0f);
    hero->posi[2] = boss->posi[2] - 10 * std::cos(2.0f);
    frames(1);
    EXPECT_LT(std::fabs(boss->rot[1]), 0.785398f);
  }
}

TEST_F(Boss3, TheChargeSwitchesTheCamera61FramesIn) {
  ASSERT_NE(spawn(), nullptr);
  frames(2);
  EXPECT_EQ(w->cam_now, 0);
  boss->bun0 = dvB3_ROLL_SET_INIT;
  until_row(dvB3_ROLL);
  keyed();
  EXPECT_EQ(w->f_tire, 3);
  EXPECT_EQ(w->se[1].f_used, 1);
  int n = 0;
  while (w->cam_now != 1 && n < 200) {
    frames(1);
    ++n;
  }
  // Counted from the first frame after dvB3_ROLL is entered, since until_row() stops before
  // running that row.
  EXPECT_EQ(n, 61);
  EXPECT_EQ(ViCon.tblcnt, 1u);
  // The first return jump gives the camera back to record 0 and stops the
  // charge's sound.
  until_row(dvB3_RETURN1);
  EXPECT_EQ(w->cam_now, 0);
  EXPECT_EQ(w->se[1].f_used, 0);
  EXPECT_EQ(w->f_tire, 0);
}

TEST_F(Boss3, ThePhaseCChargeRollsOffTheRouteAndJumpsBack) {
  ASSERT_NE(spawn(), nullptr);
  frames(2);
  boss->bun0 = dvB3_ROLL_SET_INIT;
  frames(1);
  // A 120-frame jump and one more step. The wide position tolerances below allow for that step
  // past the target.
  const int set = until_row(dvB3_ROLL_INIT);
  EXPECT_EQ(set, 121);
  EXPECT_NEAR(boss->posi[0], 0.0f, 10.0f);
  EXPECT_NEAR(boss->posi[2], 700.0f, 10.0f);
  EXPECT_NEAR(boss->posi[1], -400.0f, 30.0f);
  keyed();
  // Tyres out, then (with no tyre motion to wait for) the roll at once.
  std::vector<int> notes = frames_keyed(3, [&] { frames(1); });
  EXPECT_EQ(notes, (std::vector<int>{0x00, kRollNote}));
  until_row(dvB3_RETURN1);
  // The charge began near z = 700, so it has rolled across the arena and out on the far side.
  EXPECT_LT(boss->posi[2], -500.0f);
  until_row(dvB3_JUMP_HOMING);
  FVECTOR mid;
  // Borrows the boss's own route record to find the middle point. posi is not touched by this, and
  // no boss frame runs afterwards.
  SetMichinori(&boss->rtw, w->rt_max / 2);
  MichiPosi(&boss->rtw, mid);
  // 121 frames of a 120-frame jump: one step past the middle.
  EXPECT_NEAR(boss->posi[0], mid[0], 10.0f);
  EXPECT_NEAR(boss->posi[2], mid[2], 10.0f);
  EXPECT_EQ(boss->bun1, dvB3S_JUMP_HOMING0);
  EXPECT_EQ(w->homing_atk_spd_rt, 12288);
}

}  // namespace
