// Writer of strip models (effects/framework/cvstrip.h): the header with its
// bounding box, the groups with their sizes in quadwords, the strips and the
// packed vertices, and a few simple shapes for tests and the area effects.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

using Bytes = std::vector<uint8_t>;

// One vertex: position in model units, normal and texture coordinates as
// floats (written with 12 fraction bits), colour, and the batched builder's
// repeat distance (0: an ordinary vertex).
struct StripPoint {
  int x = 0, y = 0, z = 0;
  float nx = 0.0f, ny = 0.0f, nz = -1.0f;
  float s = 0.0f, t = 0.0f;
  uint8_t r = 128, g = 128, b = 128, a = 128;
  uint8_t cache = 0;
};
using StripPoints = std::vector<StripPoint>;

struct StripGroup {
  uint8_t id = 0;  // bit 7: drawn without texture
  int texid = 0;
  uint64_t gs_alpha = 0, gs_test = 0, gs_tex0 = 0;  // the game's Init writes them again
  std::vector<StripPoints> strips;
};

// One group record, padded to whole quadwords.
Bytes build_strip_group(const StripGroup& g);
// The header (tag, group count, bounding box of every vertex), padding to
// offset 32, then the groups.
Bytes build_strip_model(uint32_t type, const std::vector<StripGroup>& groups);

// Shapes in the x-y plane facing -z, texture coordinates over 0 to 1.
// A square of side 2 half as one four-vertex fan strip.
StripGroup strip_quad(int half);
// A box of half sizes (hx, hy, hz): six faces, one four-vertex strip each,
// normals outward.
StripGroup strip_box(int hx, int hy, int hz);
// A disc as one fan strip: the centre and n + 1 rim points (the first
// again), rim alpha 0.
StripGroup strip_fan(int n, int radius);
// A grid of rows x cols cells as rows triangle strips of 2 (cols + 1)
// vertices; each strip's upper row repeats the previous strip's lower row
// through the repeat distance.
StripGroup strip_grid(int cols, int rows, int cell);

}  // namespace tools
