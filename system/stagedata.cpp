#include "system/stagedata.h"

u32* GameDataTop;
u32* SysDataTop;

// Pending: the archive sizes and reads.
int yGameDataSize(int) { return 0; }
void yGameRead(int, u32* buf) { GameDataTop = buf; }
int yGameReadOK() { return 1; }
void ySysDataRead(u32* buf) { SysDataTop = buf; }

namespace {

u32* data_entry(u32* file, int i) {
  u32* p = GetFHMAddress(file, i);
  return FHMIsEmpty(p) ? nullptr : p;
}

}  // namespace

u32* yGetDataAddr(int i) { return data_entry(GameDataTop, i); }
u32* yGetSysDataAddr(int i) { return data_entry(SysDataTop, i); }
