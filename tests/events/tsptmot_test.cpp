// The motion and sound commands: motions played and waited for by their
// cycles, clipping and outline, the lip and voice lists, sounds keyed at an
// actor, looping sounds and the music requests.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "events/tspflag.h"
#include "events/tsptcmd.h"
#include "events/tsptsvc.h"
#include "system/ppt.h"
#include "system/se.h"
#include "tests/events/actor_fixture.h"
#include "tests/system/snd_frames.h"
#include "tools/lib/sample_models.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Plain lower-case digits without prefix or padding, to match the addresses in the console lines.
// A 32-bit value needs at most 8 digits and the terminator, so 16 bytes are enough.
std::string fmt_hex(u32 v) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", v);
  return b;
}

class MotionCommands : public testutil::ActorTest {
 protected:
  // Frames until flag `bit` is set or `limit` have run; the frame it was
  // set on, 0 if never.
  int until(u32 bit, int limit) {
    // Frames count from 1, which leaves 0 free to mean that the flag never came. Callers assert on
    // that before using the result.
    for (int f = 1; f <= limit; ++f) {
      step();
      if (flags() & bit) return f;
    }
    return 0;
  }
  // gtest builds a new fixture object for each test, so this guard over PptData lives for exactly
  // one test.
  testutil::GlobalsGuard sound_{PptData};
};

// One cycle in frames. The tests use it both as the expected spacing of cycle ends and to bound
// their loops, so it has to agree with the sample model.
constexpr int kWalkFrames = 40;  // the sample model's walk

