/*
 * Drives boss 6 and its mist balls one frame at a time on the arena loop and checks which row each
 * step leaves them in. Rows live in bun0, the finer motion rows in bun1, and the counters and
 * route speeds in the work record that w points to. A test spawns the boss first, since the other
 * helpers read boss and w. To reach a later phase it usually writes the row, mode or hit count
 * directly and then steps on from there. Route positions are integers in 1/4096 units that wrap at
 * rt_max.
 */
#include "bosses/dvboss06.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "bosses/dvb2eff.h"
#include "bosses/dvgbl.h"
#include "bosses/dvgeom.h"
#include "effects/framework/cvtexmanager.h"
#include "tests/bosses/arena_fixture.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

// Boss 6 on the arena's loop. No models are loaded: a motion counts as ended
// at once and the joints stand at the body's position, the legs 280 below.
class Boss6 : public bosstest::ArenaStage {
 protected:
  // dvSetBoss06 needs a nonzero id in the mist slot to give a boss at all; the 3 comes back as
  // w->tex_mist.
  void SetUp() override {
    ArenaStage::SetUp();
    CTexManager::Instance()->m_texID[DV_B6_MIST_SLOT] = 3;
  }
  // The texture manager is a singleton that outlives the test, so the slot goes back to 0 by hand.
  void TearDown() override {
    CTexManager::Instance()->m_texID[DV_B6_MIST_SLOT] = 0;
    ArenaStage::TearDown();
  }

