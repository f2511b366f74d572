#include "system/stagedata.h"

#include <cstdio>

#include "platform/ee/memory.h"
#include "system/cdqueue.h"
#include "system/gamework.h"

u32* GameDataTop;
u32* SysDataTop;
u32 GameDataSize;
u32 SysDataSize;

namespace {
int stage_file(int phase) { return ((GameGbl.vision >> 7) & 0x1fe) + phase; }
}  // namespace

int yGameDataSize(int phase) { return yCdGetSize(stage_file(phase)) * 2048; }

void yGameRead(int phase, u32* buf) {
  GameDataTop = buf;
  GameDataSize = static_cast<u32>(yGameDataSize(phase));
  yCdReadData(stage_file(phase), buf);
  std::printf("GameDataTop=%08x mode=%d\n", ee_addr(buf), phase);
}

int yGameReadOK() { return yCdReadSync(); }

void ySysDataRead(u32* buf) {
  SysDataTop = buf;
  SysDataSize = static_cast<u32>(yCdGetSize(kFileSysData)) * 2048;
  yCdReadDataBlock(kFileSysData, buf);
}

namespace {

u32* data_entry(u32* file, int i) {
  if (file == nullptr || i < 0 || static_cast<u32>(i) >= static_cast<u32>(GetFHMNum(file))) return nullptr;
  u32* p = GetFHMAddress(file, i);
  if (!ee::valid_range(reinterpret_cast<uintptr_t>(p), 4)) return nullptr;
  return FHMIsEmpty(p) ? nullptr : p;
}

}  // namespace

u32* yGetDataAddr(int i) { return data_entry(GameDataTop, i); }
u32* yGetSysDataAddr(int i) { return data_entry(SysDataTop, i); }

u32* yGetDataEntry(int i, u32* size) {
  if (GameDataTop == nullptr) return nullptr;
  u32 n = 0;
  u32* p = GetFHMEntry(GameDataTop, GameDataSize, i, &n);
  if (p == nullptr || n < 4 || FHMIsEmpty(p)) return nullptr;
  if (size) *size = n;
  return p;
}
