#include "system/stagedata.h"

#include "platform/ee/memory.h"

u32* GameDataTop;
u32* SysDataTop;

// Pending: the archive sizes and reads.
int yGameDataSize(int) { return 0; }
void yGameRead(int, u32* buf) { GameDataTop = buf; }
int yGameReadOK() { return 1; }
void ySysDataRead(u32* buf) { SysDataTop = buf; }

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
