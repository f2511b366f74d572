/*
 * Runs an enemy's hit job against the hero, the wind bullet and captured enemies used as strikers,
 * and checks the outcome of the contact. A case places an enemy by species and position, prepares
 * hitram, flags or the bullet, calls hit_job and reads the result from those shared objects. The
 * job answers 1 while the enemy stays in play and -1 once it is captured or ended; stat0 then
 * tells which, BLN_FAMILY or 0. Since hitram carries over between calls, cases reset it before
 * reusing the hero or the bullet.
 */
#include "stage/ugzhit.h"

#include <gtest/gtest.h>

#include "system/memory.h"
#include "tests/common/globals_guard.h"
#include "tests/stage/balloon_fixture.h"

namespace {

using HitJob = testutil::BalloonStage;

TEST(UgHitTables, SpeciesCylindersAndItemRows) {
  const struct {
    int sp;
    float len, yoff, ysize;
  } rows[] = {
      {1, 13, -5, 28},  {4, 14, -8, 40},  {29, 37, 0, 101}, {48, 23, 0, 38},  {64, 37, 14, 56},
      {72, 48, 7, 319}, {85, 62, -1, 62}, {49, -1, -1, -1}, {86, -1, -1, -1},
  };
  for (const auto& r : rows) {
    const HITTBL2* h = UgZakoDefHITTBL2(r.sp);
    ASSERT_NE(h, nullptr) << r.sp;
    EXPECT_EQ(h->len, r.len) << r.sp;
    EXPECT_EQ(h->yoff, r.yoff) << r.sp;
    EXPECT_EQ(h->ysize, r.ysize) << r.sp;
  }
  // Species outside the table give null, unlike 49 and 86, whose -1 rows exist but describe a
  // cylinder that touches nothing.
  for (int sp : {0, 5, 50, 63, 87, 255}) EXPECT_EQ(UgZakoDefHITTBL2(sp), nullptr) << sp;

  const struct {
    int kind, row;
  } items[] = {{1, 1},   {8, 8},   {9, 0},  {17, 9},  {24, 10}, {26, 12}, {31, 13},
               {34, 16}, {35, 17}, {36, 0}, {37, 17}, {38, 17}, {0, 0}};
  for (const auto& i : items) EXPECT_EQ(UgGetItemHitID(i.kind), i.row) << i.kind;
}

TEST_F(HitJob, ClosingRowsNeverTouch) {
  for (int sp : {49, 86}) {
    OBJWORK* o = enemy(sp, hero->posi[0], hero->posi[1] - 20.0f);
    EXPECT_EQ(UgZakoPWHitCheck4(o, UgZakoDefHITTBL2(sp)), 0) << sp;
    EXPECT_EQ(hit_job(o), 1) << sp;
    EXPECT_EQ(hero->hitram, 0) << sp;
  }
}

TEST_F(HitJob, BodyContactHurtsTheHeroFromASide) {
  OBJWORK* ahead = enemy(1, hero->posi[0] + 5.0f);
  EXPECT_EQ(hit_job(ahead), 1);
  // Either side code is accepted here because only the pair matters: the codes are 1 and 2, so 3
  // minus the first is the other, 3 - 1 = 2 or 3 - 2 = 1.
  const s16 side_ahead = hero->hitram;
  EXPECT_TRUE(side_ahead == 1 || side_ahead == 2);
  hero->hitram = 0;
  UgFreeOBJWORK(ahead);
  OBJWORK* behind = enemy(1, hero->posi[0] - 5.0f);
  EXPECT_EQ(hit_job(behind), 1);
  EXPECT_EQ(hero->hitram, 3 - side_ahead) << "the other side";
}

TEST_F(HitJob, AChargingContactEndsTheEnemyThatFrame) {
  hw->gimm_flag |= 0x8;
  OBJWORK* o = enemy(1, hero->posi[0] + 5.0f, 0.0f, 6);
  EXPECT_EQ(hit_job(o), -1);
  EXPECT_EQ(o->stat0, 0);
  EXPECT_EQ(hero->hitram, 0) << "a charge does not hurt the hero";
  EXPECT_EQ(teki_shutugen[6], 0xF1);
}

TEST_F(HitJob, TheWindBulletCapturesAnOrdinaryEnemy) {
  OBJWORK* o = enemy(1, 1100.0f);
  set(bullet->posi, 1100.0f, -20.0f, 0.0f);
  bullet->hitram = 0;
  EXPECT_EQ(hit_job(o), -1);
  EXPECT_EQ(o->stat0, BLN_FAMILY);
  EXPECT_EQ(bullet->hitram, KAZD_HIT_CATCH);
  EXPECT_EQ(hw->mochifuku.get(), o);

  // A returning bullet is ignored.
  OBJWORK* p = enemy(2, 1100.0f);
  bullet->hitram = 0;
  bullet->reg1 = 0x2;
  EXPECT_EQ(hit_job(p), 1);
  EXPECT_EQ(p->stat0, 3);
}

TEST_F(HitJob, ShieldedSpeciesTakeStrikesFromTheFrontIncludingSZero) {
  const struct {
    float enemy_x;
    s32 wspd;
    bool front;
  } cases[] = {{1000.0f, 0x1000, true}, {1050.0f, -0x1000, true}, {1050.0f, 0x1000, false}};
  // The last two rows share their x and differ only in the sign of wspd, so that sign alone turns
  // a survived strike into a fatal one.
  for (const auto& c : cases) {
    OBJWORK* striker = held(1);
    OBJWORK* o = enemy(22, c.enemy_x, striker->posi[1] + 10.0f);
    // Overwriting x lines the enemy up with the striker in each case, 10 units below it. Contact
    // therefore does not depend on enemy_x, which can act only through whatever else enemy() set
    // from it.
    o->posi[0] = striker->posi[0];
    zw(o)->wspd = c.wspd;
    const int r = hit_job(o);
    if (c.front) {
      EXPECT_EQ(r, 1) << c.enemy_x;
      EXPECT_EQ(o->bun0, 7);
      EXPECT_EQ(o->reg5, 0x3C00);
      EXPECT_TRUE(o->hitram & 0x1) << "the strike bit stays";
      // Only the survivor is freed here; in the other branch the job has already ended the enemy
      // and stat0 is 0.
      UgFreeOBJWORK(o);
    } else {
      EXPECT_EQ(r, -1) << c.enemy_x;
      EXPECT_EQ(o->stat0, 0);
    }
    UgFreeOBJWORK(striker);
  }
}

TEST_F(HitJob, SpinnersSurviveStrikersOutsideTheDownwardThrow) {
  OBJWORK* o = enemy(27, 2500.0f);
  o->hitram |= 0x1;  // struck by someone other than a captured enemy
  EXPECT_EQ(hit_job(o), 1);
  EXPECT_FALSE(o->hitram & 0x1);

  OBJWORK* striker = held(1);
  striker->bun0 = BLN_STEP_DOWN;
  o->posi[0] = striker->posi[0];
  o->posi[1] = striker->posi[1] + 10.0f;
  EXPECT_EQ(hit_job(o), -1);
  EXPECT_EQ(o->stat0, 0);
}

TEST_F(HitJob, ArmourFallsAwayOneStrikeAtATime) {
  OBJWORK* o = enemy(21, 2500.0f);
  const int want[] = {20, 1};
  for (int species : want) {
    // The job clears the strike bit as it sheds a layer, so each round must set it again: 21
    // becomes 20, then 1, and the third strike ends the enemy.
    o->hitram |= 0x1;
    EXPECT_EQ(hit_job(o), 1);
    EXPECT_EQ(zw(o)->tekipic, species);
    EXPECT_EQ(o->bun0, 7);
    EXPECT_EQ(o->reg5, 0x2C00);
    EXPECT_EQ(zw(o)->motno, static_cast<s32>(0x80000001u));
    EXPECT_FALSE(o->hitram & 0x1);
  }
  o->hitram |= 0x1;
  EXPECT_EQ(hit_job(o), -1);
  EXPECT_EQ(o->stat0, 0);

  OBJWORK* p = enemy(32, 2500.0f);
  for (int species : {31, 29}) {
    p->hitram |= 0x1;
    EXPECT_EQ(hit_job(p), 1);
    EXPECT_EQ(zw(p)->tekipic, species);
  }
}

TEST_F(HitJob, ArmouredAndStrikeProofSpeciesBounceTheBullet) {
  for (int sp : {20, 31, 27, 35, 9, 42}) {
    OBJWORK* o = enemy(sp, 1100.0f);
    set(bullet->posi, 1100.0f, -20.0f, 0.0f);
    bullet->hitram = 0;
    EXPECT_EQ(hit_job(o), 1) << sp;
    // A bounce leaves 2 in the bullet's hitram, where a capture leaves KAZD_HIT_CATCH, and the
    // enemy keeps its live stat0 of 3.
    EXPECT_EQ(bullet->hitram, 2) << sp;
    EXPECT_EQ(o->stat0, 3) << sp;
    UgFreeOBJWORK(o);
  }
}

TEST_F(HitJob, AWalkerThatBouncesTheBulletStillRetypesAndRangeChecks) {
  // Mode 1 (no earlier record) turns the walker into type 0x801.
  auto* bake = ee_ptr<BAKE_PARA>(getBuff(1, sizeof(BAKE_PARA), nullptr, nullptr));
  *bake = BAKE_PARA{};
  bake->ba_stat = 0x801;
  bake->ba_def = 1;
  bake->ba_myrootno = -1;
  tekidata.bake = bake;
  // Only one BAKE_PARA was allocated, so the range starting at entry 0 must stay one record long.
  born.bake = 0;
  born.nbake = 1;

  OBJWORK* o = enemy(2, 1100.0f);
  zw(o)->flag |= 0x20;
  set(bullet->posi, 1100.0f, -20.0f, 0.0f);
  bullet->hitram = 0;
  o->bun0 = 1;
  EXPECT_EQ(hit_job(o), 1);
  EXPECT_EQ(bullet->hitram, 2);
  EXPECT_EQ(o->stat1, 0x801);
  EXPECT_EQ(o->bun0, 0);

  tekidata.bake = nullptr;
  OBJWORK* far = enemy(2, 1100.0f);
  zw(far)->flag |= 0x20;
  // The range check goes by the stored xzdis, not the position: this enemy stands at the same x of
  // 1100 as the one that survived.
  zw(far)->xzdis = 50;
  bullet->hitram = 0;
  EXPECT_EQ(hit_job(far), -1);
  EXPECT_EQ(far->stat0, 0) << "out of range";
}

TEST_F(HitJob, RetypingDependsOnTheTypeAndStep) {
  auto* bake = ee_ptr<BAKE_PARA>(getBuff(1, sizeof(BAKE_PARA), nullptr, nullptr));
  *bake = BAKE_PARA{};
  bake->ba_stat = 0x801;
  bake->ba_def = 1;
  bake->ba_myrootno = -1;
  tekidata.bake = bake;
  born.bake = 0;
  born.nbake = 1;
  const struct {
    s16 type, step;
    bool applies;
  } cases[] = {{0x800, 1, true}, {0x800, 2, false}, {0x800, 4, false}, {0x803, 5, true},  {0x803, 1, false},
               {0x804, 4, true}, {0x804, 1, false}, {0x805, 1, true},  {0x805, 3, false}, {0x80B, 2, true},
               {0x80C, 6, true}, {0x80C, 2, true},  {0x80C, 3, false}, {0x80D, 2, true},  {0x80D, 6, false}};
  for (const auto& c : cases) {
    OBJWORK* o = enemy(2, 2500.0f);
    o->stat1 = c.type;
    o->bun0 = c.step;
    EXPECT_EQ(hit_job(o), 1);
    // None of the types in the table is 0x801 to begin with, so finding 0x801 proves the record
    // was applied; 0x80C, for instance, retypes in steps 2 and 6 but not in 3.
    EXPECT_EQ(o->stat1 == 0x801, c.applies) << std::hex << c.type << " " << c.step;
    UgFreeOBJWORK(o);
  }
  tekidata.bake = nullptr;
}

TEST_F(HitJob, SpeciesWithoutACylinderSayIt) {
  OBJWORK* o = enemy(5, hero->posi[0]);
  const std::string text = console([&] { EXPECT_EQ(hit_job(o), 1); });
  EXPECT_TRUE(has_line(text, "nohitdata??? sonna bakana!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!")) << text;
  EXPECT_EQ(hero->hitram, 0);

  OBJWORK* p = enemy(1, 2500.0f);
  zw(p)->gspd = -1.0f;
  const std::string upside = console([&] { hit_job(p); });
  EXPECT_TRUE(has_line(upside, "hit hanten ??? 11ja nainoni !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!")) << upside;
  // A negative gspd mirrors the cylinder: species 1 has yoff -5 and ysize 28, and times -1 they
  // become 5 and -28.
  EXPECT_EQ(zw(p)->hittbl2.yoff, 5.0f);
  EXPECT_EQ(zw(p)->hittbl2.ysize, -28.0f);
}

TEST_F(HitJob, TheChargingSpeciesEndsAndTheHeroLetsGoOfItsCharge) {
  hw->gimm_flag |= 0x4;
  OBJWORK* o = enemy(23, 2500.0f);
  o->hitram |= 0x1;
  EXPECT_EQ(hit_job(o), -1);
  EXPECT_FALSE(hw->gimm_flag & 0x4);
}

TEST_F(HitJob, UntouchableSpeciesIgnoreStrikesAndTheBullet) {
  OBJWORK* o = enemy(80, 1100.0f);
  o->hitram |= 0x1;
  set(bullet->posi, 1100.0f, -20.0f, 0.0f);
  bullet->hitram = 0;
  EXPECT_EQ(hit_job(o), 1);
  EXPECT_EQ(bullet->hitram, 0);
  EXPECT_EQ(o->stat0, 3);
}

TEST_F(HitJob, TheInflatingWalkerSwellsOnTheBullet) {
  OBJWORK* o = enemy(29, 1100.0f);
  set(bullet->posi, 1100.0f, -20.0f, 0.0f);
  bullet->hitram = 0;
  EXPECT_EQ(hit_job(o), 1);
  EXPECT_EQ(o->bun0, 13);
  EXPECT_EQ(zw(o)->timer, 0xFFFF);
  EXPECT_EQ(bullet->hitram, 2);
  EXPECT_FLOAT_EQ(o->freg0, 60.0f);
  EXPECT_EQ(o->Draw.get(), UgDrawGeneralFT);

  // Swollen, it no longer hurts the hero.
  o->posi[0] = hero->posi[0];
  hero->hitram = 0;
  bullet->hitram = KAZD_HIT_READY;
  hit_job(o);
  EXPECT_EQ(hero->hitram, 0);
}

TEST(UgHeroHits, FlickAndKnockBackContacts) {
  testutil::GlobalsGuard globals{GameGbl};
  static OBJWORK p{};
  static HERO_WORK w{};
  // The statics keep their contents if the test is repeated in one process, so both are cleared
  // before use.
  p = OBJWORK{};
  w = HERO_WORK{};
  p.Work = &w;
  GameGbl.pirwen = &p;
  UgHitPirFlick(nullptr, 2);
  EXPECT_EQ(p.hitram, 8);
  UgHitPirFlick(nullptr, 1);
  // Flick bits add up: the 8 from the first call stays and the second adds 4, giving 12.
  EXPECT_EQ(p.hitram, 12);
  HITTBL2 cyl = {10.0f, 0.0f, 40.0f, 0.0f};
  float pos[4] = {0.0f, -20.0f, 0.0f, 1.0f};
  EXPECT_EQ(UgZakoPWHitCheckKB(pos, &cyl), 0);
  w.gimm_flag = 0x8;
  // The same position gave 0 before bit 0x8 was set, and x 500 gives 0 with it set, so both the
  // charge and the reach are needed.
  EXPECT_EQ(UgZakoPWHitCheckKB(pos, &cyl), 4096);
  pos[0] = 500.0f;
  EXPECT_EQ(UgZakoPWHitCheckKB(pos, &cyl), 0);
}

}  // namespace
