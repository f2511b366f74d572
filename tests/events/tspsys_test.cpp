/*
 * Runs short command scripts through the puppet interpreter and checks what they leave behind.
 * start() begins a scene from script text and frame() runs it for one frame; ppsys.sys is the main
 * thread and pool() holds the threads made by CMD_CALL. Many scripts raise flag bits purely as
 * marks, so that flags() tells which commands were reached. The expected frame numbers rest on the
 * order within a frame: the main thread runs first, then the pool in slot order, and flags raised
 * by pool threads arrive at the frame's end.
 */
#include "events/tspsys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/map.h"
#include "render/mapbg.h"
#include "render/vpm.h"
#include "tests/events/puppet_fixture.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_stages.h"
#include "world/route.h"

namespace {

using Interpreter = testutil::PuppetTest;

TEST_F(Interpreter, TimeWaitsItsFramesAndZeroAndOneBothResumeNextFrame) {
  start({R"(
        CMD_TIME 0
        CMD_FLAG 0 0 0 0x1000
        CMD_TIME 1
        CMD_FLAG 0 0 0 0x2000
        CMD_TIME 3
        CMD_FLAG 0 0 0 0x4000
        CMD_END
  )"});
  std::vector<u32> seen;
  for (int f = 0; f < 6; ++f) {
    frame();
    seen.push_back(flags() & 0x7000);
  }
  // Frame 1 stops at CMD_TIME 0, frame 2 raises 0x1000 and stops at CMD_TIME 1, frame 3 raises
  // 0x2000 and starts the wait of 3, which ends in frame 6 with 0x4000.
  EXPECT_EQ(seen, (std::vector<u32>{0, 0x1000, 0x3000, 0x3000, 0x3000, 0x7000}));
}

TEST_F(Interpreter, APoolThreadsFlagWaitsForTheFramesEndAndTheMainThreadsDoesNot) {
  // Thread b tests the flag after thread a set it in the same frame: 0x800
  // when it saw it, 0x200 when it did not.
  const char* tester = R"(
b:      CMD_FLAGJ 0 0 seen 0x100
        CMD_FLAG  0 0 0 0x200
        CMD_END
seen:   CMD_FLAG  0 0 0 0x800
        CMD_END
  )";
  start({std::string(R"(
        CMD_CALL a
        CMD_CALL b
        CMD_END
a:      CMD_FLAG 0 0 0 0x100
        CMD_END
  )") + tester});
  frame();
  // Thread a's 0x100 is still queued when b tests it, so b does not jump and raises 0x200: 0x100 +
  // 0x200. The mask 0xb00 covers the flag and both answers.
  EXPECT_EQ(flags() & 0xb00, 0x300u);

  start({std::string(R"(
        CMD_FLAG 0 0 0 0x100
        CMD_CALL b
        CMD_END
  )") + tester});
  frame();
  // The main thread's 0x100 is in place at once, so b jumps and raises 0x800: 0x100 + 0x800.
  EXPECT_EQ(flags() & 0xb00, 0x900u);
}

TEST_F(Interpreter, DeferredFlagsApplyLastFirstAndAFifthIsDropped) {
  start({R"(
        CMD_CALL t
        CMD_END
t:      CMD_FLAG 0 0 0 0x1000    # set, then cleared: applied last first, it stays set
        CMD_FLAG 1 0 0 0x1000
        CMD_FLAG 0 0 0 0x2000
        CMD_FLAG 0 0 0 0x4000
        CMD_FLAG 0 0 0 0x8000    # the fifth of the frame
        CMD_END
  )"});
  frame();
  // The queue holds four changes. Applied from the back they are set 0x4000, set 0x2000, clear
  // 0x1000, set 0x1000, which makes 0x7000; 0x8000 found no room.
  EXPECT_EQ(flags() & 0xf000, 0x7000u);
  EXPECT_EQ(ppsys.nflag, 0);
}

TEST_F(Interpreter, LoopsRunTheirBlockOneTimeMoreThanTheirCount) {
  // The block yields once per run, so the flag after the loop is raised in
  // frame runs + 1.
  for (int n : {1, 2, 5}) {
    start({R"(
b:      CMD_TIME  0
        CMD_LOOPS 0 )" +
           std::to_string(n) + R"( b
        CMD_FLAG  0 0 0 0x100
        CMD_END
    )"});
    int f = 0;
    while (!(flags() & 0x100) && f < 20) {
      frame();
      ++f;
    }
    // The block runs once before CMD_LOOPS is first read and then n times more. For n = 1 it
    // yields in frames 1 and 2, and the flag comes in frame 3, which is n + 2.
    EXPECT_EQ(f, n + 2) << n;
  }
}

TEST_F(Interpreter, LoopSlotsOutsideTheTwoStepOn) {
  // The slots are 0 and 1. With 2 or -1 the command neither jumps nor counts, so the flag is
  // reached in the first frame.
  start({R"(
b:      CMD_LOOPS 2 3 b
        CMD_LOOPS -1 3 b
        CMD_FLAG  0 0 0 0x100
        CMD_END
  )"});
  frame();
  EXPECT_TRUE(flags() & 0x100);
}

TEST_F(Interpreter, ASubroutineCallsNoFurtherAndReturnsToItsCaller) {
  start({R"(
        CMD_SUB  s1
        CMD_FLAG 0 0 0 0x100
        CMD_END
s1:     CMD_SUB  s2              # a call is pending: reads on
        CMD_FLAG 0 0 0 0x200
        CMD_RET
s2:     CMD_FLAG 0 0 0 0x800
        CMD_RET
  )"});
  frame();
  // There is room for one return address. While s1 runs, its own CMD_SUB is passed over, so 0x200
  // is raised, then 0x100 after the return; 0x800 would mean that s2 had run.
  EXPECT_EQ(flags() & 0xb00, 0x300u);
  EXPECT_FALSE(ppsys.sys.ret);
}

TEST_F(Interpreter, ReturnWithoutACallWaitsInPlace) {
  const std::string out = start({R"(
        CMD_RET
        CMD_FLAG 0 0 0 0x100
        CMD_END
  )"});
  const u32 at = ppsys.sys.read.raw();
  for (int f = 0; f < 3; ++f) frame();
  EXPECT_EQ(ppsys.sys.read.raw(), at);
  EXPECT_FALSE(flags() & 0x100);
  // The thread is waiting, not stopped: unlike after a script fault, PCALL_HALT stays off although
  // the read position does not move.
  EXPECT_FALSE(ppsys.sys.flag & PCALL_HALT);
}

TEST_F(Interpreter, OnlyTheMainThreadClearsThePool) {
  start({R"(
        CMD_CALL t
        CMD_TIME 1
        CMD_FLAG 0 0 0 0x20000
        CMD_CALLCLR
        CMD_END
t:      CMD_CALLCLR
        CMD_FLAG 0 0 0 0x100
        CMD_END
  )"});
  frame();
  // The thread has also reached its CMD_END by now, yet its slot stays taken and counted in ncall
  // until the main thread clears the pool.
  EXPECT_NE(pool()[0].flag, 0) << "the pool thread's CMD_CALLCLR does nothing";
  EXPECT_EQ(ppsys.ncall, 1);
  EXPECT_TRUE(flags() & 0x100);
  frame();
  EXPECT_EQ(pool()[0].flag, 0);
  EXPECT_EQ(ppsys.ncall, 0);
  // The 0x20000 raised just before CMD_CALLCLR goes with the upper half, while the pool thread's
  // 0x100 from the frame before survives.
  EXPECT_EQ(flags() & 0xffff0000u, 0u) << "only the low 16 flag bits stay";
  EXPECT_TRUE(flags() & 0x100);
}

TEST_F(Interpreter, LookupsFindTheLowerOfTwoThreadsWithOneId) {
  start({R"(
        CMD_CALL a
        CMD_CALL b
        CMD_CPY_FT 5
        CMD_END
a:      CMD_IDSET 5
        CMD_GET_FT 3 11 0
        CMD_END
b:      CMD_IDSET 5
        CMD_GET_FT 3 22 0
        CMD_END
  )"});
  frame();  // the main thread copies before the pool runs: nothing yet
  EXPECT_EQ(ppsys.sys.getft, 0);
  // Both threads carry id 5 after the frame. The search takes the lower slot, which is a with 11,
  // although b with 22 set its id later.
  EXPECT_EQ(ts_id_search(&ppsys, 5), &pool()[0]);
  EXPECT_EQ(pool()[1].getft, 22);
  EXPECT_EQ(ts_id_search(&ppsys, 6), nullptr);
}

TEST_F(Interpreter, CopiedDurationsComeFromTheActor) {
  start({R"(
        CMD_CALL a
        CMD_TIME 1
        CMD_CPY_FT 5
        CMD_CPY_FT 9             # no such actor: unchanged
        CMD_END
a:      CMD_IDSET 5
        CMD_GET_FT 3 11 0
        CMD_END
  )"});
  frame();
  frame();
  // Frame 1 lets a store 11 and frame 2 copies it. The copy from id 9, which no actor has, leaves
  // the 11 alone.
  EXPECT_EQ(ppsys.sys.getft, 11);
}

TEST_F(Interpreter, TheFirstExitKeepsItsCount) {
  start({R"(
        CMD_CALL a
        CMD_CALL b
        CMD_END
a:      CMD_EXIT 7
b:      CMD_EXIT 9
  )"});
  EXPECT_EQ(frame(), 1);
  // Both threads exit in the same frame. Thread a runs first, and the 9 of b does not replace its
  // 7.
  EXPECT_EQ(ppsys.ecount0, 7);
}

TEST_F(Interpreter, SeenSceneJumpsTestTheSceneTableNotTheFlags) {
  const struct {
    int invert;
    // Flag value 2 is raised, but scene 2 is not marked as seen. The plain test therefore reads on
    // to 0x100 and the inverted one jumps to 0x200; a test of the flags would give the opposite.
    u32 want;
  } cases[] = {{0, 0x100}, {1, 0x200}};
  for (const auto& c : cases) {
    start({R"(
        CMD_FLAG  0 0 0 2
        CMD_FLAGJ )" +
           std::to_string(c.invert) + R"( 1 j 2
        CMD_FLAG  0 0 0 0x100
        CMD_END
j:      CMD_FLAG  0 0 0 0x200
        CMD_END
    )"});
    frame();
    EXPECT_EQ(flags() & 0x300, c.want) << c.invert;
  }
}

TEST_F(Interpreter, AGamePuppetsMainThreadRidesTheHerosRoute) {
  testutil::GlobalsGuard routes{pRoute};
  InitMichi(ee_ptr<u32>(testutil::to_main(tools::build_route_table(tools::sample_routes(0)))));
  static _objwork hero;
  hero = _objwork{};
  SetRouteNo(&hero.rtw, 0);
  // The distance along the route is fixed-point with 12 fraction bits: 4700 * 4096 = 0x125c000,
  // the number expected in the exit line of the game puppet.
  SetMichinori(&hero.rtw, 4700 * FX12_ONE);
  GameGbl.pirwen = &hero;
  use_pack({"CMD_EXIT 0"});
  for (s16 mode : {TSPT_AREA, TSPT_GAME}) {
    ts_pt_set(mode, 0, 0, 0);
    testutil::begin_capture();
    ASSERT_EQ(ts_start_gpt(0, mode), 1);
    EXPECT_EQ(frame(), 1);
    const std::string out = testutil::end_capture();
    // An area puppet does not take the hero's route: its exit line reports 0 although the hero
    // stands at 4700.
    if (mode == TSPT_AREA) {
      EXPECT_NE(out.find("exit No. 0, Michi 0\n"), std::string::npos) << out;
      continue;
    }
    EXPECT_NE(out.find("game puppet 0 "), std::string::npos) << out;
    EXPECT_NE(out.find("exit No. 0, Michi 125c000\n"), std::string::npos) << out;
    FVECTOR at;
    MichiPosi(&hero.rtw, at);
    EXPECT_TRUE(ppsys.sys.flag & PCALL_ROUTE);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ppsys.sys.rtpos[i], at[i]);
    FVECTOR p;
    ts_pt_getpos(&ppsys.sys, &p);
    // The script gives no position, so the route point alone decides where the actor stands.
    EXPECT_EQ(p[0], at[0]) << "the actor stands on the route point";
  }
}

TEST_F(Interpreter, CommandsWithNothingToActOnStepPastTheirRecords) {
  // Every command of the motion, hero and sound groups reads on after its
  // record in a thread without a model, in a scene without voice clips,
  // lip tracks or looping sounds; the camera's group has its own tests, the
  // hero group's route wait yields until the hero meets its condition and
  // its key jump of no pad bits always jumps (tsptpw2_test).
  for (int g = 1; g < PT_GROUPS; ++g) {
    if (g == 2) continue;
    for (int i = 0; i < kPtCmdGroups[g].count; ++i) {
      const PtCmdInfo& c = kPtCmdGroups[g].cmds[i];
      // A command's code is its group in the high byte and its index within the group in the low
      // byte: entry 3 of group 1 is 0x0103.
      const int code = g * 256 + i;
      if (c.shape == PTS_NONE || code == CMD_K_RTWAIT || code == CMD_K_KEYJ) continue;
      start({std::string(c.name) + "\n CMD_FLAG 0 0 0 0x100\n CMD_END\n"});
      frame();
      ASSERT_TRUE(flags() & 0x100) << c.name;
      // The thread comes to rest on CMD_END, which follows the record under test and the 12 bytes
      // of CMD_FLAG. A wrong record size would put the read position elsewhere.
      ASSERT_EQ(ppsys.sys.read.raw() - ppsys.scrtop, static_cast<u32>(kPtShapes[c.shape].size + 12)) << c.name;
    }
  }
}

TEST_F(Interpreter, ARecordsLengthIsItsShapes) {
  // Group-0 commands that read on without a jump move by their record.
  const char* names[] = {
      "CMD_POS",      "CMD_ROT",    "CMD_DRAW",      "CMD_FLAG",       "CMD_POS_SPD",   "CMD_POS_MV",  "CMD_NLIGHT",
      "CMD_AMBIENT",  "CMD_SIZE",   "CMD_MES_START", "CMD_MES_SPD",    "CMD_GET_FT",    "CMD_SCALE",   "CMD_POS_SPD1",
      "CMD_LIGHT_SW", "CMD_EFFECT", "CMD_COL",       "CMD_POS_CP",     "CMD_POS_MVPC",  "CMD_WQMODE",  "CMD_POS_CPT",
      "CMD_ACOL",     "CMD_ECONT",  "CMD_XFADE",     "CMD_XFADE_W",    "CMD_POS_MH",    "CMD_ROT_MHP", "CMD_MK_MAT",
      "CMD_POS_CPM",  "CMD_BGMODE", "CMD_FOGNEAR",   "CMD_FOGFAR",     "CMD_PTNEXT",    "CMD_WQWAVE",  "CMD_LTROT_MVP",
      "CMD_IDSET",    "CMD_CHRSET", "CMD_LIGHT_NO",  "CMD_LTCOL_SPD1", "CMD_MES_WINDOW"};
  for (const char* name : names) {
    start({std::string(name) + "\n CMD_FLAG 0 0 0 0x100\n CMD_END\n"});
    frame();
    // The first 16-bit word of the script is the code of the command under test, so the expected
    // size is looked up from what was really assembled.
    const int size = pt_cmd_size(ee_ptr<u16>(ppsys.scrtop)[0]);
    ASSERT_TRUE(flags() & 0x100) << name;
    ASSERT_EQ(ppsys.sys.read.raw() - ppsys.scrtop, static_cast<u32>(size + 12)) << name;
  }
}

TEST_F(Interpreter, UnknownCodesStopTheirThreadWithOneLine) {
  for (u32 code : {0x0051u, 0x0108u, 0x023eu, 0x031eu, 0x040du, 0x0500u, 0xffffu}) {
    // The code, then a flag that must never be set.
    std::vector<uint8_t> script = {static_cast<u8>(code), static_cast<u8>(code >> 8), 0, 0};
    const std::vector<uint8_t> rest = tools::pt_assemble_or_throw("CMD_FLAG 0 0 0 0x100\nCMD_END");
    script.insert(script.end(), rest.begin(), rest.end());
    tspt_pack = testutil::to_main(tools::puppet_pack({script}));
    tspt_pack_size = 0;  // not known: up to the end of main memory
    ts_pt_set(TSPT_AREA, 0, 0, 0);
    testutil::begin_capture();
    ASSERT_EQ(ts_start_gpt(0, TSPT_AREA), 1);
    for (int f = 0; f < 3; ++f) frame();
    const auto lines = testutil::lines_of(testutil::end_capture());
    int unknown = 0;
    for (const std::string& l : lines) unknown += l.find("unknown command") != std::string::npos;
    // Three frames give one line: the halted thread does not read the code again and so does not
    // repeat the message.
    EXPECT_EQ(unknown, 1) << std::hex << code;
    EXPECT_TRUE(ppsys.sys.flag & PCALL_HALT);
    EXPECT_EQ(ppsys.sys.read.raw(), ppsys.scrtop) << "it idles on the code";
    EXPECT_FALSE(flags() & 0x100);
  }
}

TEST_F(Interpreter, AScriptEndsWithItsEntry) {
  // Each script fills its 16-byte entry; the next entry is its font.
  const struct {
    const char* script;
    const char* line;
  } cases[] = {
      {"CMD_POS 0 1 2 3", "command outside the script"},
      {"CMD_TIME 0\n.u16 6", "command runs past the script"},  // a CMD_POS at byte 4
  };
  for (const auto& c : cases) {
    start({c.script});
    // The first script is one 16-byte CMD_POS, so the next read falls on the end itself. In the
    // second, a CMD_POS at byte 4 would need bytes up to 20. Its CMD_TIME 0 yields first, so the
    // fault comes in the second frame.
    ASSERT_EQ(ppsys.scrend - ppsys.scrtop, 16u);
    testutil::begin_capture();
    for (int f = 0; f < 2; ++f) frame();
    const std::string lines = testutil::end_capture();
    EXPECT_NE(lines.find(c.line), std::string::npos) << c.script << "\n" << lines;
    EXPECT_TRUE(ppsys.sys.flag & PCALL_HALT);
  }
}

TEST_F(Interpreter, ScriptFaultsStopOnlyTheirThread) {
  const struct {
    const char* fault;
    const char* line;
  } cases[] = {
      {"CMD_JMP -40", "jump outside the script"},
      {"CMD_SUB 1000", "jump outside the script"},
      {"CMD_CALL -1000", "jump outside the script"},
      {"CMD_MES_DATA 1000", "data outside the script"},
      {"CMD_MES_DATA link\n link: .u32 0x01000000", "data outside the script"},  // 64 MB on
      {"again: CMD_JMP again", "script runs without yielding"},
  };
  for (const auto& c : cases) {
    const std::string out = start({std::string(R"(
        CMD_CALL t
        CMD_FLAG 0 0 0 0x100
        CMD_TIME 1
        CMD_FLAG 0 0 0 0x200
        CMD_END
t:      )") + c.fault});
    testutil::begin_capture();
    for (int f = 0; f < 3; ++f) frame();
    const std::string lines = testutil::end_capture();
    EXPECT_NE(lines.find(c.line), std::string::npos) << c.fault << "\n" << lines;
    EXPECT_TRUE(pool()[0].flag & PCALL_HALT) << c.fault;
    // The fault falls in frame 1 and 0x200 is raised in frame 2, so the main thread was still
    // running after the pool thread had stopped.
    EXPECT_EQ(flags() & 0x300, 0x300u) << "the main thread runs on";
  }
}

TEST_F(Interpreter, OnlyThreeLightsExist) {
  start({R"(
        CMD_NLIGHT   3 9 9 9
        CMD_NLIGHT   -1 9 9 9
        CMD_NLIGHT   2 0 1 0
        CMD_LIGHT_NO 1
        CMD_LIGHT_NO 3
        CMD_LTCOL    0 0.5 0.25 2
        CMD_END
  )"});
  frame();
  // Light 0 keeps its values, so the numbers 3 and -1 are dropped and not turned into a valid
  // light.
  EXPECT_EQ(ppsys.sys.nlight[0][0], 0);
  EXPECT_EQ(ppsys.sys.nlight[0][2], 1);
  EXPECT_EQ(ppsys.sys.nlight[2][1], 1);
  // CMD_LIGHT_NO 3 is refused and light 1 stays chosen. CMD_LTCOL writes to the chosen light,
  // which is why the colour is looked for in lcolor[1].
  EXPECT_EQ(ppsys.sys.lightno, 1);
  EXPECT_EQ(ppsys.sys.lcolor[1].p[0], 0.5f);
  EXPECT_EQ(ppsys.sys.lcolor[1].p[2], 1.0f) << "colours are clamped";
}

TEST_F(Interpreter, ActorMovesAndRotationTargetsWrap) {
  start({R"(
        CMD_POS     0 10 20 30
        CMD_ROT     0 170 0 0
        CMD_GET_FT  3 4 0
        CMD_POS_MV  100 100 40 0 0
        CMD_ROT_MV  100 100 40 0 0
        CMD_END
  )"});
  frame();
  // The target is 170 + 40 = 210, stored as 210 - 360 = -150 as soon as the move is set up.
  EXPECT_EQ(ppsys.sys.rot.moku[0], -150.0f) << "170 + 40 wrapped";
  // CMD_GET_FT 3 4 sets a duration of 4 frames, so five frames in all bring both moves to their
  // targets: x from 10 to 50 and the rotation to -150.
  for (int f = 0; f < 4; ++f) frame();
  EXPECT_EQ(ppsys.sys.pos.p[0], 50.0f);
  EXPECT_EQ(ppsys.sys.pos.p[1], 20.0f);
  EXPECT_EQ(ppsys.sys.rot.p[0], -150.0f);
}

TEST_F(Interpreter, ActorsArePlacedByOthers) {
  start({R"(
        CMD_CALL a
        CMD_TIME 1
        CMD_POS_CP  7 1 2 3
        CMD_CALL b
        CMD_END
a:      CMD_IDSET 7
        CMD_POS   0 100 0 0
        CMD_ROT   0 0 90 0
        CMD_END
b:      CMD_POS_CPM 7 0 0 10     # 10 along the other actor's z
        CMD_ROT_CP  7 0 100 0
        CMD_END
  )"});
  // The first frame places a; the main thread copies from it in the second, when a's id and
  // position are there to be found.
  frame();
  frame();
  EXPECT_EQ(ppsys.sys.pos.p[0], 101.0f);
  EXPECT_EQ(ppsys.sys.pos.p[2], 3.0f);
  // The rotation (90 degrees) is turned into radians for the actor's frame.
  EXPECT_NEAR(pool()[1].pos.p[0], 110.0f, 1e-3);
  // Actor 7 is turned 90 degrees about y, so its z axis points along x: the offset of 10 makes 100
  // + 10 in x and leaves z at 0.
  EXPECT_NEAR(pool()[1].pos.p[2], 0.0f, 1e-3);
  EXPECT_NEAR(pool()[1].rot.p[1], -170.0f, 1e-3) << "90 + 100 wrapped";
}

TEST_F(Interpreter, ACrossFadeWaitHoldsTheThreadWhileTheFadeRuns) {
  start({R"(
        CMD_XFADE_W
        CMD_FLAG 0 0 0 0x100
        CMD_END
  )"});
  const u32 at = ppsys.sys.read.raw();
  // The fade flag is set by hand, as no fade runs here. Both of its running values have to hold
  // the thread, and the wait must not use up its record meanwhile.
  for (int f : {0x10, 0x20}) {
    ppsys.fade.flag = f;
    frame();
    EXPECT_EQ(ppsys.sys.read.raw(), at) << f;
  }
  ppsys.fade.flag = 0;
  frame();
  EXPECT_TRUE(flags() & 0x100);
}

TEST_F(Interpreter, OneThreadMakesThePlacementMatrix) {
  start({R"(
        CMD_CALL a
        CMD_CALL b
        CMD_END
a:      CMD_MK_MAT 0
        CMD_END
b:      CMD_POS    0 5 6 7
        CMD_TIME   1
        CMD_MK_MAT 0             # takes the bit from a
        CMD_END
  )"});
  frame();
  EXPECT_TRUE(pool()[0].flag & PCALL_MKMAT);
  frame();
  // One thread at a time owns the placement matrix. When b asks for it in frame 2, a loses the
  // bit, and row 3 of wmat then holds b's position.
  EXPECT_FALSE(pool()[0].flag & PCALL_MKMAT);
  EXPECT_TRUE(pool()[1].flag & PCALL_MKMAT);
  EXPECT_EQ(ppsys.wmat[3][0], 5.0f);
  EXPECT_EQ(ppsys.wmat[3][1], 6.0f);
  EXPECT_EQ(ppsys.wmat[3][2], 7.0f);
}

TEST_F(Interpreter, DurationsWithoutAModel) {
  const struct {
    // Kind 3 stores the given number as it is, negative ones included. The other kinds listed come
    // out as 0 here, where the thread has no model.
    int kind, value, want;
  } cases[] = {{0, 9, 0}, {1, 50, 0}, {2, 3, 0}, {3, 42, 42}, {3, -5, -5}, {4, 9, 0}, {5, 9, 0}};
  for (const auto& c : cases) {
    // The leading 77 shows that a result of 0 was written and is not just the starting value.
    start({"CMD_GET_FT 3 77 0\nCMD_GET_FT " + std::to_string(c.kind) + " " + std::to_string(c.value) + " 0\nCMD_END"});
    frame();
    EXPECT_EQ(ppsys.sys.getft, c.want) << c.kind;
  }
}

TEST_F(Interpreter, NextSceneRequest) {
  const std::string out = start({"CMD_PTNEXT 1 2 3\nCMD_EXIT 0"});
  testutil::begin_capture();
  // A plain CMD_EXIT makes frame() return 1; with a next scene requested it returns 3.
  EXPECT_EQ(frame(), 3);
  const std::string lines = testutil::end_capture();
  EXPECT_NE(lines.find("Next V 0102 S 3\n"), std::string::npos) << lines;
  // The first two operands form the high and the low byte of the vision: 1 and 2 make 0x102.
  EXPECT_EQ(ppsys.ncVi, 0x102);
  EXPECT_EQ(ppsys.ncSc, 3);
}

TEST_F(Interpreter, WithoutAPoolOnlyTheMainThreadRuns) {
  // Has to be set before start(), which reports the missing pool. CMD_CALL then finds no slot and
  // is passed over, so 0x200 is not raised while the main thread goes on to 0x100.
  tspt_call = 0xffffffffu;
  const std::string out = start({R"(
        CMD_CALL t
        CMD_FLAG 0 0 0 0x100
        CMD_END
t:      CMD_FLAG 0 0 0 0x200
        CMD_END
  )"});
  EXPECT_NE(out.find("NoMemory (pappet)!!!!!!\n"), std::string::npos);
  frame();
  EXPECT_EQ(flags() & 0x300, 0x100u);
}

TEST_F(Interpreter, AScenesEndDuringACrossFadeClearsItAndTheEffectPassReturns) {
  // The exit is reached in frame 3, long before a fade of 30 could finish, so the cleared fade
  // flag is the work of the scene's end.
  start({R"(
        CMD_XFADE 30
        CMD_TIME 2
        CMD_EXIT 3
  )"});
  EXPECT_NE(run(10), 0);
  EXPECT_EQ(ppsys.fade.flag, 0);
  EXPECT_EQ(ts_corvyoff, 0);
}

TEST_F(Interpreter, BackgroundLayersAndTheFogOfTheAreaView) {
  testutil::GlobalsGuard view{mapvw, VpmInfo, tsbgbuff, tscntbg};
  tsbgbuff = testutil::to_main(std::vector<uint8_t>(6 * sizeof(BGWK), 0));
  tscntbg = 2;
  BGWK* bg = ee_ptr<BGWK>(tsbgbuff);
  // Layer 1 starts switched on and layer 0 off, so each command has a visible change to make. Only
  // two layers count, which leaves number 5 out of range.
  bg[1].fg = 1;
  start({R"(
        CMD_BGMODE  0 0 0     # layer 0 on
        CMD_BGMODE  1 1 0     # layer 1 off
        CMD_BGMODE  0 5 0     # no layer 5: nothing
        CMD_FOGNEAR 0 1500
        CMD_FOGFAR  0 6000
        CMD_END
  )"});
  frame();
  EXPECT_EQ(bg[0].fg, 1);
  EXPECT_EQ(bg[1].fg, 0);
  EXPECT_EQ(mapvw.fog_near, 1500);
  EXPECT_EQ(mapvw.fog_far, 6000);
  EXPECT_EQ(VpmInfo.fog_near, 1500) << "applied to the map";
  EXPECT_EQ(VpmInfo.fog_far, 6000);
}

}  // namespace
