/*
 * Tests the bosses' shared effects one at a time: waves, flying armour, homing shots, smoke,
 * particle swarms and the ring attack. Each is made by its setter and then driven by hand through
 * dvB2_Eff, one call a frame, so that lifetimes can be checked to the exact frame. An effect shows
 * its end by freeing its slot, which leaves stat0 at 0. Sounds are checked through keyed(), which
 * hands over the notes started since its last call; a test therefore calls it once to empty the
 * list before it expects silence.
 */
#include "bosses/dvb2eff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bosses/dvgbl.h"
#include "bosses/dvsound.h"
#include "system/se.h"
#include "tests/bosses/arena_fixture.h"
#include "world/objfunc.h"

namespace {

// The notes of the effect's sound words (all stage program 39).
constexpr int kLaunchNote = 3, kFlightNote = 4, kBurstNote = 7;

// Supplies an owner, a stepper and counters for the effects. Nothing here runs by itself: an
// effect or owner changes only when a test steps or sets it.
class BossEffects : public bosstest::ArenaStage {
 protected:
  // A family-7 object standing for the boss that owns an effect.
  OBJWORK* owner(float x, float y, float z, int cnt = 2000) {
    OBJWORK* o = dvGetObjworkMem(0);
    o->stat0 = DV_FAMILY;
    o->stat1 = dvBOSS_03;
    SetRouteNo(&o->rtw, 0);
    // Route positions are fixed point, so the whole number of units is scaled by FX12_ONE.
    SetMichinori(&o->rtw, cnt * FX12_ONE);
    set(o->posi, x, y, z);
    return o;
  }
  static void step(OBJWORK* o, int n = 1) {
    for (int i = 0; i < n; ++i) dvB2_Eff(o);
  }
  static bool freed(const OBJWORK* o) { return o->stat0 == 0; }
  static int smokes() { return count_type(dvB2_EFF, dvB2_SMOKE); }
  static void clear_smokes() {
    int next = 0;
    // The search resumes from next, so freeing the slot just found does not disturb it.
    while (OBJWORK* o = UgGetOBJWORKD(DV_FAMILY, dvB2_EFF, next, &next))
      if (o->bun0 == dvB2_SMOKE) InitObjWork(o);
  }
  OBJWORK* shot(FVECTOR pos, int life, int interval, int time, OBJWORK* boss = nullptr) {
    FVECTOR muki = {1, 0, 0, 0};
    return dvB2_HomingSet(boss, pos, muki, life, interval, time, 0.05f, 6.0f, nullptr, 3);
  }
};

TEST_F(BossEffects, AUsedVoiceRecordStartsNothingUntilKeyedOff) {
  dvSndData se{};
  dvSoundSEKeyOFF(&se);  // never used: nothing
  EXPECT_TRUE(testutil::snd_pending().empty());

  const u64 word = DV_SE_HOMING_FLIGHT;
  const int obj = dvSoundSEKeyON(word, hero->posi, 0, &se);
  ASSERT_GE(obj, 0);
  EXPECT_EQ(se.f_used, 1);
  EXPECT_EQ(se.n_obj, obj);
  EXPECT_EQ(se.n_snd, word);
  EXPECT_EQ(keyed(), std::vector<int>{kFlightNote});
  // Even once the sound has ended by itself, the record stays in use.
  SeObj[obj].Pri = 0;
  // Returns 1 and starts nothing, because the record's f_used flag decides, not the state of the
  // sound object.
  EXPECT_EQ(dvSoundSEKeyON(word, hero->posi, 0, &se), 1);
  EXPECT_TRUE(keyed().empty());
  SeObj[obj].Pri = 1;
  dvSoundSEKeyOFF(&se);
  EXPECT_EQ(se.f_used, 0);
  // Key-off marks the sound as fading and frees the record at once, so the next key-on may start
  // while the old sound dies away.
  EXPECT_NE(static_cast<u32>(SeObj[obj].Flag) & SEOBJ_FADING, 0u);
  EXPECT_GE(dvSoundSEKeyON(word, hero->posi, 0, &se), 0);
  EXPECT_EQ(keyed(), std::vector<int>{kFlightNote});
  // No record: started at once, every time.
  dvSoundSEKeyON(DV_SE_HOMING_LAUNCH, nullptr, 0, nullptr);
  dvSoundSEKeyON(DV_SE_HOMING_LAUNCH, nullptr, 0, nullptr);
  EXPECT_EQ(keyed(), (std::vector<int>{kLaunchNote, kLaunchNote}));
}

TEST_F(BossEffects, AWaveEndsAfterHalfTheRouteEitherWay) {
  OBJWORK* boss = owner(0, -105, 0);
  // The route length is in whole units; 4096 turns it into the fixed point of reg7 and of the
  // speed.
  const int half = GetRouteLength(GetMichiAdrs(0)) * 4096 / 2;
  for (const int spd : {-40960, 40960}) {
    OBJWORK* w = dvB2_EffWaveAttackSet(boss, nullptr, spd, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->reg7, half);
    step(w, 2);
    // Two steps but only one speed added: the first step sets the wave up and does not move it.
    EXPECT_EQ(GetMichinori(&w->rtw), 2000 * FX12_ONE + spd) << "it runs the way its speed says";
    FVECTOR p;
    MichiPosi(&w->rtw, p);
    EXPECT_EQ(w->posi[0], p[0]);
    int frames = 2;
    while (!freed(w) && frames < 1000) {
      step(w);
      ++frames;
    }
    // One set-up step, the steps that carry it past half the route, and one to end it. A route of
    // 4000 units would give half = 8192000, 200 whole steps and so 1 + 201 + 1 = 203 frames.
    EXPECT_EQ(frames, 1 + (half / 40960 + 1) + 1) << spd;
  }
}

TEST_F(BossEffects, ArmourBouncesThreeTimesOnTheFloorRing) {
  FVECTOR on_ring = {250, -100, 0, 1};
  OBJWORK* a = dvB2_ArmorButtobiSet2(on_ring, nullptr, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->reg7, 1) << "the third boss's pieces spin about z too";
  EXPECT_EQ(a->reg1, 3);
  // Kept over the ring.
  set(a->posi, 250, -100, 0);
  // Without sideways speed the piece stays at x 250 and lands on the ring each time.
  a->spd[0] = a->spd[2] = 0;
  int bounces = 0, frames = 0;
  while (!freed(a) && frames < 2000) {
    const float before = a->spd[1];
    step(a);
    // For these pieces a negative vertical speed is a fall, the opposite of the shots below. The
    // landing that frees the piece is left out by the freed test, so three landings give two
    // bounces.
    bounces += !freed(a) && before < 0 && a->spd[1] > 0;
    ++frames;
  }
  EXPECT_EQ(bounces, 2) << "the third landing ends it";
  EXPECT_EQ(smokes(), 15) << "five puffs a landing";
  // The second half expects no smoke at all, so the puffs of the first piece have to go.
  clear_smokes();

  // Off the ring: it falls through, is cleared below 0 and never puffs.
  FVECTOR off = {600, -100, 0, 1};
  a = dvB2_ArmorButtobiSet2(off, nullptr, 0);
  set(a->posi, 600, -100, 0);
  a->spd[0] = a->spd[2] = 0;
  float last_y = 0;
  for (frames = 0; !freed(a) && frames < 2000; ++frames) {
    // Read before the step, as the slot is cleared within it; last_y is thus the height one frame
    // before the end.
    last_y = a->posi[1];
    step(a);
  }
  EXPECT_LE(last_y, 0.0f) << "cleared in the frame it passed 0";
  EXPECT_GT(last_y, -10.0f);
  EXPECT_EQ(smokes(), 0);
}

TEST_F(BossEffects, AShotIntoTheFloorBurstsInItsFirstFrame) {
  map(floor(-100, 500));
  FVECTOR pos = {0, -105, 0, 1};
  OBJWORK* s = shot(pos, 600, 40, 30);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(keyed(), (std::vector<int>{kLaunchNote, kFlightNote}));
  auto* hd = static_cast<dvHomingData*>(s->Work.get());
  EXPECT_EQ(hd->se.f_used, 1);
  s->spd[0] = s->spd[2] = 0;
  // From y -105 a speed of 10 reaches -95 in one step, so the path crosses the platform at -100.
  s->spd[1] = 10;  // downward through the platform at y -100
  step(s);
  // The hit only changes the state; the burst's sound and the freeing come with the next step.
  EXPECT_EQ(s->bun0, dvB2_HOMING_DEL);
  step(s);
  EXPECT_TRUE(freed(s));
  EXPECT_EQ(keyed(), std::vector<int>{kBurstNote});
  EXPECT_EQ(smokes(), 1 + 5) << "its first frame's puff, then the burst's five";
}

TEST_F(BossEffects, ShotsChaseInTheChasingPartOfEachInterval) {
  hero_at(0, 500, -300);
  // Frames 15 and 16 fly straight in each case and the chase is counted from 17. With interval 10
  // and time 5, frames 17 to 21 turn and 22 to 24 do not; a time as long as the interval or longer
  // leaves no straight part.
  const struct {
    int interval, time;
    std::vector<int> chasing;  // frames 15 to 24
  } cases[] = {
      {10, 10, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {10, 40, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {10, 5, {0, 0, 1, 1, 1, 1, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    FVECTOR pos = {0, -500, 0, 1};
    OBJWORK* s = shot(pos, 100, c.interval, c.time);
    ASSERT_NE(s, nullptr);
    std::vector<int> chasing;
    for (int f = 1; f <= 24; ++f) {
      const float before[3] = {s->spd[0], s->spd[1], s->spd[2]};
      step(s);
      // Exact comparison is meant: a shot that is not chasing keeps its speed bit for bit.
      const bool turned = before[0] != s->spd[0] || before[1] != s->spd[1] || before[2] != s->spd[2];
      if (f < 15) {
        EXPECT_FALSE(turned) << "frame " << f;
      } else {
        chasing.push_back(turned);
      }
    }
    EXPECT_EQ(chasing, c.chasing) << c.interval << " " << c.time;
    dvDeleteObjwork(s);
  }
  // No interval: no shot (its chase would divide by zero).
  FVECTOR pos = {0, -500, 0, 1};
  EXPECT_EQ(shot(pos, 100, 0, 5), nullptr);
  EXPECT_EQ(count_type(dvB2_EFF, dvB2_HOMING), 0);
  // Three shots with two notes each; the refused fourth adds none.
  EXPECT_EQ(keyed(), (std::vector<int>{kLaunchNote, kFlightNote, kLaunchNote, kFlightNote, kLaunchNote, kFlightNote}));
}

TEST_F(BossEffects, AFreedOwnerEndsItsShotsAndSwarms) {
  OBJWORK* boss = owner(0, -400, 0);
  FVECTOR pos = {0, -500, 0, 1};
  OBJWORK* s = shot(pos, 600, 40, 30, boss);
  OBJWORK* con = dvB2_ConSet(boss, 50, 3);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(con, nullptr);
  auto* hd = static_cast<dvHomingData*>(s->Work.get());
  // Noted while the shot is alive, because its work data must not be relied on once it is freed.
  const int voice = hd->se.n_obj;
  keyed();
  step(s, 3);
  step(con, 3);
  EXPECT_FALSE(freed(s));
  // Frees the owner's slot under its effects, which have to notice it in their own next step.
  InitObjWork(boss);
  step(s);
  step(con);
  EXPECT_TRUE(freed(s));
  EXPECT_TRUE(freed(con));
  EXPECT_TRUE(keyed().empty()) << "no burst";
  EXPECT_NE(static_cast<u32>(SeObj[voice].Flag) & SEOBJ_FADING, 0u) << "its flight sound stopped";
}

TEST_F(BossEffects, DeleteHomingTakesOnlyShotsInFlight) {
  FVECTOR pos = {0, -500, 0, 1};
  OBJWORK* a = shot(pos, 600, 40, 30);
  OBJWORK* b = shot(pos, 600, 40, 30);
  OBJWORK* bursting = shot(pos, 600, 40, 30);
  // Puts this shot into its burst by hand, so that the deletion meets one that is no longer in
  // flight.
  bursting->bun0 = dvB2_HOMING_DEL;
  OBJWORK* puff = dvB2_SmokeSetRGB3(pos, 1, 2, 3, 4);
  keyed();
  dvDeleteHoming();
  EXPECT_TRUE(freed(a));
  EXPECT_TRUE(freed(b));
  EXPECT_FALSE(freed(bursting));
  EXPECT_FALSE(freed(puff));
  EXPECT_EQ(smokes(), 1) << "no smoke";
  EXPECT_TRUE(keyed().empty()) << "no sound";
}

TEST_F(BossEffects, SmokeRisesAndFades) {
  FVECTOR pos = {10, -50, 20, 1};
  OBJWORK* p = dvB2_SmokeSetRGB3(pos, 255, 0, 0, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->reg0, 96);
  EXPECT_EQ(p->reg4, 255);
  EXPECT_GE(p->spd[1], 0.1f);
  EXPECT_LT(p->spd[1], 0.6f);
  EXPECT_LE(std::fabs(p->spd[0]), 0.5f);
  // reg0 is the life in frames: still there after 96 steps, gone in the 97th.
  step(p, 96);
  EXPECT_FALSE(freed(p));
  EXPECT_LT(p->posi[1], -50.0f) << "rising";
  step(p);
  EXPECT_TRUE(freed(p));
}

TEST_F(BossEffects, SwarmsConvergeOrBurstAndEndAllAtOnce) {
  OBJWORK* boss = owner(100, -300, 50);
  OBJWORK* in = dvB2_ConSet(boss, 40, 3);
  ASSERT_NE(in, nullptr);
  auto* con = static_cast<dvEffConData*>(in->Work.get());
  step(in);
  ASSERT_EQ(con[0].stat, 1);
  const float d0 = std::hypot(con[0].pos[0] - 100, con[0].pos[1] + 300, con[0].pos[2] - 50);
  // 500 less one step of 7 leaves 493.
  EXPECT_NEAR(d0, 500.0f - 7.0f, 0.01f) << "spawned 500 away, then one step in";
  step(in, 30);
  EXPECT_EQ(con[0].stat, 0) << "30 frames of life";
  EXPECT_EQ(con[1].stat, 1);

  OBJWORK* out = dvB2_ConSet2(boss, 5, 3);
  auto* burst = static_cast<dvEffConData*>(out->Work.get());
  boss->posi[0] = 300;  // it bursts from where the boss is now
  step(out);
  // The boss moved from x 100 to 300 after the spawn, so one step out must start at 300.
  EXPECT_NEAR(burst[0].pos[0], 300.0f + burst[0].spd[0], 1e-3f);
  EXPECT_LE(std::fabs(burst[0].spd[0]), 2.5f);
  step(out, 5);
  EXPECT_TRUE(freed(out)) << "its timer ran out with live particles";
  // 31 steps were made above; nine more make 40, and the one after is the 41st. The burst follows
  // the same rule, its timer of 5 ending in the 6th step.
  step(in, 9);
  EXPECT_FALSE(freed(in));
  step(in);
  EXPECT_TRUE(freed(in)) << "41 frames for a timer of 40";
}

TEST_F(BossEffects, TheRingHurtsOnlyAHeroBelowItAndInsideIt) {
  hero_at(0, 1000);  // (x, 0, z) on the loop, 700 from the centre
  const struct {
    float ring_y, len;
    bool hit;
  } cases[] = {
      {-10, 650, true},   // the hero's feet below the ring, inside its band
      {10, 650, false},   // the hero above it
      {-10, 710, false},  // inside the inner radius
      {-10, 500, false},  // outside the outer
  };
  for (const auto& c : cases) {
    FVECTOR centre = {0, c.ring_y, 0, 1};
    // The second argument is the inner radius and the third the band's width. With the hero 700
    // out, 650 to 750 holds him, while 710 to 810 and 500 to 600 do not. Speed 0 keeps the band in
    // place over the five frames.
    OBJWORK* r = dvB2_CircleAttackSet(centre, c.len, 100, 0, 3, 5, 30);
    ASSERT_NE(r, nullptr);
    for (int f = 0; f < 5; ++f) {
      // Cleared each frame, so that the bit can only come from this step.
      hero->hitram = 0;
      const u32 rand_before = dv_g_rand;
      step(r);
      EXPECT_EQ((hero->hitram & 2) != 0, c.hit) << c.ring_y << " " << c.len << " frame " << f;
      EXPECT_EQ(dv_g_rand != rand_before, c.hit) << "a hit draws a number";
    }
    InitObjWork(r);
  }
  // It lasts its timer, then 128 frames more, growing by its speed.
  FVECTOR centre = {0, -10, 0, 1};
  OBJWORK* r = dvB2_CircleAttackSet(centre, 0, 10, 2, 20, 5, 30);
  // 20 + 128 = 148 steps at speed 2 bring the radius to 296; the 149th frees the ring.
  step(r, 20 + 128);
  EXPECT_FALSE(freed(r));
  EXPECT_FLOAT_EQ(r->freg0, 2.0f * (20 + 128));
  step(r);
  EXPECT_TRUE(freed(r));
}

TEST_F(BossEffects, NoFreeSlotMakesNothing) {
  while (OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw)) o->stat0 = 9;
  FVECTOR pos = {0, 0, 0, 1};
  EXPECT_EQ(dvB2_SmokeSetRGB3(pos, 1, 1, 1, 1), nullptr);
  EXPECT_EQ(shot(pos, 10, 10, 10), nullptr);
  // A shot that gets no slot must not have started its launch or flight sound either.
  EXPECT_TRUE(keyed().empty());
  // Gives back only the slots this test filled, which it knows by the marker 9.
  for (int i = 0; i < SysGbl.n_objw; ++i)
    if (SysGbl.objwork.get()[i].stat0 == 9) SysGbl.objwork.get()[i].stat0 = 0;
}

}  // namespace
