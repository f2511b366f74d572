// Sound control: start-up, the per-frame sound step, banks.
#pragma once

#include "platform/ee/memory.h"

// The sound state shared by sound effects, music and voice clips.
struct ySNDDATA {
  s32 Stereo;
  s32 iopBankAddr;
  s32 stageBank;
  s16 stageTblNum;
  s16 stageTbl[1024];
  EEPtr<u8> Pk;  // write position in SndPacket
  s32 PkNum;
  s32 PkMax;
  s32 fadeFlag;
  float fadeCnt, fadeMax;
  s32 ObjList;
  s32 VoiceStat[2];
  s32 KeyonV[2];
  s32 Mute;
  s32 MVol;
  float log10Volume;
  float dBfader;
  float bgmMVol;
  float seMVol;
  s32 seObjID;
  float effVol;
  float effVolBak;
  s32 effChange;
  s32 effMode, effDepth, effDelay, effFeed;
  s32 effMix;
  float pptMVol;
  float pptFadeCnt;
  s32 pptFade;
  s32 envNum;
  s32 envObj[16];
};

extern ySNDDATA SndData;
extern EEPtr<ySNDDATA> sD;

void ySndInit();
void ySndReset();
void ySndMain();
void ySndBankSetMain();
int ySndFader(float v);
float ySndFader2(float v);
