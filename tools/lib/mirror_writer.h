// Writers of the area's mirror data (area pack entries 12 and 13) on the
// game's records (render/mirror.h): flat mirrors ('F', version 0, or 1 with
// the scale table) and curved mirrors ('C', facet table and the facets'
// flattened outlines in s16 1/16 units).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/lib/vpm_writer.h"

namespace tools {

using Vec4 = std::array<float, 4>;

struct FlatMirror {
  Vec4 normal{}, centre{};
  std::vector<Vec4> outline;  // fan order about the centre
  float rx = 0, ry = 0;       // orientation angles
  float len = 0;              // radius, the clip margin
  float scalex = 1, scaley = 1;
};

struct CurvedFacet {
  Vec4 normal{}, centre{};
  float rx = 0, ry = 0, len = 0;
  // The facet's flattened outline: one offset per vertex of the mirror
  // (world units, written in 1/16).
  std::vector<std::array<float, 3>> outline;
};

struct CurvedMirror {
  std::vector<CurvedFacet> facets;
  std::vector<Vec4> vertices;  // strip order: facet p between 2p .. 2p + 3
  float scalex = 1, scaley = 1;
};

// Throws std::invalid_argument on an outline offset beyond the s16 range or
// a facet outline whose length is not the vertex count.
Bytes build_flat_mirrors(const std::vector<FlatMirror>& mirrors, int version);
Bytes build_curved_mirrors(const std::vector<CurvedMirror>& mirrors, int version);

}  // namespace tools
