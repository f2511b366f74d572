// Music streams.
#pragma once

#include "platform/cdvd/cdvd.h"
#include "platform/ee/memory.h"

struct yBGMDATA {
  sceCdlFILE Fp;
  s32 Command;  // stream command bits of this frame, cleared after each send
  s32 bgmNo;
  s32 bgmCh;
  s32 bgmChMax;
  s32 bgmNo2;
  float bgmVol;
  s32 bgmMute;
  s32 fadeFlag;  // 0 none, 1 fading out, 2 fading in, 3 next song due
  s32 fadeCnt, fadeMax;
  s32 nextNo, nextCh, nextFrame;
  float nextVol;
  s32 spWk0;
  s32 iopNext;
  s32 iopID;
  s32 iopAddr[3];
  s32 iopOK[2];
  s32 iopFineTop[2];
  s32 iopFine[2];
  s32 cdReq;
  s32 cdTop;
  s32 cdCur;
  s32 cdSectors;
  s32 cdRemain;
};

extern yBGMDATA BgmData;
extern EEPtr<yBGMDATA> bD;

void yStrInit();
void yBgmMain();
int yBgmGetStat();
