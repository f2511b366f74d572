/*
 * Builds hit maps from a small scene and reads them back by the file format, without the game's
 * ray code. read_cells walks from the sorted columns to their runs of cells and on to each cell's
 * strips, and checks the order on the way. The tests then look at the grid's size, the clipping to
 * cells, the direction each strip faces and the input the writer refuses.
 */
#include "tools/lib/hitmap_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "render/hitgrid.h"
#include "world/raycrs.h"

namespace {

using tools::build_hit_map;
using tools::HitTriangle;

// Copies the value out, so the offset need not be aligned for T. Strip vertices are 6 bytes apart
// and would not be.
template <class T>
T at(const std::vector<uint8_t>& b, size_t off) {
  T v;
  std::memcpy(&v, b.data() + off, sizeof v);
  return v;
}

// Vertices are measured from the cell's base corner in sixteenths of a unit. attr is the value
// itself, already looked up.
struct Strip {
  std::vector<std::array<int16_t, 3>> v;
  uint32_t attr;
};
// x, y and z are grid indices, base is the cell's corner in world units: x 2 with cells of 200
// gives 400.
struct Cell {
  int x, y, z;
  float base[3];
  std::vector<Strip> strips;
};

// Every occupied cell of a written map, read back by the format alone, with
// the order of columns and runs checked on the way.
std::vector<Cell> read_cells(const std::vector<uint8_t>& b) {
  std::vector<Cell> out;
  const uint32_t ncol = at<uint32_t>(b, TS_HPMK_XZCNT);
  // Starts below any real column, so the first one passes the order check.
  std::tuple<int, int> last{-1, -1};
  for (uint32_t i = 0; i < ncol; ++i) {
    const auto c = at<TS_HPXZ>(b, TS_HPMK_COLUMNS + 8 * i);
    const std::tuple<int, int> here{c.z, c.x};
    EXPECT_LT(last, here) << "columns sorted by z, then x";
    last = here;
    const uint32_t list = c.addr & TS_HPXZ_ADDR_MASK;
    const uint32_t ylen = at<uint32_t>(b, list);
    // Behind the run count and the 4-byte runs come the 8-byte cell entries of all runs in one
    // sequence. That is why cell moves on across runs and isn't set again for each.
    size_t cell = list + 4 + 4 * ylen;
    int next_y = -1;
    for (uint32_t r = 0; r < ylen; ++r) {
      const auto run = at<TS_HPYL>(b, list + 4 + 4 * r);
      // next_y is the first free y after the run before. A run at 0 with 2 cells leaves 2, and a
      // run starting right at 2 fails, since it should have been part of the first. The start
      // value of -1 lets a run begin at 0.
      EXPECT_GT(run.y, next_y) << "runs sorted by y, apart";
      next_y = run.y + run.cnt;
      for (int k = 0; k < run.cnt; ++k, cell += 8) {
        Cell out_cell{c.x, run.y + k, c.z, {}, {}};
        const uint32_t qwc = at<uint32_t>(b, cell), poly = at<uint32_t>(b, cell + 4);
        EXPECT_NE(qwc, 0u);
        EXPECT_EQ(poly % 16, 0u);
        std::memcpy(out_cell.base, b.data() + poly + HIT_POLY_BASE, 12);
        size_t rec = poly + HIT_POLY_STRIPS;
        // Strips follow each other without a count. The first word that isn't a strip code ends
        // the cell, so the code is read again after each step.
        for (uint32_t code = at<uint32_t>(b, rec); hit_is_strip(code); code = at<uint32_t>(b, rec)) {
          Strip s;
          for (int v = 0; v < hit_strip_count(code); ++v) s.v.push_back(at<std::array<int16_t, 3>>(b, rec + 4 + 6 * v));
          // The word 12 bytes before the strip's end is not the attribute but its offset from the
          // start of the map, so strips can share one.
          const uint32_t attr_at = at<uint32_t>(b, rec + hit_strip_bytes(hit_strip_count(code)) - 12);
          s.attr = at<uint32_t>(b, attr_at);
          out_cell.strips.push_back(s);
          rec += hit_strip_bytes(hit_strip_count(code));
        }
        // The 4 added bytes are the closing word, which has to fit as well.
        EXPECT_LE(rec + 4, poly + 16 * qwc) << "the strips end inside the cell's quadwords";
        out.push_back(out_cell);
      }
    }
  }
  return out;
}

// A floor from (0, 0) to (500, 300) at height y, seen from above (y down),
// and a wall across x at 250 facing -x.
std::vector<HitTriangle> scene(uint32_t floor_attr, uint32_t wall_attr) {
  const double y = 0;
  // Two triangles make the floor and one the wall. Separate attributes let a test tell which
  // surface a strip came from.
  return {
      {{{{0, y, 0}, {500, y, 0}, {500, y, 300}}}, floor_attr},
      {{{{0, y, 0}, {500, y, 300}, {0, y, 300}}}, floor_attr},
      {{{{250, -100, 0}, {250, -100, 300}, {250, 0, 300}}}, wall_attr},
  };
}

TEST(HitMapWriter, WritesSortedColumnsAndRunsAndStripsClippedToTheirCells) {
  const auto map = build_hit_map(scene(7, 9), {200, 200});
  const auto h = at<TS_HPMK>(map, 0);
  EXPECT_EQ(h.xs, 0.0f);
  // The wall's top at -100 is rounded down to a multiple of the cell height, so the grid starts at
  // -200.
  EXPECT_EQ(h.ys, -200.0f);
  EXPECT_EQ(h.zs, 0.0f);
  // 500 units need three cells of 200, and the 300 along z need two.
  EXPECT_EQ(h.gcntx, 3);
  EXPECT_EQ(h.gcnty, 2) << "the floor at y 0 lies on the boundary, inside the second cell";
  EXPECT_EQ(h.gcntz, 2);
  EXPECT_EQ(h.gsize, 200u);
  EXPECT_EQ(h.gsizey, 200u);

  const auto cells = read_cells(map);
  std::set<uint32_t> attrs;
  for (const Cell& c : cells) {
    EXPECT_EQ(c.base[0], c.x * 200.0f);
    EXPECT_EQ(c.base[1], -200.0f + c.y * 200.0f);
    EXPECT_EQ(c.base[2], c.z * 200.0f);
    for (const Strip& s : c.strips) {
      attrs.insert(s.attr);
      EXPECT_GE(s.v.size(), 3u);
      for (const auto& v : s.v) {
        for (int k = 0; k < 3; ++k) {
          EXPECT_GE(v[k], 0);
          // A cell's edge of 200 is 3200 in sixteenths, and a vertex may lie right on it.
          EXPECT_LE(v[k], 200 * 16) << "inside its cell";
        }
      }
    }
  }
  EXPECT_EQ(attrs, (std::set<uint32_t>{7, 9}));
  // The floor reaches all six cells of both layers it lies between; the
  // wall lies in two of the upper layer's (its corner on the floor's plane
  // gives no piece below).
  EXPECT_EQ(cells.size(), 12u);
}

TEST(HitMapWriter, StripNormalsPointAlongTheRaysThatHitThem) {
  for (const Cell& c : read_cells(build_hit_map(scene(1, 2)))) {
    for (const Strip& s : c.strips) {
      for (size_t k = 2; k < s.v.size(); ++k) {
        const auto &a = s.v[k - 2], &b = s.v[k - 1], &d = s.v[k];
        const double e1[3] = {double(b[0] - a[0]), double(b[1] - a[1]), double(b[2] - a[2])};
        const double e2[3] = {double(d[0] - b[0]), double(d[1] - b[1]), double(d[2] - b[2])};
        // The cross product of two successive edges. A triangle without area gives 0 and fails the
        // checks below as well.
        double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        // Winding alternates along a strip, so each odd triangle's normal has to be turned round
        // before it is compared.
        if (k & 1) {
          for (double& x : n) x = -x;
        }
        if (s.attr == 1) {
          EXPECT_GT(n[1], 0) << "floors: +y, the foot probes' direction";
        } else {
          EXPECT_GT(n[0], 0) << "the wall: +x, the rays coming from -x";
        }
      }
    }
  }
}

TEST(HitMapWriter, RefusesCellsItCannotHold) {
  EXPECT_THROW(build_hit_map(scene(1, 1), {0, 200}), std::invalid_argument);
  // 2048 * 16 is 32768, one too many for the 16-bit vertex coordinates.
  EXPECT_THROW(build_hit_map(scene(1, 1), {2048, 200}), std::invalid_argument);
  // A width of 70000 with cells of one unit asks for 70000 cells along x.
  const std::vector<HitTriangle> wide = {{{{{0, 0, 0}, {70000, 0, 0}, {0, 0, 10}}}, 1}};
  EXPECT_THROW(build_hit_map(wide, {1, 1}), std::invalid_argument);
  // No triangles are no error: the map is then just its header, with a column count of 0.
  const auto empty = build_hit_map({});
  EXPECT_EQ(at<uint32_t>(empty, TS_HPMK_XZCNT), 0u);
  EXPECT_EQ(empty.size(), TS_HPMK_COLUMNS);
}

}  // namespace
