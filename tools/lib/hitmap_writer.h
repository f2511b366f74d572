// Hit maps: a hit-block grid (render/hitgrid.h) over triangles, with the
// polygon data of world/raycrs.h in its cells. The area's hit map and the
// gimmicks' hit maps (in their local space) are written by it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tools {

using HitPoint = std::array<double, 3>;  // world units

// A solid triangle and its surface attribute. Its front side, the side the
// rays that must hit it come from, is the one (p1 - p0) x (p2 - p0) points to.
struct HitTriangle {
  std::array<HitPoint, 3> p;
  uint32_t attr;
};

struct HitGridSize {
  uint32_t w = 200;  // cell size along x and z
  uint32_t h = 200;  // cell size along y
};

// The grid over the triangles' bounds (origin on whole cells, the far bounds
// inside the last cells): occupied columns sorted by z then x, runs by y,
// one cell entry per occupied cell, each cell's polygon data (the triangles
// clipped to the cell, each piece one strip ordered so that its computed
// normal points along the rays that hit it), and the attribute words.
// Throws std::invalid_argument on sizes a grid cannot hold.
std::vector<uint8_t> build_hit_map(const std::vector<HitTriangle>& triangles, HitGridSize size = {});

}  // namespace tools
