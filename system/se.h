// Sound effects: the packed sound word, voice groups with stealing, the SE
// objects that follow a sound while it plays, environment sounds.
#pragma once

#include "platform/ee/memory.h"

// The 64-bit sound word.
//   bits 0-7 note, 8-14 program, 15 bank (1 stage bank), 16-19 group,
//   24-31 flags (SEFLAG_*), 32-43 bend up, 44-55 bend down (cents).
struct SeWord {
  int note, program, bank, group, flag, bendUp, bendDown;
};
constexpr SeWord se_word(u64 w) {
  return {static_cast<int>(w & 0xff),         static_cast<int>((w >> 8) & 0x7f),  static_cast<int>((w >> 15) & 1),
          static_cast<int>((w >> 16) & 0xf),  static_cast<int>((w >> 24) & 0xff), static_cast<int>((w >> 32) & 0xfff),
          static_cast<int>((w >> 44) & 0xfff)};
}
constexpr u64 se_pack(int note, int program, int bank, int group, int flag, int bend_up = 0, int bend_down = 0) {
  return u64(note & 0xff) | u64(program & 0x7f) << 8 | u64(bank & 1) << 15 | u64(group & 0xf) << 16 |
         u64(flag & 0xff) << 24 | u64(bend_up & 0xfff) << 32 | u64(bend_down & 0xfff) << 44;
}

enum {
  SEFLAG_PRI2 = 0x01,     // priority 2; a positioned sound follows the caller's position
  SEFLAG_BEND = 0x02,     // random pitch bend
  SEFLAG_NODIST = 0x04,   // no distance attenuation
  SEFLAG_NOPAN = 0x08,    // no stereo pan
  SEFLAG_REVERB = 0x10,   // send to reverb
  SEFLAG_DOPPLER = 0x20,  // Doppler pitch and volume
};
constexpr u32 SEOBJ_FADING = 0x80000000u;  // in SEOBJ.Flag

constexpr int kSeVoices = 48;  // by voice number: bit 0 core, bits 1-5 voice
constexpr int kSeObjs = 48;
constexpr int kSeGroups = 4;
constexpr int kSeEnvMax = 16;

struct SEVOICE {
  s32 Stat;  // 1 in use
  s32 Next;  // next voice of the same list, -1 end
  s32 GrpNo;
  s32 ObjNo;
};
static_assert(sizeof(SEVOICE) == 16);

struct SEGRP {
  float GVol;
  float GVolOld;
  s32 UseList[3];  // 0 free voices, 1 and 2 voices in use at that priority, oldest first
};
static_assert(sizeof(SEGRP) == 20);

struct SEOBJ {
  s32 ID;
  s32 Time;  // frames since key-on
  s32 Flag;  // flag byte; SEOBJ_FADING
  s32 Pri;   // 0 free, else 1 or 2
  s32 GrpNo;
  s32 Next;  // next free object
  s32 UseVoiceNum;
  s32 Vnum[2];
  float fadeCnt;
  float OVol;
  float DistVol;
  float PanL, PanR;
  float VolL, VolLbak, VolR, VolRbak;
  u32 Pitch;
  EEPtr<const float> Pos;  // position followed
  float PosCopy[4];
  float camDist;
  float camSpeed;
  float camAng;
  s32 camRear;
};
static_assert(sizeof(SEOBJ) == 112 && offsetof(SEOBJ, Pos) == 76 && offsetof(SEOBJ, PosCopy) == 80);

// One environment sound of an area; a list ends with splt all ones.
struct ENVSE {
  u64 splt;
  float posx, posy, posz;
  float vol;
  s32 pitch;  // fixed bend in cents, 0 none
  s32 work[4];
};
static_assert(sizeof(ENVSE) == 48);
constexpr u64 kEnvSeEnd = ~u64{0};

constexpr int kEnvAreas = 20;
// The environment list of a stage and area; the shared empty list outside
// the table.
const ENVSE* yEnvSE(int stage, int area);

extern SEVOICE SeVoice[kSeVoices];
extern SEGRP SeGrp[kSeGroups];
extern SEOBJ SeObj[kSeObjs];

int ySeKeyOn(u64 word, const float* pos, int reserve);
int ySeKeyOnEv(int program, int note, const float* pos, int flag);
int ySeEnvKeyOn(int index);
void ySeEnvStart();
void ySeEnvSetVol(int obj, float volume);
int ySeKeyOff(int obj);
void ySeKeyOffMain(int obj);
void ySeKeyOffAll();
int ySePitch(int obj, int cents);
void ySeSetMVol(float volume);
void ySeSetGrpVol(int group, float volume);
void ySeSetObjVol(int obj, float volume);
void ySeSetObjdB(int obj, float db);
void ySeInitGrp();
void ySeInitObj();
int ySeObjErrChk(int obj);
int ySeGetObj();
void ySeReleaseObj(int obj);
int ySeGetVoice(int group, int level);
void ySeReleaseVoice(int voice);
void ySeObjMain();
void ySeDist(int obj);
void ySePan(int obj);
float ySePanFunc(float t);