  // On failure both pointers end up null, so w is never left over from an earlier boss.
  OBJWORK* spawn() {
    boss = dvSetBoss06();
    w = boss ? dvBoss06Work(boss) : nullptr;
    return boss;
  }
  // One frame of the boss and of every mist ball.
  void frame() {
    // The boss goes first, so a ball it creates gets its own first step in the same frame. Swarms
    // are not stepped here, which lets a test count how many were created.
    dvBoss06(boss);
    for (OBJWORK& o : ObjWorkBuff)
      if (o.stat0 == DV_FAMILY && o.stat1 == dvBOSS_06_MIST_BALL) dvBoss06MistBall(&o);
  }
  // Returns the frames it ran, 0 if the row already matches. Reaching the limit is not a failure
  // in itself, so callers check bun0 or a value tied to the row afterwards.
  int until_row(int row, int limit = 6000) {
    int n = 0;
    while (boss->bun0 != row && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
  // Spawned and run until its first jump has started.
  void jumping() {
    ASSERT_NE(spawn(), nullptr);
    until_row(dv6MAIN);
  }
  // The hero just below the body's centre, rising as fast as spd_y; with
  // boosted, its boosted-jump bit set.
  void hero_in_body(float spd_y, bool boosted) {
    // Y grows downwards: +10 puts the hero under the centre, and a negative spd_y means rising.
    // The whole of gimm_flag is overwritten, not just the boosted bit.
    hero->posi[0] = boss->posi[0];
    hero->posi[1] = boss->posi[1] + 10.0f;
    hero->posi[2] = boss->posi[2];
    hero->spd[1] = spd_y;
    hw->gimm_flag = boosted ? PIR_GIMM_BOOSTED : 0;
    w->head_pos[1] = boss->posi[1] - 300.0f;  // the head out of reach
  }
  // A spring-off in a jump step, run until the return after the hit.
  void spring_off(float spd_y) {
    // The contact check is called outside a frame, so dv6HIT_INIT can be seen before the next boss
    // step consumes it. The hero keeps its speed through that one frame and only then slows down.
    hero_in_body(spd_y, true);
    w->pir_ele = 1;
    dvboss06::dvHitCheckPirwenBoss(boss);
    ASSERT_EQ(boss->bun0, dv6HIT_INIT);
    frame();              // the hit
    hero->spd[1] = 0.0f;  // the hero's jump has slowed
    hw->gimm_flag = 0;
  }
  static int mist_balls(int bun0 = -1) { return count_type(dvBOSS_06_MIST_BALL, bun0); }
  static int swarms() { return count_type(dvB2_EFF, dvB2_CON); }
  // Route position in the same units as rt_max, which is the route length times 4096.
  int at(OBJWORK* o) { return GetMichinori(&o->rtw); }

  OBJWORK* boss = nullptr;
  dvBoss06Data* w = nullptr;
};

TEST_F(Boss6, SpawnsAtHalfTheRouteOnFourFloors) {
  ASSERT_NE(spawn(), nullptr);
  EXPECT_EQ(boss->stat1, dvBOSS_06);
  EXPECT_EQ(boss->bun0, dv6INIT);
  // The length is scaled to 12 fraction bits, so halves and quarters of the route are plain
  // integer divisions.
  EXPECT_EQ(w->rt_max, GetRouteLength(GetMichiAdrs(0)) * 4096);
  EXPECT_EQ(at(boss), w->rt_max / 2);
  EXPECT_EQ(w->hit_2nd, 5);
  EXPECT_EQ(w->hit_3rd, 8);
  EXPECT_EQ(w->hit_max, 10);
  EXPECT_EQ(w->fl_yuka, 1);
  // No host folder here: its pictures are kept as no texture.
  EXPECT_EQ(w->tex_ring, -1);
  EXPECT_EQ(w->tex_mist, 3);

  std::vector<std::pair<int, float>> floors;
  // nx is the search cursor: each call starts from it and moves it on, until a null ends the loop.
  int nx = 0;
  while (OBJWORK* f = UgGetOBJWORKD(DV_FAMILY, dvBOSS_GIMM, nx, &nx)) floors.emplace_back(f->reg0, f->ang[1]);
  const int q = w->rt_max / 4;
  ASSERT_EQ(floors.size(), 4u);
  // Each quarter of the loop turns the floor by another -pi/2. The third floor's -pi is held as
  // pi, and the fourth's -3pi/2 as pi/2.
  const std::pair<int, float> want[4] = {{0, 0.0f}, {q, -3.141592f / 2}, {2 * q, 3.141592f}, {3 * q, 3.141592f / 2}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(floors[k].first, want[k].first) << k;
    EXPECT_FLOAT_EQ(floors[k].second, want[k].second) << k;
  }
  dvKuzureYukaDelete();
  EXPECT_EQ(count_type(dvBOSS_GIMM), 0);
}

TEST_F(Boss6, WithoutTheMistTextureNothingIsLeft) {
  CTexManager::Instance()->m_texID[DV_B6_MIST_SLOT] = 0;
  // The fixture may already hold slots of its own, so the test compares the count before and after
  // instead of expecting zero.
  int used = 0;
  for (const OBJWORK& o : ObjWorkBuff) used += o.stat0 != 0;
  EXPECT_EQ(spawn(), nullptr);
  int after = 0;
  for (const OBJWORK& o : ObjWorkBuff) after += o.stat0 != 0;
  EXPECT_EQ(after, used);
}

TEST_F(Boss6, AttackRowsFollowTheHits) {
  ASSERT_NE(spawn(), nullptr);
  frame();  // set-up
  // Until the first hit: row 0, eight jumps, and again.
  for (int i = 0; i < 16; ++i) {
    // The control moves bun0 on to the chosen attack, so it is set back before each call. Sixteen
    // calls read the eight-entry row twice and show that it wraps.
    boss->bun0 = dv6FIRST_ATTACK;
    dvBoss06AtkPatControl(boss);
    EXPECT_EQ(boss->bun0, dv6MAIN_INIT) << i;
  }
  std::set<int> rows;
  dvBoss06AtkPatControlInit(boss);
  // Rows are drawn repeatedly and the set drops repeats, so 400 draws give each row of the group
  // ample chance to turn up.
  for (int i = 0; i < 400; ++i) {
    dvBoss06AtkPatControl(boss);
    rows.insert(w->atk_num);
  }
  EXPECT_EQ(rows, (std::set<int>{1, 2, 3}));
  rows.clear();
  dvBoss06AtkPatControlInit(boss);
  // The first call opened rows 1 to 3 and the second rows 4 to 7; this third one must stay in the
  // last group.
  dvBoss06AtkPatControlInit(boss);  // later hits change nothing more
  for (int i = 0; i < 400; ++i) {
    dvBoss06AtkPatControl(boss);
    rows.insert(w->atk_num);
  }
  EXPECT_EQ(rows, (std::set<int>{4, 5, 6, 7}));

  // An entry outside 0 to 2 idles one frame; the next frame reads on.
  w->atk_num = 4;
  w->atk_sub = 0;
  // With 7 in entry 0, the first frame only moves atk_sub to 1 and keeps the row. The second frame
  // reads entry 1 and starts a jump.
  w->atk_pat[4][0] = 7;
  boss->bun0 = dv6FIRST_ATTACK;
  frame();
  EXPECT_EQ(boss->bun0, dv6FIRST_ATTACK);
  EXPECT_EQ(w->atk_sub, 1);
  frame();
  EXPECT_EQ(boss->bun0, dv6MAIN_INIT);
}

TEST_F(Boss6, NoMistBeforeTheFirstHit) {
  ASSERT_NE(spawn(), nullptr);
  hero_at(0, 300);
  std::set<int> steps;
  for (int i = 0; i < 3000; ++i) {
    frame();
    steps.insert(boss->bun0);
    ASSERT_EQ(mist_balls(), 0) << i;
  }
  // This compares row numbers, so it depends on the rows used before the first hit being numbered
  // no higher than dv6MAIN.
  for (int s : steps) EXPECT_TRUE(s <= dv6MAIN) << s;
  EXPECT_EQ(w->hit_damage, 0);
}

TEST_F(Boss6, HeroContactRules) {
  jumping();
  struct Case {
    bool boosted;
    float spd_y;
    float dy;  // the hero below the body's centre
    int want;
  } cases[] = {
      {true, -10.0f, 10.0f, 2},   // a boosted jump meets the body
      {true, -15.5f, 10.0f, 3},   // hard enough to count twice
      {true, -18.0f, 10.0f, 3},   //
      {false, -18.0f, 10.0f, 1},  // not boosted: knocked back
      {true, -18.0f, 150.0f, 0},  // out of reach
  };
  // The result codes are 0 for no hit, 1 for a knock-back, 2 for a hit and 3 for a hit that counts
  // twice. The two cases after the double hits also show that f_2damage does not stay set from an
  // earlier check.
  for (const Case& c : cases) {
    hero_in_body(c.spd_y, c.boosted);
    hero->posi[1] = boss->posi[1] + c.dy;
    w->pir_ele = c.boosted;
    EXPECT_EQ(dvboss06::dvHitCheckElePirwen(boss), c.want) << c.spd_y << " " << c.boosted;
    EXPECT_EQ(w->f_2damage, c.want == 3 ? 1 : 0);
  }
  // The head touched from a boosted jump hurts nothing; outside one it knocks
  // the hero back.
  hero_in_body(-18.0f, true);
  // This has to follow hero_in_body, which moves the head 300 above the body. Now head and body
  // are both in reach, and the head wins.
  for (int i = 0; i < 4; ++i) w->head_pos[i] = boss->posi[i];
  w->pir_ele = 1;
  EXPECT_EQ(dvboss06::dvHitCheckElePirwen(boss), 0);
  EXPECT_EQ(w->fl_head, 1);
  // Between the two checks only pir_ele and hitram change, so pir_ele decides whether the head is
  // harmless or knocks the hero back. Either direction bit is accepted.
  w->pir_ele = 0;
  hero->hitram = 0;
  dvboss06::dvHitCheckPirwenBoss(boss);
  EXPECT_NE(hero->hitram & (DV_KNOCK_BACK | DV_KNOCK_FORWARD), 0);
  EXPECT_EQ(boss->bun0, dv6MAIN);
}

TEST_F(Boss6, HardSpringOffCountsTwiceOutsideTheDash) {
  struct Case {
    float spd_y;
    int mode;
    int want;
  } cases[] = {{-16.0f, dv6MODE_JUMP, 2}, {-12.0f, dv6MODE_JUMP, 1}, {-16.0f, dv6MODE_DASH, 1}};
  // Each pass spawns its own boss and deletes it with its floors at the end, so no pass meets
  // objects of the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spd_y);
    jumping();
    w->mode_now = c.mode;
    spring_off(c.spd_y);
    EXPECT_EQ(boss->bun0, dv6HIT_PRE_PRE);
    // The second count comes late: a jump hit at -16 shows 1 here and 2 once dv6HIT is reached.
    // The same speed during a dash stays at 1.
    EXPECT_EQ(w->hit_damage, 1);
    until_row(dv6HIT);
    EXPECT_EQ(w->hit_damage, c.want);
    // The landing, the wait and the return lead back to the next attack.
    until_row(dv6FIRST_ATTACK, 400);
    EXPECT_EQ(boss->bun0, dv6FIRST_ATTACK);
    // The pattern group moves on by one per hit, even where that hit counted twice.
    EXPECT_EQ(w->atk_st, 1) << "the next pattern group";
    dvDeleteObjwork(boss);
    dvKuzureYukaDelete();
  }
}

TEST_F(Boss6, TheFifthHitDropsTheFloorAndTheBoss) {
  jumping();
  // Starting at 4, a spring-off at -12 counts once and lands exactly on hit_2nd, which is 5.
  w->hit_damage = 4;
  spring_off(-12.0f);
  std::vector<int> steps;
  for (int i = 0; i < 400 && boss->bun0 != dv6HOMING_DASH_INIT; ++i) {
    // A row is noted only when it changes, so the list holds the order and not the durations. It
    // begins at dv6HIT_PRE_PRE because spring_off has already run the hit frame.
    if (steps.empty() || steps.back() != boss->bun0) steps.push_back(boss->bun0);
    frame();
  }
  EXPECT_EQ(steps, (std::vector<int>{dv6HIT_PRE_PRE, dv6HIT_PRE, dv6HIT, dv6HIT_WAIT2, dv6FALLING_INIT, dv6FALLING}));
  EXPECT_EQ(w->hit_damage, 5);
  // Y grows downwards, so a large value means the boss has dropped far below the arena.
  EXPECT_GT(boss->posi[1], 1000.0f);
  EXPECT_EQ(count_type(dvBOSS_GIMM), 0);
  EXPECT_EQ(w->fl_yuka, 0);
  EXPECT_EQ(w->mode_now, dv6MODE_HOMING);
  EXPECT_EQ(w->fl_jigen[3], 1);
  frame();
  EXPECT_EQ(boss->bun0, dv6HOMING_DASH);
  EXPECT_EQ(mist_balls(), 1) << "the homing mist";
  EXPECT_FLOAT_EQ(boss->rot[0], 3.141592f);
}

TEST_F(Boss6, HomingModeHitsByThrowsUntilTheEighth) {
  jumping();
  // Six lies between hit_2nd (5) and hit_3rd (8), so the first throw stays in homing mode at 7 and
  // the second reaches the super mode at 8.
  w->hit_damage = 6;
  w->mode_now = dv6MODE_HOMING;
  boss->bun0 = dv6HOMING_DASH_INIT;
  frame();
  ASSERT_EQ(boss->bun0, dv6HOMING_DASH);
  // The hero's spring-off does nothing here.
  hero_in_body(-18.0f, true);
  frame();
  EXPECT_EQ(boss->bun0, dv6HOMING_DASH);
  // The hero is taken out of contact again, so the hits that follow can come only from the
  // captured object.
  hw->gimm_flag = 0;
  hero_at(0, 1000);

  captured_at(boss->posi[0], boss->posi[1], boss->posi[2] + 20.0f);
  frame();
  EXPECT_EQ(boss->bun0, dv6HOMING_HIT_INIT);
  until_row(dv6HOMING_DASH);
  EXPECT_EQ(w->hit_damage, 7);
  EXPECT_EQ(w->mode_now, dv6MODE_HOMING);

  captured_at(boss->posi[0], boss->posi[1], boss->posi[2] + 20.0f);
  frame();
  until_row(dv6SUPER_JUMP);
  EXPECT_EQ(w->hit_damage, 8);
  EXPECT_EQ(w->mode_now, dv6MODE_SUPER);
  EXPECT_EQ(w->para_rt_spd_1st, 12288);
  EXPECT_EQ(w->para_rt_brake_def, 32768);
  EXPECT_EQ(w->para_rt_acc_def, 1024);
  // From here it keeps taking super jumps.
  std::set<int> steps;
  for (int i = 0; i < 2000; ++i) {
    frame();
    steps.insert(boss->bun0);
  }
  EXPECT_EQ(steps, (std::set<int>{dv6SUPER_JUMP_INIT, dv6SUPER_JUMP}));
}

TEST_F(Boss6, AHitOnTheHomingMistSendsTheBossRoundALap) {
  jumping();
  w->mode_now = dv6MODE_HOMING;
  boss->bun0 = dv6HOMING_DASH_INIT;
  frame();
  frame();
  OBJWORK* mist = nullptr;
  int nx = 0;
  mist = UgGetOBJWORKD(DV_FAMILY, dvBOSS_06_MIST_BALL, nx, &nx);
  ASSERT_NE(mist, nullptr);
  ASSERT_EQ(mist->bun0, dv6MB_MAIN);
  captured_at(mist->posi[0], mist->posi[1], mist->posi[2] + 10.0f);
  // The boss steps before the mist, so its own step can answer a hit on the mist no sooner than
  // the next frame.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(mist->bun0, dv6MB_ROLL);
  EXPECT_EQ(boss->bun0, dv6HOMING_ESCAPE);
  int run = 0, frames = 0;
  while (boss->bun0 != dv6HOMING_DASH_INIT && frames < 3000) {
    const int before = at(boss);
    frame();
    int d = std::abs(at(boss) - before);
    // The position wraps at rt_max, so a step over half the route is really a short one across the
    // seam. With a route of 100, going from 98 to 3 differs by 95, which becomes 5.
    if (d > w->rt_max / 2) d = w->rt_max - d;
    run += d;
    ++frames;
  }
  EXPECT_EQ(w->hit_damage, 0);
  EXPECT_GE(run, w->rt_max);
  // The distance grows in whole steps, so the boss overshoots the lap a little; three escape steps
  // are allowed.
  EXPECT_LT(run, w->rt_max + 3 * w->rt_escape_spd);
}

TEST_F(Boss6, AJumpAfterAJumpSkipsOneMotion) {
  jumping();
  // mode_pre picks the entry: after no attack the jump goes through dv6SUB_JUMP01 with motion 3,
  // after another jump it goes straight to dv6SUB_JUMP02 with motion 4.
  w->mode_pre = dv6MODE_NONE;
  boss->bun1 = dv6SUB_JUMP00;
  dvBoss06Sub(boss);
  EXPECT_EQ(boss->bun1, dv6SUB_JUMP01);
  EXPECT_EQ(w->mot_num, 3);
  w->mode_pre = dv6MODE_JUMP;
  boss->bun1 = dv6SUB_JUMP00;
  dvBoss06Sub(boss);
  EXPECT_EQ(boss->bun1, dv6SUB_JUMP02);
  EXPECT_EQ(w->mot_num, 4);
  // The super jump's rows lie 44 further on.
  w->mode_pre = dv6MODE_SUPER;
  boss->bun1 = dv6SUB_SUPER_JUMP00;
  dvBoss06Sub(boss);
  EXPECT_EQ(boss->bun1, dv6SUB_SUPER_JUMP00 + 2);
}

TEST_F(Boss6, AJumpLandsBrakesAndHops) {
  jumping();
  // Run the jump to its landing.
  for (int i = 0; i < 400 && boss->bun1 != dv6SUB_JUMP07; ++i) frame();
  ASSERT_EQ(boss->bun1, dv6SUB_JUMP07);
  EXPECT_EQ(std::abs(w->rt_spd), 57344);
  std::vector<int> speeds;
  while (boss->bun1 == dv6SUB_JUMP07) {
    // The speed is noted before each step, so the first sample is still unbraked. The samples run
    // 57344, 55552 and so on down to 1792, which makes 32; the next step reaches 0 and leaves the
    // row. The sign depends on the direction, hence the absolute values.
    speeds.push_back(w->rt_spd);
    frame();
  }
  ASSERT_GT(speeds.size(), 2u);
  EXPECT_EQ(std::abs(speeds[0] - speeds[1]), 1792);
  EXPECT_EQ(static_cast<int>(speeds.size()), 57344 / 1792);
  until_row(dv6FIRST_ATTACK, 200);
  EXPECT_EQ(boss->bun0, dv6FIRST_ATTACK);
}

TEST_F(Boss6, ADashRunsTwoLapsAndItsMistGoesWhenItTurns) {
  jumping();
  boss->bun0 = dv6DASH_ATTACK_INIT;
  hero_at(0, 300);
  hero->posi[1] = 2000.0f;  // out of the boss's reach
  frame();
  frame();
  frame();
  ASSERT_EQ(boss->bun1, dv6SUB_DASH05);
  // The ball may be in its set-up row or already dashing, so both are counted.
  EXPECT_EQ(mist_balls(dv6MB_DASH_INIT) + mist_balls(dv6MB_DASH), 1);
  int run = 0;
  while (boss->bun1 == dv6SUB_DASH05) {
    run += std::abs(w->rt_spd);
    frame();
    ASSERT_EQ(mist_balls(), 1);
  }
  EXPECT_GT(run, 2 * w->rt_max);
  // The dash ends on the first frame past two laps, so it can overshoot by at most one step of
  // 24576.
  EXPECT_LE(run, 2 * w->rt_max + 24576);
  int braking = 0;
  while (boss->bun1 == dv6SUB_DASH06 || boss->bun1 == dv6SUB_DASH07) {
    if (boss->bun1 == dv6SUB_DASH07) ++braking;
    EXPECT_EQ(mist_balls(), 1);
    frame();
  }
  // Only dv6SUB_DASH07 brakes: 24576 lost at 256 a frame takes 96 frames. The ball lasts until
  // that row is left.
  EXPECT_EQ(braking, 24576 / 256);
  EXPECT_EQ(mist_balls(), 0);
}

TEST_F(Boss6, TheHomingDashRunsPastTheHeroAndStartsAgainAtOnce) {
  jumping();
  boss->bun0 = dv6HOMING_DASH_INIT;
  frame();
  std::vector<int> subs;
  for (int i = 0; i < 3000 && subs.size() < 7; ++i) {
    if (subs.empty() || subs.back() != boss->bun1) subs.push_back(boss->bun1);
    frame();
  }
  // Five rows followed by the first two again: the dash restarts without passing through another
  // attack.
  EXPECT_EQ(subs,
            (std::vector<int>{dv6SUB_HOMING_DASH00, dv6SUB_HOMING_DASH01, dv6SUB_HOMING_DASH02, dv6SUB_HOMING_DASH03,
                              dv6SUB_HOMING_DASH04, dv6SUB_HOMING_DASH00, dv6SUB_HOMING_DASH01}));
}

TEST_F(Boss6, TheHomingMistAlternatesConesAndCalm) {
  jumping();
  OBJWORK* mist = dvSetBoss06MistBall(boss, 1, 0);
  ASSERT_NE(mist, nullptr);
  EXPECT_EQ(w->ho_mist_atk_fl, 1);
  dvBoss06MistBall(mist);  // set-up
  std::vector<int> cones;
  for (int i = 0; i < 244; ++i) {
    const int before = swarms();
    // The mist is stepped alone, so new swarms can come only from it. They are deleted each time,
    // which keeps them from using up the object buffer over 244 steps.
    dvBoss06MistBall(mist);
    cones.push_back(swarms() - before);
    for (OBJWORK& o : ObjWorkBuff)
      if (o.stat0 == DV_FAMILY && o.stat1 == dvB2_EFF) dvDeleteObjwork(&o);
  }
  auto sum = [&](int from, int n) {
    int s = 0;
    for (int i = from; i < from + n; ++i) s += cones[i];
    return s;
  };
  // One phase is 61 steps with a cone on every third, at indices 2, 5 and so on to 59, which makes
  // 20. The 244 steps cover four phases.
  EXPECT_EQ(sum(0, 61), 20);
  EXPECT_EQ(sum(61, 61), 0);
  EXPECT_EQ(sum(122, 61), 20);
  EXPECT_EQ(sum(183, 61), 0);
  EXPECT_EQ(cones[2], 1) << "every third frame";
}

TEST_F(Boss6, ARollingMistTurnsRoundAndKeepsItsCount) {
  jumping();
  OBJWORK* mist = dvSetBoss06MistBallDash(boss, 24576, 0);
  ASSERT_NE(mist, nullptr);
  dvBoss06MistBall(mist);
  dvBoss06MistBall(mist);
  captured_at(mist->posi[0], mist->posi[1], mist->posi[2]);
  dvBoss06MistBall(mist);
  ASSERT_EQ(mist->bun0, dv6MB_ROLL2_INIT);
  dvBoss06MistBall(mist);
  ASSERT_EQ(mist->bun0, dv6MB_ROLL2);
  for (int i = 0; i < 10; ++i) dvBoss06MistBall(mist);
  // reg0 is the signed speed and reg1 the distance rolled so far. A second hit flips the sign of
  // reg0, but the distance still grows by the absolute speed in that same step.
  const int speed = mist->reg0, rolled = mist->reg1;
  EXPECT_EQ(std::abs(speed), w->rt_dash_mist_rolling_spd);
  captured_at(mist->posi[0], mist->posi[1], mist->posi[2]);
  dvBoss06MistBall(mist);
  EXPECT_EQ(mist->reg0, -speed);
  EXPECT_EQ(mist->reg1, rolled + std::abs(speed));
  int n = 0;
  while (mist->stat0 != 0 && n < 1000) {
    dvBoss06MistBall(mist);
    ++n;
  }
  EXPECT_EQ(mist->stat0, 0) << "freed after its two laps";
  // The extra one in n + 1 is the step that turned the ball, taken after rolled was read.
  EXPECT_NEAR(rolled + (n + 1) * std::abs(speed), 2 * w->rt_max, 2 * std::abs(speed));
}

TEST_F(Boss6, FreedMistLeavesItsSwarmsNoOwner) {
  jumping();
  OBJWORK* mist = dvSetBoss06MistBall(boss, 1, 0);
  ASSERT_NE(mist, nullptr);
  // The cone keeps a link to its owner in reg5. Freeing the mist must clear that link, because the
  // slot can be handed to another object.
  OBJWORK* cone = dvB2_ConSet2(mist, 15, 5);
  ASSERT_NE(cone, nullptr);
  dvDeleteMist();
  EXPECT_EQ(mist->stat0, 0);
  EXPECT_EQ(cone->reg5, 0);
  dvB2_Eff(cone);  // runs on without reading the freed slot
}

TEST_F(Boss6, NoFreeObjectMeansNoMist) {
  jumping();
  std::vector<OBJWORK*> filled;
  // Claims free slots until the search finds none. Only the slots claimed here are released at the
  // end, so the boss and the hero keep theirs.
  while (OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw)) {
    o->stat0 = 9;
    filled.push_back(o);
  }
  EXPECT_EQ(dvSetBoss06MistBall(boss, 1, 0), nullptr);
  EXPECT_EQ(dvSetBoss06MistBallDash(boss, 1, 0), nullptr);
  EXPECT_EQ(dvSetBoss06MistBallGenkiDama(boss), nullptr);
  // The spirit attack starts without its charged ball.
  boss->bun0 = dv6SPIRIT_ATTACK_INIT;
  frame();
  EXPECT_EQ(boss->bun0, dv6SPIRIT_ATTACK);
  for (OBJWORK* o : filled) o->stat0 = 0;
}

