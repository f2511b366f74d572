/*
 * Plays sound effects on a fixed pool of voices and keeps an object for each sound while it lasts.
 * A key-on call decodes its request, takes a voice from the group's lists (stealing if needed),
 * binds an object to it and sends the key-on to the driver. ySeObjMain then updates the objects:
 * it drops finished voices, recomputes distance, pan and volume, and runs fades. Voices and
 * objects are linked by index through SeVoice, SeGrp, SeObj and SndData.ObjList, so ySeInitGrp
 * must build these chains before a sound is requested.
 */
#include "system/se.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bosses/dvgbl.h"
#include "events/tsevent.h"
#include "platform/ee/arith.h"
#include "system/gamework.h"
#include "system/sndrpc.h"
#include "system/sound.h"

SEVOICE SeVoice[kSeVoices];
SEGRP SeGrp[kSeGroups];
SEOBJ SeObj[kSeObjs];

namespace {

constexpr float kPi = 3.141592f;
constexpr float k2Pi = 6.283184f;
constexpr float kHalfPi = 1.570796f;

// ---- environment sounds of the areas

constexpr ENVSE env(u64 splt, float vol, float x = 0, float y = 0, float z = 0, int pitch = 0) {
  return {splt, x, y, z, vol, pitch, {}};
}
// Serves both as the end mark of the lists and as the empty list that yEnvSE returns.
constexpr ENVSE kEnvEnd{kEnvSeEnd, 0, 0, 0, 0, 0, {}};

// Every environment sound is a stage-bank sound of group 3. The words leave
// the bits that nothing reads (20-23, 56-63) 0.
constexpr u64 env_word(int note, int program, int flag, int bend) {
  return se_pack(note, program, 1, 3, flag, bend, bend);
}

// Stage 1: wind and leaves everywhere, a stream in areas 1 and 3 with birds
// along it in area 3.
constexpr int kS1Loop = SEFLAG_PRI2 | SEFLAG_NODIST | SEFLAG_NOPAN;
constexpr u64 kS1Wind = env_word(3, 0x17, kS1Loop, 1200), kS1Leaves = env_word(4, 0x17, kS1Loop, 1200),
              kS1Hum = env_word(0, 0x17, kS1Loop, 1200);
constexpr u64 kS1Stream = env_word(5, 0x17, kS1Loop, 1200), kS1Rush = env_word(6, 0x17, kS1Loop, 1200),
              kS1Bird = env_word(2, 0x17, SEFLAG_PRI2, 1200);
constexpr ENVSE kEnv1Open[] = {env(kS1Wind, 0.7f), env(kS1Leaves, 0.7f), env(kS1Hum, 0.6f), kEnvEnd};
constexpr ENVSE kEnv1River[] = {env(kS1Stream, 1.0f), env(kS1Rush, 1.0f), kEnvEnd};
constexpr ENVSE kEnv1Birds[] = {
    env(kS1Stream, 1.0f),
    env(kS1Rush, 1.0f),
    env(kS1Bird, 0.8f, -420.0f, -180.0f, 900.0f, 100),
    env(kS1Bird, 0.5f, 380.0f, -260.0f, 1650.0f, -100),
    env(kS1Bird, 1.0f, -150.0f, -320.0f, 2400.0f, 200),
    env(kS1Bird, 0.6f, 520.0f, -140.0f, 3100.0f, 0),
    env(kS1Bird, 0.9f, -260.0f, -220.0f, 3900.0f, 50),
    kEnvEnd,
};

// Stage 5: machines whose hum bends with their motion (Doppler), and steam
// vents.
constexpr u64 kS5HumA = env_word(1, 0x1d, SEFLAG_PRI2 | SEFLAG_DOPPLER, 1200),
              kS5HumB = env_word(0, 0x1d, SEFLAG_PRI2 | SEFLAG_DOPPLER, 1200),
              kS5Vent = env_word(2, 0x1d, SEFLAG_PRI2 | SEFLAG_NOPAN, 200);
// With 13 sounds this is the longest list. It has to stay within kSeEnvMax and within the voices
// that ySeInitGrp gives group 3.
constexpr ENVSE kEnv5Hall[] = {
    env(kS5HumA, 1.0f, 0.0f, -100.0f, 400.0f, 0),        env(kS5HumB, 0.8f, 600.0f, -100.0f, 900.0f, 300),
    env(kS5HumA, 0.6f, -600.0f, -200.0f, 1400.0f, -300), env(kS5HumB, 0.9f, 200.0f, -100.0f, 1900.0f, 700),
    env(kS5HumA, 0.4f, -300.0f, -400.0f, 2400.0f, 100),  env(kS5HumB, 0.7f, 700.0f, -100.0f, 2900.0f, -200),
    env(kS5HumA, 1.0f, -700.0f, -100.0f, 3400.0f, 500),  env(kS5HumB, 0.5f, 0.0f, -300.0f, 3900.0f, 0),
    env(kS5HumA, 0.8f, 400.0f, -100.0f, 4400.0f, 200),   env(kS5HumB, 0.6f, -400.0f, -200.0f, 4900.0f, -100),
    env(kS5HumA, 0.9f, 800.0f, -100.0f, 5400.0f, 400),   env(kS5HumB, 0.4f, -800.0f, -500.0f, 5900.0f, 600),
    env(kS5HumA, 0.7f, 0.0f, -100.0f, 6400.0f, -300),    kEnvEnd,
};
constexpr ENVSE kEnv5Works[] = {
    env(kS5HumA, 0.9f, 300.0f, -100.0f, 500.0f, 0),
    env(kS5HumB, 0.6f, -500.0f, -100.0f, 1100.0f, 200),
    env(kS5HumA, 0.8f, 600.0f, -300.0f, 1700.0f, -200),
    env(kS5HumB, 1.0f, -200.0f, -100.0f, 2300.0f, 400),
    env(kS5HumA, 0.5f, 400.0f, -200.0f, 2900.0f, 700),
    env(kS5HumB, 0.7f, -600.0f, -100.0f, 3500.0f, -100),
    env(kS5HumA, 0.4f, 100.0f, -400.0f, 4100.0f, 300),
    env(kS5HumB, 0.9f, 700.0f, -100.0f, 4700.0f, 0),
    env(kS5HumA, 0.6f, -300.0f, -100.0f, 5300.0f, 100),
    env(kS5Vent, 1.0f, 0.0f, 0.0f, 2000.0f, 0),
    kEnvEnd,
};
constexpr ENVSE kEnv5Vents[] = {
    env(kS5Vent, 1.0f, -200.0f, 0.0f, 300.0f, 0),    env(kS5Vent, 0.8f, 250.0f, 0.0f, 800.0f, -300),
    env(kS5Vent, 0.6f, -300.0f, 0.0f, 1300.0f, 200), env(kS5Vent, 0.9f, 350.0f, 0.0f, 1800.0f, 100),
    env(kS5Vent, 0.4f, -400.0f, 0.0f, 2300.0f, 700), env(kS5Vent, 0.7f, 450.0f, 0.0f, 2800.0f, -100),
    env(kS5Vent, 1.0f, -500.0f, 0.0f, 3300.0f, 300), env(kS5Vent, 0.5f, 550.0f, 0.0f, 3800.0f, 0),
    env(kS5Vent, 0.8f, -600.0f, 0.0f, 4300.0f, 500), env(kS5Vent, 0.6f, 650.0f, 0.0f, 4800.0f, -200),
    env(kS5Vent, 0.9f, 0.0f, 0.0f, 5300.0f, 400),    kEnvEnd,
};

struct EnvTable {
  const ENVSE* p[kSndStages][kEnvAreas];
};
constexpr EnvTable make_env() {
  EnvTable t{};
  for (auto& row : t.p) {
    // Points every slot at the end mark first, so an area without sounds yields an empty list and
    // not a null pointer.
    for (auto& e : row) e = &kEnvEnd;
  }
  t.p[1][0] = t.p[1][2] = t.p[1][4] = kEnv1Open;
  t.p[1][1] = kEnv1River;
  t.p[1][3] = kEnv1Birds;
  t.p[5][0] = kEnv5Hall;
  t.p[5][1] = kEnv5Works;
  t.p[5][4] = kEnv5Vents;
  return t;
}
constexpr EnvTable EnvSE = make_env();

// ---- voices and objects

bool valid_voice(int v) { return v >= 0 && v < kSeVoices; }

// The driver's last word on a voice, or keyed on since.
bool voice_busy(int v) {
  // Voice 7, for example, is core 1, bit 3. The key-on bits count as busy too, otherwise
  // ySeObjMain could drop a sound that the driver has not reported yet.
  const int core = v & 1;
  const int bit = (v >> 1) & 0x1f;
  return ((SndData.VoiceStat[core] | SndData.KeyonV[core]) >> bit & 1) != 0;
}

// Adding at the tail keeps the list oldest first, which is what makes ySeGetVoice steal the oldest
// sound from the head.
void list_append(s32& head, int v) {
  SeVoice[v].Next = -1;
  if (head < 0) {
    head = v;
    return;
  }
  int at = head;
  // The guard ends the walk after 48 steps should the chain ever form a loop.
  for (int guard = 0; SeVoice[at].Next >= 0 && guard < kSeVoices; ++guard) at = SeVoice[at].Next;
  SeVoice[at].Next = v;
}

// Leaves the Next of v itself unchanged; the caller must relink it. Returns false if v is not in
// the list.
bool list_unlink(s32& head, int v) {
  if (head == v) {
    head = SeVoice[v].Next;
    return true;
  }
  for (int at = head, guard = 0; at >= 0 && guard < kSeVoices; at = SeVoice[at].Next, ++guard) {
    if (SeVoice[at].Next == v) {
      SeVoice[at].Next = SeVoice[v].Next;
      return true;
    }
  }
  return false;
}

// Back to the head of its group's free list.
void voice_free(int v, int list) {
  SEGRP& g = SeGrp[SeVoice[v].GrpNo];
  // The lists in use are 1 and 2, so 3 - list is the other one. It is tried in case the voice was
  // queued at a different priority.
  if (!list_unlink(g.UseList[list], v)) list_unlink(g.UseList[3 - list], v);
  SeVoice[v].Next = g.UseList[0];
  g.UseList[0] = v;
  SeVoice[v].Stat = 0;
  SeVoice[v].ObjNo = -1;
}

// Works from the factors anew on each call, so a change of master, group or object volume is heard
// at the next update without further action.
void set_volumes(SEOBJ& o) {
  const float base = SndData.seMVol * SeGrp[o.GrpNo].GVol * o.OVol * o.DistVol;
  o.VolL = base * o.PanL;
  o.VolR = base * o.PanR;
}

// Points Pos at the object's own copy, so the caller's array need not outlive the call.
void set_position(SEOBJ& o, const float* pos) {
  o.PosCopy[0] = pos[0];
  o.PosCopy[1] = pos[1];
  o.PosCopy[2] = pos[2];
  o.PosCopy[3] = 1.0f;
  o.Pos = o.PosCopy;
}

// A new object on a voice just taken, or -1 (the voice goes back).
int claim(int voice, int level, int group, int flag) {
  if (voice < 0) return -1;
  const int obj = ySeGetObj();
  if (obj < 0) {
    SEGRP& g = SeGrp[group];
    // Stat is still 0 here, so ySeReleaseVoice would ignore the voice; the lists are put back by
    // hand.
    list_unlink(g.UseList[level], voice);
    SeVoice[voice].Next = g.UseList[0];
    g.UseList[0] = voice;
    return -1;
  }
  SEOBJ& o = SeObj[obj];
  o.Time = 0;
  o.Flag = flag;
  // A non-zero Pri is what marks the object as in use, and it also names the list its voice is in.
  o.Pri = level;
  o.GrpNo = group;
  o.UseVoiceNum = 1;
  o.Vnum[0] = voice;
  o.Vnum[1] = -1;
  o.fadeCnt = 0.0f;
  o.OVol = o.DistVol = o.PanL = o.PanR = 1.0f;
  // 4096 is the unbent pitch, the value ySePitch computes for 0 cents.
  o.Pitch = 4096;
  o.camDist = o.camSpeed = o.camAng = 0.0f;
  o.camRear = 0;
  o.PosCopy[0] = o.PosCopy[1] = o.PosCopy[2] = 0.0f;
  o.PosCopy[3] = 1.0f;
  o.Pos = o.PosCopy;
  SeVoice[voice].Stat = 1;
  SeVoice[voice].ObjNo = obj;
  return obj;
}

// The bank program of a sound word: stage-bank words go through the stage
// program table. -1, with the words given, when there is none.
int word_program(u64 word, const char* no_bank, const char* bad) {
  const SeWord w = se_word(word);
  if (!w.bank) return w.program;
  if (!SndData.stageBank) {
    std::printf("%s", no_bank);
    return -1;
  }
  const int m = SndData.stageTbl[w.program];
  if (m < 0) {
    // bad is itself the format string and must contain exactly one conversion for an unsigned
    // long.
    std::printf(bad, static_cast<unsigned long>(word));
    return -1;
  }
  return m;
}

// Distance, pan and the volumes a new sound starts with.
void start_volumes(int obj) {
  SEOBJ& o = SeObj[obj];
  // Both are called whatever the flags say. Without distance the volume stays at the 1.0 set by
  // claim, while ySePan stores the fixed centre value, which ySeObjMain does not set again for a
  // SEFLAG_NOPAN sound.
  ySeDist(obj);
  ySePan(obj);
  set_volumes(o);
  // Records the starting volumes as already sent, so ySeObjMain sends new ones only after a
  // change.
  o.VolLbak = o.VolL;
  o.VolRbak = o.VolR;
}

void key_on(const SEOBJ& o, int effect, int bank, int program, int note, float left, float right) {
  ySndPkKeyOn(static_cast<u8>(o.Vnum[0]), static_cast<u8>(effect), static_cast<u8>(bank), static_cast<u8>(program),
              static_cast<u8>(note), left, right);
}

int word_effect(const SeWord& w) { return (w.flag & SEFLAG_REVERB) ? 1 : SndData.effMix; }

void random_bend(int obj, int down, int up) {
  // Picks one of down + up + 1 steps. With both at 1200, a remainder of 1300 bends up by 100 cents
  // and 700 bends down by 700.
  const int r = dvGetRand() % (down + up + 1);
  ySePitch(obj, r > down ? r - down : -r);
}

int list_length(const ENVSE* list) {
  int n = 0;
  while (n < kSeEnvMax && list[n].splt != kEnvSeEnd) ++n;
  return n;
}

}  // namespace

