/*
 * Finds the cell entry of a point or of a cell index in a sparse grid held in one block of words.
 * A point becomes three cell indices by way of the header's origin and sizes; one linear scan then
 * finds the column by z and x, and a second finds the run of y cells that covers the index. Both
 * scans give up early, so they rely on ascending columns and runs. The result points into the grid
 * itself, and its second word is an address only after ts_hpmk_init.
 */
#include "render/hitgrid.h"

#include <cstring>

#include "platform/ee/arith.h"
#include "platform/ee/memory.h"

namespace {

const TS_HPMK* header(const u32* grid) { return reinterpret_cast<const TS_HPMK*>(grid); }
u32 column_count(const u32* grid) { return grid[TS_HPMK_XZCNT / 4]; }
const TS_HPXZ* columns(const u32* grid) {
  return reinterpret_cast<const TS_HPXZ*>(reinterpret_cast<const u8*>(grid) + TS_HPMK_COLUMNS);
}
u32* list_of(u32* grid, const TS_HPXZ& c) {
  return reinterpret_cast<u32*>(reinterpret_cast<u8*>(grid) + (c.addr & TS_HPXZ_ADDR_MASK));
}
const TS_HPYL* runs_of(const u32* list) { return reinterpret_cast<const TS_HPYL*>(list + 1); }
// Each run fills one word, so the cell entries start list[0] words after the count.
u32* cells_of(u32* list) { return list + 1 + list[0]; }

// The cell index of a coordinate, or -1 off the grid. The far boundary
// (f == count) still passes: no column or run has that index.
int cell_index(float v, float origin, u32 size, u16 count) {
  const float f = ee_fdiv(v - origin, static_cast<float>(size));
  // Tested before the truncation, which would turn -0.5 into cell 0.
  if (!(f >= 0.0f && f <= static_cast<float>(count))) return -1;
  return static_cast<u16>(static_cast<int>(f));
}

u32* search(u16 gx, u16 gy, u16 gz, u32* grid, TS_HPDEB* deb) {
  const TS_HPXZ* col = columns(grid);
  const u32 n = column_count(grid);
  const TS_HPXZ* found = nullptr;
  for (u32 i = 0; i < n; ++i) {
    if (gz < col[i].z) return nullptr;
    if (col[i].z != gz) continue;
    if (gx < col[i].x) return nullptr;
    if (col[i].x == gx) {
      found = &col[i];
      break;
    }
  }
  if (found == nullptr) return nullptr;
  u32* list = list_of(grid, *found);
  if (deb) {
    deb->addr = found->addr;
    deb->ylen = list[0];
  }
  const TS_HPYL* run = runs_of(list);
  u32 before = 0;
  for (u32 r = 0; r < list[0]; ++r) {
    if (gy < run[r].y) return nullptr;
    if (gy < run[r].y + run[r].cnt) {
      // With runs {y 2, cnt 3} and {y 8, cnt 2}, gy 9 passes the first run (before = 3) and gives
      // entry 3 + 9 - 8 = 4, at word 8 of the cells.
      u32* cell = cells_of(list) + 2 * (before + gy - run[r].y);
      if (deb) {
        deb->y = run[r].y;
        deb->cnt = run[r].cnt;
        deb->gouk = before;
        deb->qwc = cell[0];
        deb->daddr = cell[1];
      }
      return cell;
    }
    before += run[r].cnt;
  }
  return nullptr;
}

u32* lookup(u32* grid, TS_HPDEB* deb, float x, float y, float z) {
  const TS_HPMK* h = header(grid);
  const int gx = cell_index(x, h->xs, h->gsize, h->gcntx);
  if (gx < 0) return nullptr;
  const int gy = cell_index(y, h->ys, h->gsizey, h->gcnty);
  if (gy < 0) return nullptr;
  const int gz = cell_index(z, h->zs, h->gsize, h->gcntz);
  if (gz < 0) return nullptr;
  if (deb) {
    deb->gx = static_cast<u16>(gx);
    deb->gy = static_cast<u16>(gy);
    deb->gz = static_cast<u16>(gz);
  }
  return search(static_cast<u16>(gx), static_cast<u16>(gy), static_cast<u16>(gz), grid, deb);
}

}  // namespace

void ts_hpmk_init(u32* grid) {
  const u32 base = ee_addr(grid);
  const TS_HPXZ* col = columns(grid);
  for (u32 i = 0, n = column_count(grid); i < n; ++i) {
    u32* list = list_of(grid, col[i]);
    const TS_HPYL* run = runs_of(list);
    u32* cell = cells_of(list);
    for (u32 r = 0; r < list[0]; ++r) {
      // cell carries on from run to run, as their entries lie back to back.
      for (u32 k = 0; k < run[r].cnt; ++k, cell += 2) cell[1] += base;
    }
  }
}

u32* ts_hpmk(u32* grid, float x, float y, float z) { return lookup(grid, nullptr, x, y, z); }

u32* ts_hpmk_blk(u16 gx, u16 gy, u16 gz, u32* grid) { return search(gx, gy, gz, grid, nullptr); }

u32* ts_hpmk_deb(u32* grid, TS_HPDEB* deb, float x, float y, float z) {
  // Fields of steps the search never reaches stay 0.
  std::memset(deb, 0, sizeof *deb);
  deb->xzcnt = column_count(grid);
  return lookup(grid, deb, x, y, z);
}
