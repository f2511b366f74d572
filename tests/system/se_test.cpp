/*
 * Checks how sound effects get from a packed sound word to driver commands. ySeKeyOn unpacks the
 * word, takes an object and a voice from the group's lists, and queues commands in the packet;
 * ySeObjMain then updates the volume and pitch of playing objects and frees those that are done.
 * The packet and the SeObj, SeGrp and SeVoice tables are global, so cases that share a test reset
 * the groups first. Where no driver frame runs, the voice status that keeps an object alive is set
 * by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/dvgbl.h"
#include "events/tsevent.h"
#include "system/gamework.h"
#include "system/se.h"
#include "tests/common/console_capture.h"
#include "tests/system/snd_frames.h"

namespace {

using testutil::snd_only;
using testutil::snd_pending;

struct SeFixture : testing::Test {
  void SetUp() override {
    testutil::begin_capture();
    testutil::start_link();
    testutil::end_capture();
    // The stage in vision decides how ySeInitGrp cuts the voice groups, so it is set before that
    // call.
    GameGbl.vision = 0x0100;
    GameGbl.cam.posi[0] = GameGbl.cam.posi[1] = GameGbl.cam.posi[2] = 0.0f;
    GameGbl.cam.ang[0] = GameGbl.cam.ang[1] = GameGbl.cam.ang[2] = 0.0f;
    GameGbl.cam.scr_z = 582.0f;
    tspt_flag = 0;
    ySeInitGrp();
    empty_packet();
  }
  void TearDown() override { tspt_flag = 0; }
  static void empty_packet() {
    SndData.Pk = SndPacket + 2;
    SndData.PkNum = 0;
    SndData.KeyonV[0] = SndData.KeyonV[1] = 0;
  }
  // The voices of a group's list, in order.
  static std::vector<int> list(int group, int which) {
    std::vector<int> v;
    for (int at = SeGrp[group].UseList[which]; at >= 0 && v.size() < 48; at = SeVoice[at].Next) v.push_back(at);
    return v;
  }
};

// Worked through for 0x004B04B00DA39703: the low byte is note 3; 0x97 is bank 1 in its top bit and
// program 23 in the rest; then come group 3, a digit that is not decoded, flag 0x0d, and 0x4B0
// twice, 1200 for each bend.
TEST_F(SeFixture, TheSoundWordsFieldsSitAtTheirBits) {
  const struct {
    u64 word;
    SeWord f;
  } cases[] = {
      {0x004B04B00DA39703, {3, 23, 1, 3, 0x0d, 1200, 1200}},
      {0x000C80C809A39D02, {2, 29, 1, 3, 0x09, 200, 200}},
      {0x004B04B01CA1000B, {11, 0, 0, 1, 0x1c, 1200, 1200}},
      {0xff12345600f27fff, {0xff, 0x7f, 0, 2, 0x00, 0x456, 0x123}},
      {0x0000000000008000, {0, 0, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const SeWord w = se_word(c.word);
    EXPECT_EQ(w.note, c.f.note) << std::hex << c.word;
    EXPECT_EQ(w.program, c.f.program) << std::hex << c.word;
    EXPECT_EQ(w.bank, c.f.bank) << std::hex << c.word;
    EXPECT_EQ(w.group, c.f.group) << std::hex << c.word;
    EXPECT_EQ(w.flag, c.f.flag) << std::hex << c.word;
    EXPECT_EQ(w.bendUp, c.f.bendUp) << std::hex << c.word;
    EXPECT_EQ(w.bendDown, c.f.bendDown) << std::hex << c.word;
    // The mask takes out bits 20 to 23 and 56 to 63, which have no field and so cannot come back
    // from se_pack.
    EXPECT_EQ(se_pack(w.note, w.program, w.bank, w.group, w.flag, w.bendUp, w.bendDown),
              c.word & 0x00ffffffff0fffffull);
  }
}

TEST_F(SeFixture, AKeyOnNamesTheVoiceReverbBankAndProgram) {
  SndData.stageBank = 1;
  // An entry of -1 marks a program that the stage bank lacks. Only 23 is mapped, so 0x98, which is
  // bank 1 with program 24, is refused.
  std::fill(std::begin(SndData.stageTbl), std::end(SndData.stageTbl), static_cast<s16>(-1));
  SndData.stageTbl[23] = 5;
  SndData.effMix = 3;
  const struct {
    u64 word;
    int stage_bank;
    int effect, bank, program;  // of the key-on; program -1: refused
    const char* said;
  } cases[] = {
      {0x004B04B01CA1000B, 1, 1, 0, 0, ""},  // reverb flag
      {0x004B04B00DA39703, 1, 3, 1, 5, ""},  // stage program 23 -> bank program 5
      {0x004B04B00DA39803, 1, 0, 0, -1,
       "\n\n\n\n!!!!!!!!!!!!!!!! BAD PROGRAM NUMBER=004b04b00da39803 !!!!!!!!!!!!!!!!\n\n\n\n"},
      {0x004B04B00DA39703, 0, 0, 0, -1, "NO STAGEBANK\n"},
  };
  for (const auto& c : cases) {
    ySeInitGrp();
    empty_packet();
    SndData.stageBank = c.stage_bank;
    testutil::begin_capture();
    const int obj = ySeKeyOn(c.word, nullptr, 0);
    EXPECT_EQ(testutil::end_capture(), c.said);
    const auto cmds = snd_pending();
    if (c.program < 0) {
      EXPECT_EQ(obj, -1);
      EXPECT_TRUE(cmds.empty());
      continue;
    }
    ASSERT_EQ(cmds.size(), 2u);
    const int group = se_word(c.word).group;
    EXPECT_EQ(cmds[0].op, SNDCMD_KEYON);
    // UseList 0 holds the free voices, 1 and 2 those playing at that priority.
    const int level = (se_word(c.word).flag & SEFLAG_PRI2) ? 2 : 1;
    EXPECT_EQ(SeObj[obj].Pri, level);
    EXPECT_EQ(cmds[0].voice(), list(group, level).at(0));
    EXPECT_EQ(cmds[0].arg[1], c.effect);
    EXPECT_EQ(cmds[0].arg[2], c.bank);
    EXPECT_EQ(cmds[0].arg[3], c.program);
    EXPECT_EQ(cmds[0].arg[4], se_word(c.word).note);
    // No position: no distance and no pan (0.708 each side).
    EXPECT_EQ(cmds[1].op, SNDCMD_VOL);
    const int vol = static_cast<int>(SndData.seMVol * 0.708f * 16384.0f);
    EXPECT_NEAR(cmds[1].s16at(1), vol, 1);
    EXPECT_NEAR(cmds[1].s16at(3), vol, 1);
    EXPECT_EQ(SeObj[obj].Flag & (SEFLAG_NODIST | SEFLAG_NOPAN), SEFLAG_NODIST | SEFLAG_NOPAN);
  }
}

// A voice index holds the core in bit 0 and the voice within the core above it, so 13 is core 1
// voice 6 and 36 is core 0 voice 18. Both cuts give out 40 voices in all: 24 + 6 + 2 + 8 and 18 +
// 6 + 2 + 14.
TEST_F(SeFixture, VoiceGroupsAreCutFromTheChainBySizeOfTheStage) {
  const struct {
    int vision;
    size_t sizes[4];
    int first[4];
  } cases[] = {
      {0x0100, {24, 6, 2, 8}, {0, 1, 13, 17}},  // core 0 voice 0, core 1 voices 0, 6, 8
      {0x0503, {18, 6, 2, 14}, {0, 36, 1, 5}},  // core 0 voices 0, 18, core 1 voices 0, 2
  };
  for (const auto& c : cases) {
    GameGbl.vision = c.vision;
    ySeInitGrp();
    for (int g = 0; g < 4; ++g) {
      EXPECT_EQ(list(g, 0).size(), c.sizes[g]) << std::hex << c.vision << " group " << g;
      EXPECT_EQ(list(g, 0).at(0), c.first[g]) << std::hex << c.vision << " group " << g;
      EXPECT_TRUE(list(g, 1).empty() && list(g, 2).empty());
    }
  }
  EXPECT_EQ(SndData.ObjList, 0);
}

// Group 1 (6 voices) and group 2 (2 voices) are filled with sounds of the
// given priorities, in that order; then one more sound is asked for.
TEST_F(SeFixture, AFullGroupStealsByPriorityThenAge) {
  const struct {
    const char* name;
    int group;
    std::vector<int> playing;  // priorities, oldest first
    int level;
    int stolen;  // index into playing whose sound is cut; -1 none
    bool gets;   // a voice is had
  } cases[] = {
      {"all at 1, ask 1: the oldest goes", 1, {1, 1, 1, 1, 1, 1}, 1, 0, true},
      {"all at 2, ask 1: refused", 1, {2, 2, 2, 2, 2, 2}, 1, -1, false},
      {"mixed, ask 2: the oldest at 1 goes first", 1, {2, 2, 1, 2, 1, 2}, 2, 2, true},
      {"all at 2, ask 2: the oldest goes", 1, {2, 2, 2, 2, 2, 2}, 2, 0, true},
      {"a free voice: nothing is cut", 1, {1, 2, 1, 2, 1}, 1, -1, true},
      {"group 2 cuts its sound at 1 though a voice is free", 2, {1}, 2, 0, true},
      {"group 2 keeps its sound at 2 while a voice is free", 2, {2}, 1, -1, true},
      {"group 2 full at 2, ask 1: refused", 2, {2, 2}, 1, -1, false},
  };
  // Group 2 has its own rule: a sound at 1 is cut for one at 2 with a voice still free, while a
  // sound at 2 is left to play beside the new one.
  for (const auto& c : cases) {
    ySeInitGrp();
    std::vector<int> objs, voices;
    for (int pri : c.playing) {
      objs.push_back(ySeKeyOn(se_pack(60, 0, 0, c.group, pri == 2 ? SEFLAG_PRI2 : 0), nullptr, 0));
      voices.push_back(SeObj[objs.back()].Vnum[0]);
    }
    // Emptied after the filling, so that a key-off found below belongs to the last request alone.
    empty_packet();
    const int obj = ySeKeyOn(se_pack(61, 1, 0, c.group, c.level == 2 ? SEFLAG_PRI2 : 0), nullptr, 0);
    EXPECT_EQ(obj >= 0, c.gets) << c.name;
    const auto offs = snd_only(snd_pending(), SNDCMD_KEYOFF);
    if (c.stolen >= 0) {
      ASSERT_EQ(offs.size(), 1u) << c.name;
      EXPECT_EQ(offs[0].voice(), voices[c.stolen]) << c.name;
      // The cut sound's object and voice go to the new one.
      EXPECT_EQ(obj, objs[c.stolen]) << c.name;
      EXPECT_EQ(SeObj[obj].Vnum[0], voices[c.stolen]) << c.name;
    } else {
      EXPECT_TRUE(offs.empty()) << c.name;
    }
    if (c.gets) {
      EXPECT_EQ(SeObj[obj].Pri, c.level) << c.name;
      // A new voice goes to the end of its priority's list, which keeps the list in order of age,
      // as stealing the oldest needs.
      EXPECT_EQ(list(c.group, c.level).back(), SeObj[obj].Vnum[0]) << c.name;
    }
    for (size_t i = 0; i < objs.size(); ++i) {
      if (static_cast<int>(i) != c.stolen) {
        EXPECT_EQ(SeObj[objs[i]].Pri, c.playing[i]) << c.name;
      }
    }
  }
  testutil::begin_capture();
  EXPECT_EQ(ySeGetVoice(4, 1), -1);
  EXPECT_EQ(testutil::end_capture(), "[SE]GRP ERROR=4!!!!!!!!!!!!\n");
}

TEST_F(SeFixture, AGroup3FadeStaysAboveFullForItsFirstFifteenFrames) {
  SndData.seMVol = 1.0f;
  const int obj = ySeKeyOn(se_pack(60, 3, 0, 3, 0), nullptr, 0);
  const int v = SeObj[obj].Vnum[0];
  // Marks the voice as sounding: bit v >> 1 of core v & 1. Without it the object would look
  // finished to ySeObjMain and could be freed before the fade is over.
  auto busy = [&] { SndData.VoiceStat[v & 1] |= 1 << (v >> 1); };
  busy();
  ySeObjMain();  // the first frame of group 3 is silent
  EXPECT_EQ(SeObj[obj].VolL, 0.0f);
  ySeKeyOff(obj);
  EXPECT_EQ(SeObj[obj].fadeCnt, 45.0f);
  const float full = 0.708f;  // no pan
  int above = 0, frames = 0;
  while (SeObj[obj].Pri != 0 && frames < 60) {
    // With a fresh packet each frame, what is pending after the loop comes from the last frame,
    // the one that released the object.
    empty_packet();
    busy();
    ySeObjMain();
    ++frames;
    if (SeObj[obj].Pri != 0 && SeObj[obj].VolL > full * 1.0001f) ++above;
  }
  EXPECT_EQ(above, 15);
  EXPECT_EQ(frames, 45);
  // Released at the fade's end: its voice is keyed off and free again.
  const auto offs = snd_only(snd_pending(), SNDCMD_KEYOFF);
  ASSERT_EQ(offs.size(), 1u);
  EXPECT_EQ(offs[0].voice(), v);
  EXPECT_EQ(list(3, 0).at(0), v);
}

TEST_F(SeFixture, AOneShotFreesItsObjectInTheFrameTheDriverReportsItSilent) {
  testutil::begin_capture();
  ySndBankSetMain();
  testutil::end_capture();
  int obj = -1;
  int silent_at = -1, freed_at = -1;
  for (int f = 0; f < 30; ++f) {
    // The key-on is made inside the first frame, and obj is -1 until then, so SeObj is read only
    // after the frame has returned.
    testutil::sound_frame([&] {
      if (f == 0) obj = ySeKeyOn(se_pack(60, 0, 0, 0, SEFLAG_NODIST | SEFLAG_NOPAN), nullptr, 0);
      if (f > 0 && silent_at < 0 && !(SndData.VoiceStat[0] & 1)) silent_at = f;
    });
    if (freed_at < 0 && SeObj[obj].Pri == 0) freed_at = f;
  }
  ASSERT_EQ(obj, 0);
  EXPECT_GE(silent_at, 8);  // 0.15 s
  EXPECT_LE(silent_at, 10);
  EXPECT_EQ(freed_at, silent_at);
  EXPECT_EQ(list(0, 0).at(0), 0);
}

TEST_F(SeFixture, PanFollowsTheSourcesAngleAroundTheCamera) {
  // Half the view's angle: 320 across at a depth of 582, about 28.8 degrees. A source at depth
  // 1000 lies on the edge at x = 1000 * 320 / 582, about 550.
  const float v = std::atan(320.0f / 582.0f);
  const struct {
    const char* name;
    float x, z, yaw;
    int stereo;
    float left, right;
    int rear;
  } cases[] = {
      {"on the view axis", 0.0f, 1000.0f, 0.0f, 1, 0.625f, 0.625f, 0},
      {"at the left edge of the view", -1000.0f * std::tan(v), 1000.0f, 0.0f, 1, 0.88f, 0.28f, 0},
      {"at the right edge of the view", 1000.0f * std::tan(v), 1000.0f, 0.0f, 1, 0.28f, 0.88f, 0},
      {"far left", -5000.0f, 10.0f, 0.0f, 1, 1.0f, 0.0f, 0},
      {"behind on the axis", 0.0f, -1000.0f, 0.0f, 1, 0.625f, 0.625f, 1},
      {"ahead of a camera turned a quarter", 1000.0f, 0.0f, -1.570796f, 1, 0.625f, 0.625f, 0},
      {"mono", -5000.0f, 10.0f, 0.0f, 0, 0.708f, 0.708f, 0},
  };
  auto* pos = ee_ptr<float>(0x01000000);
  for (const auto& c : cases) {
    ySeInitGrp();
    SndData.Stereo = c.stereo;
    GameGbl.cam.ang[1] = c.yaw;
    pos[0] = c.x;
    pos[1] = 0.0f;
    pos[2] = c.z;
    // Distance is switched off, leaving pan alone to be tested. Pan is worked out during the
    // key-on, so Stereo and the camera are set beforehand.
    const int obj = ySeKeyOn(se_pack(60, 0, 0, 0, SEFLAG_NODIST), pos, 0);
    EXPECT_NEAR(SeObj[obj].PanL, c.left, 2e-3f) << c.name;
    EXPECT_NEAR(SeObj[obj].PanR, c.right, 2e-3f) << c.name;
    EXPECT_EQ(SeObj[obj].camRear, c.rear) << c.name;
  }
  SndData.Stereo = 1;
  // Without the pan flag cleared, a positioned sound keeps 0.708.
  const int obj = ySeKeyOn(se_pack(60, 0, 0, 0, SEFLAG_NOPAN), pos, 0);
  EXPECT_EQ(SeObj[obj].PanL, 0.708f);
}

TEST_F(SeFixture, DistanceFadesTheSoundAndItsChangeBendsThePitch) {
  auto* pos = ee_ptr<float>(0x01000000);
  // Volume is whole up to 100 units and falls to nothing over the next 2400: at 1300 the factor is
  // 1 - 1200 / 2400 = 0.5, which the fader curve then shapes. A distance that is not a number
  // counts as silent.
  const struct {
    float z;
    float dist;
  } cases[] = {{50.0f, 1.0f}, {1300.0f, ySndFader2(0.5f)}, {2500.0f, 0.0f}, {NAN, 0.0f}};
  for (const auto& c : cases) {
    ySeInitGrp();
    pos[0] = pos[1] = 0.0f;
    pos[2] = c.z;
    const int obj = ySeKeyOn(se_pack(60, 0, 0, 0, SEFLAG_NOPAN), pos, 0);
    EXPECT_FLOAT_EQ(SeObj[obj].DistVol, c.dist) << c.z;
  }
  // A source that follows a moving thing, coming 10 units closer a frame.
  for (int scene : {0, 2}) {
    ySeInitGrp();
    tspt_flag = static_cast<s16>(scene);
    pos[2] = 1000.0f;
    const int obj = ySeKeyOn(se_pack(60, 0, 0, 0, SEFLAG_PRI2 | SEFLAG_DOPPLER | SEFLAG_NOPAN), pos, 0);
    SndData.VoiceStat[0] = 1;
    // The first pass gives the object its distance of 1000 to compare with; the second sees 990
    // through the same pointer, with no new call to move the sound.
    ySeObjMain();
    pos[2] = 990.0f;
    empty_packet();
    SndData.VoiceStat[0] = 1;
    ySeObjMain();
    const auto pitch = snd_only(snd_pending(), SNDCMD_PITCH);
    if (scene) {
      EXPECT_TRUE(pitch.empty()) << "no Doppler during an event scene";
      continue;
    }
    const float r = (274.8f + 40.0f) / 274.8f;
    ASSERT_EQ(pitch.size(), 1u);
    EXPECT_EQ(pitch[0].u16at(1), std::lround(r * 4096.0f));
    // The pitch ratio raises the volume as well: f is 1 - 890 / 2400 = 0.629 and r is 1.146, so
    // the curve is given about 0.721.
    const float f = 1.0f - (990.0f - 100.0f) / 2400.0f;
    EXPECT_FLOAT_EQ(SeObj[obj].DistVol, ySndFader2(f * r));
  }
}

TEST_F(SeFixture, ARandomBendStaysInItsRangesAndTooWideRangesAreCut) {
  const struct {
    int up, down;
    int range_up, range_down;
    const char* said;
  } cases[] = {
      {100, 50, 100, 50, ""},
      {2000, 0, 1200, 0, "BENDRANGE HIGH ERROR=1200\n"},
      {0, 1500, 0, 1200, "BENDRANGE LOW ERROR=1200\n"},
  };
  for (const auto& c : cases) {
    for (int seed : {1, 77, 5000}) {
      ySeInitGrp();
      empty_packet();
      dvInitRand(seed);
      // The generator's state is put back after this trial draw, so that ySeKeyOn draws the same
      // number and the expected bend is known.
      const u32 state = dv_g_rand;
      const int r = dvGetRand() % (c.range_down + c.range_up + 1);
      dv_g_rand = state;
      // With 100 up and 50 down, r runs from 0 to 150: 51 to 150 become 1 to 100 cents up, and 0
      // to 50 become 0 to 50 cents down.
      const int cents = r > c.range_down ? r - c.range_down : -r;
      testutil::begin_capture();
      const int obj = ySeKeyOn(se_pack(60, 0, 0, 0, SEFLAG_BEND, c.up, c.down), nullptr, 0);
      EXPECT_EQ(testutil::end_capture(), c.said);
      const auto pitch = snd_only(snd_pending(), SNDCMD_PITCH);
      ASSERT_EQ(pitch.size(), 1u);
      // 4096 is the unbent pitch, and 1200 cents double it to 8192.
      EXPECT_EQ(pitch[0].u16at(1), static_cast<int>(std::pow(2.0f, cents / 1200.0f) * 4096.0f));
      EXPECT_EQ(SeObj[obj].Pitch, static_cast<u32>(pitch[0].u16at(1)));
    }
  }
}

TEST_F(SeFixture, CallsOnInvalidOrFreeObjectsChangeNothing) {
  const int obj = ySeKeyOn(se_pack(60, 0, 0, 0, 0), nullptr, 0);
  ySeKeyOffMain(obj);
  empty_packet();
  for (int bad : {-1, 48, 1000}) {
    EXPECT_EQ(ySeKeyOff(bad), 1);
    EXPECT_EQ(ySePitch(bad, 100), 1);
    ySeSetObjVol(bad, 0.5f);
    ySeSetObjdB(bad, -6.0f);
    ySeKeyOffMain(bad);
  }
  // The freed object's voice may sound for another: no pitch reaches it.
  EXPECT_EQ(ySePitch(obj, 100), 1);
  ySeKeyOffMain(obj);  // twice freed stays once in the free chain
  EXPECT_TRUE(snd_pending().empty());
  std::vector<int> chain;
  // The cap lies above 48 so that faults show in the count: a chain closed into a loop would give
  // 60, and a lost object fewer than 48.
  for (int at = SndData.ObjList; at >= 0 && chain.size() < 60; at = SeObj[at].Next) chain.push_back(at);
  EXPECT_EQ(chain.size(), 48u);
}

TEST_F(SeFixture, ObjectVolumeInDecibelsFollowsTheVolumeLaw) {
  const int obj = ySeKeyOn(se_pack(60, 0, 0, 0, 0), nullptr, 0);
  // -15 dB corresponds to 0.5 at the fader curve's input; -40 dB ends in silence, and a gain above
  // 0 dB is held at 1.
  const struct { float db, vol; } cases[] = {{0.0f, 1.0f}, {-15.0f, ySndFader2(0.5f)}, {-40.0f, 0.0f}, {6.0f, 1.0f}};
  for (const auto& c : cases) {
    ySeSetObjdB(obj, c.db);
    EXPECT_FLOAT_EQ(SeObj[obj].OVol, c.vol) << c.db;
  }
}

}  // namespace