const ENVSE* yEnvSE(int stage, int area) {
  if (stage < 0 || stage >= kSndStages || area < 0 || area >= kEnvAreas) return &kEnvEnd;
  return EnvSE.p[stage][area];
}

void ySeInitGrp() {
  // The effect voices in chain order: core 0 voices 0-23, core 1 voices 0-15.
  int chain[40];
  int n = 0;
  // The chain runs 0, 2, ... 46 and then 1, 3, ... 31. The odd numbers 33 to 47 enter no list, so
  // ySeGetVoice does not hand them out.
  for (int v = 0; v < 24; ++v) chain[n++] = v << 1;
  for (int v = 0; v < 16; ++v) chain[n++] = v << 1 | 1;
  // Both rows add up to the 40 voices of the chain. Stage 5 moves six voices from group 0 to group
  // 3, whose 14 voices can then hold its longest environment list.
  static constexpr int kSizes[2][kSeGroups] = {{24, 6, 2, 8}, {18, 6, 2, 14}};
  const int* sizes = kSizes[VisionStage(GameGbl.vision) == 5 ? 1 : 0];
  for (auto& v : SeVoice) v = {0, -1, 0, -1};
  int at = 0;
  for (int g = 0; g < kSeGroups; ++g) {
    SeGrp[g].GVol = 1.0f;
    SeGrp[g].GVolOld = 1.0f;
    SeGrp[g].UseList[0] = sizes[g] ? chain[at] : -1;
    SeGrp[g].UseList[1] = SeGrp[g].UseList[2] = -1;
    // Cuts the chain into consecutive runs. With the first row, group 0 gets all of core 0, group
    // 1 voices 1 to 11, group 2 voices 13 and 15, and group 3 voices 17 to 31.
    for (int i = 0; i < sizes[g]; ++i, ++at) {
      SeVoice[chain[at]].GrpNo = g;
      SeVoice[chain[at]].Next = i + 1 < sizes[g] ? chain[at + 1] : -1;
    }
  }
  ySeInitObj();
}

