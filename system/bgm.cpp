#include "system/bgm.h"

#include <cstdio>

#include "system/cdqueue.h"
#include "system/ppt.h"
#include "system/sndrpc.h"

yBGMDATA BgmData;
EEPtr<yBGMDATA> bD;

// Pending: songs, fades and buffer feeding. The start-up below asks the
// driver for its stream area and places the music buffers in it.
void yStrInit() {
  std::printf("yStrInit ...\n");
  bD = &BgmData;
  pD = &PptData;
  BgmData.Command = 0;
  BgmData.bgmChMax = 2;
  BgmData.nextNo = -1;
  const s32 area = static_cast<s32>(yRpc(0x14000000));
  for (int i = 0; i < 3; ++i) BgmData.iopAddr[i] = area + i * 0x80000;
  for (int i = 0; i < 4; ++i) {
    PptData.iopNext[i] = -1;
    for (int k = 0; k < 2; ++k) PptData.iopAddr[i][k] = area + 0x180000 + (2 * i + k) * 0x4000;
  }
  yStrInfo();
  while (yRpcSync() != 0) {
  }
  ySndRpcRet();
  BgmData.iopID = BgmData.iopNext;
  std::printf("yStrInit ... done\n");
}

void yBgmMain() {}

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
