// Stage data files, FHM containers and the resident system data.
#pragma once

#include "platform/ee/eetypes.h"

// FHM container: u32 entry count, then one u32 offset per entry from the
// container's start, whose two low bits are not part of the offset. An entry
// whose first word is FHM_EMPTY holds nothing.
constexpr u32 FHM_OFFSET_MASK = ~3u;
constexpr u32 FHM_EMPTY = 0xffffffffu;
// An empty block as the data carry it: 64 bytes of -1, so that both the entry
// test and the block tests of the area readers (words 0, 16, 32, 48) see it.
constexpr u32 FHM_EMPTY_BLOCK_BYTES = 64;

// Pack indices of the stage data files and the resident system data.
enum {
  DATA_ROVIK = 0,   // game flow
  DATA_UGRIN = 1,   // enemy, item and route placement
  DATA_YELNIK = 2,  // stage sound bank and event objects
  DATA_TAMSEL = 3,  // map and event-script data
  DATA_CORVY = 4,   // effect data
  DATA_DORVA = 5,
  DATA_POMEL = 6,
  DATA_LUMEK = 7,  // 2D system data of the front end
  DATA_PACKS = 8,
};

// Entries of the resident system data that the system reads.
enum { SYSDATA_DEBUG_FONT = 1, SYSDATA_FRONTEND = 7 };

// Entries of the game-flow pack (pack DATA_ROVIK of the phase-1 file).
enum { GFP_AREA_TABLE = 0, GFP_MODEL = 1, GFP_GIMMICK = 2, GFP_ENTRIES };

// The area table is an FHM container: entry 0 the stage's route links, entry
// a + 1 the block of area a. An area block has these six entries.
enum {
  AREA_GMS = 0,     // texture images, HLZ-compressed
  AREA_MAP = 1,     // map data (VPM), HLZ-compressed
  AREA_ROUTE = 2,   // route table
  AREA_HIT = 3,     // hit map, HLZ-compressed
  AREA_CAMERA = 4,  // camera data
  AREA_LIGHT = 5,   // light data
  AREA_ENTRIES
};

inline int GetFHMNum(u32* p) { return static_cast<int>(p[0]); }

// Entry i of the container; not checked against the count.
inline u32* GetFHMAddress(u32* p, int i) {
  return reinterpret_cast<u32*>(reinterpret_cast<u8*>(p) + (p[1 + i] & FHM_OFFSET_MASK));
}

inline bool FHMIsEmpty(const u32* entry) { return entry[0] == FHM_EMPTY; }

// A route-link, camera or light block is absent when its words at byte
// offsets 0, 16, 32 and 48 are all -1 (FHM_EMPTY_BLOCK_BYTES of -1 are).
// A block of `size` bytes too short to carry those words counts as absent.
inline bool FHMBlockAbsent(const u32* block, u32 size) {
  if (block == nullptr || size < 52) return true;
  return block[0] == FHM_EMPTY && block[4] == FHM_EMPTY && block[8] == FHM_EMPTY && block[12] == FHM_EMPTY;
}

// Entry i of a container of `size` bytes from outside data, checked: null
// when the offset table does not fit, i is not below the count or the entry
// starts past the end. *entry_size gets the bytes up to the next entry (the
// nearest larger offset) or to the end of the container.
inline u32* GetFHMEntry(u32* p, u32 size, int i, u32* entry_size) {
  if (size < 4 || i < 0) return nullptr;
  const u32 n = p[0];
  if (static_cast<u32>(i) >= n || 4 + 4 * static_cast<u64>(n) > size) return nullptr;
  const u32 off = p[1 + i] & FHM_OFFSET_MASK;
  if (off > size) return nullptr;
  u32 next = size;
  for (u32 k = 0; k < n; ++k) {
    const u32 o = p[1 + k] & FHM_OFFSET_MASK;
    if (o > off && o < next) next = o;
  }
  if (entry_size) *entry_size = next - off;
  return reinterpret_cast<u32*>(reinterpret_cast<u8*>(p) + off);
}

extern u32* GameDataTop;
extern u32* SysDataTop;
// Bytes of the files there, as the archive gives them (0 before a read).
extern u32 GameDataSize;
extern u32 SysDataSize;

int yGameDataSize(int phase);
void yGameRead(int phase, u32* buf);
int yGameReadOK();
void ySysDataRead(u32* buf);

// Entry i of the stage data file at GameDataTop (of the resident system data
// at SysDataTop), checked against the file's size (see GetFHMEntry): null
// when it is empty (its first word -1), past the file's count or outside the
// file.
u32* yGetDataAddr(int i);
u32* yGetSysDataAddr(int i);

// The same, with the entry's bytes in *size.
u32* yGetDataEntry(int i, u32* size);
u32* yGetSysDataEntry(int i, u32* size);
