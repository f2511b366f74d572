/*
 * Holds the chosen start of a development run and tests whether the disc can honour it.
 * rvStartVisionCheck reads the stage's file into the main buffer, has areas_of count its areas,
 * releases the memory and compares the area number with the count. Each failure goes through
 * refuse, which prints the reason and yields the false that the check returns.
 */
#include "system/startarea.h"

#include <cstdio>

#include "system/cdqueue.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/stagedata.h"

s32 rvStartVision = -1;
bool rvStartDemo = false;
bool rvStartMenu = false;

namespace {

bool refuse(int vision, const char* why) {
  std::fprintf(stderr, "pirwen2: --area 0x%04x refused: %s\n", static_cast<unsigned>(vision), why);
  return false;
}

// The number of areas in the area table of a phase-1 file, -1 without a
// game-flow pack or area table.
int areas_of(u32* file, u32 size) {
  u32 pack_size = 0, table_size = 0;
  u32* pack = GetFHMEntry(file, size, DATA_ROVIK, &pack_size);
  // A block needs four bytes before its first word may be read.
  if (pack == nullptr || pack_size < 4 || FHMIsEmpty(pack)) return -1;
  u32* table = GetFHMEntry(pack, pack_size, GFP_AREA_TABLE, &table_size);
  if (table == nullptr || table_size < 4 || FHMIsEmpty(table) || GetFHMNum(table) < 1) return -1;
  // One less than the entries, as entry 0 holds route links; a table with links alone gives 0, not
  // -1.
  return GetFHMNum(table) - 1;
}

}  // namespace

bool rvStartVisionCheck(int vision) {
  char why[128];
  const int stage = VisionStage(vision);
  const int area = vision & 0xff;
  // The stage's phase-1 data file, numbered as the load step numbers it.
  const int file = ((vision >> 7) & 0x1fe) + 1;
  // Sizes are counted in 2048-byte sectors.
  const int size = yCdGetSize(file) * 2048;
  if (size <= 0) {
    std::snprintf(why, sizeof why, "stage %d has no game-flow pack on the disc (no data file %d)", stage, file);
    return refuse(vision, why);
  }
  u32* buf = ee_ptr<u32>(getBuff(1, size, nullptr, nullptr));
  yCdReadDataBlock(file, buf);
  const int areas = areas_of(buf, static_cast<u32>(size));
  // Releases buf, so it must follow the count; only the number is used from here on.
  memoryStageFormat();
  if (areas < 0) {
    std::snprintf(why, sizeof why, "stage %d has no game-flow pack on the disc", stage);
    return refuse(vision, why);
  }
  if (area >= areas && !VisionIsEndScreen(vision)) {
    // Kept apart because the general message would read "areas 0 to -1".
    if (areas == 0) {
      std::snprintf(why, sizeof why, "stage %d has no area %d, only the end screen 0xee", stage, area);
    } else {
      std::snprintf(why, sizeof why, "stage %d has no area %d (areas 0 to %d, and the end screen 0xee)", stage, area,
                    areas - 1);
    }
    return refuse(vision, why);
  }
  return true;
}
