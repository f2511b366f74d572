// The hit-block grid over an area's hit model: a sparse grid of cells whose
// entries lead to the hit polygons near a point.
//
// Layout (offsets from the grid's start): the TS_HPMK header, u32 xzcnt, the
// xzcnt occupied columns (TS_HPXZ, sorted by z, then x). A column's list at
// grid + addr: u32 ylen, ylen runs (TS_HPYL, sorted by y), then one 8-byte
// cell entry per cell of the runs, in run order: u32 qwc (0: no polygons)
// and u32 daddr (an offset from the grid's start until ts_hpmk_init turns it
// into an address).
#pragma once

#include "platform/ee/eetypes.h"

// The grid's header; the column count and the occupied columns follow it.
struct TS_HPMK {
  float xs, ys, zs;  // origin
  u16 gcntx, gcnty, gcntz;
  u16 pad0;
  u32 gsize;   // cell size along x and z
  u32 gsizey;  // cell size along y
};
static_assert(sizeof(TS_HPMK) == 28);

// One occupied column: its cell indices and the offset of its list (the low
// two bits are not part of it).
struct TS_HPXZ {
  u16 z, x;
  u32 addr;
};
static_assert(sizeof(TS_HPXZ) == 8);

// A run of consecutive occupied cells of a column, from cell y on.
struct TS_HPYL {
  u16 y, cnt;
};
static_assert(sizeof(TS_HPYL) == 4);

constexpr u32 TS_HPMK_XZCNT = sizeof(TS_HPMK);      // offset of xzcnt
constexpr u32 TS_HPMK_COLUMNS = TS_HPMK_XZCNT + 4;  // offset of the first column
constexpr u32 TS_HPXZ_ADDR_MASK = ~3u;
constexpr u32 TS_HPCELL_SIZE = 8;

// What ts_hpmk_deb found on its way to a cell.
struct TS_HPDEB {
  u16 gx, gy, gz, pad;
  u32 xzcnt;       // columns of the grid
  u32 addr;        // list offset of the point's column
  u32 ylen;        // runs of that column
  u16 y, cnt;      // the run holding the point's cell
  u32 gouk;        // cells of the column before that run
  u32 qwc, daddr;  // the cell entry's words
};

// Turns every cell entry's daddr into an address by adding the grid's own.
// A grid must be relocated exactly once.
void ts_hpmk_init(u32* grid);
// The cell entry holding point (x, y, z), or null when its cell is off the
// grid or not occupied.
u32* ts_hpmk(u32* grid, float x, float y, float z);
// The cell entry of cell (gx, gy, gz), or null.
u32* ts_hpmk_blk(u16 gx, u16 gy, u16 gz, u32* grid);
// ts_hpmk that records its way in deb.
u32* ts_hpmk_deb(u32* grid, TS_HPDEB* deb, float x, float y, float z);
