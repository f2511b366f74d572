/*
 * Streams one song at a time from the music pack into two IOP buffers, filled in turn. yStrInit
 * must run first to set the buffer addresses and find the pack. yBgmPlay or yBgmRelay queues the
 * first fill; yBgmMain, called once a frame from yCdMain, steps the fades, marks full buffers in
 * iopOK and queues later fills through yBgmRead. A fill that reaches past the song's end is
 * completed from the loop point by yBgmRemain. Commands gather as bits in BgmData.Command, and
 * CdData.BGMplay switches the frame step on and off.
 */
#include "system/bgm.h"

#include <cstdio>

#include "platform/ee/arith.h"
#include "system/cdqueue.h"
#include "system/ppt.h"
#include "system/sndrpc.h"

yBGMDATA BgmData;
EEPtr<yBGMDATA> bD;

yBGMTBL BgmTable[BGM_MAXNUM] = {
    {0, 937, 2},      {1874, 1066, 2},  {4006, 1152, 4},  {8614, 2037, 2},
    {12688, 1786, 2}, {16260, 2848, 2}, {21956, 1666, 2}, {25288, 1666, 2},
};
float BgmLoopSecond[BGM_MAXNUM] = {10.0f, 48.1857f, 0.0f, 49.4165f, 0.0f, 0.0f, 0.0f, 0.0f};

namespace {

const char kBgmPack[] = "\\PIRWEN2\\BGMPACK.BIN;1";
const char kPptPack[] = "\\PIRWEN2\\PPTPACK.BIN;1";

bool valid_song(int no) { return no >= 0 && no < BGM_MAXNUM; }

bool known_song(int no, const char* who) {
  if (valid_song(no)) return true;
  std::printf("%s: no song %d\n", who, no);
  return false;
}

// A music read in flight is broken off: its buffer is about to be refilled.
void break_bgm_read() {
  // With dataStat back at 0, yCdMain neither reports the broken read as finished nor queues it
  // again after a drive error.
  if (CdData.dataFlag == CDREAD_BGM && CdData.dataStat == 1) {
    while (sceCdBreak() == 0) {
    }
    CdData.dataStat = 0;
  }
}

int song_end() { return BgmData.cdTop + BgmData.cdSectors; }

// The song's first sectors into buffer 0, due at the given time.
void start_song(int no, s32 due) {
  yBGMDATA& b = BgmData;
  b.iopID = 0;
  for (int i = 0; i < 2; ++i) b.iopOK[i] = b.iopFineTop[i] = b.iopFine[i] = 0;
  b.bgmNo = no;
  b.bgmChMax = BgmTable[no].chnum / 2;
  b.cdTop = b.cdCur = static_cast<s32>(b.Fp.lsn) + BgmTable[no].start;
  b.cdSectors = BgmTable[no].chsize * BgmTable[no].chnum;
  b.fadeFlag = 0;
  b.bgmVol = 118.0f / 127.0f;
  b.nextNo = -1;
  yCdCuePush(b.cdCur, kBgmFill, static_cast<u32>(b.iopAddr[0]), CDREAD_BGM, due);
  b.cdReq = 0;
  b.cdCur += kBgmFill;
  // cdRemain is the fill's end minus the song's end: negative or zero inside the song, positive by
  // the sectors that lie past it. Song 0 starts with 256 - 1874 = -1618.
  b.cdRemain = b.cdCur - song_end();
}

}  // namespace

void yStrInit() {
  std::printf("yStrInit ...\n");
  bD = &BgmData;
  pD = &PptData;
  yBgmWorkClear();
  BgmData.Command = 0;
  BgmData.bgmVol = 118.0f / 127.0f;
  const s32 area = static_cast<s32>(yRpc(0x14000000));
  for (int i = 0; i < 3; ++i) BgmData.iopAddr[i] = area + i * kBgmBufferBytes;
  yPptInit(area);
  yStrInfo();
  while (yRpcSync() != 0) {
  }
  ySndRpcRet();
  BgmData.iopID = BgmData.iopNext;
  sceCdDiskReady(0);
  while (sceCdSearchFile(&BgmData.Fp, kBgmPack) == 0) {
  }
  sceCdDiskReady(0);
  while (sceCdSearchFile(&PptData.Fp, kPptPack) == 0) {
  }
  std::printf("yStrInit ... done\n");
}

void yBgmPlay(int no, int ch) {
  if (!known_song(no, "yBgmPlay")) return;
  BgmData.Command |= STRCMD_BGM_PLAY;
  CdData.BGMplay = 1;
  // The flush drops every queued music request, so it has to come before start_song queues the new
  // one.
  yCdCueFlushBGM();
  break_bgm_read();
  yBgmSetCh(ch);
  start_song(no, CdData.eeCnt);
}