void ySeInitObj() {
  for (int i = 0; i < kSeObjs; ++i) {
    SeObj[i].Pri = 0;
    SeObj[i].UseVoiceNum = 0;
    SeObj[i].Next = i + 1 < kSeObjs ? i + 1 : -1;
  }
  SndData.ObjList = 0;
}

// The unsigned comparison also catches negative numbers, so the -1 of a failed key-on can be
// passed on to the functions that check with it.
int ySeObjErrChk(int obj) { return static_cast<u32>(obj) >= static_cast<u32>(kSeObjs); }

// Takes the head of the free chain, or returns -1 when it is empty. The object still counts as
// free until claim sets its Pri.
int ySeGetObj() {
  const int obj = SndData.ObjList;
  if (obj >= 0) SndData.ObjList = SeObj[obj].Next;
  return obj;
}

void ySeReleaseObj(int obj) {
  if (ySeObjErrChk(obj)) return;
  SEOBJ& o = SeObj[obj];
  if (o.Pri == 0) return;  // already free: it must not enter the free chain twice
  for (int k = 0; k < o.UseVoiceNum && k < 2; ++k) {
    const int v = o.Vnum[k];
    // The voice may have passed to another object meanwhile; only one that still names this object
    // is keyed off.
    if (valid_voice(v) && SeVoice[v].Stat && SeVoice[v].ObjNo == obj) {
      ySndPkKeyOff(static_cast<u8>(v));
      ySeReleaseVoice(v);
    }
  }
  o.UseVoiceNum = 0;
  // Cleared after the voices are released, because ySeReleaseVoice reads Pri to find the list each
  // voice is in.
  o.Pri = 0;
  o.Next = SndData.ObjList;
  SndData.ObjList = obj;
}

