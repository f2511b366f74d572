// Music streams: the music pack's songs, fades, song changes, and the
// feeding of the driver's two music buffers from the disc.
#pragma once

#include "platform/cdvd/libcdvd.h"
#include "platform/ee/memory.h"

enum { BGM040, BGM058, BGM000, BGM001, BGM060, BGM009, BGM045, BGM036, BGM_MAXNUM };

// A song of the music pack: first sector from the pack's start, sectors per
// channel, channels (2 or 4, interleaved sector by sector).
struct yBGMTBL {
  s32 start;
  s32 chsize;
  s32 chnum;
};
static_assert(sizeof(yBGMTBL) == 12);

// The songs and their loop points in seconds (0: the song loops to its
// start). The pack writer lays songs out by the same table.
extern yBGMTBL BgmTable[BGM_MAXNUM];
extern float BgmLoopSecond[BGM_MAXNUM];

constexpr int kBgmFill = 256;                        // sectors per music buffer
constexpr int kBgmBufferBytes = 0x80000;             // 512 KB
constexpr float kBgmSectorsPerSecond = 12.3046875f;  // per channel
constexpr int kBgmBytesPerSecond = 25200;            // per channel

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
void yBgmPlay(int no, int ch);
void yBgmFadeIn(int no, int ch, int frames);
void yBgmFadeOut(int frames);
void yBgmFadeNext(int frames, int no, int ch, int fadein, float vol);
void yBgmPause();
void yBgmSetVol(float vol);
void yBgmMute();
void yBgmSetCh(int ch);
void yBgmChangeChX(int ch);
void yBgmReset();
void yBgmStop();
void yBgmWorkClear();
void yBgmFadeNextClear();
void yBgmMain();
int yBgmGetStat();
int yBgmGetPlayNo();
int yBgmGetPlayCh();
int yBgmGetMaxCh(int no);
float yBgmGetDefVol(int no);
float yBgmGetLoopSecond(int no);
int yBgmGetLoopLSN();
void yBgmRead();
void yBgmRemain();
void yBgmStandby(int no);
void yBgmRelay(int ch);