void yBgmFadeIn(int no, int ch, int frames) {
  if (!known_song(no, "yBgmFadeIn")) return;
  yBgmPlay(no, ch);
  if (frames > 0) {
    // Set after yBgmPlay, because start_song clears fadeFlag.
    BgmData.fadeFlag = 2;
    BgmData.fadeCnt = 0;
    BgmData.fadeMax = frames;
  }
}

// A fade of no frames takes one, so that the fade factor stays defined.
void yBgmFadeOut(int frames) {
  BgmData.fadeFlag = 1;
  BgmData.fadeCnt = 0;
  BgmData.fadeMax = frames > 0 ? frames : 1;
}

// With no music to fade out, the next song starts at once: the music step
// that would start it after the fade does not run without music.
void yBgmFadeNext(int frames, int no, int ch, int fadein, float vol) {
  if (!known_song(no, "yBgmFadeNext")) return;
  if (CdData.BGMplay == 0) {
    yBgmFadeIn(no, ch, fadein);
    yBgmSetVol(vol);
    return;
  }
  yBgmFadeOut(frames);
  BgmData.nextNo = no;
  BgmData.nextCh = ch;
  BgmData.nextFrame = fadein;
  BgmData.nextVol = vol;
}

void yBgmPause() { BgmData.Command |= STRCMD_BGM_PAUSE; }
void yBgmSetVol(float vol) { BgmData.bgmVol = vol; }
void yBgmMute() { BgmData.bgmMute ^= 1; }

void yBgmSetCh(int ch) {
  BgmData.Command |= STRCMD_BGM_SETCH;
  BgmData.bgmCh = ch;
}

void yBgmChangeChX(int ch) {
  BgmData.Command |= STRCMD_BGM_CHANGECH;
  BgmData.bgmCh = ch;
}

void yBgmReset() {
  break_bgm_read();
  yBgmWorkClear();
  BgmData.Command |= STRCMD_BGM_STOP;
  yCdCueFlushBGM();
}

void yBgmStop() {
  // yBgmReset sets nextNo to -1, so a song waiting its turn is carried across it.
  const s32 next = BgmData.nextNo;
  yBgmReset();
  BgmData.nextNo = next;
}

void yBgmWorkClear() {
  yBGMDATA& b = BgmData;
  b.nextNo = -1;
  b.bgmCh = 0;
  b.bgmChMax = 2;
  b.iopOK[0] = b.iopOK[1] = 0;
  b.iopID = 0;
  b.cdReq = 0;
  b.bgmVol = 0.0f;
  b.bgmMute = 0;
  b.fadeFlag = 0;
  CdData.BGMplay = 0;
}

// Unlike yBgmReset this leaves BGMplay and nextNo alone, so yBgmMain still runs on the next frame
// and can start the next song from fade state 3.
void yBgmFadeNextClear() {
  yBGMDATA& b = BgmData;
  break_bgm_read();
  b.iopOK[0] = b.iopOK[1] = 0;
  b.iopID = 0;
  b.cdReq = 0;
  b.bgmVol = 0.0f;
  b.bgmMute = 0;
  b.Command |= STRCMD_BGM_STOP;
  yCdCueFlushBGM();
}

void yBgmMain() {
  yBGMDATA& b = BgmData;
  if (CdData.BGMplay == 0) return;
  // While the pause bit is set the fade counter stands still.
  if (!(b.Command & STRCMD_BGM_PAUSE)) {
    switch (b.fadeFlag) {
      case 2:
        if (++b.fadeCnt >= b.fadeMax) b.fadeFlag = 0;
        break;
      case 1:
        if (++b.fadeCnt >= b.fadeMax) {
          if (b.nextNo < 0) {
            yBgmReset();
            b.fadeFlag = 0;
          } else {
            yBgmFadeNextClear();
            b.fadeFlag = 3;
          }
        }
        break;
      case 3:
        b.fadeFlag = 0;
        yBgmFadeIn(b.nextNo, b.nextCh, b.nextFrame);
        // start_song has put the volume back to 118/127, so the wanted one is applied after it.
        yBgmSetVol(b.nextVol);
        b.nextNo = -1;
        break;
      default:
        break;
    }
  }
  // Tested again because a fade that ended above may have stopped the music through yBgmReset.
  if (CdData.BGMplay == 0) return;

  // The disc's current read: its type counts only while it is under way or
  // has just finished.
  const bool bgm_read = CdData.dataStat != 0 && CdData.dataFlag == CDREAD_BGM;
  if (!bgm_read) {
    // A refill waits until iopNext names the buffer that is due and the previous fill has been
    // completed.
    if (b.iopID == b.iopNext && b.cdReq == 1) yBgmRead();
  } else if (CdData.dataStat == 2) {
    // The buffer is full only if its read did not pass the song's end; otherwise the tail is still
    // to be read and iopOK stays unset.
    if (b.cdRemain <= 0) {
      b.iopOK[b.iopID] = 1;
      b.iopID ^= 1;
      b.cdReq = 1;
    } else {
      yBgmRemain();
    }
  }
}