// Only returns the voice to the free list; it sends no key-off. An invalid number or a voice not
// in use is ignored, so a repeated release does no harm to the lists.
void ySeReleaseVoice(int v) {
  if (!valid_voice(v) || !SeVoice[v].Stat) return;
  const int owner = SeVoice[v].ObjNo;
  const int pri = ySeObjErrChk(owner) ? 1 : std::clamp<int>(SeObj[owner].Pri, 1, 2);
  voice_free(v, pri);
}

int ySeGetVoice(int group, int level) {
  if (group < 0 || group >= kSeGroups) {
    std::printf("[SE]GRP ERROR=%d!!!!!!!!!!!!\n", group);
    return -1;
  }
  SEGRP& g = SeGrp[group];
  // One group-2 sound at a time: a new one cuts the last.
  if (group == 2 && g.UseList[1] >= 0) ySeReleaseObj(SeVoice[g.UseList[1]].ObjNo);
  if (level < 0) return -1;
  level = std::min(level, 2);
  int list = -1;
  // Searches the free voices first, then the lists in use up to the requested level. A priority 1
  // sound can thus replace another of priority 1 but not one of priority 2, while a priority 2
  // sound takes from priority 1 before its own.
  for (int l = 0; l <= level && list < 0; ++l) {
    if (g.UseList[l] >= 0) list = l;
  }
  if (list < 0) return -1;
  // Releasing the oldest sound puts its voice at the head of the free list, where the next line
  // picks it up.
  if (list > 0) ySeReleaseObj(SeVoice[g.UseList[list]].ObjNo);
  const int v = g.UseList[0];
  // Covers a release that gave no voice back.
  if (v < 0) return -1;
  g.UseList[0] = SeVoice[v].Next;
  list_append(g.UseList[level], v);
  return v;
}

