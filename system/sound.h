// Sound control: the sound state, start-up, the volume law, the master fade
// and mute, the area reverb, the per-frame sound step and the sound banks.
#pragma once

#include "platform/ee/memory.h"
#include "system/sndpack.h"

// The sound state shared by sound effects, music and voice clips.
struct ySNDDATA {
  s32 Stereo;
  s32 iopBankAddr;
  s32 stageBank;
  s16 stageTblNum;
  s16 stageTbl[1024];  // stage program table: sound word program -> bank program, -1 none
  EEPtr<u8> Pk;        // write position in SndPacket
  s32 PkNum;
  s32 PkMax;
  s32 fadeFlag;  // master fade: 0 none, 1 fading out, 2 silent pause after it
  float fadeCnt, fadeMax;
  s32 ObjList;  // first free SE object
  s32 VoiceStat[2];
  s32 KeyonV[2];
  s32 Mute;
  s32 MVol;
  float log10Volume;
  float dBfader;
  float bgmMVol;
  float seMVol;
  s32 seObjID;
  float effVol;     // wanted reverb return
  float effVolBak;  // reverb return last sent
  s32 effChange;
  s32 effMode, effDepth, effDelay, effFeed;
  s32 effMix;
  float pptMVol;
  float pptFadeCnt;
  s32 pptFade;  // music ducking: 0 none, 1 going down, 2 down, 3 coming back
  s32 envNum;
  s32 envObj[16];
};
static_assert(offsetof(ySNDDATA, stageTbl) == 14 && offsetof(ySNDDATA, Pk) == 2064);

extern ySNDDATA SndData;
extern EEPtr<ySNDDATA> sD;

// One area's reverb.
struct EFXSE {
  s32 efx;  // the driver's reverb mode, 0 off
  float vol;
  s32 delay;
  s32 feed;
  s32 dry;
  s32 work[4];
};
static_assert(sizeof(EFXSE) == 36);

constexpr int kSndStages = 50;
constexpr int kEfxAreas = 20;
// The reverb of a stage and area; the shared "off" record outside the table.
const EFXSE* yEfxSE(int stage, int area);

constexpr int kBankSlot = 0x8000;     // header slots of banks 0 and 1 in the bank area
constexpr int kBankWindow = 0x10000;  // the body window, one piece at a time
constexpr int kBankPiece = 0x10000;
constexpr int kMainBankBlock = 0x200000;

void ySndInit();
void ySndReset();
void ySndMain();
void ySndSetMVol(float volume);
void ySndFadeOutAll(int frames);
void ySndMute();
void ySndSetStereo(int stereo);
void ySndEffSetArea();
void ySndEffSetVol(int volume);
// Uploads the bank pack of size bytes as bank id (0 main, 1 stage); 0 with a
// console line when the pack fails its check (ySndPackCheck), 1 uploaded.
int ySndBankSet(u32* pack, u32 size, int id);
void ySndBankSetMain();
void ySndBankSetStage();
int ySndFader(float v);
float ySndFader2(float v);