int yBgmGetStat() {
  if (CdData.BGMplay == 0) return 0;
  switch (BgmData.fadeFlag) {
    case 2:
      return 2;
    case 1:
    case 3:
      return 3;
    default:
      return 1;
  }
}

int yBgmGetPlayNo() { return CdData.BGMplay ? BgmData.bgmNo : -1; }
int yBgmGetPlayCh() { return CdData.BGMplay ? BgmData.bgmCh : -1; }
int yBgmGetMaxCh(int no) { return valid_song(no) ? BgmTable[no].chnum / 2 : 0; }

float yBgmGetDefVol(int no) {
  static constexpr int kDefVol[BGM_MAXNUM] = {95, 120, 110, 75, 90, 100, 100, 100};
  return (valid_song(no) ? kDefVol[no] : 100) / 127.0f;
}

float yBgmGetLoopSecond(int no) { return valid_song(no) ? BgmLoopSecond[no] : 0.0f; }

// Finds the loop point's sector and also stores the fine offsets of buffer iopID, so cdRemain must
// still hold the old fill's overrun. For song 1, 48.1857 s gives k = 592 whole sectors per channel
// and 1864 bytes over, rounded to f = 1792; with two channels the result is cdTop + 1184.
int yBgmGetLoopLSN() {
  yBGMDATA& b = BgmData;
  const float s = yBgmGetLoopSecond(b.bgmNo);
  int k = static_cast<int>(s * kBgmSectorsPerSecond);
  int f = static_cast<int>(s * static_cast<float>(kBgmBytesPerSecond) - static_cast<float>(k * 2048) + 0.5f);
  f = (f + 128) / 256 * 256;
  // Rounding to 256 can reach a full sector, which is carried into k to keep f below 2048.
  if (f >= 2048) {
    k += 1;
    f = 0;
  }
  // Bytes per channel that lie before the join. With 172 sectors still to fill and bgmChMax 1 this
  // is (524288 - 352256) / 2 = 86016, or 42 sectors for each of the two channels.
  b.iopFineTop[b.iopID] = b.cdRemain != 0 ? ee_div(kBgmBufferBytes - b.cdRemain * 2048, b.bgmChMax) / 2 : 0;
  b.iopFine[b.iopID] = f;
  return b.cdTop + 2 * b.bgmChMax * k;
}

void yBgmRead() {
  yBGMDATA& b = BgmData;
  // Zero means the last fill ended exactly on the song's end, as in song 2, whose 4608 sectors are
  // 18 fills, so this one begins at the loop point.
  if (b.cdRemain != 0) {
    b.iopFineTop[b.iopID] = b.iopFine[b.iopID] = 0;
  } else {
    b.cdCur = yBgmGetLoopLSN();
  }
  b.cdRemain = b.cdCur + kBgmFill - song_end();
  // Cut at the song's end: the ninth fill of song 1 would reach 2304 of 2132 sectors, so cdRemain
  // is 172 and n is 84.
  const int n = b.cdRemain <= 0 ? kBgmFill : kBgmFill - b.cdRemain;
  yCdCuePush(b.cdCur, n, static_cast<u32>(b.iopAddr[b.iopID]), CDREAD_BGM, CdData.eeCnt);
  b.cdReq = 0;
  b.cdCur += n;
}

void yBgmRemain() {
  yBGMDATA& b = BgmData;
  b.cdCur = yBgmGetLoopLSN();
  // The tail goes right behind the sectors already read, so that it ends with the buffer.
  const u32 at = static_cast<u32>(b.iopAddr[b.iopID] + kBgmBufferBytes - b.cdRemain * 2048);
  yCdCuePush(b.cdCur, b.cdRemain, at, CDREAD_BGM, CdData.eeCnt);
  b.cdCur += b.cdRemain;
  // Now measured from the loop point, which makes it negative again for song 1 (1184 + 172 - 2132
  // = -776), and yBgmMain then takes the buffer as full.
  b.cdRemain = b.cdCur - song_end();
  b.cdReq = 0;
}

// The standby song: its first sector is asked for into buffer 2 (no
// sectors: the driver restarts from buffer 0 at the relay), and the relay
// starts it from buffer 0 after 32 frames.
void yBgmStandby(int no) {
  if (!known_song(no, "yBgmStandby")) return;
  BgmData.bgmNo2 = no;
  yCdCuePush(static_cast<s32>(BgmData.Fp.lsn) + BgmTable[no].start, 0, static_cast<u32>(BgmData.iopAddr[2]),
             CDREAD_BGM2, CdData.eeCnt);
}

void yBgmRelay(int ch) {
  if (!known_song(BgmData.bgmNo2, "yBgmRelay")) return;
  yCdCueFlushBGM();
  break_bgm_read();
  BgmData.Command |= STRCMD_BGM_RELAY;
  CdData.BGMplay = 1;
  yBgmSetCh(ch);
  start_song(BgmData.bgmNo2, CdData.eeCnt + 32);
}
