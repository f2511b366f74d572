// A tiny VU1 microprogram that proves the machinery: it reads a vertex list
// from its input buffer (TOP) and kicks one Gouraud triangle list from ITOP.
//
// Input at TOP: quadword 0 word 0 = vertex count n; then per vertex a colour
// quadword (R, G, B, A as integers) and a position quadword (x, y, z as
// floats, x and y in pixels of the GS primitive space). Output at ITOP: a GIF
// packet (PRIM Gouraud triangle, PACKED RGBAQ XYZ2) of the n vertices.
#pragma once

#include <cstddef>

#include "platform/ee/eetypes.h"

constexpr const char* kVu1TestTriName = "vu1_test_tri";
constexpr int kVu1TestTriSize = 64;  // instructions the program takes in micro memory

struct VU1TESTVTX {
  int r, g, b, a;
  float x, y, z;
};

// Builds in buf (console memory, 16-byte aligned) a VIF1 DMA chain, to be sent
// with tag transfer on, that loads the program at micro address 0, sets up the
// double buffer, unpacks the three vertices of one triangle with a
// double-buffered UNPACK V4-32, sets ITOP to the output area and calls the
// program. Returns the quadwords used; the chain starts at buf.
size_t vu1TestTriChain(u_long128* buf, const VU1TESTVTX v[3]);
// Quadwords vu1TestTriChain needs.
size_t vu1TestTriChainQwords();