// Returns the object number for later calls such as ySeKeyOff, or -1 when no program, voice or
// object could be had.
int ySeKeyOn(u64 word, const float* pos, int) {
  const SeWord w = se_word(word);
  const int program = word_program(word, "NO STAGEBANK\n",
                                   "\n\n\n\n!!!!!!!!!!!!!!!! BAD PROGRAM NUMBER=%016lx !!!!!!!!!!!!!!!!\n\n\n\n");
  if (program < 0) return -1;
  const int level = (w.flag & SEFLAG_PRI2) ? 2 : 1;
  const int obj = claim(ySeGetVoice(w.group, level), level, w.group, w.flag);
  if (obj < 0) return -1;
  SEOBJ& o = SeObj[obj];
  if (!pos) {
    // Without a position there is nothing to measure, so the sound plays centred and at full
    // distance volume.
    o.Flag |= SEFLAG_NODIST | SEFLAG_NOPAN;
  } else if ((w.flag & SEFLAG_PRI2) && w.group != 3) {
    // Keeps the caller's pointer so that the sound follows a moving source. The floats must stay
    // valid until the object is released.
    o.Pos = pos;
  } else {
    set_position(o, pos);
  }
  start_volumes(obj);
  key_on(o, word_effect(w), w.bank, program, w.note, o.VolL, o.VolR);
  if (w.flag & SEFLAG_BEND) {
    int down = w.bendDown, up = w.bendUp;
    // The packed fields can hold up to 4095 cents; the range is cut to one octave each way.
    if (down > 1200) {
      std::printf("BENDRANGE LOW ERROR=%d\n", 1200);
      down = 1200;
    }
    if (up > 1200) {
      std::printf("BENDRANGE HIGH ERROR=%d\n", 1200);
      up = 1200;
    }
    random_bend(obj, down, up);
  }
  return obj;
}