TEST_F(Boss6, TheSpiritAttackChargesDivesAndRings) {
  jumping();
  boss->bun0 = dv6SPIRIT_ATTACK_INIT;
  hero->posi[1] = 2000.0f;
  frame();
  EXPECT_EQ(mist_balls(), 1) << "the charged ball";
  EXPECT_EQ(w->fl_jigen[0] + w->fl_jigen[1], 2);
  int charge = 0, cones = 0;
  for (int i = 0; i < 2000 && boss->bun0 == dv6SPIRIT_ATTACK; ++i) {
    frame();
    if (boss->bun1 == dv6SUB_SPIRIT04) {
      ++charge;
      // Overwritten on each charging frame, so it ends as the count at the last one. Nothing steps
      // the swarms, so the cones set earlier are still there to be counted.
      cones = swarms();
    }
    if (boss->bun1 == dv6SUB_SPIRIT06) EXPECT_EQ(mist_balls(), 0) << "freed at the dive";
    if (boss->bun1 == dv6SUB_SPIRIT08) EXPECT_EQ(count_type(dvB2_EFF, dvB2_CIRCLE), 1);
  }
  EXPECT_EQ(cones, 3) << "three cones through the charge";
  EXPECT_EQ(charge, 601);
  EXPECT_EQ(boss->bun0, dv6RETURN_JUMP_INIT);
  EXPECT_EQ(w->fl_jigen[2], 1);
}

}  // namespace
