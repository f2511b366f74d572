// Voice-clip streams: clip lists, loading clips whole into four slots, and
// feeding them to the driver's four channels 16 KB at a time.
#pragma once

#include "platform/cdvd/libcdvd.h"
#include "platform/ee/memory.h"

// A clip of the voice-clip pack: first sector from the pack's start and its
// length in sectors (0: no clip).
struct yPPTTBL {
  s32 top;
  s32 nsector;
};
static_assert(sizeof(yPPTTBL) == 8);

constexpr int kPptClips = 899;
constexpr int kPptSlotSectors = 128;  // a 256 KB slot
constexpr int kPptSlotBytes = 0x40000;
constexpr int kPptPiece = 0x4000;

// The pack's table. The voice-clip pack writer writes it with the pack; the
// program links that table (tests may put their own in place).
extern yPPTTBL PptTable[kPptClips];

// The 1 MB sound work buffer: the four clip slots.
extern u8 SndTempBuff[4 * kPptSlotBytes];

struct yPPTDATA {
  sceCdlFILE Fp;
  s32 reqNum;
  float reqVol[4];
  s32 listLoad;
  s32 listPlay;
  s32 listPlayIdx;
  s32 listNum[8];
  EEPtr<const u32> listTbl[8];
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
  s32 eeStat[4];  // 0 free, 1 loading, 2 loaded, 3 being fed
};

extern yPPTDATA PptData;
extern EEPtr<yPPTDATA> pD;

void yPptInit(s32 stream_area);
void yPptSetList(const u32* list);
int yPptReq();
int yPptGetFrame(u32 clip);
void yPptStop(int ch);
void yPptPause();
void yPptSetVol(float vol);
void yPptReset();
void yPptWorkClear();
int yPptCheckList();
u32 yPptGetListNo();
void yPptKick();
void yPptMain();
