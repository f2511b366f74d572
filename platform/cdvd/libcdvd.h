// The disc library, under the names the game calls (the drive itself is
// platform/cdvd/cdvd.h).
#pragma once

#include <cstdint>

// Disc library calls (main-processor side).
struct sceCdlFILE {
  uint32_t lsn;
  uint32_t size;
  char name[16];
  uint8_t date[8];
};
static_assert(sizeof(sceCdlFILE) == 32);

struct sceCdRMode {
  uint8_t trycount;
  uint8_t spindlctrl;
  uint8_t datapattern;
  uint8_t pad;
};

constexpr int SCECdINIT = 0x00;
constexpr int SCECdDVD = 2;
constexpr int SCECdComplete = 0x02;
constexpr int SCECdNotReady = 0x06;
constexpr int SCECdPS2DVD = 0x14;

int sceCdInit(int mode);
int sceCdMmode(int media);
int sceCdDiskReady(int mode);
int sceCdGetDiskType();
int sceCdSearchFile(sceCdlFILE* fp, const char* name);
int sceCdRead(uint32_t lsn, uint32_t sectors, void* buf, sceCdRMode* mode);
int sceCdReadIOPm(uint32_t lsn, uint32_t sectors, void* iop_buf, sceCdRMode* mode);
int sceCdSync(int mode);
int sceCdGetError();
int sceCdStatus();
int sceCdBreak();
int sceCdInitEeCB(int priority, void* stack, int stack_size);
