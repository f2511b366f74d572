// Memory layers: the main buffer (a bump allocator with system, stage and area
// marks), the program buffer's four block pools, and the debug memory ranges.
#pragma once

#include "platform/ee/eetypes.h"

constexpr u32 MAIN_BUFF_START = 0xC00000;
constexpr u32 MAIN_BUFF_END = 0x2000000;
constexpr u32 PRG_BUFF_SIZE = 0x300000;
constexpr int PRG_BUFF_POOLS = 4;

struct DEBMEM {
  u32 top;  // next free address
  u32 end;  // last address of the range
};

extern u32 buffstartptrORG;
extern u32 buffstartptr;
extern u32 buffstagetop;
extern u32 buffareatop;
extern u32 memtest;
extern u32 prgBufTop[PRG_BUFF_POOLS];
extern u32 prgBufPtr[PRG_BUFF_POOLS];
extern s32 prgBufPtrIdxMax[PRG_BUFF_POOLS];
extern s32 memblocksize[16];
extern DEBMEM UgDebMem[10];

u32 getBuff(int type, int byte, char* name, int* ret);
void freeBuff(int type, int byte, char* name);
void memorySysFormat();
void memoryStageptrSet();
void memoryStageFormat();
void memoryAreaptrSet();
void memoryAreaFormat();
u32 getmem(int byte);
int freemem(void* adr);
s32* getmemblksize();
void UgMemDisp();
void memview();
void DebmemFormat(int ID);
u32 getDebmem(int ID, int byte);
