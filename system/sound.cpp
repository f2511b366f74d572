#include "system/sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "system/bgm.h"
#include "system/sndrpc.h"

ySNDDATA SndData;
EEPtr<ySNDDATA> sD;

// The volume law: 1.0 is 0 dB, just above 0 is dBfader (-30 dB), 0 is silence.
int ySndFader(float v) {
  if (v == 0.0f) return 0;
  v = std::min(v, 1.0f);
  const float db = (1.0f - v) * SndData.dBfader + SndData.log10Volume;
  return std::clamp(static_cast<int>(std::pow(10.0f, db / 20.0f)), -16384, 16383);
}

float ySndFader2(float v) {
  if (v == 0.0f) return 0.0f;
  v = std::min(v, 1.0f);
  return std::pow(10.0f, (1.0f - v) * SndData.dBfader / 20.0f);
}

// Pending: volumes, fades, the reverb, banks and the frame's sound step. The
// start-up below asks the driver for its areas and hands it the voice masks.
void ySndInit() {
  sD = &SndData;
  SndData.Pk = SndPacket + 2;
  SndData.PkNum = 0;
  SndData.iopBankAddr = static_cast<s32>(yRpc(0x24000000));
  auto* arg = reinterpret_cast<u32*>(RpcArg);
  arg[0] = 0xffffff;
  arg[1] = 0xffff;
  yRpc(0x22000002);
  SndData.PkMax = 0;
  SndData.Stereo = 1;
  SndData.Mute = 0;
  SndData.stageBank = 0;
  SndData.dBfader = -30.0f;
  SndData.log10Volume = 20.0f * std::log10(16367.0f);
  SndData.bgmMVol = 118.0f / 127.0f;
  SndData.seMVol = 112.0f / 127.0f;
  SndData.pptMVol = 58.0f / 127.0f;
  yStrInit();
}
void ySndReset() {
  std::printf("ySndReset ...\n");
  std::printf("ySndReset ... done\n");
}
void ySndMain() {}
void ySndBankSetMain() {
  std::printf("ySndBankSetMain ...\n");
  std::printf("ySndBankSetMain ... done\n");
}
