/*
 * Streams voice clips from disc to the sound driver through four slots used in turn. yPptMain
 * loads the clip named by the next list word into slot eeID. yPptKick starts slot iopID once a
 * request from yPptReq is waiting and the channel is idle, and yPptMain then feeds it in pieces. A
 * played slot's eeStat goes 0, 1, 2, 3 and back to 0. Both indices go round the same ring, so
 * clips start in list order.
 */
#include "system/ppt.h"

#include <cstdint>
#include <cstdio>

#include "system/bgm.h"
#include "system/cdqueue.h"
#include "system/sndrpc.h"
#include "system/sound.h"

yPPTDATA PptData;
EEPtr<yPPTDATA> pD;

// The program links the table the voice-clip pack writer wrote; this one
// only lets the tools link without it.
__attribute__((weak)) yPPTTBL PptTable[kPptClips] = {};

alignas(64) u8 SndTempBuff[4 * kPptSlotBytes];

namespace {

// Whether a table row lies inside the pack the search found (any size
// while the pack's size is unknown) and its sectors stay addressable.
bool clip_in_pack(const yPPTTBL& t) {
  const s64 end = static_cast<s64>(t.top) + t.nsector;
  if (t.top < 0 || static_cast<s64>(PptData.Fp.lsn) + end > INT32_MAX) return false;
  return PptData.Fp.size == 0 || end <= static_cast<s64>(PptData.Fp.size / 2048);
}

// A clip the table holds and a slot can take; other numbers are reported.
const yPPTTBL* clip_of(u32 word) {
  const u32 no = word & 0xffff;
  if (no < static_cast<u32>(kPptClips) && PptTable[no].nsector > 0 && PptTable[no].nsector <= kPptSlotSectors &&
      clip_in_pack(PptTable[no])) {
    return &PptTable[no];
  }
  std::printf("PPT: no clip %u in the table\n", no);
  return nullptr;
}

}  // namespace

void yPptInit(s32 stream_area) {
  yPptWorkClear();
  for (int i = 0; i < 4; ++i) {
    PptData.pptPlay[i] = 0;
    PptData.eeStat[i] = 0;
    PptData.eeAddr[i] = static_cast<s32>(ee_addr(SndTempBuff + i * kPptSlotBytes));
    // Each channel gets two neighbouring half-buffers: channel 1, half 1 is piece 3, 0xC000 past
    // the first.
    for (int k = 0; k < 2; ++k) PptData.iopAddr[i][k] = stream_area + 0x180000 + (2 * i + k) * kPptPiece;
  }
}

// The first word is the count. Only a pointer to the rest is kept, so the list must stay in place
// until its last word is taken.
void yPptSetList(const u32* list) {
  yPPTDATA& p = PptData;
  p.listNum[p.listLoad] = static_cast<s32>(list[0]);
  p.listTbl[p.listLoad] = list + 1;
  p.listLoad = (p.listLoad + 1) % 8;
}

int yPptReq() {
  PptData.reqNum += 1;
  return (PptData.eeID + PptData.reqNum - 1) % 4;
}

int yPptGetFrame(u32 clip) {
  const yPPTTBL* t = clip_of(clip);
  return t ? (t->nsector * 2048 + 209) / 210 : 0;
}

void yPptStop(int ch) {
  if (ch < 0 || ch >= 4) return;
  PptData.pptStop[ch] = 1;
  // A clip being fed gives up its slot at once; one still loading or waiting to start keeps it.
  if (PptData.eeStat[ch] == 3) PptData.eeStat[ch] = 0;
}

void yPptPause() { BgmData.Command |= STRCMD_PPT_PAUSE; }
void yPptSetVol(float vol) { SndData.pptMVol = vol; }

void yPptReset() {
  // The running read is stopped and the queued ones dropped before the clear, so that no clip data
  // lands in a slot already marked free.
  if (CdData.dataFlag == CDREAD_PPT && CdData.dataStat == 1) {
    while (sceCdBreak() == 0) {
    }
    CdData.dataStat = 0;
  }
  yCdCueFlushPPT();
  yPptWorkClear();
}

