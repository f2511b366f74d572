// Voice-clip streams.
#pragma once

#include "platform/cdvd/cdvd.h"
#include "platform/ee/memory.h"

struct yPPTDATA {
  sceCdlFILE Fp;
  s32 reqNum;
  float reqVol[4];
  s32 listLoad;
  s32 listPlay;
  s32 listPlayIdx;
  s32 listNum[8];
  EEPtr<s32> listTbl[8];
  s32 pptMute;
  float pptVol[4];
  s32 pptPlay[4];  // byte length of a clip to start this frame (sent as PPTsize)
  s32 pptSize[4];
  s32 pptStop[4];  // 1: stop the channel this frame (sent as PPTstop)
  s32 iopID;
  s32 iopBfID[4];
  s32 iopNext[4];  // half-buffer the driver wants next, -1 idle
  s32 iopAddr[4][2];
  s32 eeID;
  s32 eeAddr[4];
  s32 eeOffset[4];
  s32 eeStat[4];
};

extern yPPTDATA PptData;
extern EEPtr<yPPTDATA> pD;

void yPptMain();