int ySeKeyOnEv(int program, int note, const float* pos, int flag) {
  if (!SndData.stageBank) {
    std::printf("NO STAGEBANK\n");
    return -1;
  }
  // Bit 0 of flag selects the priority, while any non-zero flag makes the sound follow pos below.
  // The program number is used as given, without the stage program table.
  const int level = (flag & 1) ? 2 : 1;
  const int obj = claim(ySeGetVoice(0, level), level, 0, pos ? 0 : SEFLAG_NODIST | SEFLAG_NOPAN);
  if (obj < 0) return -1;
  SEOBJ& o = SeObj[obj];
  if (flag) {
    o.Pos = pos;
  } else if (pos) {
    set_position(o, pos);
  }
  start_volumes(obj);
  key_on(o, 3, 1, program, note, o.VolL, o.VolR);
  return obj;
}

int ySeEnvKeyOn(int index) {
  const ENVSE* list = yEnvSE(VisionStage(GameGbl.vision), GameGbl.vision & 0xff);
  if (index < 0 || index >= list_length(list)) return -1;
  const ENVSE& e = list[index];
  const SeWord w = se_word(e.splt);
  const int program = word_program(e.splt, "NO STAGEBANK ENV\n",
                                   "\n\n\n\n!!!!!!!!!!!!!!!! BAD PROGRAM NUMBER ENV=%016lx !!!!!!!!!!!!!!!!\n\n\n\n");
  if (program < 0) return -1;
  const int level = (w.flag & SEFLAG_PRI2) ? 2 : 1;
  const int obj = claim(ySeGetVoice(3, level), level, 3, w.flag);
  if (obj < 0) return -1;
  SEOBJ& o = SeObj[obj];
  // Set after claim, which resets it to 1, and before start_volumes, which multiplies by it.
  o.OVol = e.vol;
  const float p[3] = {e.posx, e.posy, e.posz};
  set_position(o, p);
  start_volumes(obj);
  key_on(o, word_effect(w), w.bank, program, w.note, 0.0f, 0.0f);  // the update brings it in
  if (w.flag & SEFLAG_BEND) {
    random_bend(obj, w.bendDown, w.bendUp);
  } else if (e.pitch != 0) {
    ySePitch(obj, e.pitch);
  }
  return obj;
}

void ySeEnvStart() {
  std::printf("ySeEnvStart ...\n");
  const ENVSE* list = yEnvSE(VisionStage(GameGbl.vision), GameGbl.vision & 0xff);
  const int n = list_length(list);
  SndData.envNum = 0;
  for (int i = 0; i < n; ++i) {
    // A failed start is stored as -1, so envObj keeps the same order as the list.
    SndData.envObj[i] = ySeEnvKeyOn(i);
    SndData.envNum = i + 1;
  }
  std::printf("ySeEnvStart ... done\n");
}

