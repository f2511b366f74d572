/*
 * Drives the area music and the sounds of the hero's death from the state in GameData. Area start
 * and end only set BGMmode, and yGameMain acts on it at its next call: it starts a slot's song,
 * serves change requests, or moves on to the next area's music. Slots are looked up by vision and
 * slot number in a constant table. A restart saves its slot and effect volume first and sets
 * resFlag later, which the next area start consumes.
 */
#include "system/gamesound.h"

#include <cstdio>

#include "events/tsevent.h"
#include "stage/yevent.h"
#include "system/bgm.h"
#include "system/gamework.h"
#include "system/ppt.h"
#include "system/se.h"
#include "system/sound.h"

yGAMEDATA GameData;
EEPtr<yGAMEDATA> gD;

namespace {

// ---- the music of the areas

constexpr BGMAREA kNone{-1, -1, 0.0f, 0.0f};
// Takes the fade-out first, the reverse of the struct's order: song(BGM040, 0.5f) fades out in
// half a second and in at once.
constexpr BGMAREA song(int no, float fade_out, float fade_in = 0.0f) { return {no, 0, fade_in, fade_out}; }

constexpr BGMAREA kBgmSilent[kBgmSlots] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
constexpr BGMAREA kBgm1Start[kBgmSlots] = {
    song(BGM001, 1.0f), song(BGM040, 0.5f), song(BGM058, 1.0f), kNone, kNone, kNone, kNone, kNone};
constexpr BGMAREA kBgm1Field[kBgmSlots] = {song(BGM001, 1.0f), kNone, kNone, kNone, kNone, kNone, kNone, kNone};
constexpr BGMAREA kBgm1End[kBgmSlots] = {
    song(BGM001, 1.0f), song(BGM040, 1.0f, 1.0f), kNone, kNone, kNone, kNone, kNone, kNone};
constexpr BGMAREA kBgm5Start[kBgmSlots] = {
    song(BGM009, 1.0f), song(BGM060, 1.0f), kNone, kNone, kNone, kNone, kNone, kNone};
constexpr BGMAREA kBgm5Field[kBgmSlots] = {song(BGM009, 1.0f), kNone, kNone, kNone, kNone, kNone, kNone, kNone};
constexpr BGMAREA kBgm5End[kBgmSlots] = {
    song(BGM009, 1.0f), song(BGM045, 1.0f), song(BGM036, 1.0f), kNone, kNone, kNone, kNone, kNone};

// The array is wrapped in a struct because a function cannot return a bare array.
struct BgmTableOfAreas {
  const BGMAREA* p[kBgmStages][kBgmAreas];
};
constexpr BgmTableOfAreas make_bgm() {
  BgmTableOfAreas t{};
  for (auto& row : t.p) {
    // Filling the table with the silent row first leaves no null pointer, so yBgmArea can index
    // any stage and area in range. Stage 5's area 2 stays silent this way.
    for (auto& e : row) e = kBgmSilent;
  }
  t.p[1][0] = kBgm1Start;
  t.p[1][1] = t.p[1][2] = t.p[1][3] = kBgm1Field;
  t.p[1][4] = kBgm1End;
  t.p[5][0] = kBgm5Start;
  t.p[5][1] = t.p[5][3] = t.p[5][4] = kBgm5Field;
  t.p[5][5] = kBgm5End;
  return t;
}
constexpr BgmTableOfAreas BGMvision = make_bgm();

// ---- the hero's death

constexpr u64 kDeadDamage[] = {0x004B04B01CA1000B, 0x004B04B00CA20119};
constexpr u64 kDeadFall[] = {0x004B04B01CA1000C, 0x004B04B00CA2010B};
constexpr u64 kDeadDrown[] = {0x000C80C80CA1000F, 0x004B04B00CA1000E, 0x004B04B00CA2010C};
constexpr u64 kDeadChoke[] = {0x004B04B00CA2011D};

struct DeadSounds {
  const u64* words;
  int n;
};
DeadSounds dead_sounds(int pattern) {
  switch (pattern) {
    case DEAD_DAMAGE:
      return {kDeadDamage, 2};
    case DEAD_FALL:
      return {kDeadFall, 2};
    case DEAD_DROWN:
      return {kDeadDrown, 3};
    case DEAD_CHOKE:
    case DEAD_BURN:
      return {kDeadChoke, 1};
    // An unknown pattern has a count of 0, so the caller's loop plays nothing.
    default:
      return {nullptr, 0};
  }
}

// Truncates to whole frames at 60 a second: 0.5 gives 30.
int frames_of(float seconds) { return static_cast<int>(seconds * 60.0f); }

// A BGMid of -1 is out of range for yBgmArea and so yields the silent slot, not a null pointer.
const BGMAREA* current_slot() { return yBgmArea(GameGbl.vision, GameData.BGMid); }

// Moves the music to a slot: a slot's song that already plays only changes
// its pair; a slot without a song fades the music out.
void bgm_to(const BGMAREA* s, int fade_out) {
  if (s->bgmNo < 0) {
    yBgmFadeOut(fade_out);
  } else if (s->bgmNo == yBgmGetPlayNo()) {
    if (s->bgmCh != yBgmGetPlayCh()) yBgmChangeChX(s->bgmCh);
  } else {
    // The fade-out length is the caller's, but the fade-in length comes from the slot being
    // entered.
    yBgmFadeNext(fade_out, s->bgmNo, s->bgmCh, frames_of(s->fadeIn), yBgmGetDefVol(s->bgmNo));
  }
}

}  // namespace

