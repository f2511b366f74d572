#include "system/stagedata.h"

#include <cstdio>

#include "system/cdqueue.h"
#include "system/gamework.h"

u32* GameDataTop;
u32* SysDataTop;

namespace {
int stage_file(int phase) { return ((GameGbl.vision >> 7) & 0x1fe) + phase; }
}  // namespace

int yGameDataSize(int phase) { return yCdGetSize(stage_file(phase)) * 2048; }

void yGameRead(int phase, u32* buf) {
  GameDataTop = buf;
  yCdReadData(stage_file(phase), buf);
  std::printf("GameDataTop=%08x mode=%d\n", ee_addr(buf), phase);
}

int yGameReadOK() { return yCdReadSync(); }

void ySysDataRead(u32* buf) {
  SysDataTop = buf;
  yCdReadDataBlock(kFileSysData, buf);
}
