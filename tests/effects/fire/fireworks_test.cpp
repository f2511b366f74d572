/*
 * Follows fireworks from launcher to shell to burst, each a record with stat0 6 in ObjWorkBuff,
 * told apart by stat1 and advanced by cvObjFunc. The launcher counts down and creates a shell, the
 * shell climbs with a trail and creates a burst where it stops, and a burst is two spheres of
 * sparks that fade and free themselves. Records come from one shared pool, so tests fill it to
 * make creation fail. Colours and scatter come from rndnum, which makes them repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/fire/cvhanabi.h"
#include "platform/graph/gstypes.h"
#include "tests/effects/fire/fire_fixture.h"

namespace {

class Fireworks : public testutil::FireWorld {
 protected:
  // Neither cast is checked, so the record's stat1 has to match the class first.
  static CObjHanabiA* sphere(_objwork* objw) { return static_cast<CObjHanabiA*>(objw->Work.get()); }
  static CObjHanabitamaA* shell(_objwork* objw) { return static_cast<CObjHanabitamaA*>(objw->Work.get()); }
  static int live(CObjHanabiA* s) {
    int n = 0;
    for (CParticleHanabiB* p = s->Begin(); p; p = s->Next(p)) ++n;
    return n;
  }
  // Frames without their draws, so that a picture shows one frame.
  static void object_passes(int n) {
    for (int i = 0; i < n; ++i)
      for (_objwork& o : ObjWorkBuff)
        if (o.stat0 == 6) cvObjFunc(&o);
  }
  // Every record but `spare` taken.
  static void fill_pool(int spare) {
    int left = spare;
    for (_objwork& o : ObjWorkBuff) {
      if (o.stat0 != 0) continue;
      if (left > 0) {
        --left;
        continue;
      }
      // A stat0 other than 0 makes the record count as taken, and one other than 6 keeps the
      // object passes away from it.
      o.stat0 = 1;
    }
  }
};

TEST_F(Fireworks, ABurstIsTwoSpheresOf106SparksAtTheirOwnSpeeds) {
  cvSetHanabiA(at(10, -20, 30));
  const auto r = records(CObjHanabiA::STAT1);
  ASSERT_EQ(r.size(), 2u);
  const float speeds[2] = {19.0f, 22.0f};
  for (int i = 0; i < 2; ++i) {
    CObjHanabiA* s = sphere(r[i]);
    EXPECT_EQ(s->m_speed, speeds[i]);
    const CIVector& c = s->m_command.m_color;
    EXPECT_GE(c.a, 128);
    EXPECT_LE(c.a, 158);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(c[k] >= 0 && c[k] <= 255) << k;
    EXPECT_EQ(s->m_clipbox.m_level, 1);
    // The first pass creates the sparks without moving them, so positions below are still those of
    // the burst.
    cvObjFunc(r[i]);
    EXPECT_EQ(r[i]->bun0, 1);
    int directions = 0;
    for (int k = 0; k < CObjHanabiA::N_SPEED; ++k) {
      const CFVector& d = CObjHanabiA::m_speed_tbl[k];
      // The table has empty entries, which give no spark; only directions that are not zero are
      // counted.
      directions += d.x != 0.0f || d.y != 0.0f || d.z != 0.0f;
    }
    EXPECT_GT(directions, 100);
    ASSERT_EQ(live(s), directions) << "one spark a direction";
    int blocks = 0;
    for (auto* n = s->m_objlist.first(); n != s->m_objlist.sentinel(); n = n->m_next) ++blocks;
    // Sparks are allocated in blocks of up to 48, so 106 of them need two full blocks and one with
    // 10.
    EXPECT_EQ(blocks, 3) << "48, 48 and 10";
    for (CParticleHanabiB* p = s->Begin(); p; p = s->Next(p)) {
      EXPECT_EQ(p->m_posi.x, 10.0f);
      const float len =
          std::sqrt(p->m_speed.x * p->m_speed.x + p->m_speed.y * p->m_speed.y + p->m_speed.z * p->m_speed.z);
      // Speeds vary a little around the sphere's own: at 19 the length lies between 18.43 and
      // about 19.96.
      EXPECT_GE(len, speeds[i] * 0.97f);
      EXPECT_LE(len, speeds[i] * 1.0201f * 1.03f);
      // Alpha carries 8 fraction bits, so a loss of 256 to 511 an update is one to just under two
      // whole steps.
      EXPECT_EQ(p->m_alpha, c.a * 256);
      EXPECT_TRUE(p->m_dalpha >= 256 && p->m_dalpha <= 511);
    }
  }
  cvSetHanabiA(at(10, -20, 30));
  EXPECT_EQ(records(CObjHanabiA::STAT1).size(), 4u) << "two calls at one point: four spheres";
}

TEST_F(Fireworks, TheThirdComponentIsWhatTheFirstByteLeaves) {
  for (u16 seed : {0, 1, 77, 4000, 65535}) {
    rndnum = seed;
    u16 r = seed;
    auto next = [&r] {
      r = static_cast<u16>(r * 109 + 1021);
      return r;
    };
    // The draws must come in the creator's order. Seed 0 gives budget 253, k 1, a 123 and b 92,
    // which leaves 253 - 123 - 92 = 38 for component 0; alpha is 128 + 22 = 150. When a and b
    // exceed the budget the rest is 0.
    const int budget = next() & 0xff, k = next() % 3, a = next() & 0xff, b = next() & 0xff;
    const int rest = budget - a - b < 0 ? 0 : budget - a - b;
    const int alpha = 128 + next() % 31;
    cvSetHanabiA(at(0, 0, 0));
    const CIVector& c = sphere(records(CObjHanabiA::STAT1)[0])->m_command.m_color;
    EXPECT_EQ(c[k], a) << seed;
    EXPECT_EQ(c[(k + 1) % 3], b) << seed;
    EXPECT_EQ(c[(k + 2) % 3], rest) << seed;
    EXPECT_EQ(c.a, alpha) << seed;
    // Clears the pool so that the first sphere found is the one made from the next seed.
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
  }
}

TEST_F(Fireworks, ASphereFadesOutAndFreesEverything) {
  cvSetHanabiA(at(0, 0, 0));
  const auto r = records(CObjHanabiA::STAT1);
  ASSERT_EQ(r.size(), 2u);
  run(r[0], 1);
  int frames = 1;
  while (r[0]->stat0 != 0 && frames < 400) {
    run(r[0], 1);
    ++frames;
  }
  // The shortest life is 128 * 256 / 511, just over 64 updates, and the longest 158 * 256 / 256 =
  // 158. The extra frames allow for the start and the release.
  EXPECT_GE(frames, 64 + 2);
  EXPECT_LE(frames, 158 + 3) << "sparks live 64 to 158 updates";
  // Only the first sphere was stepped, so its twin has to be left.
  EXPECT_EQ(records(CObjHanabiA::STAT1).size(), 1u);
}

TEST_F(Fireworks, RecordsRunOutOneSphereAtATime) {
  fill_pool(1);
  cvSetHanabiA(at(0, 0, 0));
  EXPECT_EQ(records(CObjHanabiA::STAT1).size(), 1u) << "only the first sphere";
  cvSetHanabiA(at(0, 0, 0));
  EXPECT_EQ(records(CObjHanabiA::STAT1).size(), 1u) << "no record, no sphere";
}

TEST_F(Fireworks, ASphereOutOfViewDrawsNothingButFades) {
  load_sample_textures();
  cvSetHanabiA(at(0, 0, 3000));
  cvSetHanabiA(at(0, 0, -3000));  // behind the camera
  const auto r = records(CObjHanabiA::STAT1);
  ASSERT_EQ(r.size(), 4u);
  for (_objwork* o : r) run(o, 2);
  {
    testutil::GsTrace gs;
    r[0]->DrEff(r[0]);
    EXPECT_TRUE(sphere(r[0])->m_clip);
    EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2).front(), 0x48u);
    EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).front(), 0x73001u);
    EXPECT_EQ(gs.values_of(SCE_GS_ZBUF_2).front(), 0x10a00008cu);
    EXPECT_EQ(gs.values_of(SCE_GS_TEX0_2).front() >> 34 & 7, 0u) << "colour only, modulated";
    EXPECT_GT(gs.values_of(SCE_GS_XYZF2).size(), 100u) << "the sprites in view";
  }
  testutil::GsTrace gs;
  const u16 before = sphere(r[2])->Begin()->m_alpha;
  r[2]->DrEff(r[2]);
  EXPECT_FALSE(sphere(r[2])->m_clip);
  EXPECT_TRUE(gs.writes.empty()) << "nothing is sent";
  // Unlike a fire, a sphere out of view goes on ageing, so it still ends and gives its memory
  // back.
  run(r[2], 1);
  EXPECT_LT(sphere(r[2])->Begin()->m_alpha, before);
}

TEST_F(Fireworks, TheShellTurnsAfter2525UnitsAndBurstsTheFrameAfter) {
  cvSetHanabitamaA(at(0, 1000, 500));
  ASSERT_EQ(records(CObjHanabitamaA::STAT1).size(), 1u);
  _objwork* objw = records(CObjHanabitamaA::STAT1)[0];
  CObjHanabitamaA* t = shell(objw);
  EXPECT_EQ(t->m_speed.y, -50.0f);
  EXPECT_EQ(t->m_color.r, 255);
  EXPECT_EQ(t->m_color.a, 100);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(t->m_zanzou.m_tail[k].y, 1000.0f);
  run(objw, 1);  // the start phase
  int run_frames = 0;
  bool drawn = true;
  while (objw->bun0 == 1 && run_frames < 200) {
    run(objw, 1);
    ++run_frames;
    // The latch records only the first frame without a draw function. The trail stops being drawn
    // while the shell is still in its climbing phase.
    if (drawn && objw->DrEff == nullptr) {
      drawn = false;
      EXPECT_EQ(run_frames, 99) << "the trail's last draw";
    }
  }
  EXPECT_EQ(run_frames, 101);
  // 2525 is the sum 50 + 49.5 + ... + 0.5, a hundred moves that each lose half a unit of speed.
  EXPECT_FLOAT_EQ(t->m_posi.y, 1000.0f - 2525.0f);
  EXPECT_NEAR(t->m_zanzou.At(0).y, t->m_posi.y, 0.25f) << "hardly any scatter at the top";
  EXPECT_TRUE(records(CObjHanabiA::STAT1).empty());
  run(objw, 1);
  // Both fields are tested because the freed record may already belong to another effect.
  EXPECT_EQ(objw->stat0 == 6 && objw->stat1 == CObjHanabitamaA::STAT1, false) << "the shell is gone";
  const auto spheres = records(CObjHanabiA::STAT1);
  ASSERT_EQ(spheres.size(), 2u);
  EXPECT_FLOAT_EQ(spheres[0]->posi[1], 1000.0f - 2525.0f);
}

TEST_F(Fireworks, TheFirstTrailIsSixteenPointsAtTheStart) {
  cvSetHanabitamaA(at(0, 0, 200));
  _objwork* objw = records(CObjHanabitamaA::STAT1)[0];
  testutil::GsTrace gs;
  // Drawn before any object step, so the trail has to be usable straight from creation, with its
  // 16 points all at the start.
  objw->DrEff(objw);
  EXPECT_EQ(gs.values_of(SCE_GS_PRIM).size(), 2u + 15u) << "the set-up, 15 segments and the closing packet";
  const auto xyz = gs.values_of(SCE_GS_XYZF2);
  // Sixteen points make 15 segments of 6 vertices each, 90 in all.
  ASSERT_EQ(xyz.size(), 15u * 6u);
  for (u64 v : xyz) EXPECT_EQ(v, xyz[0]) << "zero length";
  const auto rgba = gs.values_of(SCE_GS_RGBAQ);
  auto alpha = [&rgba](int i) { return rgba[i] >> 24 & 0xff; };
  EXPECT_EQ(alpha(2), 100u) << "the newest centre";
  // Alpha drops by 7 from one trail point to the next older one.
  EXPECT_EQ(alpha(3), 100u - 7u);
  EXPECT_EQ(alpha(0), 0u) << "the edges";
  EXPECT_EQ(gs.values_of(SCE_GS_ALPHA_2).front(), 0x48u);
  EXPECT_EQ(gs.values_of(SCE_GS_TEST_2).back(), 0x70000u) << "the pass's environment is back";
}

TEST_F(Fireworks, TheTrailScattersLessAsTheShellSlows) {
  cvSetHanabitamaA(at(0, 0, 0));
  _objwork* objw = records(CObjHanabitamaA::STAT1)[0];
  CObjHanabitamaA* t = shell(objw);
  run(objw, 1);
  float early = 0.0f, late = 0.0f;
  for (int f = 1; f <= 100; ++f) {
    run(objw, 1);
    const CFVector& p = t->m_zanzou.At(0);
    const float d = std::fabs(p.x - t->m_posi.x) + std::fabs(p.z - t->m_posi.z);
    // The scatter across both axes together stays within the current speed, so it shrinks as the
    // shell slows down.
    EXPECT_LE(d, std::fabs(t->m_speed.y)) << f;
    if (f <= 10) early += d;
    if (f > 90) late += d;
  }
  // Sums over ten frames and a factor of 4 leave room for the random part of single frames.
  EXPECT_GT(early, late * 4.0f);
}

TEST_F(Fireworks, TheLauncherFiresInItsFirstRunFrameThenEvery181Frames) {
  // The two start times have to give the same launches.
  for (int time : {0, 5000}) {
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    cvSetHanabicntA(at(100, -600, 900), time);
    ASSERT_EQ(records(CObjHanabicntA::STAT1).size(), 1u);
    _objwork* objw = records(CObjHanabicntA::STAT1)[0];
    EXPECT_EQ(objw->reg0, 180);
    EXPECT_EQ(objw->reg1, 0);
    EXPECT_EQ(objw->reg2, 0);
    // The start phase gets a step of its own, so frame 1 below is the first running frame.
    run(objw, 1);
    std::vector<int> launches;
    for (int f = 1; f <= 400; ++f) {
      const size_t before = records(CObjHanabitamaA::STAT1).size();
      // Only the launcher is stepped. The shells stay where they were created, so their number
      // never falls and their positions can be checked afterwards.
      run(objw, 1);
      if (records(CObjHanabitamaA::STAT1).size() > before) launches.push_back(f);
    }
    // The counter is set to 180 at a launch and the frame that fires comes on top, which makes 181
    // from one launch to the next.
    EXPECT_EQ(launches, (std::vector<int>{1, 182, 363})) << time;
    for (_objwork* s : records(CObjHanabitamaA::STAT1)) {
      CObjHanabitamaA* t = shell(s);
      EXPECT_LE(std::fabs(t->m_posi.x - 100.0f), 200.0f);
      EXPECT_LE(std::fabs(t->m_posi.z - 900.0f), 200.0f);
      // A shell climbs 2525, so starting 2500 below brings the burst near the launcher's own
      // height, within the 200 of scatter.
      EXPECT_LE(std::fabs(t->m_posi.y - (-600.0f + 2500.0f)), 200.0f) << "a climb below the launcher";
    }
  }
}

TEST_F(Fireworks, ALostShellRestartsTheCountdown) {
  cvSetHanabicntA(at(0, 0, 0), 0);
  _objwork* objw = records(CObjHanabicntA::STAT1)[0];
  run(objw, 1);
  // Filled after the launcher has its record, so only the shell fails. The countdown restarts all
  // the same, and the next try comes a full interval later.
  fill_pool(0);
  run(objw, 1);
  EXPECT_TRUE(records(CObjHanabitamaA::STAT1).empty());
  EXPECT_EQ(static_cast<CObjHanabicntA*>(objw->Work.get())->m_count, 180);
}

TEST_F(Fireworks, ABurstAtItsWidest) {
  load_sample_textures();
  look_along_z(-4000.0f);
  // Seeded before the creation, because the spheres choose their colours there.
  rndnum = 21;
  cvSetHanabiA(at(0, 0, 0));
  // These 29 passes and the one inside frame() make 30 steps with a single draw, so no earlier
  // frame shows in the picture.
  object_passes(29);
  frame();
  ASSERT_EQ(records(CObjHanabiA::STAT1).size(), 2u);
  gstest::expect_golden(centre_picture(), "effects/fireworks_burst");
}

TEST_F(Fireworks, ARisingShellWithItsTrail) {
  load_sample_textures();
  look_along_z(-1200.0f);
  // No seed is needed here: SetUp leaves rndnum at 0, which fixes the scatter of the trail.
  cvSetHanabitamaA(at(0, 500, 0));
  object_passes(13);
  frame();
  ASSERT_EQ(records(CObjHanabitamaA::STAT1).size(), 1u);
  gstest::expect_golden(centre_picture(), "effects/fireworks_shell");
}

}  // namespace
