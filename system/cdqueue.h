// The disc request queue and the data archive.
#pragma once

#include "platform/cdvd/libcdvd.h"
#include "platform/ee/memory.h"

// Request types.
enum {
  CDREAD_IDLE = 0,
  CDREAD_BGM = 1,   // into IOP memory
  CDREAD_BGM2 = 2,  // into IOP memory
  CDREAD_PPT = 3,   // into main memory
  CDREAD_DATA = 4,  // into main memory
};

constexpr int kCdCueSize = 32;

// The ring: a request is {sector, count, address, type, earliest eeCnt}.
struct yCDCUE {
  s32 Num;
  s32 Exe;
  s32 Reg;
  s32 Arg[kCdCueSize][5];
};

struct yCDDATA {
  sceCdlFILE Fp;  // the archive
  sceCdRMode RMode;
  s32 ThID;
  s32 DiscType;
  s32 DiscError;
  s32 DiscStat;
  s32 eeCnt;
  s32 Sync;
  s32 BGMplay;
  s32 dataStat;  // 0 idle, 1 reading, 2 finished (for one frame)
  s32 dataLSN;
  s32 dataSectors;
  u32 dataBuff;  // main-memory or IOP address, by dataFlag
  s32 dataFlag;
  yCDCUE Cue;
};

// One file of the archive: its first sector from the archive's start and its
// length in sectors.
struct yCDFILEDATA {
  s32 lsn;
  s32 sectors;
};
static_assert(sizeof(yCDFILEDATA) == 8);

constexpr int kArchiveFiles = 200;
constexpr int kFileMainBank = 198;
constexpr int kFileSysData = 199;

// The archive's table. The archive builder writes it with the archive; the
// program links that table (tests may put their own in place).
extern yCDFILEDATA FileData[kArchiveFiles];

extern yCDDATA CdData;
extern EEPtr<yCDDATA> cD;
extern EEPtr<yCDCUE> cQ;

void yCdInit();
void yCdMain();
// Both answer 1, or 0 when the ring is full (the request is not queued).
int yCdCuePush(s32 lsn, s32 sectors, u32 addr, s32 type, s32 time);
int yCdCuePushLIFO(s32 lsn, s32 sectors, u32 addr, s32 type, s32 time);
void yCdCuePop(s32* out);
void yCdCuePopTest(s32* out);
int yCdCueNum();
int yCdCueTime();
void yCdCueFlushBGM();
void yCdCueFlushPPT();
int yCdRead(s32 lsn, s32 sectors, void* buf, sceCdRMode* mode);
int yCdReadIOPm(s32 lsn, s32 sectors, u32 iop_addr, sceCdRMode* mode);
int yCdGetSize(int file);
void yCdReadData(int file, void* buf);
int yCdReadSync();
void yCdReadDataBlock(int file, void* buf);
void yCdReadFile(const char* name, void* buf);
void LoadDebugFont(void* buf);
int yCdDiscStatOK();
void yCdCallback(int reason);