void ySeEnvSetVol(int, float) {}

// Only starts a fade; ySeObjMain lowers the volume and finally releases the object. Calling it
// again sets the count anew and so restarts the fade.
int ySeKeyOff(int obj) {
  if (ySeObjErrChk(obj)) return 1;
  SEOBJ& o = SeObj[obj];
  o.Flag = static_cast<s32>(static_cast<u32>(o.Flag) | SEOBJ_FADING);
  o.fadeCnt = o.GrpNo == 3 ? 45.0f : 30.0f;
  return 0;
}

// Cuts the sound at once, without the fade of ySeKeyOff.
void ySeKeyOffMain(int obj) { ySeReleaseObj(obj); }

void ySeKeyOffAll() {
  for (int i = 0; i < kSeObjs; ++i) {
    if (SeObj[i].Pri != 0) ySeKeyOff(i);
  }
}

// A free object's voice may already sound for another object: its pitch is
// left alone.
int ySePitch(int obj, int cents) {
  if (ySeObjErrChk(obj) || SeObj[obj].Pri == 0) return 1;
  SEOBJ& o = SeObj[obj];
  // 1200 cents double the value: +1200 gives 8192 and -1200 gives 2048. The cap of 16383 is met at
  // two octaves up.
  const float p = std::pow(2.0f, static_cast<float>(cents) / 1200.0f) * 4096.0f;
  o.Pitch = static_cast<u32>(std::min(p, 16383.0f));
  ySndPkSetPitch(static_cast<u8>(o.Vnum[0]), static_cast<u16>(o.Pitch));
  return 0;
}

void ySeSetMVol(float volume) { SndData.seMVol = volume; }

void ySeSetGrpVol(int group, float volume) {
  if (group >= 0 && group < kSeGroups) SeGrp[group].GVol = volume;
}

void ySeSetObjVol(int obj, float volume) {
  if (!ySeObjErrChk(obj)) SeObj[obj].OVol = volume;
}

void ySeSetObjdB(int obj, float db) {
  if (ySeObjErrChk(obj)) return;
  // Maps dBfader..0 dB onto 0..1, which needs a negative dBfader. If that were -60, a db of -30
  // would give 0.5.
  const float t = std::clamp((db - SndData.dBfader) / -SndData.dBfader, 0.0f, 1.0f);
  SeObj[obj].OVol = ySndFader2(t);
}

void ySeObjMain() {
  for (int i = 0; i < kSeObjs; ++i) {
    SEOBJ& o = SeObj[i];
    if (o.Pri == 0) continue;
    int kept = 0;
    // Moves the voices that still sound to the front of Vnum and frees the others. No key-off is
    // needed for these, since the driver no longer reports them as sounding.
    for (int k = 0; k < o.UseVoiceNum && k < 2; ++k) {
      const int v = o.Vnum[k];
      if (valid_voice(v) && voice_busy(v)) {
        o.Vnum[kept++] = v;
      } else {
        ySeReleaseVoice(v);
      }
    }
    for (int k = kept; k < 2; ++k) o.Vnum[k] = -1;
    o.UseVoiceNum = kept;
    if (kept == 0) {
      ySeReleaseObj(i);
      continue;
    }
    if (!(o.Flag & SEFLAG_NODIST)) ySeDist(i);
    if (!(o.Flag & SEFLAG_NOPAN)) ySePan(i);
    // Environment sounds are keyed on silent and held at zero for their first update; from the
    // second one on they get their real volume.
    if (o.GrpNo == 3 && o.Time == 0) {
      o.VolL = o.VolR = 0.0f;
    } else {
      set_volumes(o);
    }
    if (static_cast<u32>(o.Flag) & SEOBJ_FADING) {
      // Scales volumes that set_volumes has just rebuilt, so the fade does not compound from one
      // update to the next. From a count of 30 the factors are 1, 29/30 and so on down to 1/30,
      // after which the object is released.
      o.VolL *= o.fadeCnt / 30.0f;
      o.VolR *= o.fadeCnt / 30.0f;
      o.fadeCnt -= 1.0f;
      if (o.fadeCnt <= 0.0f) {
        ySeReleaseObj(i);
        continue;
      }
    }
    if (o.VolL != o.VolLbak || o.VolR != o.VolRbak) {
      ySndPkSetVol(static_cast<u8>(o.Vnum[0]), o.VolL, o.VolR);
      o.VolLbak = o.VolL;
      o.VolRbak = o.VolR;
    }
    // Must advance after the distance step: ySeDist takes a Time of 0 to mean that no update has
    // gone before.
    o.Time += 1;
  }
}

