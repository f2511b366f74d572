#include "render/hitgrid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ee/memory.h"
#include "system/memory.h"
#include "tests/common/place.h"
#include "tools/lib/hitmap_writer.h"

namespace {

using tools::HitTriangle;

constexpr double kCell = 100;

// A small triangle well inside cell (x, y, z) of a grid of 100-unit cells
// whose origin is 0.
HitTriangle in_cell(int x, int y, int z) {
  const double bx = x * kCell + 40, by = y * kCell + 50, bz = z * kCell + 40;
  return {{{{bx, by, bz}, {bx + 20, by, bz}, {bx, by, bz + 20}}}, 1};
}

using testutil::place;

// Column (1, 0) holds the runs (y 2, cnt 3) and (y 8, cnt 1); column (0, 0)
// fixes the origin at 0 and the grid at 11 cells high, column (3, 2) makes
// it 4 wide and 3 deep.
std::vector<uint8_t> runs_map() {
  return tools::build_hit_map({in_cell(0, 0, 0), in_cell(0, 10, 0), in_cell(1, 2, 0), in_cell(1, 3, 0),
                               in_cell(1, 4, 0), in_cell(1, 8, 0), in_cell(3, 0, 2)},
                              {100, 100});
}

// The cell entries of the column at (x, z), in order.
std::vector<u32*> cells_of_column(u32* grid, int x, int z) {
  const auto* col = reinterpret_cast<const TS_HPXZ*>(reinterpret_cast<u8*>(grid) + TS_HPMK_COLUMNS);
  for (u32 i = 0; i < grid[TS_HPMK_XZCNT / 4]; ++i) {
    if (col[i].x != x || col[i].z != z) continue;
    u32* list = grid + (col[i].addr & TS_HPXZ_ADDR_MASK) / 4;
    u32 n = 0;
    for (u32 r = 0; r < list[0]; ++r) n += reinterpret_cast<const TS_HPYL*>(list + 1)[r].cnt;
    std::vector<u32*> out;
    for (u32 k = 0; k < n; ++k) out.push_back(list + 1 + list[0] + 2 * k);
    return out;
  }
  return {};
}

TEST(HitGrid, LookupFindsTheCellOfItsRunOrNothing) {
  u32* grid = place(runs_map());
  const auto* h = reinterpret_cast<const TS_HPMK*>(grid);
  ASSERT_EQ(h->gcntx, 4);
  ASSERT_EQ(h->gcnty, 11);
  ASSERT_EQ(h->gcntz, 3);
  const auto column = cells_of_column(grid, 1, 0);
  ASSERT_EQ(column.size(), 4u);

  const struct {
    float x, y, z;
    u32* want;
  } cases[] = {
      {150, 450, 50, column[2]},                           // gy 4: the third cell
      {150, 850, 50, column[3]},                           // gy 8: the fourth
      {150, 250, 50, column[0]}, {150, 550, 50, nullptr},  // between the runs
      {150, 950, 50, nullptr},                             // past the last run
      {150, 150, 50, nullptr},                             // before the first
      {250, 50, 50, nullptr},                              // no such column
      {400, 50, 50, nullptr},                              // fx = gcntx passes the range test; no column has it
      {150, -1, 50, nullptr},                              // below the origin
      {-0.5f, 50, 50, nullptr},  {50, 50, -3, nullptr},   {150, 1101, 50, nullptr},  // beyond the far boundary
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ts_hpmk(grid, c.x, c.y, c.z), c.want) << c.x << " " << c.y << " " << c.z;
  }
  EXPECT_EQ(ts_hpmk_blk(1, 4, 0, grid), column[2]);
  EXPECT_EQ(ts_hpmk_blk(3, 0, 2, grid), cells_of_column(grid, 3, 2)[0]);
  EXPECT_EQ(ts_hpmk_blk(0, 0, 1, grid), nullptr) << "between columns in z order";
}

TEST(HitGrid, DebugLookupRecordsItsWay) {
  u32* grid = place(runs_map());
  TS_HPDEB deb;
  std::memset(&deb, 0x5a, sizeof deb);
  u32* e = ts_hpmk_deb(grid, &deb, 150, 850, 50);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(deb.gx, 1);
  EXPECT_EQ(deb.gy, 8);
  EXPECT_EQ(deb.gz, 0);
  EXPECT_EQ(deb.xzcnt, 3u);
  EXPECT_EQ(deb.ylen, 2u);
  EXPECT_EQ(deb.y, 8);
  EXPECT_EQ(deb.cnt, 1);
  EXPECT_EQ(deb.gouk, 3u);
  EXPECT_EQ(deb.qwc, e[0]);
  EXPECT_EQ(deb.daddr, e[1]);
  EXPECT_EQ(reinterpret_cast<u8*>(grid) + (deb.addr & ~3u) + 4 + 4 * 2 + 8 * 3, reinterpret_cast<u8*>(e));

  EXPECT_EQ(ts_hpmk_deb(grid, &deb, 150, 550, 50), nullptr);
  EXPECT_EQ(deb.gy, 5);
  EXPECT_EQ(deb.qwc, 0u) << "no cell entry copied";
}

TEST(HitGrid, RelocationAddsTheGridAddressToEveryCell) {
  const auto map = runs_map();
  u32* grid = place(map);
  std::vector<u32> before;
  for (auto [x, z] : {std::pair{0, 0}, {1, 0}, {3, 2}}) {
    for (u32* c : cells_of_column(grid, x, z)) before.push_back(c[1]);
  }
  ASSERT_EQ(before.size(), 7u);
  const u32 base = ee_addr(grid);
  for (int times = 1; times <= 2; ++times) {
    ts_hpmk_init(grid);
    size_t i = 0;
    for (auto [x, z] : {std::pair{0, 0}, {1, 0}, {3, 2}}) {
      for (u32* c : cells_of_column(grid, x, z)) EXPECT_EQ(c[1], before[i++] + times * base) << times;
    }
  }
}

}  // namespace
