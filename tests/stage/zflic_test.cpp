/*
 * Drives the vacuum enemy frame by frame through Z_Flic00 and checks whom it seizes, how it eats
 * what it holds and where it spits the hero out. The fixture spends the start frame in SetUp, so a
 * test begins with the vacuum waiting and the hero out of range. Tests then either move targets
 * into range and let the states run on, or write bun0 to enter one state directly. What the job
 * prints comes back from step(), while its hold on the hero shows in gimm_flag and the camera
 * mode, shared globals that TearDown puts back to 0.
 */
#include "stage/zflic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "stage/ugse.h"
#include "stage/ugsub.h"
#include "stage/ugzmot.h"
#include "tests/stage/kind_fixture.h"
#include "tests/stage/zako_fixture.h"
#include "world/camera.h"

namespace {

using testutil::zako_hero_work;
using testutil::ZakoStage;

// The vacuum at the start of stage route 0 (along x); route 1 runs along z
// from (0, 0, 500).
struct Vacuum : ZakoStage {
  // hero_far() follows the start frame, so nothing is in reach until a test places the hero or an
  // enemy before its own first step().
  void SetUp() override {
    ZakoStage::SetUp();
    ZAKODataBuffp = nullptr;
    tekidata.zako_flic00 = nullptr;
    o = testutil::kind_object(9, 0x80A, 0);
    w()->tekipic = 33;
    Z_Flic00(o);
    hero_far();
  }
  void TearDown() override {
    zako_hero_work.gimm_flag = 0;
    GameGbl.cam.mode = 0;
    ZakoStage::TearDown();
  }
  ZAKO_COMMON* w() const { return static_cast<ZAKO_COMMON*>(o->Work.get()); }
  // The hero beside route 0, out of range.
  void hero_far() { hero_place(300, 0, 400); }
  void hero_place(float x, float y, float z) {
    hero->posi[0] = x;
    hero->posi[1] = y;
    hero->posi[2] = z;
  }
  std::string step(int n = 1) {
    return console([&] {
      for (int i = 0; i < n; ++i) Z_Flic00(o);
    });
  }
  // Builds an enemy already in state 63, the one a seized enemy shows, so that eating can be
  // tested without an inhale before it. The family goes to stat0, which reads zero once the enemy
  // is eaten.
  OBJWORK* held(int slot, s16 family, s16 type, float x) {
    OBJWORK* e = testutil::kind_object(slot, type, 0);
    e->stat0 = family;
    e->posi[0] = x;
    e->bun0 = 63;
    return e;
  }
  bool hero_held() const { return (zako_hero_work.gimm_flag & PIR_GIMM_HIDDEN) != 0; }

