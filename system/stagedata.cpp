/*
 * Reads the stage file and the resident system file into the caller's buffers and remembers where
 * each lies and how long it is. The getters look entries up through those globals, so the buffers
 * must outlive their use.
 */
#include "system/stagedata.h"

#include <cstdio>

#include "system/cdqueue.h"
#include "system/gamework.h"

u32* GameDataTop;
u32* SysDataTop;
u32 GameDataSize;
u32 SysDataSize;

namespace {
// Two files per stage, picked by bits 8-15 of vision: 0x0503 gives 10, so phase 1 reads file 11.
int stage_file(int phase) { return ((GameGbl.vision >> 7) & 0x1fe) + phase; }
}  // namespace

int yGameDataSize(int phase) { return yCdGetSize(stage_file(phase)) * 2048; }

void yGameRead(int phase, u32* buf) {
  GameDataTop = buf;
  // Pointer and size are set before the read is requested, so they do not show that the data have
  // arrived.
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

// Entry i of a file read from the disc, checked against the file's size;
// null also when it is empty.
u32* data_entry(u32* file, u32 file_size, int i, u32* size) {
  if (file == nullptr) return nullptr;
  u32 n = 0;
  u32* p = GetFHMEntry(file, file_size, i, &n);
  // The length test comes first, as FHMIsEmpty reads a whole word. On null, *size is left
  // unchanged.
  if (p == nullptr || n < 4 || FHMIsEmpty(p)) return nullptr;
  if (size) *size = n;
  return p;
}

}  // namespace

u32* yGetDataAddr(int i) { return data_entry(GameDataTop, GameDataSize, i, nullptr); }
u32* yGetSysDataAddr(int i) { return data_entry(SysDataTop, SysDataSize, i, nullptr); }
u32* yGetDataEntry(int i, u32* size) { return data_entry(GameDataTop, GameDataSize, i, size); }
u32* yGetSysDataEntry(int i, u32* size) { return data_entry(SysDataTop, SysDataSize, i, size); }
