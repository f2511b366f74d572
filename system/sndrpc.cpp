#include "system/sndrpc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "system/bgm.h"
#include "system/cdqueue.h"
#include "system/ppt.h"
#include "system/sound.h"

// The platform's SIF DMA hands a call's send data over inside the call, so
// the packet and RpcArg may be rebuilt as soon as a call returns; the reply
// arrives when the call completes. yRpc keeps the one-call-at-a-time rule
// of the client by waiting for the last no-wait call before it issues the
// next one (the frame's packet and stream information go out back to back).

sceSifClientData gCd;
u_long128 RpcArg[8];
u_long128 sbuff[4];
u_long128 sndBuff[4];
u8 SndPacket[kSndPacketSize];
sceSifDmaData transData;

namespace {

// Set once a command did not fit: the rest of the frame's commands are
// dropped with it.
int PkOver;

s16 vol_word(float v) { return static_cast<s16>(std::clamp(static_cast<int>(v * 16384.0f), -16384, 16384)); }

// Bytes of the commands.
constexpr int kKeyOnBytes = 6, kVolBytes = 6, kEffectBytes = 9;

void put16(u8* p, int v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

// Room for `commands` commands of n bytes in all, or the frame's packet is
// closed. Commands that belong together (a key-on and its volume, the two
// cores' reverb settings) are reserved at once, so they go out whole or not
// at all.
u8* pk_reserve(int n, int commands = 1) {
  u8* at = SndData.Pk;
  const int used = static_cast<int>(at - SndPacket);
  if (!PkOver && used + n > kSndPacketSize) {
    std::printf("\n\n\n\n!!!!!!!!!!!!!!!!SNDPACKET OVER=%d!!!!!!!!!!!!!!!!\n\n\n\n", used + n);
    PkOver = 1;
  }
  if (PkOver) return nullptr;
  SndData.Pk = at + n;
  SndData.PkNum += commands;
  return at;
}

void put_vol(u8* p, u8 voice, float left, float right) {
  p[0] = SNDCMD_VOL;
  p[1] = voice;
  put16(p + 2, vol_word(left));
  put16(p + 4, vol_word(right));
}

int clamp_vol(float v) { return std::clamp(static_cast<int>(v), 0, 16383); }

}  // namespace

int yRpcInit() {
  for (;;) {
    if (sceSifBindRpc(&gCd, kSndRpcServer, 0) < 0) {
      std::printf("error: sceSifBindRpc\n");
      for (;;) sceGsSyncV(0);
    }
    for (int i = 0; i < 10000; ++i) asm volatile("");  // a busy delay the compiler keeps
    if (gCd.serve != 0) break;
  }
  return 1;
}

u32 yRpc(u32 cmd) {
  void* send = RpcArg;
  void* recv = sbuff;
  int ssize = rpc_send_size(cmd);
  const int rsize = rpc_recv_size(cmd);
  unsigned int mode = 0;
  if (cmd == 0x1B000001) mode = SIF_RPCM_NOWAIT;
  if (cmd == 0x2A000001) {
    send = SndPacket;
    ssize = ySndPkGetSize();
    recv = sndBuff;
    mode = SIF_RPCM_NOWAIT;
  }
  while (yRpcSync() != 0) {
  }
  sceSifCallRpc(&gCd, cmd, mode, send, ssize, recv, rsize, nullptr, nullptr);
  if (((cmd >> 26) & 3) == 1) return *static_cast<u32*>(recv);
  return ee_addr(recv);
}

int yRpcSync() { return sceSifCheckStatRpc(&gCd.rpcd); }

void ySndRpcRet() {
  yRpc(0x08000001);
  const auto* w = reinterpret_cast<const s32*>(sbuff);
  SndData.VoiceStat[0] = w[0];
  SndData.VoiceStat[1] = w[1];
  BgmData.iopNext = w[2];
  for (int i = 0; i < 4; ++i) PptData.iopNext[i] = w[3 + i];
}

void yTrans2IOP(u32 iop_addr, const void* data, u32 size) {
  FlushCache(0);
  transData.data = ee_addr(data);
  transData.addr = iop_addr;
  transData.size = size;
  transData.mode = 0;
  const unsigned int id = sceSifSetDma(&transData, 1);
  if (id != 0) {
    while (sceSifDmaStat(id) >= 0) {
    }
  }
}

void ySndPkKeyOn(u8 voice, u8 effect, u8 bank, u8 program, u8 note, float left, float right) {
  u8* p = pk_reserve(kKeyOnBytes + kVolBytes, 2);
  if (!p) return;
  p[0] = SNDCMD_KEYON;
  p[1] = voice;
  p[2] = effect;
  p[3] = bank;
  p[4] = program;
  p[5] = note;
  SndData.KeyonV[voice & 1] |= 1 << ((voice >> 1) & 0x1f);
  put_vol(p + kKeyOnBytes, voice, left, right);
}

void ySndPkKeyOff(u8 voice) {
  if (u8* p = pk_reserve(2)) {
    p[0] = SNDCMD_KEYOFF;
    p[1] = voice;
  }
}

void ySndPkKeyOffAll() {
  if (u8* p = pk_reserve(1)) p[0] = SNDCMD_KEYOFFALL;
}

void ySndPkSetPitch(u8 voice, u16 pitch) {
  if (u8* p = pk_reserve(4)) {
    p[0] = SNDCMD_PITCH;
    p[1] = voice;
    put16(p + 2, pitch);
  }
}

void ySndPkSetVol(u8 voice, float left, float right) {
  if (u8* p = pk_reserve(kVolBytes)) put_vol(p, voice, left, right);
}

void ySndPkSetMVol(int left, int right) {
  if (u8* p = pk_reserve(5)) {
    p[0] = SNDCMD_MVOLALL;
    put16(p + 1, left & 0x7fff);
    put16(p + 3, right & 0x7fff);
  }
}

void ySndPkEffect() {
  SndData.effChange = 1;
  u8* const both = pk_reserve(2 * kEffectBytes, 2);
  if (!both) return;
  for (int core = 0; core < 2; ++core) {
    u8* p = both + core * kEffectBytes;
    p[0] = SNDCMD_EFFECT;
    p[1] = static_cast<u8>(core);
    p[2] = static_cast<u8>(SndData.effMode);
    put16(p + 3, SndData.effDepth);
    put16(p + 5, SndData.effDepth);
    p[7] = static_cast<u8>(SndData.effDelay);
    p[8] = static_cast<u8>(SndData.effFeed);
  }
}

void ySndPkSetEVol(int volume) {
  if (u8* p = pk_reserve(3)) {
    p[0] = SNDCMD_EVOL;
    put16(p + 1, volume);
  }
}

int ySndPkGetSize() { return (static_cast<int>(SndData.Pk.get() - SndPacket) + 15) & ~15; }

void ySndPkSend() {
  put16(SndPacket, SndData.PkNum);
  yRpc(0x2A000001);
  SndData.Pk = SndPacket + 2;
  SndData.PkNum = 0;
  PkOver = 0;
  for (int c = 0; c < 2; ++c) {
    SndData.VoiceStat[c] |= SndData.KeyonV[c];
    SndData.KeyonV[c] = 0;
  }
}

void yStrInfo() {
  auto* si = reinterpret_cast<STRINFO*>(RpcArg);
  ySNDDATA& s = SndData;
  yBGMDATA& b = BgmData;
  yPPTDATA& p = PptData;

  float f = 1.0f;
  switch (b.fadeFlag) {
    case 2:
      f = static_cast<float>(b.fadeCnt) / static_cast<float>(b.fadeMax);
      break;
    case 1:
      f = static_cast<float>(b.fadeMax - b.fadeCnt) / static_cast<float>(b.fadeMax);
      break;
    case 3:
      f = 0.0f;
      break;
    default:
      break;
  }
  switch (s.pptFade) {
    case 1:
      f *= 1.0f - s.pptFadeCnt * 0.1f / 60.0f;
      s.pptFadeCnt += 1.0f;
      if (s.pptFadeCnt >= 60.0f) s.pptFade = 2;
      break;
    case 2:
      f *= 0.9f;
      break;
    case 3:
      f *= s.pptFadeCnt * 0.1f / 60.0f + 0.9f;
      s.pptFadeCnt += 1.0f;
      if (s.pptFadeCnt >= 60.0f) s.pptFade = 0;
      break;
    default:
      break;
  }
  const float mono = 1.0f - 3.0f / s.dBfader;
  if (s.Stereo == 0) f *= mono;
  si->BGMvol = (b.bgmMute || yBgmGetStat() == 0) ? 0 : clamp_vol(ySndFader2(f) * s.bgmMVol * b.bgmVol * 16367.0f);

  si->eeCnt = CdData.eeCnt;
  si->Command = b.Command;
  si->BGMch = static_cast<u8>(b.bgmCh);
  si->BGMchmax = static_cast<u8>(b.bgmChMax);
  for (int i = 0; i < 2; ++i) {
    si->BGMok[i] = static_cast<u8>(b.iopOK[i]);
    si->BGMfinetop[i] = b.iopFineTop[i];
    si->BGMfine[i] = b.iopFine[i];
  }
  for (int i = 0; i < 4; ++i) {
    const float g = s.Stereo == 0 ? mono : 1.0f;
    si->PPTvol[i] = p.pptMute ? 0 : clamp_vol(ySndFader2(g * p.pptVol[i]) * s.pptMVol * 16367.0f);
    si->PPTsize[i] = p.pptPlay[i];
    si->PPTstop[i] = static_cast<u8>(p.pptStop[i]);
    p.pptPlay[i] = 0;
    p.pptStop[i] = 0;
  }
  yRpc(0x1B000001);
  b.Command = 0;
  b.iopOK[0] = b.iopOK[1] = 0;
}
