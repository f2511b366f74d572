// The sound test: pages that drive the music streams, the voice clips, the
// master volumes and reverb, and the sound-effect banks from pad 1, and the
// y group's pad reader with pressed, released and auto-repeat bits.
#pragma once

#include <cstddef>

#include "platform/ee/eetypes.h"
#include "system/gamework.h"

struct yPAD_DATA {
  s32 fd;          // not used
  u32 old;         // last frame's held bits
  u32 l;           // held bits (16)
  u32 on;          // pressed this frame
  u32 off;         // released this frame
  u32 r;           // plain auto-repeat
  u32 r2;          // accelerating auto-repeat
  s32 rep_on[16];  // 0 before repeating starts, then 1 to 64
  s32 rcount[16];
  s32 rcount2[16];
  s32 rwait0;  // frames before repeating (32)
  s32 rwait1;  // the repeat period (8)
};
static_assert(sizeof(yPAD_DATA) == 228);
static_assert(offsetof(yPAD_DATA, rep_on) == 28 && offsetof(yPAD_DATA, rwait0) == 220);

extern yPAD_DATA Pad[2];

void yPadInit();
void yPadRead();
void yPadMake(yPAD_DATA* p);
void yPadGet(yPAD_DATA* dst, int port);

// An entry of a bank information file.
struct SEINFO {
  char name[16];  // not always zero-terminated
  s32 prog;
  s32 splt;
};
static_assert(sizeof(SEINFO) == 24);

constexpr int YTEST_BANKS = 50;
constexpr int YTEST_WORK_BYTES = 0x200000;
extern const char* const bankname[YTEST_BANKS];
extern const char* const bgmdebug_str[8];
extern const u32 templist[25];
extern const char* const effmodename[10];

// The page state.
extern s32 TestMode;
extern s32 bank, bank0, vag, vagmax;
extern SEINFO* SEinfo;

int yTestInit(SYSGBL* sys);
int yTestMain(SYSGBL* sys);
void yTestBGM();
void yTestPPT();
void yTestConfig();
void yTestSE();
void yTestAC3();
void yTestSEInit();
void yTestSEBankSet();
// Loads the bank information file at path into the work buffer: its
// entries become the page's list (none when the file does not load).
void yTestSELoad(const char* path);
void TestKeyon(int prog, int splt, int eff);