  OBJWORK* o = nullptr;
};

TEST_F(Vacuum, ItSeizesTheHeroBelow150MappedUnitsOnItsFirstWaitingFrame) {
  // Along route 0 the mapping keeps z and y: how far along x does not count.
  const struct {
    // The bound is strict on z and on y alike: 149 is seized and 150 is not.
    float x, y, z;
    bool seized;
  } cases[] = {{0, 0, 149, true}, {0, 0, 150, false}, {0, -149, 0, true}, {0, -150, 0, false}, {4000, 0, 0, true}};
  for (const auto& c : cases) {
    SetUp();
    hero_place(c.x, c.y, c.z);
    ASSERT_EQ(o->bun0, ZV_WAIT);
    step();
    EXPECT_EQ(o->bun0 == ZV_INHALE, c.seized) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(hero_held(), c.seized);
    EXPECT_EQ(GameGbl.cam.mode == CAM_MODE_HANDY, c.seized);
    if (c.seized) EXPECT_EQ(zako_hero_work.norigimm.get(), o);
    TearDown();
  }
  // The last pass of the loop has already torn the fixture down, and the framework calls TearDown
  // again after the body, so it needs a fresh set-up to undo.
  SetUp();
}

TEST_F(Vacuum, WalkersAndJumpersInRangeAreSeizedAndDrawnIn) {
  OBJWORK* walker = testutil::kind_object(20, 0x800, 0);
  walker->posi[0] = 200;
  OBJWORK* jumper = testutil::kind_object(21, 0x803, 0);
  jumper->posi[0] = 250;
  OBJWORK* far = testutil::kind_object(22, 0x800, 0);
  far->posi[2] = 300;
  OBJWORK* flyer = testutil::kind_object(23, 0x801, 0);
  step();
  EXPECT_EQ(o->bun0, ZV_INHALE) << "an enemy seized starts the inhale";
  EXPECT_FALSE(hero_held());
  EXPECT_EQ(walker->bun0, 63);
  EXPECT_EQ(jumper->bun0, 63);
  EXPECT_NE(far->bun0, 63);
  EXPECT_NE(flyer->bun0, 63);
  // With the angles cleared the pull of one frame has exact values: a sixteenth of the way to x 0,
  // so 200 becomes 187.5, and a turn of pi / 16, about 0.196.
  for (int k = 0; k < 4; ++k) o->ang[k] = 0.0f;
  step();
  EXPECT_FLOAT_EQ(walker->posi[0], 200.0f * 15.0f / 16.0f);
  EXPECT_NEAR(walker->rot[1], 0.19634950f, 1e-6f);
}

TEST_F(Vacuum, HeldWalkersAreEatenOneAFrameAndCapturedOnesAllInTheFrameAfter) {
  std::vector<OBJWORK*> walkers = {held(20, 3, 0x800, 10), held(21, 3, 0x803, 20), held(22, 3, 0x800, 30)};
  std::vector<OBJWORK*> captured = {held(23, 2, 0, 40), held(24, 2, 0, 50)};
  o->bun0 = ZV_EAT;
  auto alive = [](const std::vector<OBJWORK*>& v) {
    int n = 0;
    for (OBJWORK* e : v) n += e->stat0 != 0;
    return n;
  };
  // left is the count expected after each frame: 2, 1, 0. The captured pair must outlast the third
  // walker and then go together in one further frame.
  for (int left = 2; left >= 0; --left) {
    step();
    EXPECT_EQ(alive(walkers), left);
    EXPECT_EQ(alive(captured), 2);
  }
  step();
  EXPECT_EQ(alive(captured), 0);
}

TEST_F(Vacuum, ItsRoutePositionStaysWithinItsRange) {
  // The first sum, 0x210000, is held at kZVRouteMax and the second, -0x8000, at 0. The third stays
  // 0x114000, which is 276 units at 4096 to the unit.
  const struct {
    s32 at, wspd, want;
  } cases[] = {{0x1f0000, 0x20000, kZVRouteMax}, {0x8000, -0x10000, 0}, {0x100000, 0x14000, 0x114000}};
  for (const auto& c : cases) {
    w()->michinori = c.at;
    w()->wspd = c.wspd;
    UgRouteMove(o, w());
    EXPECT_EQ(w()->michinori, c.want);
    EXPECT_FLOAT_EQ(o->posi[0], static_cast<float>(c.want) / 4096.0f);
  }
}

TEST_F(Vacuum, TheWholeSwallowEndsWithTheHeroOnRoute1At1697) {
  hero_place(100, 0, 20);
  std::vector<int> states;
  std::vector<u32> sounds;
  int spit_frames = 0;
  std::string out;
  for (int f = 0; f < 400; ++f) {
    // Zeroed before the frame, so that an entry found after it was queued in that frame and is not
    // collected twice.
    for (s32& q : w()->seno) q = 0;
    out += step();
    for (const s32 q : w()->seno)
      if (q) sounds.push_back(static_cast<u32>(q) & UG_SE_NUMBER);
    if (states.empty() || states.back() != o->bun0) states.push_back(o->bun0);
    spit_frames += o->bun0 == ZV_SPIT;
    // The size test keeps a wait at the very start from ending the run; only a return to waiting
    // after other states does.
    if (o->bun0 == ZV_WAIT && states.size() > 1) break;
  }
  const std::vector<int> want = {ZV_INHALE,      ZV_CHARGE, ZV_VACUUM,    ZV_BACK, ZV_EAT,
                                 ZV_SPIT_WINDUP, ZV_SPIT,   ZV_SPIT_BACK, ZV_WAIT};
  EXPECT_EQ(states, want);
  EXPECT_EQ(spit_frames, 61) << "the set-up frame and 60 of flight";
  for (const u32 s : {16u, 17u, 18u, 19u}) EXPECT_NE(std::find(sounds.begin(), sounds.end(), s), sounds.end()) << s;
  EXPECT_NE(out.find("atackikou\n"), std::string::npos);
  EXPECT_FALSE(hero_held());
  EXPECT_EQ(hero->rtw.rtn, 1);
  EXPECT_NEAR(static_cast<float>(GetMichinori(&hero->rtw)) / 4096.0f, 1697.0f, 0.01f);
  EXPECT_NEAR(hero->posi[2], 500.0f + 1697.0f, 0.01f);
  EXPECT_NEAR(hero->posi[0], 0.0f, 0.01f);
  EXPECT_NEAR(hero->posi[1], -15.0f, 0.01f) << "a little above the ground, to fall the rest";
  EXPECT_EQ(ViCon.release, 1) << "the camera handed back";
  EXPECT_NE(out.find("Release = 32.000000\n"), std::string::npos);
}

// The spit with route 1 too short, or missing.
struct VacuumLanding : Vacuum {
  // Replaces the stage's route table. Route 1 is 1000 units long here, less than the 1697 of the
  // normal landing. The hero is put on route 0 again after InitMichi has taken the new table.
  void routes(bool with_route1) {
    std::vector<std::vector<ROUTE>> r = {tools::route_from_points({{0, 0, 0}, {kRouteLength, 0, 0}}, false)};
    if (with_route1) r.push_back(tools::route_from_points({{0, 0, 500}, {0, 0, 1500}}, false));
    const auto table = tools::build_route_table(r);
    const u32 at = getBuff(1, static_cast<int>(table.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), table.data(), table.size());
    InitMichi(ee_ptr<u32>(at));
    SetRouteNo(&hero->rtw, 0);
  }
  // Enters the spit at its set-up frame with the hero marked as held. 70 frames are enough for
  // that frame and the 60 of flight.
  void spit() {
    zako_hero_work.gimm_flag |= PIR_GIMM_HIDDEN;
    o->bun0 = ZV_SPIT;
    o->reg0 = 0;
    hero_place(200, -30, 0);
    out = step(70);
  }
  std::string out;
};

// The route starts at z 500, so its end is z 1500, where the full distance would have given 2197.
TEST_F(VacuumLanding, AShortRoute1LandsTheHeroAtItsEnd) {
  routes(true);
  spit();
  EXPECT_EQ(hero->rtw.rtn, 1);
  EXPECT_NEAR(hero->posi[2], 1500.0f, 0.01f);
  EXPECT_FALSE(hero_held());
}

// Even without a landing place the hold must be released, or the hero would stay hidden; he keeps
// route 0 and his x of 200.
TEST_F(VacuumLanding, WithoutRoute1TheHeroStaysWithAConsoleLine) {
  routes(false);
  spit();
  EXPECT_EQ(hero->rtw.rtn, 0);
  EXPECT_NE(out.find("vacuum: no route 1 to land on\n"), std::string::npos);
  EXPECT_FALSE(hero_held());
  EXPECT_NEAR(hero->posi[0], 200.0f, 0.01f);
}

}  // namespace
