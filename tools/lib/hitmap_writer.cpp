#include "tools/lib/hitmap_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <tuple>

#include "render/hitgrid.h"
#include "world/raycrs.h"

namespace tools {

namespace {

using Bytes = std::vector<uint8_t>;
using Poly = std::vector<HitPoint>;
using Offset = std::array<int16_t, 3>;

// Vertex offsets are s16 in 1/16 units from the cell's lower corner.
constexpr uint32_t kMaxCell = 2047;

struct Strip {
  std::vector<Offset> v;
  uint32_t attr;
};

// Cells by (z, x, y): the grid's order of columns, then runs.
using CellKey = std::tuple<int, int, int>;

template <class T>
void put(Bytes& out, size_t at, const T& v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}
template <class T>
void append(Bytes& out, const T& v) {
  const size_t at = out.size();
  out.resize(at + sizeof v);
  put(out, at, v);
}
void align(Bytes& out, size_t to) { out.resize((out.size() + to - 1) / to * to, 0); }

// The part of a convex polygon on the side of axis `a` where
// sign * (p[a] - bound) >= 0. A crossing point is computed from the edge's
// ends in a fixed order, so both cells beside a boundary get the same point.
Poly clip(const Poly& in, int a, double bound, double sign) {
  Poly out;
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const HitPoint& p = in[i];
    const HitPoint& q = in[(i + 1) % n];
    const bool pin = sign * (p[a] - bound) >= 0, qin = sign * (q[a] - bound) >= 0;
    if (pin) out.push_back(p);
    if (pin != qin) {
      const HitPoint& lo = p < q ? p : q;
      const HitPoint& hi = p < q ? q : p;
      const double t = (bound - lo[a]) / (hi[a] - lo[a]);
      HitPoint x;
      for (int k = 0; k < 3; ++k) x[k] = lo[k] + t * (hi[k] - lo[k]);
      x[a] = bound;
      out.push_back(x);
    }
  }
  return out;
}

// Twice the area vector of a polygon of offsets (Newell's method).
bool has_area(const std::vector<Offset>& v) {
  double n[3] = {0, 0, 0};
  for (size_t i = 0; i < v.size(); ++i) {
    const Offset& a = v[i];
    const Offset& b = v[(i + 1) % v.size()];
    n[0] += (a[1] - b[1]) * double(a[2] + b[2]);
    n[1] += (a[2] - b[2]) * double(a[0] + b[0]);
    n[2] += (a[0] - b[0]) * double(a[1] + b[1]);
  }
  return n[0] != 0 || n[1] != 0 || n[2] != 0;
}

// A convex polygon whose corners wind along the hit direction as one strip:
// p0, p1, p(m-1), p2, p(m-2), ... keeps every triangle's computed normal
// (negated on odd triangles) on the polygon's side.
std::vector<Offset> zigzag(const std::vector<Offset>& p) {
  std::vector<Offset> s;
  size_t lo = 0, hi = p.size() - 1;
  s.push_back(p[lo++]);
  for (bool from_lo = true; lo <= hi; from_lo = !from_lo) s.push_back(from_lo ? p[lo++] : p[hi--]);
  return s;
}

}  // namespace

