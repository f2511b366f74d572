// The hero and route commands of the scene scripts, with the hero built in
// the object pool on a flat test route.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "events/tsppir.h"
#include "events/tspsys.h"
#include "events/tsptcmd.h"
#include "tests/events/actor_fixture.h"
#include "tests/world/hero_fixture.h"
#include "tools/lib/fhm.h"
#include "world/camera.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Joins two fixtures: ActorTest runs the scenes and HeroWorld owns the hero they act on. A test
// drives the script with step() and then reads the thread, the hero or the flags directly.
class HeroCommands : public testutil::ActorTest, protected herotest::HeroWorld {
 protected:
  // The base fixture comes first, and the hero is then built and placed on the flat route.
  // TearDown undoes this in reverse, clearing the hero before the base.
  void SetUp() override {
    ActorTest::SetUp();
    make();
    place(herotest::kFlat, herotest::kStartUnits);
    // Route distances are fixed point with 4096 to the unit, so 0x3e8000 in a script is 1000 units
    // and 409600 is 100.
    hero->rtw.mcn = herotest::kStartUnits * FX12_ONE;
  }
  void TearDown() override {
    clear();
    ActorTest::TearDown();
  }

  // A scene whose main thread starts thread a running `body`.
  static std::string with_thread(const std::string& body) { return "        CMD_CALL a\n        CMD_END\na:\n" + body; }
  // Scene 0 of these sources started afresh, whatever ran before.
  void restart(const std::vector<std::string>& sources) {
    // Lets one test run several scenes: the cold start and the fetch of the thread buffer both
    // come before the new scene is started.
    ts_cold_start();
    ts_ptcall_getbuff();
    start(sources);
  }
  // n scene steps; their console lines.
  std::string steps(int n) {
    testutil::begin_capture();
    for (int i = 0; i < n; ++i) step();
    return testutil::end_capture();
  }
  static s32 units(int u) { return u * FX12_ONE; }
};