void ySeDist(int obj) {
  SEOBJ& o = SeObj[obj];
  if ((o.Flag & SEFLAG_NODIST) || !o.Pos) return;
  const float* p = o.Pos;
  const float* c = GameGbl.cam.posi;
  const float dx = p[0] - c[0], dy = p[1] - c[1], dz = p[2] - c[2];
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Full volume below 100 units, silence from 2500, and a straight line between. A distance of
  // 1300 gives 0.5.
  float f = d < 100.0f ? 1.0f : d < 2500.0f ? 1.0f - (d - 100.0f) / 2400.0f : 0.0f;
  if ((o.Flag & SEFLAG_DOPPLER) && !ts_pt_check() && o.Time >= 1) {
    // Change of distance since the last call, positive when the source moves away.
    o.camSpeed = d - o.camDist;
    if (d < 2500.0f) {
      // Moving away by 10 units gives 234.8 / 274.8, about 0.854, so the pitch falls to 3500 and
      // the volume drops by the same ratio. Approaching raises both.
      const float r = (274.8f - 4.0f * o.camSpeed) / 274.8f;
      f *= r;
      if (std::isfinite(r)) o.Pitch = static_cast<u32>(std::clamp(std::lround(r * 4096.0f), 0L, 16383L));
      ySndPkSetPitch(static_cast<u8>(o.Vnum[0]), static_cast<u16>(o.Pitch));
    }
  }
  // A position that is not a number counts as out of hearing.
  if (!std::isfinite(f)) f = 0.0f;
  o.DistVol = ySndFader2(f);
  // Stored last, because the speed above needs the previous distance.
  o.camDist = d;
}

void ySePan(int obj) {
  SEOBJ& o = SeObj[obj];
  if (!SndData.Stereo || (o.Flag & SEFLAG_NOPAN) || !o.Pos) {
    o.PanL = o.PanR = 0.708f;
    return;
  }
  const CAM_WORK& cam = GameGbl.cam;
  const float* p = o.Pos;
  // The angle from the view axis whose tangent is 320 / scr_z; it sets the scale of the pan below.
  const float v = std::atan(ee_fdiv(320.0f, cam.scr_z));
  float dz = p[2] - cam.posi[2];
  if (dz == 0.0f) dz = 1.0f;
  float a = std::atan((p[0] - cam.posi[0]) / dz);
  // atan covers only half a circle, so points with negative dz are turned by pi to get their true
  // direction.
  if (dz < 0.0f) a += kPi;
  a += cam.ang[1] + kHalfPi;
  // Wraps the angle into 0..2 pi, where pi / 2 is straight ahead and values above pi lie behind
  // the camera.
  a -= k2Pi * std::floor(a / k2Pi);
  if (a > kPi) {
    o.camRear = 1;
    // Mirrors a rear sound to the front on the same side, which keeps camAng within a quarter turn
    // either way. Straight behind, 3 pi / 2, becomes pi / 2 and so is centred.
    a = k2Pi - a;
  } else {
    o.camRear = 0;
  }
  o.camAng = a - kHalfPi;
  // Straight ahead gives 0.5, and an angle of v to either side gives 0.8 or 0.2. Sounds further
  // out are clamped to 0..1, and a result that is not a number goes to the centre.
  float t = (o.camAng / v * 0.6f + 1.0f) * 0.5f;
  t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.5f;
  o.PanL = ySePanFunc(t);
  o.PanR = ySePanFunc(1.0f - t);
}

// Quadratic curve from 1 at t = 0 to 0 at t = 1 with a middle weight of 0.75. The centre gives
// 0.625 on both sides, more than the 0.5 of a straight line.
float ySePanFunc(float t) { return (1.0f - t) * (1.0f - t) + 2.0f * (1.0f - t) * t * 0.75f; }