Bytes build_hit_map(const std::vector<HitTriangle>& triangles, HitGridSize size) {
  if (size.w == 0 || size.h == 0 || size.w > kMaxCell || size.h > kMaxCell)
    throw std::invalid_argument("hit map cell sizes must be 1 to 2047");
  const double cell[3] = {double(size.w), double(size.h), double(size.w)};

  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  if (!triangles.empty()) {
    for (int k = 0; k < 3; ++k) lo[k] = hi[k] = triangles[0].p[0][k];
  }
  for (const HitTriangle& t : triangles) {
    for (const HitPoint& p : t.p) {
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
    }
  }
  double origin[3];
  int count[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    origin[k] = std::floor(lo[k] / cell[k]) * cell[k];
    if (!triangles.empty()) {
      const double c = std::floor((hi[k] - origin[k]) / cell[k]) + 1;
      if (c > 65535) throw std::invalid_argument("a hit map more than 65535 cells across");
      count[k] = int(c);
    }
  }

  // Each triangle clipped to every cell it reaches, turned to wind along
  // the rays that hit it.
  std::map<CellKey, std::vector<Strip>> cells;
  for (const HitTriangle& tri : triangles) {
    const Poly along = {tri.p[0], tri.p[2], tri.p[1]};
    int c0[3], c1[3];
    for (int k = 0; k < 3; ++k) {
      const double mn = std::min({tri.p[0][k], tri.p[1][k], tri.p[2][k]});
      const double mx = std::max({tri.p[0][k], tri.p[1][k], tri.p[2][k]});
      c0[k] = std::max(0, int(std::ceil((mn - origin[k]) / cell[k])) - 1);
      c1[k] = std::min(count[k] - 1, int(std::floor((mx - origin[k]) / cell[k])));
    }
    for (int z = c0[2]; z <= c1[2]; ++z) {
      for (int y = c0[1]; y <= c1[1]; ++y) {
        for (int x = c0[0]; x <= c1[0]; ++x) {
          const int idx[3] = {x, y, z};
          Poly piece = along;
          double base[3];
          for (int k = 0; k < 3 && piece.size() >= 3; ++k) {
            base[k] = origin[k] + idx[k] * cell[k];
            piece = clip(piece, k, base[k], +1);
            if (piece.size() >= 3) piece = clip(piece, k, base[k] + cell[k], -1);
          }
          if (piece.size() < 3) continue;
          std::vector<Offset> q;
          for (const HitPoint& p : piece) {
            Offset o;
            for (int k = 0; k < 3; ++k) o[k] = int16_t(std::lround((p[k] - base[k]) * 16));
            if (q.empty() || q.back() != o) q.push_back(o);
          }
          while (q.size() > 1 && q.front() == q.back()) q.pop_back();
          if (q.size() < 3 || !has_area(q)) continue;
          cells[{z, x, y}].push_back({zigzag(q), tri.attr});
        }
      }
    }
  }

  // Columns, and their runs of consecutive cells.
  struct Column {
    int z, x;
    std::vector<std::pair<int, int>> runs;  // (y, cnt)
    std::vector<CellKey> cells;
  };
  std::vector<Column> columns;
  for (const auto& [key, strips] : cells) {
    const auto [z, x, y] = key;
    if (columns.empty() || columns.back().z != z || columns.back().x != x) columns.push_back({z, x, {}, {}});
    Column& c = columns.back();
    if (!c.runs.empty() && c.runs.back().first + c.runs.back().second == y) {
      ++c.runs.back().second;
    } else {
      c.runs.push_back({y, 1});
    }
    c.cells.push_back(key);
  }

  Bytes out;
  TS_HPMK h{};
  h.xs = float(origin[0]);
  h.ys = float(origin[1]);
  h.zs = float(origin[2]);
  h.gcntx = uint16_t(count[0]);
  h.gcnty = uint16_t(count[1]);
  h.gcntz = uint16_t(count[2]);
  h.gsize = size.w;
  h.gsizey = size.h;
  append(out, h);
  append(out, uint32_t(columns.size()));
  const size_t column_at = out.size();
  out.resize(column_at + sizeof(TS_HPXZ) * columns.size());

  std::map<CellKey, size_t> entry_at;  // where each cell's entry lies
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    put(out, column_at + sizeof(TS_HPXZ) * i, TS_HPXZ{uint16_t(c.z), uint16_t(c.x), uint32_t(out.size())});
    append(out, uint32_t(c.runs.size()));
    for (const auto& [y, cnt] : c.runs) append(out, TS_HPYL{uint16_t(y), uint16_t(cnt)});
    for (const CellKey& k : c.cells) {
      entry_at[k] = out.size();
      append(out, uint32_t(0));
      append(out, uint32_t(0));
    }
  }

  // Polygon data, a quadword-aligned block per cell; trailers point at the
  // attribute words written last.
  std::map<uint32_t, std::vector<size_t>> attr_refs;
  for (const auto& [key, strips] : cells) {
    align(out, 16);
    const size_t start = out.size();
    const auto [z, x, y] = key;
    append(out, uint32_t(strips.size()));
    append(out, float(origin[0] + x * cell[0]));
    append(out, float(origin[1] + y * cell[1]));
    append(out, float(origin[2] + z * cell[2]));
    for (const Strip& s : strips) {
      append(out, hit_strip_code(int(s.v.size())));
      for (const Offset& o : s.v) append(out, o);
      align(out, 4);
      const size_t trailer = out.size();
      out.resize(trailer + HIT_STRIP_TRAILER, 0);
      attr_refs[s.attr].push_back(trailer + HIT_TRAILER_ATTR);
    }
    append(out, uint32_t(0));  // ends the strips
    align(out, 16);
    put(out, entry_at[key], uint32_t((out.size() - start) / 16));
    put(out, entry_at[key] + 4, uint32_t(start));
  }
  for (const auto& [attr, refs] : attr_refs) {
    for (size_t r : refs) put(out, r, uint32_t(out.size()));
    append(out, attr);
  }
  return out;
}

}  // namespace tools