TEST_F(HeroCommands, RouteMovesNeedARouteAndEaseOntoTheirTarget) {
  start({with_thread(R"(
        CMD_GET_FT  3 10 0
        CMD_K_RTMV  100 100 40960
        CMD_TIME    1
        CMD_K_RTPOS 0 4096
        CMD_K_RTMVP 0 100 409600
        CMD_END
  )")});
  TS_CALL& a = thread(0);
  step();
  EXPECT_FALSE(a.flag & PCALL_ROUTE);
  // The move before CMD_K_RTPOS is dropped, not kept for later: both the distance and the time
  // left stay 0.
  EXPECT_EQ(a.route.p, 0) << "off a route nothing moves";
  EXPECT_EQ(a.route.time, 0);
  step();
  EXPECT_TRUE(a.flag & PCALL_ROUTE);
  EXPECT_EQ(a.route.time, 10);
  // The second step puts the thread at 4096, one unit, and sets 10 frames to go. Ten more steps
  // end exactly on 409600, which places it 100 units along.
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(a.route.p, 409600) << "lands on the target";
  EXPECT_NEAR(a.rtpos[0], 100.0f, 0.01f);
}

TEST_F(HeroCommands, RouteWaitHoldsItsRecordUntilTheHeroPassesTheDistance) {
  start({with_thread(R"(
        CMD_K_COPY
        CMD_K_RTWAIT 1 0 1 0x3ec000
        CMD_FLAG     0 0 0 0x1000
        CMD_END
  )")});  // route 0 at or beyond 1004 units, in the air too
  const u8* at = nullptr;
  // The threshold 0x3ec000 is 1004 * 4096, so 1003 is the last whole unit that has to hold. The
  // read pointer taken after the first step must not move until then.
  for (int u = herotest::kStartUnits; u <= 1003; ++u) {
    hero->rtw.mcn = units(u);
    step();
    if (at == nullptr) at = thread(0).read.get();
    EXPECT_EQ(thread(0).read.get(), at) << u;
    EXPECT_FALSE(flags() & 0x1000);
  }
  hero->rtw.mcn = units(1004);
  step();
  step();
  EXPECT_TRUE(flags() & 0x1000);
}

TEST_F(HeroCommands, RouteJumpsTestTheSameConditionEitherWay) {
  start({with_thread(R"(
        CMD_K_COPY
        CMD_K_RTJMP  1 0 -1 0x3e8000 yes 0
        CMD_FLAG     0 0 0 0x1000
yes:    CMD_K_RTJMP  1 0 1 0x3e8000 no 1
        CMD_FLAG     0 0 0 0x2000
no:     CMD_K_RTJMP  1 7 0 0x3e8000 skip 0
        CMD_FLAG     0 0 0 0x4000
skip:   CMD_END
  )")});  // at or before 1000: jumps; at or beyond with ss2 1: met, goes on
  step();
  step();
  // The last operand picks which outcome jumps: 0 when the condition is met, 1 when it is not. The
  // first jump skips 0x1000; the second has its condition met and goes on to set 0x2000; the third
  // names route 7, fails and sets 0x4000.
  EXPECT_EQ(flags() & 0x7000, 0x2000u | 0x4000u);
}

TEST_F(HeroCommands, InjectedRightIsPressedOnceThenHeldAndTheHeroWalks) {
  start({with_thread(R"(
        CMD_K_KEY   PTKEY_SYS 0x40000000
        CMD_K_KEY   PTKEY_LVL 0x8
        CMD_K_KEY   PTKEY_LVL 0x8
        CMD_TIME    1
        CMD_K_KEY   PTKEY_LVL 0x8
        CMD_TIME    1
        CMD_K_KEY   PTKEY_SYS 0x40000000     # open again: keys kept
        CMD_K_KEY   PTKEY_TRG 0x20
        CMD_TIME    1
        CMD_K_KEY   PTKEY_SYS 0
        CMD_K_KEY   PTKEY_LVL 0x8            # closed: dropped
        CMD_END
  )")});
  step();
  EXPECT_TRUE(h->gimm_flag & PIR_GIMM_EXINPUT);
  EXPECT_EQ(h->ex_lvl, 0x2000);
  // Script key bits become pad bits, here 0x8 to 0x2000. The frame issues the same key twice, and
  // the second command must not turn the fresh press into a mere hold.
  EXPECT_EQ(h->ex_trg, 0x2000) << "pressed on the first frame";
  step();
  EXPECT_EQ(h->ex_lvl, 0x2000);
  EXPECT_EQ(h->ex_trg, 0) << "then only held";
  step();
  EXPECT_EQ(h->ex_trg, 0x40) << "the second opening cleared nothing";
  // A held key lasts only for frames that issue it again. This one gave only the trigger 0x20,
  // which becomes 0x40.
  EXPECT_EQ(h->ex_lvl, 0);
  step();
  EXPECT_FALSE(h->gimm_flag & PIR_GIMM_EXINPUT);
  EXPECT_EQ(h->ex_trg, 0x40) << "nothing handed over once closed";

  // The hero takes the scene's keys, not the pad's, once the scene lets go.
  ts_cold_start();
  // The keys are now opened and set directly, with no scene running. The frames below pass an
  // empty pad, so any distance walked comes from the injected right key.
  ts_open_pirkey(1);
  ts_set_pirkey(0x2000, 0x2000);
  const float x0 = hero->posi[0];
  for (int i = 0; i < 20; ++i) HeroWorld::frame(0);
  EXPECT_GT(hero->posi[0], x0 + 10.0f);
}

TEST_F(HeroCommands, KeyJumpsReadPadZero) {
  start({with_thread(R"(
        CMD_K_KEYJ  0 0 a1 0x8
        CMD_FLAG    0 0 0 0x1000
a1:     CMD_K_KEYJ  1 1 a2 0x8
        CMD_FLAG    0 0 0 0x2000
a2:     CMD_K_KEYJ  0 0 a3 0x7
        CMD_FLAG    0 0 0 0x4000
a3:     CMD_END
  )")});  // right pressed: jumps; right held, mode 1: goes on; no pad bits: jumps
  GameGbl.kpd[0].trg = 0x2000;
  GameGbl.kpd[0].lvl = 0x2000;
  step();
  step();
  // Only the middle command goes on, so only its flag is set. The mask covers the other two to
  // show that their jumps were taken.
  EXPECT_EQ(flags() & 0x7000, 0x2000u);
}

TEST_F(HeroCommands, TheBackCommandEndsTheSceneWithCodeTwo) {
  start({"        CMD_K_BACK 0 4096000\n        CMD_EXIT 0\n"});
  // The script's own exit carries code 0, so a 2 shows that the back command ended the scene
  // before it.
  EXPECT_EQ(run(100), 2);
}

TEST_F(HeroCommands, ARouteTheAreaLacksLeavesTheThreadOff) {
  start({with_thread("        CMD_K_RTPOS 9 4096\n        CMD_END\n")});
  const std::string out = steps(1);
  EXPECT_FALSE(thread(0).flag & PCALL_ROUTE);
  // The thread is left off the route instead of being put on another one, and the console names
  // the number that was not found.
  EXPECT_TRUE(has(out, "no route 9")) << out;
}

TEST_F(HeroCommands, MirrorCountNeverFallsBelowZero) {
  start({with_thread(R"(
        CMD_K_MIR   1
        CMD_FLAG    0 0 0 0x1000
        CMD_TIME    1
        CMD_K_MIR   0
        CMD_K_MIRN  0
        CMD_TIME    1
        CMD_K_MIRN  1
        CMD_END
  )")});
  step();
  // The scene opens with a release that nothing had taken; the count stays at 0 instead of going
  // to -1.
  EXPECT_EQ(ppsys.mircnt, 0);
  step();
  // Both forms take with 0 and release with 1, and they share one count, so the two takes of this
  // step make 2.
  EXPECT_EQ(ppsys.mircnt, 2);
  EXPECT_EQ(thread(0).flag & (PCALL_MIR | PCALL_MIRONLY), PCALL_MIR | PCALL_MIRONLY);
  step();
  EXPECT_EQ(ppsys.mircnt, 1);
  // One release lowers the count by one but clears both of the thread's bits, so the count can
  // stay above zero while the thread shows no mirror flag.
  EXPECT_EQ(thread(0).flag & (PCALL_MIR | PCALL_MIRONLY), 0);
}

TEST_F(HeroCommands, ShadowNeedsAModel) {
  start({with_thread("        CMD_K_SHADOW 0 -200\n        CMD_END\n")});
  steps(1);
  EXPECT_FALSE(thread(0).flag & PCALL_SHADOW);
  EXPECT_EQ(thread(0).shady, 0.0f);

  // The same command is run again on a thread that has a model. Here 0 turns the shadow on with
  // its height, and 1 turns it off a frame later.
  restart({with_actor("        CMD_K_SHADOW 0 -200\n        CMD_TIME 1\n        CMD_K_SHADOW 1 0\n        CMD_END\n")});
  const std::string out = steps(1);
  EXPECT_TRUE(thread(0).flag & PCALL_SHADOW);
  EXPECT_EQ(thread(0).shady, -200.0f);
  EXPECT_TRUE(has(out, "shadow -200.000000\n")) << out;
  steps(1);
  EXPECT_FALSE(thread(0).flag & PCALL_SHADOW);
}

TEST_F(HeroCommands, CentringAndTheCopyFollowTheHero) {
  start({with_thread(R"(
        CMD_K_CENT  30
        CMD_FLAG    0 0 0 0x1000
        CMD_TIME    1
        CMD_K_COPY
        CMD_K_CENT  30
        CMD_END
  )")});
  h->center_time = 0.0f;
  step();
  // The command has no hold on the hero until CMD_K_COPY has run, but it still lets the script go
  // on to its flag.
  EXPECT_EQ(h->center_time, 0.0f) << "without the copy only advances";
  EXPECT_TRUE(flags() & 0x1000);
  step();
  EXPECT_EQ(h->center_time, 30.0f);
  EXPECT_TRUE(flags() & PSYS_PIRCOPY);
  EXPECT_TRUE(thread(0).flag & PCALL_MKMAT);
  // The copy marks only the thread that issued it, not the system thread.
  EXPECT_FALSE(ppsys.sys.flag & PCALL_MKMAT);
  EXPECT_EQ(ppsys.rtmc, hero->rtw.mcn);
}

TEST_F(HeroCommands, WorldToRouteAndBackKeepsThePlacement) {
  start({with_thread(R"(
        CMD_POS     0 1234 -50 77
        CMD_ROT     0 0 30 0
        CMD_K_W2RT  0 409600
        CMD_FLAG    0 0 0 0x1000
        CMD_TIME    1
        CMD_K_RT2W
        CMD_END
  )")});
  step();
  TS_CALL& a = thread(0);
  // Asserted first, because off the route the position read below would just be the one CMD_POS
  // set, and would prove nothing about the conversion.
  ASSERT_TRUE(a.flag & PCALL_ROUTE);
  FVECTOR w;
  ts_pt_getpos(&a, &w);
  EXPECT_NEAR(w[0], 1234.0f, 0.01f);
  EXPECT_NEAR(w[2], 77.0f, 0.01f);
  step();
  EXPECT_FALSE(a.flag & PCALL_ROUTE);
  EXPECT_NEAR(a.pos.p[0], 1234.0f, 0.01f);
  EXPECT_NEAR(a.pos.p[1], -50.0f, 0.01f);
  EXPECT_NEAR(a.pos.p[2], 77.0f, 0.01f);
  // The heading has to survive the round trip as well as the position, so 30 degrees is expected
  // back.
  EXPECT_NEAR(a.rot.p[1], 30.0f, 0.01f);
}

TEST_F(HeroCommands, PositionJumpsTestOnlyPositionAndRotation) {
  // Indices 0 to 2 read x, y and z, here 10, 20 and 30, and 21 reads the y rotation of 45. Index 3
  // is neither: its "not equal to 5" would hold for a value read as 0, so not jumping shows that
  // it is refused. Test number 9 is unknown and does not jump either.
  struct Case {
    int index, test;
    const char* value;
    bool jumps;
  } const cases[] = {
      {0, PTPOSJ_G, "9", true},   {0, PTPOSJ_L, "9", false},   {1, PTPOSJ_E, "20", true},  {2, PTPOSJ_NE, "30", false},
      {2, PTPOSJ_GE, "30", true}, {21, PTPOSJ_LE, "45", true}, {3, PTPOSJ_NE, "5", false}, {1, 9, "0", false},
  };
  for (const Case& c : cases) {
    // The jump target holds the only flag command, so the flag is set exactly when the jump is
    // taken.
    restart({with_thread("        CMD_POS 0 10 20 30\n        CMD_ROT 0 0 45 0\n        CMD_K_POSJ " +
                         std::to_string(c.index) + " " + std::to_string(c.test) + " yes " + c.value +
                         "\n        CMD_END\nyes:    CMD_FLAG 0 0 0 0x1000\n        CMD_END\n")});
    steps(1);
    EXPECT_EQ((flags() & 0x1000) != 0, c.jumps) << c.index << " " << c.test << " " << c.value;
  }
}

TEST_F(HeroCommands, CameraCatchReleaseGameJumpsAndTheRest) {
  start({with_thread(R"(
        CMD_K_CAMCAT
        CMD_K_GAMEJ 0 game 0
        CMD_FLAG    0 0 0 0x1000
game:   CMD_K_GAMEJ 1 nogame 0
        CMD_FLAG    0 0 0 0x2000
nogame: CMD_K_GAMER
        CMD_K_STRT  0 0 0 0
        CMD_K_STSW  0 0 0
        CMD_K_STSW2 0 0 0
        CMD_K_BACKV PBACKV_L
        CMD_K_JUMP  0 PTJMP_NON -9.75
        CMD_K_CAMREL 60
        CMD_FLAG    0 0 0 0x4000
        CMD_END
  )")});  // an area-start scene: no game puppet
  const std::string out = steps(2);
  // With no game puppet, operand 0 goes on and sets 0x1000, while operand 1 jumps over 0x2000.
  // Reaching 0x4000 shows that none of the commands between stops the thread.
  EXPECT_EQ(flags() & 0x7000, 0x1000u | 0x4000u);
  EXPECT_TRUE(has(out, "route 0\n")) << "no game puppet: not put on the route";
  EXPECT_FALSE(thread(0).flag & PCALL_ROUTE);
  // The jump command's last operand lands unchanged in the hero's vertical speed.
  EXPECT_EQ(hero->spd[1], -9.75f);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY) << "caught";
  EXPECT_TRUE(has(out, "Release = 60.000000")) << out;
}

}  // namespace
