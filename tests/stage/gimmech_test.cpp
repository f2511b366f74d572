/*
 * Runs the stage's moving mechanisms, from the train and the swinging boat to bridges, gates and
 * carrying floors, against a hero placed by hand. A test calls a creator, finds the new object by
 * type with mech, and advances it with step, which calls ObjRFunc and then the object's own draw.
 * The results are read from the object's registers, its route distance, the hero's work and
 * captured console lines. Hero, pad and switch word are globals shared with the code under test,
 * so they must be set before the step that is to see them. TestFloor adds a temporary host folder
 * for the floors that load files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/console.h"
#include "platform/hostfs/hostfs.h"
#include "render/gsenv.h"
#include "render/sfxsys.h"
#include "stage/gimfunc.h"
#include "stage/gimmech.h"
#include "stage/gimride.h"
#include "stage/gimstage.h"
#include "stage/ugswitch.h"
#include "system/stageinit.h"
#include "tests/stage/balloon_fixture.h"
#include "tools/lib/mech_host.h"
#include "tools/lib/sample_mechanisms.h"
#include "tools/lib/sample_models.h"
#include "world/objfunc.h"
#include "world/objrfunc.h"

namespace {

namespace fs = std::filesystem;
using testutil::zako_hero_work;

// The enemy stage with ten routes along x (route r at z = 500 r, route 4
// long enough for the gates), the mechanisms' models loaded and the pool
// holding the hero, the wind bullet and what a test makes.
class Mechanisms : public testutil::BalloonStage {
 protected:
  // The routes must be installed before hero_at puts the hero on route 4, and the model pack is
  // handed over only after the effect system has been initialised.
  void SetUp() override {
    BalloonStage::SetUp();
    std::vector<std::vector<ROUTE>> routes;
    for (int r = 0; r < 10; ++r)
      routes.push_back(tools::route_from_points({{0, 0, 500.0 * r}, {r == 4 ? 8000.0 : 4000.0, 0, 500.0 * r}}, false));
    const auto table = tools::build_route_table(routes);
    const u32 at = getBuff(1, static_cast<int>(table.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(at), table.data(), table.size());
    InitMichi(ee_ptr<u32>(at));
    hero_at(4, 1500);

    // Whatever the effect system prints while starting is captured and dropped, so it does not mix
    // with a test's own output.
    testutil::begin_capture();
    SfxSystemInit(PsfxWorkBuff);
    testutil::end_capture();
    Vu0ProgTrans();
    rvGsInitEnv();
    // The pack is built once per run as a function-local static. Each SetUp then copies its bytes
    // into a newly allocated buffer.
    static const tools::Bytes pack = [] {
      std::map<int, tools::PackModel> models;
      tools::add_mechanism_models(models, tools::kMechStage4);
      // The puzzle doors, which nothing on the disc creates, as the gates.
      for (int m = 39; m <= 42; ++m) models[m] = models[37];
      return tools::build_model_pack(models);
    }();
    const u32 p = getBuff(1, static_cast<int>(pack.size()), nullptr, nullptr);
    std::memcpy(ee_ptr<void>(p), pack.data(), pack.size());
    SetSfxData(ee_ptr<u8>(p));
    // The switch word and the pad outlive a test, so they are cleared here and again in TearDown.
    // Otherwise a leftover event or press could act on the next test's mechanism.
    ugitemSwitchID = 0;
    GameGbl.kpd[0].trg = GameGbl.kpd[0].lvl = 0;
    sceVu0UnitMatrix(GameGbl.d_wsm);
  }
  // Some tests leave movebox pointing at a train car or a floor in the object pool. It is dropped
  // here, along with the carrying speed, before the base stage is torn down.
  void TearDown() override {
    SetSfxData(nullptr);
    ugitemSwitchID = 0;
    GameGbl.kpd[0].trg = GameGbl.kpd[0].lvl = 0;
    zako_hero_work.movebox = nullptr;
    zako_hero_work.gimspd = 0;
    BalloonStage::TearDown();
  }

  // The live family-1 objects of a type.
  static std::vector<OBJWORK*> mech(s16 type) { return objects(type, GIM_FAMILY); }
  // One step of every family-1 object of the type, and its draw.
  static void step(s16 type, bool draw = true) {
    // The list is collected before the first call, so an object that frees itself during its step
    // does not disturb the loop. The stat0 test then keeps such an object from being drawn.
    for (OBJWORK* o : mech(type)) {
      ObjRFunc(o);
      if (draw && o->Draw && o->stat0) o->Draw(o);
    }
  }
  // The distance is in 1/4096 units, so 160 units read as 160 * FX12_ONE. The cast is needed
  // because GetMichinori takes a non-const pointer.
  static int michinori(const OBJWORK* o) { return GetMichinori(const_cast<RT_WRK*>(&o->rtw)); }
};

// Height grows toward negative y. At exactly -6800 the train must stay still, and half a unit
// higher it must start, which pins the comparison as strict.
TEST_F(Mechanisms, TrainWaitsForTheHeroToRiseThenRunsWhole) {
  hero->posi[1] = -6800.0f;  // at the height: not above it
  SetGimTrain();
  const auto train = mech(GIM_TYPE_TRAIN);
  ASSERT_EQ(train.size(), 7u);
  EXPECT_EQ(train[0]->bun1, 0);
  EXPECT_EQ(michinori(train[0]), GIM_TRAIN_LOCO_CNT * FX12_ONE);
  for (int f = 0; f < 5; ++f) step(GIM_TYPE_TRAIN);
  for (OBJWORK* o : train) {
    EXPECT_EQ(o->reg1, 0);
    EXPECT_EQ(o->reg3, 0);
  }
  // The distances are saved car by car because the cars stand at different places. One step must
  // then add the same GIM_TRAIN_SPEED to each of them.
  std::vector<int> before;
  for (OBJWORK* o : train) before.push_back(michinori(o));
  hero->posi[1] = -6800.5f;
  zako_hero_work.movebox = train[3];
  step(GIM_TYPE_TRAIN);
  for (size_t i = 0; i < train.size(); ++i) {
    EXPECT_EQ(train[i]->reg1, 1) << i;
    EXPECT_EQ(michinori(train[i]), before[i] + GIM_TRAIN_SPEED) << "every car starts in the same frame";
  }
  EXPECT_EQ(zako_hero_work.gimspd, GIM_TRAIN_SPEED) << "the car he stands on carries him";
  // The chimney point rides on the locomotive: above and behind its posi.
  EXPECT_NEAR(train[0]->rot[1], train[0]->posi[1] - 272.0f * 1.05f, 0.01f);
  // The hero drops far below the starting height, yet the locomotive must be two steps of travel
  // past its saved distance.
  hero->posi[1] = 0.0f;
  step(GIM_TYPE_TRAIN);
  EXPECT_EQ(michinori(train[0]), before[0] + 2 * GIM_TRAIN_SPEED) << "once started it runs for good";
}

// The first step sets the starting angle freg0 to 30 degrees. The long run then records the
// extremes of height and route distance, which must stay within 136.5 units either side of 587,
// that is from 450.5 to 723.5.
TEST_F(Mechanisms, BoatSwingsWithinItsReachAndDampsToItsMiddleThird) {
  SetGimViking();
  const auto boat = mech(GIM_TYPE_VIKING);
  ASSERT_EQ(boat.size(), 1u);
  step(GIM_TYPE_VIKING, false);
  EXPECT_FLOAT_EQ(boat[0]->freg0, GIM_PI / 6.0f);
  EXPECT_FLOAT_EQ(boat[0]->freg6, GIM_PI / 8.0f);
  float lo = 1e9f, hi = -1e9f;
  int dmin = 1 << 30, dmax = -(1 << 30);
  for (int f = 0; f < 20000; ++f) {
    step(GIM_TYPE_VIKING, false);
    lo = std::min(lo, boat[0]->posi[1]);
    hi = std::max(hi, boat[0]->posi[1]);
    dmin = std::min(dmin, michinori(boat[0]));
    dmax = std::max(dmax, michinori(boat[0]));
    // These are ASSERTs so that an angle leaving the half turn ends the test at that frame instead
    // of reporting thousands of failures.
    ASSERT_GE(boat[0]->freg0, 0.0f);
    ASSERT_LE(boat[0]->freg0, GIM_PI);
  }
  EXPECT_GE(lo, -80.0f);
  EXPECT_LE(hi, 240.0f);
  EXPECT_GE(dmin, static_cast<int>((587.0 - 136.5) * 4096));
  EXPECT_LE(dmax, static_cast<int>((587.0 + 136.5) * 4096));
  // Damped only outside its middle third, it swings on within it.
  EXPECT_GT(boat[0]->freg0, GIM_PI / 3.0f - 0.05f);
  EXPECT_LT(boat[0]->freg0, 2.0f * GIM_PI / 3.0f + 0.05f);
}

// The cases bracket the reach. Offsets of 0 and 49 in dy hit while -1 and 50 miss. Sideways, (90,
// 100) is about 134.5 away and hits, while 140 and (100, 100), about 141.4, miss. The sign of the
// result tells the side: 1 for the hits toward +x, -1 for the others.
TEST_F(Mechanisms, ThrownEnemyBurstsOnTheBoatOnlyWithinItsReach) {
  SetGimViking();
  OBJWORK* boat = mech(GIM_TYPE_VIKING)[0];
  step(GIM_TYPE_VIKING, false);
  struct Case {
    float dx, dy, dz;
    int result;
  };
  // The boat's yaw is its route's heading (+x) less a quarter turn.
  const Case cases[] = {{0, 60, 0, 0},    {0, 50, 0, 0}, {0, 0, 0, -1},  {100, 0, 0, 1},  {0, 49, 100, -1},
                        {-100, 0, 0, -1}, {0, -1, 0, 0}, {140, 0, 0, 0}, {90, 0, 100, 1}, {100, 0, 100, 0}};
  for (const Case& c : cases) {
    const float at[3] = {boat->posi[0] + c.dx, boat->posi[1], boat->posi[2] + c.dz};
    OBJWORK* b = testutil::thrown_enemy(at, -c.dy, 1.0f);
    // The hero is made to hold the enemy, so that a hit has both the hold bit and the mochifuku
    // pointer to clear.
    hero->reg0 |= PIR_R0_HOLD;
    zako_hero_work.mochifuku = b;
    EXPECT_EQ(rvBalloonHit(boat), c.result) << c.dx << " " << c.dy << " " << c.dz;
    if (c.result) {
      EXPECT_EQ(b->stat0, 0) << "the enemy's slot is given back";
      EXPECT_EQ(hero->reg0 & PIR_R0_HOLD, 0);
      EXPECT_EQ(zako_hero_work.mochifuku.get(), nullptr);
    } else {
      EXPECT_NE(b->stat0, 0);
      // After a miss the enemy is still live, so its slot is freed by hand. Otherwise it would
      // still be in the pool when the next case is tested.
      InitObjWork(b);
    }
  }
}

TEST_F(Mechanisms, ThrownEnemyPushesTheBoat) {
  SetGimViking();
  OBJWORK* boat = mech(GIM_TYPE_VIKING)[0];
  step(GIM_TYPE_VIKING, false);
  // The speed is read after the set-up step and before the enemy exists, so the next step's change
  // holds the push as well as the boat's ordinary motion.
  const float omega = boat->freg4;
  testutil::thrown_enemy(boat->posi, 0.0f, 1.0f);
  step(GIM_TYPE_VIKING, false);
  // Pushed, then damped (still below a third of a turn) and pulled back.
  EXPECT_NEAR(boat->freg4, (omega - GIM_PI / 200.0f) * 0.9991f + GIM_PI / 4000.0f, 1e-6f);
}

// The word 0x100 separates a test of the low byte from a test of the whole word: it is not zero,
// but its low byte is, so the bridge must start.
TEST_F(Mechanisms, BridgeB7StartsWhileTheEventWordsLowByteIsZero) {
  fontDispID = 1;
  struct Case {
    int word;
    bool started;
  };
  for (const Case& c : {Case{0, true}, Case{0x100, true}, Case{1, false}, Case{0x12, false}}) {
    // The previous case's bridge is freed first, so that element 0 of the list below is the one
    // just made.
    for (OBJWORK* o : mech(GIM_TYPE_BRIDGE_B7)) InitObjWork(o);
    ugitemSwitchID = c.word;
    SetGimBridgeB7();
    const std::string out = console([] {
      step(GIM_TYPE_BRIDGE_B7);
      step(GIM_TYPE_BRIDGE_B7);
    });
    OBJWORK* b = mech(GIM_TYPE_BRIDGE_B7)[0];
    EXPECT_EQ(b->reg0, c.started ? 1 : 0) << c.word;
    EXPECT_EQ(has_line(out, "switch 0 ON"), c.started) << out;
    EXPECT_EQ(b->prty, GIM_PRIORITY);
  }
}

// The refused cases each break one condition: the button held without a new press, the right press
// on route 3, and a different button on route 4.
TEST_F(Mechanisms, Gate1OpensOnlyOnThePressFrameOnRoute4) {
  SetGimGpDoor1();
  OBJWORK* g = mech(GIM_TYPE_GPDOOR1)[0];
  step(GIM_TYPE_GPDOOR1);
  struct Case {
    int route;
    u32 lvl, trg;
    bool opens;
  };
  const Case cases[] = {{4, 0x10, 0, false}, {3, 0x10, 0x10, false}, {4, 0, 0x20, false}, {4, 0x10, 0x10, true}};
  for (const Case& c : cases) {
    // The state is put back to closed, so each case is judged on its own input.
    g->reg0 = 0;
    hero_at(c.route, 1500);
    GameGbl.kpd[0].lvl = c.lvl;
    GameGbl.kpd[0].trg = c.trg;
    step(GIM_TYPE_GPDOOR1);
    EXPECT_EQ(g->reg0, c.opens ? 1 : 0) << c.route << " " << c.trg;
  }
  // The opening case comes last in the table, so the model still shows the opened gate's action
  // here.
  PsfxMODEL* m = GimModelOf(g);
  EXPECT_EQ(m->ActNum, 2) << "the draw swings it open";
}

// 7921664 is exactly 1934 * 4096, so the gate stays shut at 1934 units and opens 1/4096 of a unit
// further on.
TEST_F(Mechanisms, Gate0OpensFromItsRouteDistanceOn) {
  SetGimGpDoor0();
  OBJWORK* g = mech(GIM_TYPE_GPDOOR0)[0];
  step(GIM_TYPE_GPDOOR0);
  SetRouteNo(&hero->rtw, 4);
  SetMichinori(&hero->rtw, 7921664);
  step(GIM_TYPE_GPDOOR0);
  EXPECT_EQ(g->reg0, 0);
  SetMichinori(&hero->rtw, 7921665);
  step(GIM_TYPE_GPDOOR0);
  EXPECT_EQ(g->reg0, 1);
}

// Dov is the single global rvTattoObj, not a pool object that mech could find. The bridge's own
// step sets him up and moves him, so stepping the bridge drives both.
TEST_F(Mechanisms, DovBreaksTheS2BridgeOnce) {
  SetGimS2Bridge();
  OBJWORK* s2 = mech(GIM_TYPE_S2BRIDGE)[0];
  EXPECT_EQ(s2->prty, 0);
  step(GIM_TYPE_S2BRIDGE);
  OBJWORK& dov = rvTattoObj;
  EXPECT_FLOAT_EQ(dov.posi[1], TATTO_Y);
  EXPECT_EQ(michinori(&dov), TATTO_CNT * FX12_ONE);
  step(GIM_TYPE_S2BRIDGE);
  EXPECT_EQ(s2->reg0, 0) << "no switch event 1 yet";
  ugitemSwitchID = 1;
  step(GIM_TYPE_S2BRIDGE, false);
  EXPECT_EQ(s2->reg0, 1);
  EXPECT_EQ(dov.reg1, 1);
  // Dov's reg1 counts frames and is already 1, so f is the frame each step reaches. At frame 139
  // his y has grown by 139 * 0.9 = 125.1, and frame 140 gives him the upward speed of -4.
  for (int f = 2; f < 140; ++f) step(GIM_TYPE_S2BRIDGE, false);
  EXPECT_NEAR(dov.posi[1], TATTO_Y + 139 * 0.9f, 0.01f);
  step(GIM_TYPE_S2BRIDGE, false);
  EXPECT_FLOAT_EQ(dov.spd[1], -4.0f);
  // The bridge's drop ended: Dov walks on to his hop.
  s2->reg0 = 2;
  PsfxMODEL* m = static_cast<PsfxMODEL*>(s2->Work.get());
  int breaks = 0;
  for (int f = 141; f <= 300; ++f) {
    // Clearing the matrices before each step makes a nonzero Trans[3] afterwards mean that this
    // frame's draw placed that model. Model 0 is the whole bridge, shown up to frame 269, and
    // models 1 and 2 replace it from frame 270.
    for (int i = 0; i < 3; ++i) std::memset(m[i].Trans, 0, sizeof m[i].Trans);
    const s32 before = dov.reg3;
    step(GIM_TYPE_S2BRIDGE);
    // Only the change into TATTO_BROKEN is counted, so staying broken through the later frames
    // does not add to it.
    if (before != TATTO_BROKEN && dov.reg3 == TATTO_BROKEN) ++breaks;
    const bool drawn0 = m[0].Trans[3] != 0.0f, drawn1 = m[1].Trans[3] != 0.0f, drawn2 = m[2].Trans[3] != 0.0f;
    if (f < 270) {
      EXPECT_TRUE(drawn0 && !drawn1 && !drawn2) << f;
    } else {
      EXPECT_TRUE(!drawn0 && drawn1 && drawn2) << f;
    }
  }
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(m[2].ActNum, 2) << "the pieces fall";
  EXPECT_EQ(dov.reg1, 300);
}

// Dov is stepped directly, without a bridge. Starting at 331, 168 steps bring the counter to 499.
// Of the two further steps the first reaches 500 and the second must leave it there, with no
// travel in either.
TEST_F(Mechanisms, DovStopsAtFrame500) {
  OBJWORK& dov = rvTattoObj;
  rvInitTatto(&dov);
  dov.reg0 = 2;
  dov.reg1 = 331;
  for (int f = 0; f < 168; ++f) rvTattoMain(&dov);
  EXPECT_EQ(dov.reg1, 499);
  const int at = michinori(&dov);
  rvTattoMain(&dov);
  rvTattoMain(&dov);
  EXPECT_EQ(dov.reg1, 500);
  EXPECT_EQ(michinori(&dov), at) << "nothing more from frame 500";
}

// Free slots are marked with a stat0 of 9 so that the creators find none. Only slots with that
// mark are freed again, which leaves the hero and other live objects alone.
TEST_F(Mechanisms, CreatorsWithAFullPoolMakeNothing) {
  for (OBJWORK& o : ObjWorkBuff)
    if (o.stat0 == 0) o.stat0 = 9;
  const std::string out = console([] {
    SetGimTrain();
    SetGimViking();
    SetGimTest2();
  });
  EXPECT_TRUE(has_line(out, "SetGimTrain: no free object slot")) << out;
  EXPECT_TRUE(has_line(out, "SetGimViking: no free object slot")) << out;
  EXPECT_TRUE(has_line(out, "SetGimTest2: no free object slot")) << out;
  for (OBJWORK& o : ObjWorkBuff)
    if (o.stat0 == 9) o.stat0 = 0;
}

// The test floor of area 0x909 over the host folder of the tools' writer.
class TestFloor : public Mechanisms {
 protected:
  void SetUp() override {
    Mechanisms::SetUp();
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array and not a string literal.
    char tmpl[] = "/tmp/pw_floor_XXXXXX";
    root_ = mkdtemp(tmpl);
    old_root_ = platform::console().hostfs->root();
    platform::console().hostfs->set_root(root_.string());
    hero_at(0, 400);
  }
  // The old host root is put back before the folder is deleted, so the console never points at a
  // folder that is gone.
  void TearDown() override {
    platform::console().hostfs->set_root(old_root_);
    fs::remove_all(root_);
    Mechanisms::TearDown();
  }
  fs::path root_;
  std::string old_root_;
};

// The files must exist before the first step, which is when the floor loads them. The floor moves
// 2 units a step, and the hero is kept 220 to 430 units ahead of its distance: from 700 he is
// pulled back to 162 + 430 = 592, and from 100 he is brought up to 164 + 220 = 384.
TEST_F(TestFloor, CarriesTheHeroHeldOnItsMiddle) {
  ASSERT_TRUE(tools::write_test_floor_host_files(root_.string()));
  SetGimTest2();
  step(GIM_TYPE_TEST2);
  OBJWORK* f = mech(GIM_TYPE_TEST2)[0];
  ASSERT_NE(GimWorkOf(f), nullptr);
  EXPECT_NE(GimWorkOf(f)->rtp.get(), nullptr);
  EXPECT_EQ(michinori(f), 160 * FX12_ONE);
  step(GIM_TYPE_TEST2);
  EXPECT_EQ(michinori(f), 160 * FX12_ONE) << "it waits for the hero";
  zako_hero_work.movebox = f;
  SetMichinori(&hero->rtw, 700 * FX12_ONE);
  step(GIM_TYPE_TEST2);
  EXPECT_EQ(f->bun1, 1);
  EXPECT_EQ(michinori(f), 162 * FX12_ONE);
  EXPECT_EQ(michinori(hero), 592 * FX12_ONE);
  SetMichinori(&hero->rtw, 100 * FX12_ONE);
  step(GIM_TYPE_TEST2);
  EXPECT_EQ(michinori(hero), 384 * FX12_ONE);
  // Going from 160 to 4866 takes 2353 steps, so 3000 is enough. In steps of 2 the floor passes
  // 4865 without landing on it, so the stop has to trigger at or beyond that distance.
  for (int i = 0; i < 3000; ++i) step(GIM_TYPE_TEST2, false);
  EXPECT_EQ(f->bun1, 2);
  EXPECT_EQ(michinori(f), 4866 * FX12_ONE) << "stopped where it reached 4865";
}

// The creator makes the object either way. The failure shows in the first step, which prints the
// reason and frees the object.
TEST_F(TestFloor, MissingOrShortFileLeavesNothing) {
  ASSERT_TRUE(tools::write_test_floor_host_files(root_.string()));
  fs::resize_file(root_ / "rovik/data/okuidoyuka.hmp", 20);
  SetGimTest2();
  std::string out = console([] { step(GIM_TYPE_TEST2); });
  EXPECT_TRUE(mech(GIM_TYPE_TEST2).empty());
  EXPECT_NE(out.find("okuidoyuka.hmp is short"), std::string::npos) << out;
  // Both files are written afresh, so the second half fails only because the .rt file is missing
  // and not because of the shortened one.
  fs::remove(root_ / "rovik/data/okuidoyuka.rt");
  fs::remove(root_ / "rovik/data/okuidoyuka.hmp");
  ASSERT_TRUE(tools::write_test_floor_host_files(root_.string()));
  fs::remove(root_ / "rovik/data/okuidoyuka.rt");
  SetGimTest2();
  out = console([] { step(GIM_TYPE_TEST2); });
  EXPECT_TRUE(mech(GIM_TYPE_TEST2).empty());
  EXPECT_NE(out.find("okuidoyuka.rt does not open"), std::string::npos) << out;
}

// After 100 further frames the floor has risen from -200 to -300 and tilted by 40 degrees. After
// 400 its height, tilt, route distance and step number must all be back at their starting values,
// so the loop does not drift.
TEST_F(TestFloor, ScriptedFloorLoopsItsFourSteps) {
  ASSERT_TRUE(tools::write_test_floor_host_files(root_.string()));
  SetGimTest();
  step(GIM_TYPE_TEST);
  OBJWORK* f = mech(GIM_TYPE_TEST)[0];
  EXPECT_FLOAT_EQ(f->posi[1], -200.0f);
  EXPECT_EQ(michinori(f), 1001 * FX12_ONE);
  for (int i = 0; i < 100; ++i) step(GIM_TYPE_TEST, false);
  EXPECT_EQ(f->bun1, 1);
  EXPECT_NEAR(f->posi[1], -300.0f, 0.01f);
  EXPECT_NEAR(f->ang[0], 40.0f * GIM_PI / 180.0f, 1e-4f);
  for (int i = 0; i < 300; ++i) step(GIM_TYPE_TEST, false);
  EXPECT_EQ(f->bun1, 0) << "the loop is closed";
  EXPECT_NEAR(f->posi[1], -200.0f, 0.01f);
  EXPECT_NEAR(f->ang[0], 0.0f, 1e-4f);
  EXPECT_EQ(michinori(f), 1001 * FX12_ONE);
}

TEST_F(Mechanisms, SampleModelStepsItsActionsOnCircle) {
  SetSmplZaz();
  OBJWORK* z = mech(GIM_TYPE_SMPLZAZ)[0];
  step(GIM_TYPE_SMPLZAZ);
  EXPECT_EQ(z->prty, 0);
  EXPECT_FLOAT_EQ(z->posi[2], -3600.0f);
  // Nothing clears the press between steps, so each of the 15 steps counts as a new one. Starting
  // from action 1, 14 presses reach 15 and the last wraps back to 1.
  GameGbl.kpd[0].trg = 0x20;
  for (int i = 0; i < 15; ++i) step(GIM_TYPE_SMPLZAZ);
  EXPECT_EQ(GimModelOf(z)->ActNum, 1) << "1 to 15 and round again";
}

// Ninety steps make a quarter turn, one degree each. At that angle the whole 64 unit radius lies
// along x, and the light hangs 160 above the hero.
TEST_F(Mechanisms, SpotlightCirclesAboveTheHero) {
  rvSetSpotLight();
  OBJWORK* s = mech(GIM_TYPE_SPOTLIGHT)[0];
  step(GIM_TYPE_SPOTLIGHT);
  for (int i = 0; i < 90; ++i) step(GIM_TYPE_SPOTLIGHT);
  EXPECT_NEAR(s->freg0, GIM_PI / 2.0f, 1e-3f);
  EXPECT_NEAR(s->posi[0], hero->posi[0] + 64.0f, 0.01f);
  EXPECT_NEAR(s->posi[1], hero->posi[1] - 160.0f, 0.01f);
  ASSERT_TRUE(s->DrEff);
  // Nothing is checked after the call; the effect draw only has to run through.
  s->DrEff(s);
}

TEST_F(Mechanisms, PuzzleDoorOfItsAreaOpensLikeBridgeB7) {
  struct Case {
    int vision;
    bool made;
    float x;
  };
  for (const Case& c :
       {Case{0x402, true, -199.8f}, Case{0x408, true, 497.0f}, Case{0x403, false, 0}, Case{0x40a, false, 0}}) {
    // The switch word is still 0 from SetUp, so a door that is made opens within the two steps.
    // For an area without one, the message comes from the steps and not from this call, and the
    // object is gone afterwards.
    SetGimDoor04Pazzle(c.vision);
    const std::string out = console([] {
      step(GIM_TYPE_DOOR04);
      step(GIM_TYPE_DOOR04);
    });
    const auto doors = mech(GIM_TYPE_DOOR04);
    ASSERT_EQ(doors.size(), c.made ? 1u : 0u) << std::hex << c.vision;
    if (!c.made) {
      EXPECT_NE(out.find("no puzzle door"), std::string::npos) << out;
      continue;
    }
    EXPECT_FLOAT_EQ(doors[0]->posi[0], c.x);
    EXPECT_EQ(doors[0]->reg0, 1);
    EXPECT_TRUE(has_line(out, "Switch On No = 0")) << out;
    EXPECT_EQ(GimModelOf(doors[0])->ActNum, 2) << "its draw opens it";
    // The door is freed so that the next case counts only its own.
    InitObjWork(doors[0]);
  }
}

}  // namespace
