/*
 * Checks what the music and sounds do as areas start and end, events ask for other songs, the hero
 * dies, scenes run and the game pauses. SetUp() brings up the sound link and loads stage 1's data;
 * enter_stage() starts an area, frames() runs sound frames and gathers what was sent, and
 * change_area() plays a whole change of area. Results are read from BgmData, GameData, SndData and
 * the command block behind sent(). Two tests also judge by the messages printed between
 * begin_capture() and end_capture().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "events/tsevent.h"
#include "system/bgm.h"
#include "system/gamesound.h"
#include "system/gamework.h"
#include "system/se.h"
#include "system/stagedata.h"
#include "tests/common/console_capture.h"
#include "tests/system/snd_frames.h"

namespace {

using testutil::snd_only;

struct GameSoundFixture : testing::Test {
  void SetUp() override {
    // These globals outlive a test, so each one starts with cleared game data, no pause and no
    // scene.
    std::memset(&GameData, 0, sizeof GameData);
    GameGbl.pause_flag = 0;
    tspt_flag = 0;
    testutil::begin_capture();
    testutil::start_link();
    ySndBankSetMain();
    // Stage 1's first data file carries the stage bank.
    GameDataTop = ee_ptr<u32>(0x01000000);
    // Sectors times 2048 bytes gives the size. GameDataTop has to be set before the read, as the
    // data goes there.
    GameDataSize = static_cast<u32>(yCdGetSize(2)) * 2048;
    yCdReadDataBlock(2, GameDataTop);
    testutil::end_capture();
  }
  void TearDown() override {
    GameGbl.pause_flag = 0;
    tspt_flag = 0;
  }
  // A view of the live buffer, not a copy: a value needed after another frame has to be copied
  // first.
  static const STRINFO& sent() { return *reinterpret_cast<const STRINFO*>(RpcArg); }

  // Stage start, then the area's start and first frame.
  static void enter_stage(int vision) {
    GameGbl.vision = vision;
    yInitStage0();
    yGameAreaStart();
    frame();
  }
  static void frame() {
    testutil::sound_frame([] { yGameMain(); });
  }
  // Frames until the music has settled; what the stream records asked.
  struct Seen {
    int commands = 0;  // every Command bit sent
    // The largest fadeMax seen, in frames; 0 when no fade ran.
    int longest_fade = 0;
  };
  static Seen frames(int n) {
    Seen s;
    for (int i = 0; i < n; ++i) {
      frame();
      // Gathered over all frames, since a bit sent in one of them may be gone from the block at
      // the end.
      s.commands |= sent().Command;
      if (BgmData.fadeFlag == 1 || BgmData.fadeFlag == 3) s.longest_fade = std::max(s.longest_fade, BgmData.fadeMax);
    }
    return s;
  }
  // An area change: the area's end, the frames of the wipe, the next area's
  // start and its first frames.
  static Seen change_area(int to, int n) {
    // The area's end is told the next code while GameGbl.vision still holds the old one, which
    // changes only after the 64 frames of the wipe.
    yGameAreaEnd(to);
    const Seen wipe = frames(64);
    GameGbl.vision = to;
    yGameAreaStart();
    Seen s = frames(n);
    // The wipe's frames count as well, because a 60-frame fade-out falls inside them.
    s.commands |= wipe.commands;
    s.longest_fade = std::max(s.longest_fade, wipe.longest_fade);
    return s;
  }
};

TEST_F(GameSoundFixture, AreaChangesKeepOrChangeTheMusicByTheirSlots) {
  const struct {
    const char* name;
    int from, to;
    int before, after;  // songs playing, -1 none
    int fade;           // frames of the fade-out, 0 none
    bool restarts;      // a song start reaches the driver
  } cases[] = {
      {"inside stage 1 the music stays", 0x0100, 0x0101, BGM001, BGM001, 0, false},
      {"the same song in the next area stays", 0x0503, 0x0504, BGM009, BGM009, 0, false},
      {"an area without music fades it out", 0x0501, 0x0502, BGM009, -1, 60, false},
      {"music comes back after an area without it", 0x0502, 0x0503, -1, BGM009, 0, true},
  };
  for (const auto& c : cases) {
    testutil::begin_capture();
    enter_stage(c.from);
    frames(5);
    EXPECT_EQ(yBgmGetPlayNo(), c.before) << c.name;
    const s32 top = BgmData.cdTop;
    // Gathering begins here, so the song start made by enter_stage() does not count as a restart.
    const Seen s = change_area(c.to, 20);
    testutil::end_capture();
    EXPECT_EQ(yBgmGetPlayNo(), c.after) << c.name;
    EXPECT_EQ(s.longest_fade, c.fade) << c.name;
    EXPECT_EQ((s.commands & STRCMD_BGM_PLAY) != 0, c.restarts) << c.name;
    // The song number alone could also match after a new start, so cdTop must be unchanged too.
    if (c.before == c.after) {
      EXPECT_EQ(BgmData.cdTop, top) << c.name;
    }
    EXPECT_EQ(GameData.BGMmode, BGMMODE_GAME) << c.name;
  }
}

TEST_F(GameSoundFixture, TheFirstAreaStartsItsSongAtItsDefaultVolume) {
  testutil::begin_capture();
  enter_stage(0x0100);
  testutil::end_capture();
  EXPECT_EQ(yBgmGetPlayNo(), BGM001);
  EXPECT_EQ(yBgmGetPlayCh(), 0);
  // 75 on a scale of 127, about 0.59.
  EXPECT_EQ(BgmData.bgmVol, 75.0f / 127.0f);
  EXPECT_EQ(GameData.BGMid, 0);
  EXPECT_EQ(GameData.BGMmode, BGMMODE_GAME);
}

TEST_F(GameSoundFixture, EventRequestsSwitchTheAreasSlot) {
  // Mode 0 uses the slot's own fade, 1 takes 60 frames and 2 a single one. BGMid keeps the slot as
  // it was asked for, so 9 plays nothing yet reads back as 9. Slot 0 is already playing, so
  // nothing fades.
  const struct {
    const char* name;
    int slot, mode;
    int fade;  // frames
    int song;  // playing afterwards
    int id;
  } cases[] = {
      {"slot 1 with the slot's own fade", 1, 0, 60, BGM040, 1},
      {"slot 2 in one frame", 2, 2, 1, BGM058, 2},
      {"slot 2 over a second", 2, 1, 60, BGM058, 2},
      {"silence", -1, 0, 60, -1, -1},
      {"a slot past the table is silence", 9, 0, 60, -1, 9},
      {"slot 0 again: the song goes on", 0, 0, 0, BGM001, 0},
  };
  for (const auto& c : cases) {
    testutil::begin_capture();
    enter_stage(0x0100);
    yBgmChangeID(c.slot, c.mode);
    // 70 frames outlast the longest fade of 60, so the new song has taken over by then.
    const Seen s = frames(70);
    testutil::end_capture();
    EXPECT_EQ(s.longest_fade, c.fade) << c.name;
    EXPECT_EQ(yBgmGetPlayNo(), c.song) << c.name;
    EXPECT_EQ(GameData.BGMid, c.id) << c.name;
    if (c.song >= 0) {
      EXPECT_EQ(BgmData.bgmVol, yBgmGetDefVol(c.song)) << c.name;
    }
  }
}

TEST_F(GameSoundFixture, TheHerosDeathFadesTheMusicOnlyWhenTheRestartPlaysOther) {
  const struct {
    const char* name;
    int res_vision, res_slot;
    int dead_vision;
    int pattern;
    size_t sounds;
    bool fades;
  } cases[] = {
      {"restart on the same song", 0x0101, 0, 0x0101, DEAD_DAMAGE, 2, false},
      {"restart on another song", 0x0100, 1, 0x0100, DEAD_FALL, 2, true},
      {"no restart point", 0x0100, 0, -1, DEAD_DROWN, 3, true},
      {"a pattern without sounds", 0x0100, 0, 0x0100, 7, 0, false},
  };
  for (const auto& c : cases) {
    testutil::begin_capture();
    enter_stage(0x0100);
    GameData.BGMid = c.res_slot;
    // The restart point is made by switching area and slot for the push and then back. In the
    // second case slot 1 is saved while slot 0's song plays; the two differ, so the death fades
    // the music over 60 frames.
    const int vision = GameGbl.vision;
    GameGbl.vision = c.res_vision;
    yPushRestart();
    GameGbl.vision = vision;
    GameData.BGMid = 0;
    yPirwenDead(c.dead_vision, 60, c.pattern);
    testutil::end_capture();
    // No frame has run since the death, so its sounds are still waiting.
    EXPECT_EQ(snd_only(testutil::snd_pending(), SNDCMD_KEYON).size(), c.sounds) << c.name;
    EXPECT_EQ(BgmData.fadeFlag == 1, c.fades) << c.name;
    if (c.fades) {
      EXPECT_EQ(BgmData.fadeMax, 60) << c.name;
    }
  }
}

TEST_F(GameSoundFixture, TheDeathCountdownKeysAllOffInItsTwelfthFrame) {
  testutil::begin_capture();
  enter_stage(0x0100);
  yPushRestart();
  yPirwenDead(0x0100, 60, DEAD_DAMAGE);
  testutil::end_capture();
  int keyoff_at = -1, end_at = -1;
  // Frame 1 is the first after the death. Each frame is captured by itself so that its message can
  // be dated; what is not seen within 70 stays -1. A count of 60 ends in frame 61.
  for (int f = 1; f <= 70 && end_at < 0; ++f) {
    testutil::begin_capture();
    frame();
    const std::string said = testutil::end_capture();
    if (said.find("SE ALL KEYOFF\n") != std::string::npos) keyoff_at = f;
    if (said.find("DEAD END\n") != std::string::npos) end_at = f;
  }
  EXPECT_EQ(keyoff_at, 12);
  EXPECT_EQ(end_at, 61);
  EXPECT_EQ(GameData.deadFlag, 0);
}

TEST_F(GameSoundFixture, ARestartKeepsPlayingMusicOrStartsTheSavedSlot) {
  // Slot 2 is saved in both rounds. The second stops the music before the restart, so the area
  // start must request the song again instead of carrying it on; both end on BGM058.
  for (bool playing : {true, false}) {
    testutil::begin_capture();
    enter_stage(0x0100);
    yBgmChangeID(2, 2);
    frames(3);
    yPushRestart();
    if (!playing) yBgmReset();
    yPopRestart();
    yGameAreaStart();
    frames(2);
    const std::string said = testutil::end_capture();
    if (playing) {
      EXPECT_NE(said.find("BGM KEIZOKU=2\n"), std::string::npos);
    } else {
      EXPECT_NE(said.find("BGMRESTART REQ!=2\n"), std::string::npos);
    }
    EXPECT_EQ(yBgmGetPlayNo(), BGM058) << playing;
    EXPECT_EQ(GameData.BGMid, 2) << playing;
    EXPECT_EQ(GameData.resFlag, 0);
  }
}

TEST_F(GameSoundFixture, MusicDucksWhileAnEventSceneRuns) {
  testutil::begin_capture();
  enter_stage(0x0100);
  frames(2);
  const int full = sent().BGMvol;
  tspt_flag = 2;
  frames(62);
  EXPECT_EQ(SndData.pptFade, 2);
  EXPECT_EQ(sent().BGMvol, static_cast<int>(ySndFader2(0.9f) * SndData.bgmMVol * BgmData.bgmVol * 16367.0f));
  // The equality above does not show by itself that the music got quieter.
  EXPECT_LT(sent().BGMvol, full);
  tspt_flag = 0;
  frames(62);
  testutil::end_capture();
  EXPECT_EQ(SndData.pptFade, 0);
  EXPECT_EQ(sent().BGMvol, full);
}

TEST_F(GameSoundFixture, APauseMutesAndHoldsTheStreams) {
  testutil::begin_capture();
  enter_stage(0x0100);
  GameGbl.pause_flag = 1;
  frame();
  testutil::end_capture();
  // at(0) throws when no such command was sent, so a missing mute fails the test instead of
  // reading past the end.
  EXPECT_EQ(snd_only(testutil::snd_sent(), SNDCMD_MVOLALL).at(0).u16at(0), 0);
  EXPECT_EQ(sent().Command & (STRCMD_BGM_PAUSE | STRCMD_PPT_PAUSE), STRCMD_BGM_PAUSE | STRCMD_PPT_PAUSE);
}

TEST_F(GameSoundFixture, AnAreaStartsItsReverbAndEnvironmentSounds) {
  const struct {
    int vision;
    int env;
    float reverb;
  } cases[] = {{0x0103, 7, 0.6f}, {0x0101, 2, 0.6f}, {0x0102, 3, 0.2f}, {0x01ee, 0, 0.0f}, {0x2814, 0, 0.0f}};
  for (const auto& c : cases) {
    testutil::begin_capture();
    GameGbl.vision = c.vision;
    yInitStage0();
    // Cleared after yInitStage0(), so the values checked below come from yGameAreaStart().
    SndData.effVol = 0.0f;
    SndData.envNum = 0;
    yGameAreaStart();
    testutil::end_capture();
    EXPECT_EQ(SndData.envNum, c.env) << std::hex << c.vision;
    EXPECT_FLOAT_EQ(SndData.effVol, c.reverb) << std::hex << c.vision;
    for (int i = 0; i < c.env; ++i) {
      // An ASSERT, because a negative number must not go on to index SeObj.
      ASSERT_GE(SndData.envObj[i], 0) << std::hex << c.vision << " " << i;
      EXPECT_EQ(SeObj[SndData.envObj[i]].GrpNo, 3);
    }
  }
  // Lookups outside the tables still give an entry: yEnvSE(1, 20) falls back to that of (0, 0),
  // and stage 0x32, slot 8 and slot -1 each give one whose song is -1.
  EXPECT_EQ(yEnvSE(1, 20), yEnvSE(0, 0));
  EXPECT_EQ(yBgmArea(0x3200, 0)->bgmNo, -1);
  EXPECT_EQ(yBgmArea(0x0100, 8)->bgmNo, -1);
  EXPECT_EQ(yBgmArea(0x0100, -1)->bgmNo, -1);
}

}  // namespace
