/*
 * Runs the second boss on the arena's looped route and checks its rows, speeds, clones and damage
 * count frame by frame. spawn() must come first, since it fills boss and w, which the stepping
 * helpers and tests dereference. frame() then advances the boss and the clones found in
 * ObjWorkBuff, and until_row() repeats it until bun0 reads a wanted row. To reach late phases
 * quickly, several tests write bun0 or hit_damage directly. Up is negative, so a smaller posi[1]
 * is higher.
 */
#include "bosses/dvboss02.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "bosses/dvgbl.h"
#include "bosses/dvitem.h"
#include "effects/framework/cvtexmanager.h"
#include "tests/bosses/arena_fixture.h"
#include "world/objfunc.h"
#include "world/route.h"

namespace {

// Boss 2 on the arena's loop. The sample models are not loaded here: with
// no model a motion counts as ended at once, so the motion-driven rows
// advance every frame.
class Boss2 : public bosstest::ArenaStage {
 protected:
  void SetUp() override {
    ArenaStage::SetUp();
    // A nonzero texture id has to be in the smoke slot before spawn(), because dvSetBoss02 returns
    // null while the slot holds 0.
    CTexManager::Instance()->m_texID[DV_B2_SMOKE_SLOT] = 3;
  }
  void TearDown() override {
    CTexManager::Instance()->m_texID[DV_B2_SMOKE_SLOT] = 0;
    ArenaStage::TearDown();
  }

  OBJWORK* spawn() {
    boss = dvSetBoss02();
    // w is null when the setter fails, so a test has to assert on spawn() before it reads w.
    w = boss ? dvBoss02Work(boss) : nullptr;
    return boss;
  }
  // One frame of the boss and of every clone.
  void frame() {
    // The boss is stepped before its clones, so they already see what it wrote in this frame.
    dvBoss02(boss);
    for (OBJWORK& o : ObjWorkBuff)
      if (o.stat0 == DV_FAMILY && o.stat1 == dvBOSS_02_BUNSIN) dvBoss02Bunsin(&o);
  }
  // Returns the frames it took: 0 if the row already holds, and exactly limit if it did not come
  // sooner, which is why callers compare the result with < limit.
  int until_row(int row, int limit = 5000) {
    int n = 0;
    while (boss->bun0 != row && n < limit) {
      frame();
      ++n;
    }
    return n;
  }
  // The pointers lead straight into pool slots, so they can still be read after a clone is gone,
  // but stat0 must then be looked at again.
  std::vector<OBJWORK*> clones() {
    std::vector<OBJWORK*> out;
    for (OBJWORK& o : ObjWorkBuff)
      if (o.stat0 == DV_FAMILY && o.stat1 == dvBOSS_02_BUNSIN) out.push_back(&o);
    return out;
  }
  int at(OBJWORK* o) { return GetMichinori(&o->rtw); }
  // A captured enemy thrown with speed v at 10 beside o's hit point (offset
  // above it, off_rr outward).
  OBJWORK* throw_at(OBJWORK* o, float offset, float off_rr = 0.0f, float vx = 4.0f, float vz = 0.0f) {
    // The unit vector from the arena's centre through o gives the outward direction. At the centre
    // l is 0, so both parts become 0 and off_rr has no effect, instead of a division by zero.
    const float l = std::hypot(o->posi[0], o->posi[2]);
    const float rx = l > 0.0f ? o->posi[0] / l : 0.0f, rz = l > 0.0f ? o->posi[2] / l : 0.0f;
    OBJWORK* b = captured_at(o->posi[0] + rx * off_rr + 10.0f, o->posi[1] - offset, o->posi[2] + rz * off_rr);
    b->spd[0] = vx;
    b->spd[1] = 0.0f;
    b->spd[2] = vz;
    return b;
  }