void yPptWorkClear() {
  yPPTDATA& p = PptData;
  BgmData.Command |= STRCMD_PPT_CLEAR;
  p.pptMute = p.eeID = p.iopID = p.reqNum = 0;
  p.listLoad = p.listPlay = p.listPlayIdx = 0;
  for (int i = 0; i < 8; ++i) {
    p.listNum[i] = 0;
    p.listTbl[i] = nullptr;
  }
  for (int i = 0; i < 4; ++i) p.pptPlay[i] = p.eeStat[i] = 0;
}

int yPptCheckList() { return PptData.listPlayIdx < PptData.listNum[PptData.listPlay] ? 1 : 0; }

// Call only after yPptCheckList has returned 1. Taking the last word frees the list's place and
// moves on to the next.
u32 yPptGetListNo() {
  yPPTDATA& p = PptData;
  const u32 w = p.listTbl[p.listPlay][p.listPlayIdx];
  p.listPlayIdx += 1;
  if (p.listPlayIdx >= p.listNum[p.listPlay]) {
    p.listNum[p.listPlay] = 0;
    p.listTbl[p.listPlay] = nullptr;
    p.listPlay = (p.listPlay + 1) % 8;
    p.listPlayIdx = 0;
  }
  return w;
}

// A slot whose clip was refused holds nothing: its request is used up
// without starting the channel, so that later requests keep their clips.
void yPptKick() {
  yPPTDATA& p = PptData;
  if (p.reqNum <= 0) return;
  const int c = p.iopID;
  if (p.eeStat[c] != 2) return;
  if (p.pptSize[c] == 0) {
    p.eeStat[c] = 0;
  } else {
    if (p.iopNext[c] != -1) return;
    p.pptPlay[c] = p.pptSize[c];
    p.pptVol[c] = p.reqVol[c];
    // Half 0 becomes both the one wanted and the one to fill, so yPptMain sends the first piece in
    // the same call.
    p.iopNext[c] = 0;
    p.iopBfID[c] = 0;
    p.eeStat[c] = 3;
    p.eeOffset[c] = 0;
  }
  p.reqNum -= 1;
  p.iopID = (p.iopID + 1) % 4;
}

void yPptMain() {
  yPPTDATA& p = PptData;
  yPptKick();
  for (int c = 0; c < 4; ++c) {
    if (p.eeStat[c] != 3 || p.iopNext[c] != p.iopBfID[c]) continue;
    yTrans2IOP(static_cast<u32>(p.iopAddr[c][p.iopBfID[c]]), ee_ptr<u8>(static_cast<u32>(p.eeAddr[c] + p.eeOffset[c])),
               kPptPiece);
    p.eeOffset[c] += kPptPiece;
    // A 20-sector clip has 40960 bytes and takes three pieces; the last is sent whole, past the
    // clip's end but still inside the slot.
    if (p.eeOffset[c] < p.pptSize[c]) {
      p.iopBfID[c] ^= 1;
    } else {
      p.eeStat[c] = 0;
    }
  }
  if (yPptCheckList() && p.eeStat[p.eeID] == 0) {
    const int s = p.eeID;
    const u32 w = yPptGetListNo();
    // A nonzero upper half of the word lowers the volume: 0x00010005 is clip 5 at 0.7.
    p.reqVol[s] = (w >> 16) != 0 ? 0.7f : 1.0f;
    if (const yPPTTBL* t = clip_of(w)) {
      p.eeStat[s] = 1;
      yCdCuePush(static_cast<s32>(p.Fp.lsn) + t->top, t->nsector, static_cast<u32>(p.eeAddr[s]), CDREAD_PPT,
                 CdData.eeCnt);
      p.pptSize[s] = t->nsector * 2048;
    } else {
      p.eeStat[s] = 2;
      p.pptSize[s] = 0;
      p.eeID = (p.eeID + 1) % 4;
    }
  }
  if (CdData.dataFlag == CDREAD_PPT && CdData.dataStat == 2) {
    // eeID still names the slot being loaded, because it moves on only here or when a clip is
    // refused.
    p.eeStat[p.eeID] = 2;
    p.eeID = (p.eeID + 1) % 4;
  }
}