TEST_F(MotionCommands, AMotionOfThreeCyclesPlaysThemThenStops) {
  start({with_actor(R"(
        CMD_POS      0 0 0 300
        CMD_MOT_PLAY 3 1 0
        CMD_MOT_WAIT 1
        CMD_FLAG     0 0 0 0x1000   # after the first cycle
        CMD_MOT_WAIT 0
        CMD_FLAG     0 0 0 0x2000   # after the last
        CMD_END
  )")});
  const TS_CALL& a = thread(0);
  std::vector<int> ends;  // frames on which a cycle ended
  int first_seen = 0, stopped = 0, last_seen = 0;
  for (int f = 1; f <= 4 * kWalkFrames && last_seen == 0; ++f) {
    // The count is read before the step, so a change pins the cycle's end to frame f. The loop
    // runs until the second flag is seen or four cycles, 160 frames, have passed.
    const u16 before = a.motlpi;
    step();
    if (a.motlpi != before) ends.push_back(f);
    if (stopped == 0 && !(a.flag & PCALL_MOTION)) stopped = f;
    if (first_seen == 0 && (flags() & 0x1000)) first_seen = f;
    if (last_seen == 0 && (flags() & 0x2000)) last_seen = f;
  }
  // An assertion, because the lines below index up to ends[2]. Only the spacing is fixed: if the
  // first cycle ends on frame n, the others end on n + 40 and n + 80, and the two flags are seen
  // on n + 1 and n + 81.
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[1] - ends[0], kWalkFrames);
  EXPECT_EQ(ends[2] - ends[1], kWalkFrames);
  EXPECT_EQ(stopped, ends[2]) << "bit 0x4 clears with the third";
  // A cycle ends in the frame's draw: the wait sees it in the next frame's
  // step, and a pool thread's flag lands at that frame's end.
  EXPECT_EQ(first_seen, ends[0] + 1);
  EXPECT_EQ(last_seen, ends[2] + 1);
  EXPECT_EQ(a.motno, tools::kSampleWalk);
}

TEST_F(MotionCommands, AnEndlessMotionRestartsEachCycle) {
  start({with_actor(R"(
        CMD_POS      0 0 0 300
        CMD_MOT_PLAY 0 1 0
        CMD_MOT_WAIT 2
        CMD_FLAG     0 0 0 0x1000
        CMD_END
  )")});
  const int f = until(0x1000, 3 * kWalkFrames);
  ASSERT_GT(f, 0);
  // The flag comes one frame after the second cycle ends, far too early for a third, so the count
  // is exactly 2.
  EXPECT_EQ(thread(0).motlpi, 2);
  EXPECT_TRUE(thread(0).flag & PCALL_MOTION) << "still playing";
}

TEST_F(MotionCommands, WithoutAModelNothingPlaysAndTheWaitsGoOnAtOnce) {
  // No model asked for; then one the model data does not hold.
  for (const char* type : {"", "CMD_TYPE 1 77 -1"}) {
    // The thread's text is built from three pieces so that the type line can be left out entirely.
    // The flag command stands after all three waits and is reached in one step only if none of
    // them holds the thread.
    start({std::string(R"(
        CMD_CALL a
        CMD_END
a:      )") +
           type + R"(
        CMD_MOT_PLAY 0 1 0
        CMD_MOT_WAIT 0
        CMD_MOT_WAIT 1
        CMD_MOT_WAIT 3
        CMD_FLAG     0 0 0 0x1000
        CMD_END
  )"});
    // The captured text is dropped; only the flags and the thread's state are judged.
    testutil::begin_capture();
    step();
    testutil::end_capture();
    EXPECT_EQ(flags() & 0x1000, 0x1000u) << "'" << type << "': went on in its first frame";
    if (*type == '\0') {
      EXPECT_FALSE(thread(0).flag & PCALL_MOTION);
      EXPECT_EQ(thread(0).hObj.get(), nullptr);
    } else {
      EXPECT_EQ(model_of(thread(0)), nullptr);
    }
    EXPECT_EQ(thread(0).motno, 1) << "the numbers are kept";
  }
}

TEST_F(MotionCommands, AnImmediateStartSkipsTheBlend) {
  start({with_actor(R"(
        CMD_POS       0 0 0 300
        CMD_MOT_PLAY  0 1 0
        CMD_TIME      10
        CMD_MOT_PLAYS 1 2 0
        CMD_END
  )")});
  // CMD_TIME 10 starts in the first frame, so the second motion starts on the eleventh step. The
  // checks look at that very frame: the model already plays the new action and no cycle of it has
  // been counted.
  for (int f = 0; f < 11; ++f) step();
  const TS_CALL& a = thread(0);
  EXPECT_EQ(a.motno, tools::kSampleJump);
  EXPECT_EQ(a.motlp, 1);
  EXPECT_EQ(a.motlpi, 0);
  SFXOBJ* o = model_of(a);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->pMot->ActNum, tools::kSampleJump);
}

TEST_F(MotionCommands, ClippingAndTheOutlineOfTheActor) {
  start({with_actor(R"(
        CMD_MOT_CLIP 0
        CMD_FLAG     0 0 0 0x1000
        CMD_TIME     1
        CMD_MOT_CLIP 1
        CMD_MOT_LINE 0
        CMD_FLAG     0 0 0 0x2000
        CMD_TIME     1
        CMD_MOT_LINE 1
        CMD_FLAG     0 0 0 0x4000
        CMD_END
  )")});
  step();
  SFXOBJ* o = model_of(thread(0));
  ASSERT_NE(o, nullptr);
  // Read after the first step, before any MOT_LINE has run, so the next step can show that
  // argument 0 changes nothing.
  const s16 outline = o->OutLineFlag;
  EXPECT_EQ(o->ClipFlag, 1) << "0: clipped by its ball";
  step();
  // The argument runs opposite to the field: CMD_MOT_CLIP 1 leaves ClipFlag at 0.
  EXPECT_EQ(o->ClipFlag, 0);
  EXPECT_EQ(o->OutLineFlag, outline) << "MOT_LINE 0 leaves it";
  step();
  step();
  EXPECT_EQ(flags() & 0x4000, 0x4000u);
  EXPECT_EQ(o->OutLineFlag, 0) << "MOT_LINE 1: off";
  // Each part carries an outline setting of its own, so the model's flag alone would not prove the
  // outline gone.
  for (int j = 0; j < o->PartsNum; ++j) EXPECT_EQ(o->pParts[j].OutLine, SFX_OUTLINE_OFF) << j;
}

TEST_F(MotionCommands, TheListsOfTheScriptLoadAndThoseRunningPastItLoadEmpty) {
  const std::string lists = R"(
        CMD_VC_DATA  voices
        CMD_LP_DATA  lips
        CMD_END
voices: .u32 2 7 8
lips:   .u32 1
        .u16 1 0
  )";
  // Text from the start and text from the first frame are joined, so a line is found whichever of
  // the two prints it.
  std::string out = start({lists});
  testutil::begin_capture();
  frame();
  out += testutil::end_capture();
  EXPECT_EQ(ppsys.cntvc, 2);
  // The address points past the count word: the list is 2, 7, 8 and its first entry reads 7.
  EXPECT_EQ(ppsys.addrvc.get()[0], 7u);
  EXPECT_EQ(ppsys.cntlip, 1);
  EXPECT_TRUE(has(out, "Voice 2 " + fmt_hex(ppsys.addrvc.raw()) + "\n")) << out;
  EXPECT_TRUE(has(out, "Lips 1 " + fmt_hex(ppsys.addrlip.raw()) + "\n")) << out;
  // The slot just before listLoad in a ring of eight. Adding 7 instead of subtracting 1 keeps the
  // index from going negative: with listLoad at 0 it gives slot 7.
  EXPECT_EQ(PptData.listNum[(PptData.listLoad + 7) % 8], 2) << "handed to the voice streams";

  // Counts past the script's end: the last word of the script.
  out = start({R"(
        CMD_VC_DATA  voices
        CMD_LP_DATA  lips
        CMD_END
voices: .u32 1000
lips:   .u32 0x7fffffff
  )"});
  testutil::begin_capture();
  frame();
  out += testutil::end_capture();
  // A count that runs too far is not cut down to what fits; the whole list becomes empty and its
  // address 0.
  EXPECT_EQ(ppsys.cntvc, 0);
  EXPECT_EQ(ppsys.cntlip, 0);
  EXPECT_EQ(ppsys.addrvc.raw(), 0u);
  EXPECT_TRUE(has(out, "voice list at ")) << out;
  EXPECT_TRUE(has(out, "lip list at ")) << out;
  EXPECT_TRUE(has(out, "Voice 0 0\n")) << out;
  EXPECT_TRUE(has(out, "Lips 0 0\n")) << out;
}

TEST_F(MotionCommands, ASoundAtAnActorRefreshesItsModelsPlace) {
  start({with_actor(R"(
        CMD_POS  0 10 20 30
        CMD_PTSE 0 0xc00
        CMD_PTSE 1 0xc01            # no position
        CMD_END
  )")});
  // Cleared after the start, so the packets counted below come from this frame alone.
  SndData.PkNum = 0;
  frame();
  const HOT* m = thread(0).hObj;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Base.Trans[0], 10.0f);
  EXPECT_EQ(m->Base.Trans[1], 20.0f);
  EXPECT_EQ(m->Base.Trans[2], 30.0f);
  const auto keyed = testutil::snd_only(testutil::snd_pending(), SNDCMD_KEYON);
  ASSERT_EQ(keyed.size(), 2u);
  // The sound word splits into bytes: 0xc00 has 0xc, or 12, above the low byte, and 0xc01 has 1 in
  // it.
  EXPECT_EQ(keyed[0].arg[3], 12);  // program
  EXPECT_EQ(keyed[1].arg[4], 1);   // note
}

TEST_F(MotionCommands, LoopingSoundsHoldFourSlotsAndKeyOffByTheirWord) {
  start({R"(
        CMD_PTSELP    1 0xc00
        CMD_PTSELP    1 0xc01
        CMD_PTSELP    1 0xc02
        CMD_PTSELP    1 0xc03
        CMD_PTSELP    1 0xc04      # a fifth
        CMD_FLAG      0 0 0 0x1000
        CMD_TIME      1
        CMD_PTSELPOFF 1 0xc01
        CMD_PTSELPOFF 1 0xc77      # none keyed
        CMD_END
  )"});
  SndData.PkNum = 0;
  frame();
  // The dropped fifth sound does not stop the script either, as the key-off in the next frame
  // still runs.
  EXPECT_EQ(testutil::snd_only(testutil::snd_pending(), SNDCMD_KEYON).size(), 4u) << "the fifth is not keyed";
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ppsys.se[i].flag, 1) << i;
    // Slots fill in script order, so slot i holds word 0xc00 + i. That is why keying off 0xc01
    // below frees slot 1.
    EXPECT_EQ(ppsys.se[i].splt, 0xc00u + static_cast<u32>(i));
    EXPECT_EQ(ppsys.se[i].pit.p, 1200.0f);
    EXPECT_EQ(ppsys.se[i].vol.p, 1.0f);
  }
  frame();
  EXPECT_EQ(ppsys.se[1].flag, 0);
  // A sum of 3 means the other slots are still held: the key-off for 0xc77 matches no slot and
  // frees none.
  EXPECT_EQ(ppsys.se[0].flag + ppsys.se[2].flag + ppsys.se[3].flag, 3);
}

TEST_F(MotionCommands, MusicRequestsLandAtTheFramesEnd) {
  for (const auto& c : {std::pair<const char*, const char*>{"CMD_PTABGM 3", "PuppetBGM 3 mode 0\n"},
                        {"CMD_PTNBGM 4", "PuppetBGM 4 mode 2\n"}}) {
    start({std::string(c.first) + "\nCMD_END\n"});
    testutil::begin_capture();
    frame();
    const std::string out = testutil::end_capture();
    EXPECT_TRUE(has(out, c.second)) << out;
    // The request bits have to be gone once the frame has served them.
    EXPECT_EQ(flags() & (PSYS_BGM0 | PSYS_BGM2), 0u);
  }
}

TEST_F(MotionCommands, PitchAndVolumeCommandsReadOn) {
  start({R"(
        CMD_SPITSET
        CMD_SPITMV
        CMD_SPITMVP
        CMD_SVOLSET
        CMD_SVOLMV
        CMD_SVOLMVP
        CMD_MIME_SET
        CMD_LIPS
        CMD_FLAG    0 0 0 0x1000
        CMD_END
  )"});
  // One frame has to carry the reader through eight commands without operands. If one of them held
  // the thread or consumed too much, the flag would not be set.
  frame();
  EXPECT_EQ(flags() & 0x1000, 0x1000u);
}

}  // namespace
