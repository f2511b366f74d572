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

// Pending: the rest of the container readers (the resident system data's
// entries). These are what the sound banks need of them.
u32 GetFHMNum(u32* p) { return p[0]; }

u32* GetFHMAddress(u32* p, int i) { return ee_ptr_add(p, static_cast<ptrdiff_t>(p[1 + i] & ~3u)); }

u32* yGetDataAddr(int i) {
  if (!GameDataTop) return nullptr;
  u32* e = GetFHMAddress(GameDataTop, i);
  return e[0] == 0xffffffffu ? nullptr : e;
}
