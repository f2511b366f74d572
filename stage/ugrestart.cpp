/*
 * Brings back the saved restart point of a stage. UgReStartJob raises the trigger,
 * UgReStartJobMain restores the counter and the per-area flags from restartData, and
 * ReStartItemFlagSet restores the key and switch flags in a separate call. Both restores act only
 * while restartData.flag is 1. The getters hand out the saved hero values.
 */
#include "stage/ugrestart.h"

#include <cstring>

#include "stage/ugzako.h"

RESTARTDATA restartData;

void UgReStartJob() {
  LastBalloonPic = -1;
  ugRestartTrg = 1;
}

int UgReStartJobMain() {
  if (restartData.flag != 1) return 1;
  UgDebPrintf("restart!!!!!!!!!!!!!!!!!!!!!\n");
  UgDebDPcnt = restartData.UgDPcnt;
  UgRestartCopyFlags(false);
  return 0;
}

// Areas whose buffers the stage start did not make are skipped.
void UgRestartCopyFlags(bool save) {
  for (int a = 0; a < ZAKO_AREAS; ++a) {
    u8* out = zoutflgBufp[a];
    u8* copy = restartData.zoutflgBufp[a];
    // memcpy takes the destination first, so save swaps the two pointers: true writes the live
    // flags into the copy, false writes the copy over the live flags.
    if (out && copy) std::memcpy(save ? copy : out, save ? out : copy, ZAKO_OUTFLAGS);
    s32* item = ioutflgBufp[a];
    s32* icopy = restartData.ioutflgBufp[a];
    if (item && icopy) std::memcpy(save ? icopy : item, save ? item : icopy, ZAKO_ITEMFLAGS * sizeof(s32));
  }
}

// Each getter shows its value twice on the console.
int UgReStartPirRouteNo() {
  for (int i = 0; i < 2; ++i) UgDebPrintf("restartData.rno %x\n", restartData.rno);
  return restartData.rno;
}

int UgReStartPirMichinori() {
  for (int i = 0; i < 2; ++i) UgDebPrintf("restartData.mcn %x\n", restartData.mcn);
  // The position is saved in whole units, so 5 becomes 20480. The shift is done as u32 to avoid
  // shifting a negative signed value.
  return static_cast<int>(static_cast<u32>(restartData.mcn) << 12);
}

float UgReStartPirYposition() {
  for (int i = 0; i < 2; ++i) UgDebPrintf("restartData.ypos %f\n", static_cast<double>(restartData.ypos));
  return restartData.ypos;
}

int UgPirMode() {
  for (int i = 0; i < 2; ++i) UgDebPrintf("restartData.pirmode %x\n", restartData.pirmode);
  return restartData.pirmode;
}

int UgReStartVision() {
  for (int i = 0; i < 2; ++i) UgDebPrintf("restartData.vision %x\n", restartData.vision);
  return restartData.vision;
}

int UgReStartPirDir() {
  for (int i = 0; i < 2; ++i) UgDebPrintf("restartData.pirdir %x\n", restartData.pirdir);
  return restartData.pirdir;
}

int UgReStartFlag() { return restartData.flag; }

void ReStartItemFlagSet() {
  if (restartData.flag != 1) return;
  ugitemKeyflag = restartData.ugitemKeyflag;
  ugitemSwitchflag = restartData.ugitemSwitchflag;
}

void ReStartZakoSet() {}
void UgOutFlagReStartInit() {}