const BGMAREA* yBgmArea(int vision, int slot) {
  // The low byte of a vision is the area within its stage.
  const int stage = VisionStage(vision), area = vision & 0xff;
  if (stage >= kBgmStages || area >= kBgmAreas || slot < 0 || slot >= kBgmSlots) return kBgmSilent;
  return &BGMvision.p[stage][area][slot];
}

void yInitStage0() {
  std::printf("yInitStage0 ...\n");
  gD = &GameData;
  ySndReset();
  ySndBankSetStage();
  ySndSetMVol(1.0f);
  GameData.BGMmode = BGMMODE_TOP;
  GameData.BGMppt = 0;
  GameData.resFlag = 0;
  std::printf("yInitStage0 ... done\n");
}

void yInitStage1() {
  std::printf("yInitStage1 ...\n");
  yEvStageInit();
  std::printf("yInitStage1 ... done\n");
}

void yExitStage() {
  std::printf("yExitStage1 ...\n");
  GameData.BGMmode = BGMMODE_TOP;
  std::printf("yExitStage1 ... done\n");
}

void yInitGame() {
  std::printf("yInitGame ...\n");
  std::printf("yInitGame ... done\n");
}

void yExitGame() {
  std::printf("yExitGame ...\n");
  std::printf("yExitGame ... done\n");
}

void yGameAreaStart(int) {
  std::printf("yGameAreaStart ...\n");
  yGAMEDATA& g = GameData;
  ySeInitGrp();
  // The end screen leaves here, before the events and the music state are touched.
  if (VisionIsEndScreen(GameGbl.vision)) {
    std::printf("yGameAreaStart ... done\n");
    return;
  }
  yEvAreaInit();
  // On a restart, stopped music is started again from the saved slot, while music still playing is
  // left to run on.
  if (g.resFlag) {
    if (yBgmGetStat() == 0) {
      std::printf("BGMRESTART REQ!=%d\n", g.resBGM);
      g.BGMmode = BGMMODE_START;
      g.BGMid = g.resBGM;
    } else {
      std::printf("BGM KEIZOKU=%d\n", g.BGMmode);
      g.BGMmode = BGMMODE_GAME;
    }
  } else if (!g.BGMchgreq) {
    // After an ordinary area end yGameMain has already moved to slot 0 of the new area and set the
    // mode to GAME, so only BGMid needs to follow. Coming from TOP, the song still has to be
    // started.
    if (g.BGMmode == BGMMODE_TOP) g.BGMmode = BGMMODE_START;
    g.BGMid = 0;
  } else {
    g.BGMmode = BGMMODE_GAME;
  }
  g.BGMchgreq = 0;
  SndData.pptFade = 0;
  ySndEffSetArea();
  // Applied after the area's own effect set-up, so that the saved volume is the one that stays.
  if (g.resFlag) SndData.effVol = g.resEVol;
  ySeEnvStart();
  // resFlag is cleared only here because the music choice and the effect volume above both read
  // it.
  g.areaTime = g.resFlag = g.deadFlag = 0;
  std::printf("yGameAreaStart ... done\n");
}

void yGameAreaEnd(int next_vision) {
  std::printf("yGameAreaEnd ...\n");
  yEvObjAllDel();
  ySeKeyOffAll();
  GameData.BGMmode = BGMMODE_END;
  GameData.nextVision = next_vision;
  std::printf("NEXTAREA=%04x\n", next_vision);
  std::printf("yGameAreaEnd ... done\n");
}

