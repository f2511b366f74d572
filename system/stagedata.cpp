#include "system/stagedata.h"

#include <cstdio>

#include "platform/ee/memory.h"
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

// Pending: the container reader. Until it lands, entry lookup with the
// masked offsets, bounded by the entry count and memory.
u32* yGetSysDataAddr(int i) {
  if (!SysDataTop || i < 0 || !ee::valid_range(ee_addr(SysDataTop), 4)) return nullptr;
  const u32 count = SysDataTop[0];
  if (static_cast<u32>(i) >= count || !ee::valid_range(ee_addr(SysDataTop + 1 + i), 4)) return nullptr;
  const u32 adr = ee_addr(SysDataTop) + (SysDataTop[1 + i] & ~3u);
  if (!ee::valid_range(adr, 4)) return nullptr;
  u32* p = ee_ptr<u32>(adr);
  return *p == 0xffffffffu ? nullptr : p;
}