  OBJWORK* boss = nullptr;
  dvBoss02Data* w = nullptr;
};

TEST_F(Boss2, SpawnsWithItsTablesAndNeedsItsSmoke) {
  ASSERT_NE(spawn(), nullptr);
  EXPECT_EQ(boss->stat1, dvBOSS_02);
  EXPECT_EQ(boss->bun0, dv2INIT);
  EXPECT_FLOAT_EQ(w->fall_g, 0.07f);
  EXPECT_EQ(w->zaz_crush, 1);
  EXPECT_EQ(w->rt_leng, GetRouteLength(GetMichiAdrs(0)) * 4096);
  const int rolling[8] = {16384, 20480, 24576, 36864, 49152, 61440, 77824, 90112};
  const int wave[4] = {3, 4, 6, 8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w->rolling_spd[i], rolling[i]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w->wave_prob[i], wave[i]);
  dvDelBoss02(boss);
  EXPECT_EQ(boss->stat0, 0);

  CTexManager::Instance()->m_texID[DV_B2_SMOKE_SLOT] = 0;
  // Counts occupied pool slots, so a setter that fails but keeps a slot shows up as a higher count
  // afterwards.
  int before = 0;
  for (OBJWORK& o : ObjWorkBuff) before += o.stat0 != 0;
  EXPECT_EQ(spawn(), nullptr);
  int after = 0;
  for (OBJWORK& o : ObjWorkBuff) after += o.stat0 != 0;
  EXPECT_EQ(after, before) << "nothing is left behind";
}

TEST_F(Boss2, RocketsWaitsAndFallsBackWithThreeClonesAQuarterApart) {
  ASSERT_NE(spawn(), nullptr);
  until_row(dv2RKT);
  float top = 0.0f;
  while (boss->bun0 == dv2RKT) {
    frame();
    // The minimum is the highest point of the flight; below -400 means it rose more than 400 above
    // height 0.
    top = std::min(top, boss->posi[1]);
  }
  EXPECT_LT(top, -400.0f);
  ASSERT_EQ(boss->bun0, dv2RKT_STOP);
  EXPECT_EQ(until_row(dv2CRT_DUMMY), 61);
  frame();
  ASSERT_EQ(w->flg_bunsin, 3);
  const int r = at(boss), len = w->rt_leng;
  EXPECT_LT(r, 8 * 4096);
  // Takes off one lap at most, which is enough because r and the offset are each no more than a
  // lap. A sum equal to len is left as len.
  const auto wrapped = [len](int m) { return m > len ? m - len : m; };
  // Slot 0 sits half a lap from the boss. Slots 1 and 2 sit a quarter lap ahead and behind, since
  // three quarters forward is one quarter back on a loop.
  EXPECT_EQ(at(w->bunsin[0].get()), wrapped(r + len / 2));
  EXPECT_EQ(at(w->bunsin[1].get()), wrapped(r + len / 4));
  EXPECT_EQ(at(w->bunsin[2].get()), wrapped(r + 3 * (len / 4)));
  // All four land on their route points and hop the boss's way.
  EXPECT_LT(until_row(dv2MAIN), 1000);
  for (int i = 0; i < 400 && boss->bun0 == dv2MAIN; ++i) {
    frame();
    for (OBJWORK* c : clones()) EXPECT_EQ(dvBoss02Work(c)->walk_spd, w->walk_spd);
  }
  EXPECT_NE(w->walk_spd, 0);
  for (OBJWORK* c : clones()) EXPECT_TRUE(c->bun0 == dv2B_MAIN_INIT || c->bun0 == dv2B_MAIN);
}

TEST_F(Boss2, AThrowAtACloneBouncesAndStartsTheClownRoutineAndShuffle) {
  ASSERT_NE(spawn(), nullptr);
  until_row(dv2MAIN);
  OBJWORK* c = w->bunsin[1].get();
  OBJWORK* b = throw_at(c, 30.0f);
  frame();
  ASSERT_EQ(b->stat0, BLN_FAMILY) << "it stays alive";
  // The throw came in at 4, so reading 5 shows that the bounce sets its own speed and does not
  // just turn the old one round.
  EXPECT_NEAR(std::hypot(b->spd[0], b->spd[2]), 5.0f, 1e-4f);
  EXPECT_LT(until_row(dv2CLOWN, 50), 50);
  for (OBJWORK* k : clones()) EXPECT_TRUE(k->bun0 == dv2B_CLOWN_INIT || k->bun0 == dv2B_CLOWN);
  // The bounced enemy is still alive, so its slot is cleared to keep it out of the long run that
  // follows.
  InitObjWork(b);
  // The clones reach their shuffle wait before the boss starts the shuffle,
  // and all move the same way.
  ASSERT_LT(until_row(dv2SHUFFLE_INIT, 2000), 2000);
  for (OBJWORK* k : clones()) EXPECT_EQ(k->bun0, dv2B_SHUFFLE_WAIT);
  frame();
  EXPECT_EQ(w->cam_set, 2);
  for (OBJWORK* k : clones()) {
    EXPECT_EQ(k->bun0, dv2B_SHUFFLE);
    EXPECT_EQ(dvBoss02Work(k)->walk_spd, w->walk_spd);
  }
  EXPECT_EQ(std::abs(w->walk_spd) % 8192, 0);
  EXPECT_LT(until_row(dv2MAIN, 2000), 2000) << "back to hopping";
}

TEST_F(Boss2, HitsRollItFasterAndTheSeventhSpiralsItIn) {
  ASSERT_NE(spawn(), nullptr);
  until_row(dv2MAIN);
  OBJWORK* b = throw_at(boss, 30.0f);
  frame();
  EXPECT_NE(b->stat0, BLN_FAMILY) << "consumed";
  ASSERT_EQ(boss->bun0, dv2INIT_HIT);
  frame();
  EXPECT_EQ(w->hit_damage, 1);
  // The set-up frame gives three quarters of the table speed, 16384 * 3 / 4 = 12288, and the full
  // 16384 comes only with dv2MOV_ROLL. abs is needed because the direction may be either sign.
  EXPECT_EQ(std::abs(w->walk_spd), 16384 * 3 / 4);
  EXPECT_EQ(w->mot_num, 7);
  until_row(dv2MOV_ROLL);
  EXPECT_EQ(std::abs(w->walk_spd), 16384);
  // A repeat hit while rolling: the next speed and motion 15.
  throw_at(boss, 0.0f, boss->freg7);
  frame();
  ASSERT_EQ(boss->bun0, dv2INIT_HIT);
  frame();
  EXPECT_EQ(w->mot_num, 15);
  EXPECT_EQ(w->n_rolling, 2);
  until_row(dv2MOV_ROLL);
  // Second entry of rolling_spd, matching n_rolling at 2.
  EXPECT_EQ(std::abs(w->walk_spd), 20480);

  // The seventh hit bursts every clone and rolls in toward the centre.
  w->hit_damage = 6;
  // While it rolls, the throw is placed freg7 outward of posi and level with it, unlike the
  // hopping boss, which is hit from 30 above.
  throw_at(boss, 0.0f, boss->freg7);
  frame();
  ASSERT_EQ(boss->bun0, dv2INIT_HIT);
  // The list is taken before the set-up frame, because clones() would no longer find a clone whose
  // slot that frame has freed. The check below accepts both a freed slot and a burst row, and
  // relies on the burst rows being numbered from dv2B_BURST_INIT up.
  const std::vector<OBJWORK*> was = clones();
  frame();
  EXPECT_EQ(w->flg_bunsin, 0);
  EXPECT_EQ(w->cam_set, 4);
  for (OBJWORK* k : was) EXPECT_TRUE(k->stat0 == 0 || k->bun0 >= dv2B_BURST_INIT);
  ASSERT_LT(until_row(dv2MOV_ROLL3, 500), 500);
  const float r0 = boss->freg7;
  frame();
  EXPECT_NEAR(boss->freg7 - r0, 0.3f, 1e-4f);
  EXPECT_LT(until_row(dv2INIT2, 20000), 20000);
}

TEST_F(Boss2, TheRollingArmourIsHurtOnlyFromOutsideWithTheHeroAway) {
  ASSERT_NE(spawn(), nullptr);
  dvBoss02(boss);
  boss->bun0 = dv2MOV_ROLL2;
  w->rt_leng = GetRouteLength(GetMichiAdrs(0)) * 4096;
  const int len = w->rt_leng;
  struct Case {
    int hero_at;    // eighths of the route from the hero forward to the boss
    float outward;  // the throw's speed along the radial direction
    bool knocks;
  };
  // The boss stands at 0, so hero_at 4 puts the hero half a lap off, while 1 and 7 both leave one
  // eighth between them, on opposite sides. Near heroes and the inward throw at -6 must fail.
  const Case cases[] = {{4, 6.0f, true}, {4, -6.0f, false}, {1, 6.0f, false}, {5, 6.0f, true}, {7, 6.0f, false}};
  for (const Case& k : cases) {
    SetMichinori(&boss->rtw, 0);
    dvBoss02(boss);  // places the boss on its route point
    // Set again because the frame just run may have changed the row, and each case has to start
    // from the same one.
    boss->bun0 = dv2MOV_ROLL2;
    FVECTOR p;
    p[3] = 1.0f;
    MichiPosi(&boss->rtw, p);
    const float rl = std::hypot(p[0], p[2]);
    SetMichinori(&hero->rtw, (len - k.hero_at * (len / 8)) % len);
    MichiPosi(&hero->rtw, hero->posi);
    OBJWORK* b = captured_at(boss->posi[0] + 5.0f, boss->posi[1], boss->posi[2] + 5.0f);
    // p / rl is a unit vector, so the throw's speed is 6 and the sign of outward alone picks away
    // from or toward the centre.
    b->spd[0] = p[0] / rl * k.outward;
    b->spd[2] = p[2] / rl * k.outward;
    EXPECT_EQ(dvHitCheckRolling2(boss, 110.0f, 0.0f, 0.0f), k.knocks ? 1 : 0) << k.hero_at << " " << k.outward;
    if (k.knocks) {
      EXPECT_NE(b->stat0, BLN_FAMILY);
    } else {
      EXPECT_NEAR(std::hypot(b->spd[0], b->spd[2]), 8.0f, 1e-3f);
      // A refused throw survives, bounced from speed 6 to 8, and would still be in the pool for
      // the next case.
      InitObjWork(b);
    }
  }
}

TEST_F(Boss2, PhaseTwoArmourIsKnockedOverThenLosesPiecesFromOutside) {
  ASSERT_NE(spawn(), nullptr);
  dvBoss02(boss);
  boss->bun0 = dv2INIT2;
  ASSERT_LT(until_row(dv2MAIN2_SELECT, 3000), 3000) << "the armour arrives and the boss stands up";
  EXPECT_EQ(w->hit_damage, 7);
  // A walk: a throw at the walking armour knocks it over into a roll.
  w->num_bound = 1;
  until_row(dv2MAIN2, 5);
  ASSERT_EQ(boss->bun1, dv2SUB_JUMP2_SET0);
  throw_at(boss, 65.0f);
  frame();
  ASSERT_EQ(boss->bun0, dv2HIT2_INIT);
  ASSERT_LT(until_row(dv2MOV_ROLL2, 500), 500);
  EXPECT_EQ(std::abs(w->walk_spd), 12288);
  // Half the loop away, a throw outward at the rolling armour knocks pieces
  // off and the body flies, falls through the floor and jumps back.
  SetMichinori(&hero->rtw, (at(boss) + w->rt_leng / 2) % w->rt_leng);
  MichiPosi(&hero->rtw, hero->posi);
  const float l = std::hypot(boss->posi[0], boss->posi[2]);
  const float rx = boss->posi[0] / l, rz = boss->posi[2] / l;
  // Starts 70 outward of the body and moves outward at 6 with the hero half a lap off, the same
  // setting as the {4, 6.0f, true} case of the rolling test.
  OBJWORK* b = captured_at(boss->posi[0] + rx * 70.0f, boss->posi[1], boss->posi[2] + rz * 70.0f);
  b->spd[0] = rx * 6.0f;
  b->spd[2] = rz * 6.0f;
  frame();
  ASSERT_EQ(boss->bun0, dv2BUTTOBI_INIT);
  frame();
  EXPECT_EQ(w->hit_damage, 8);
  EXPECT_EQ(w->b2_bunri, 3);
  EXPECT_EQ(count_type(dvB2_EFF), 20) << "ten anchor and ten chain pieces";
  ASSERT_LT(until_row(dv2RETURN, 3000), 3000);
  EXPECT_LT(until_row(dv2STANDUP_INIT, 3000), 3000);
}

TEST_F(Boss2, WaveAttacksNeverComeTwiceInARowAndGrowWithDistance) {
  // With this length an eighth is 409600. The row is the shorter way round divided by that, capped
  // at 3: half a lap gives 4 and reads 3, and len - 819200 counts as 819200, row 2.
  const int len = 4096 * 800;
  struct Row {
    int d, row;
  };
  for (const Row& r : {Row{0, 0}, Row{len / 8 - 1, 0}, Row{len / 8, 1}, Row{3 * (len / 8), 3}, Row{len / 2, 3},
                       Row{len - len / 8 + 1, 0}, Row{len - 2 * (len / 8), 2}})
    EXPECT_EQ(dvBoss02WaveRow(r.d, len), r.row) << r.d;

  ASSERT_NE(spawn(), nullptr);
  dvBoss02(boss);
  bool last_wave = false;
  int waves = 0;
  for (int i = 0; i < 300; ++i) {
    // Calls the chooser directly with the row put back each time, so 300 choices are made without
    // stepping the fight.
    boss->bun0 = dv2MAIN2_SELECT;
    dvBoss02Main2Select(boss);
    const bool wave = boss->bun0 == dv2WAVE_ATTACK_INIT;
    EXPECT_FALSE(wave && last_wave);
    waves += wave;
    if (!wave) dvBoss02Main2Init(boss);  // a walk clears the mark
    last_wave = wave;
  }
  // Waves cannot be adjacent, so at most 150 of the 300 choices can be waves; 20 is a loose floor
  // for a random draw.
  EXPECT_GT(waves, 20);
}

TEST_F(Boss2, OneItemDropsPerArmourRoll) {
  ASSERT_NE(spawn(), nullptr);
  dvBoss02(boss);
  boss->bun0 = dv2HIT2_INIT;
  w->hit_damage = 7;
  SetMichinori(&boss->rtw, 100 * 4096);
  SetMichinori(&hero->rtw, 100 * 4096);
  MichiPosi(&hero->rtw, hero->posi);
  for (int round = 0; round < 2; ++round) {
    boss->bun0 = dv2HIT2_INIT;
    until_row(dv2MOV_ROLL2, 400);
    for (int i = 0; i < 200 && boss->bun0 == dv2MOV_ROLL2; ++i) {
      // Holds the hero 100 above the boss and at its route distance for the whole roll, so the
      // chance to drop is there on many frames but may be used only once.
      hero->posi[1] = boss->posi[1] - 100.0f;
      SetMichinori(&hero->rtw, at(boss));
      frame();
    }
    // The first round's item is still counted in the second, hence 1 and then 2.
    EXPECT_EQ(count_type(dvITEM), round + 1);
  }
}

TEST_F(Boss2, TheTenthHitEndsInExplosionsWhileTheDrawsGoOn) {
  ASSERT_NE(spawn(), nullptr);
  dvBoss02(boss);
  boss->bun0 = dv2EXPLOSION_INIT;
  w->hit_damage = 9;
  frame();
  EXPECT_EQ(w->hit_damage, 10);
  const u32 r0 = dv_g_rand;
  for (int i = 0; i < 250; ++i) frame();
  EXPECT_EQ(boss->bun0, dv2EXPLOSION);
  // The set-up frame is not counted, so reg0 equals the 250 frames run after it.
  EXPECT_EQ(boss->reg0, 250);
  EXPECT_NE(dv_g_rand, r0);
}

TEST_F(Boss2, ACloneRecordNeverChoosesTheHopDirection) {
  ASSERT_NE(spawn(), nullptr);
  OBJWORK* c = dvBoss02BunsinSet(boss, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->stat1, dvBOSS_02_BUNSIN);
  EXPECT_EQ(dvBoss02Work(c)->bunsin[0].get(), boss);
  // 77 is a marker: the hop speeds are only -4096 and 4096, so it can survive only if the call
  // leaves a clone's record alone.
  dvBoss02Work(c)->walk_spd = 77;
  dvBoss02ControlSpd(c);
  EXPECT_EQ(dvBoss02Work(c)->walk_spd, 77);
  // Links the clone into the boss's record by hand, with a count of one, so that the boss's choice
  // is passed on to it.
  w->bunsin[0] = c;
  w->flg_bunsin = 1;
  std::set<int> seen;
  for (int i = 0; i < 100; ++i) {
    dvBoss02ControlSpd(boss);
    EXPECT_EQ(dvBoss02Work(c)->walk_spd, w->walk_spd);
    seen.insert(w->walk_spd);
  }
  // Both directions must have come up within the 100 draws, and no other speed.
  EXPECT_EQ(seen, (std::set<int>{-4096, 4096}));
}

}  // namespace