void yGameMain() {
  yGAMEDATA& g = GameData;
  // A pause does not return: the mode step and the counters below still run.
  if (GameGbl.pause_flag) {
    ySndMute();
    yBgmPause();
    yPptPause();
  }
  switch (g.BGMmode) {
    case BGMMODE_START: {
      if (g.BGMchgreq) g.BGMid = g.BGMchgid;
      const BGMAREA* s = current_slot();
      // A song already playing on the same pair continues without a restart, and a silent slot
      // starts nothing.
      if (s->bgmNo >= 0 && (s->bgmNo != yBgmGetPlayNo() || s->bgmCh != yBgmGetPlayCh())) {
        yBgmFadeIn(s->bgmNo, s->bgmCh, frames_of(s->fadeIn));
        yBgmSetVol(yBgmGetDefVol(s->bgmNo));
      }
      g.BGMmode = BGMMODE_GAME;
      break;
    }
    case BGMMODE_GAME:
      // Only states 0 and 2 move on here, 0 to 1 while ts_pt_check holds and 2 to 3 once it does
      // not; the other states are left as they are.
      if (ts_pt_check()) {
        if (SndData.pptFade == 0) {
          SndData.pptFade = 1;
          SndData.pptFadeCnt = 0.0f;
        }
      } else if (SndData.pptFade == 2) {
        SndData.pptFade = 3;
        SndData.pptFadeCnt = 0.0f;
      }
      if (g.BGMchgreq) yGameBgmChange();
      break;
    case BGMMODE_END:
      // The fade-out length belongs to the slot being left, so it is the old area's only while
      // GameGbl.vision has not changed yet.
      bgm_to(yBgmArea(g.nextVision, 0), frames_of(current_slot()->fadeOut));
      g.BGMmode = BGMMODE_GAME;
      break;
    default:
      break;
  }
  // A request lasts for one call, whether or not the current mode served it.
  g.BGMchgreq = 0;

  if (g.deadFlag) {
    std::printf("DEADCNT=%d\n", g.deadCnt);
    // With 60 frames the sounds are cut on the 12th call and the flag drops on the 61st. A count
    // that starts below 49 never reaches the cut.
    if (g.deadCnt == 49) {
      std::printf("SE ALL KEYOFF\n");
      ySeKeyOffAll();
    }
    if (g.deadCnt <= 0) {
      std::printf("DEAD END\n");
      g.deadFlag = 0;
    }
    g.deadCnt -= 1;
  }
  g.areaTime += 1;
}

// Change modes other than 1 and 2 fade as mode 0 does.
void yGameBgmChange() {
  yGAMEDATA& g = GameData;
  // Rounds to the nearest frame, and must run before BGMid changes because it reads the slot being
  // left. After a change to -1 that is the silent slot, which gives 0 frames.
  int frames = static_cast<int>(current_slot()->fadeOut * 60.0f + 0.5f);
  if (g.BGMchgmode == 1) frames = 60;
  if (g.BGMchgmode == 2) frames = 1;
  if (g.BGMchgid == -1) {
    yBgmFadeOut(frames);
    g.BGMid = -1;
    return;
  }
  bgm_to(yBgmArea(GameGbl.vision, g.BGMchgid), frames);
  g.BGMid = g.BGMchgid;
}

void yPushRestart() {
  GameData.resVision = GameGbl.vision;
  GameData.resEVol = SndData.effVol;
  GameData.resBGM = GameData.BGMid;
  yEvPushRestart();
  std::printf("EVOL=%f\n", GameData.resEVol);
  std::printf("BGM =%d\n", GameData.resBGM);
}

void yPopRestart() {
  // Only raises the flag; the saved slot and volume are applied by the next yGameAreaStart.
  GameData.resFlag = 1;
  yEvPopRestart();
}

void yPirwenDead(int vision, int frames, int pattern) {
  std::printf("yPirwenDead ...\n");
  std::printf("vision=%04x\n", vision);
  std::printf("frame=%d\n", frames);
  std::printf("pattern=%d\n", pattern);
  GameData.deadFlag = 1;
  GameData.deadCnt = frames;
  const DeadSounds d = dead_sounds(pattern);
  for (int i = 0; i < d.n; ++i) ySeKeyOn(d.words[i], nullptr, 0);
  // The music fades if there is no vision to return to or the restart point plays something else.
  // Otherwise it plays on, and the restart finds it running.
  if (vision == -1 || yGameBgmComp(GameData.resVision, GameData.resBGM, GameGbl.vision, GameData.BGMid)) {
    yBgmFadeOut(60);
  }
  std::printf("yPirwenDead ... done\n");
}

int yGameBgmGetID() { return GameData.BGMid; }
int yGameBgmGetNo() { return current_slot()->bgmNo; }
int yGameBgmGetCh() { return current_slot()->bgmCh; }

int yGameBgmComp(int vision_a, int slot_a, int vision_b, int slot_b) {
  const BGMAREA* a = yBgmArea(vision_a, slot_a);
  const BGMAREA* b = yBgmArea(vision_b, slot_b);
  // Compares song and pair, not slot numbers or fades: slot 1 of stage 1's areas 0 and 4 counts as
  // equal, as both hold BGM040 on pair 0.
  return a->bgmNo != b->bgmNo || a->bgmCh != b->bgmCh ? 1 : 0;
}

void yBgmChangeID(int slot, int mode) {
  // Only records the request for the next yGameMain; a later call before then replaces it, and
  // slot -1 asks for silence.
  GameData.BGMchgreq = 1;
  GameData.BGMchgid = slot;
  GameData.BGMchgmode = mode;
}
