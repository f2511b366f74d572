// The model system's memory and start-up: container entries, the 4 KB page
// allocator in which model objects live, the area start, the VU0
// microprogram upload, and the loaders of the developer viewers.
#pragma once

#include "platform/ee/eetypes.h"
#include "render/sfxobj.h"

constexpr int SFX_PAGE_BYTES = 4096;
constexpr int SFX_PAGE_NUM = 512;
constexpr int SFX_RUN_MAX = 127;  // pages of one allocation (the run length is a signed byte)

// Pages of the model work area; entry p + k of a run of n pages from p holds
// n - k, 0 is free.
extern u_int SfxWorkBuff;
extern s8 MemFlag[SFX_PAGE_NUM];
extern int SfxTexInfoIndex;
// The microprogram image Vu0ProgTrans sends: one CNT tag over the image's
// VIF codes, then an END tag.
extern u_long128 Vu0Prg[];

// Entry nNum of a container; not checked against its count.
int* Fadr(int* pAddr, int nNum);

void SfxSystemInit(int* Buff);
// A work buffer shorter than the page table covers: its pages past `bytes`
// are marked used, so that no allocation reaches past the buffer.
void SfxWorkMemLimit(u_int bytes);
u_int UnitAlign(u_int Fig);
void WorkMemInit();
// The first run of free pages that holds Fig bytes; 0 when none does or the
// run would exceed SFX_RUN_MAX pages.
u_int GetMem(u_int Fig);
// Frees the run that starts at the page of Adrs; an address inside a run, or
// on a free page, frees nothing.
void OpenMem(int* Adrs);
int CheckMem();

void Vu0ProgTrans();
void GmsLoad(u_long128* gms);
void AlphaEnvClear();

// Development host loads of the viewers.
int ReadFile(char* fn, u_long128* addr);
int DataRead(char* name, char* buff);

// A GIM picture's place in GS memory.
struct GIMINFO {
  s16 pbp, cbp;  // image and CLUT blocks
  s32 flag;
  u64 tex0;
  s32 px, py, cx, cy;  // image and CLUT positions
  s32 w, h;
};
static_assert(sizeof(GIMINFO) == 40);
void GimLoad(int* addr, GIMINFO* info);
