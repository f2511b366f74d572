// The top menu's spinning cube: a VU1 program that transforms sixteen strip
// vertices by one matrix, projects them and kicks them to the GS as one
// Gouraud triangle strip, and the data memory layout its packets fill.
//
// Data memory as the cube's packet unpacks it (quadwords):
//   0-3    the matrix, by columns (the caller's row-major matrix transposed)
//   26-29  the projection by columns: x' = c0.x * x + c2.x * z, y' = c1.y * y
//          + c2.y * z, z' = c2.z * z + c3.z, w' = c2.w * z; screen = ' / w'
//   40     the GIF tag of the strip (PACKED RGBAQ, XYZF2)
//   41-56  the vertex colours (R, G, B, A as floats)
//   57-72  the vertex positions (x, y, z, 1)
//   128    the output packet: the tag, then colour and position per vertex
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/libvu.h"

enum : u32 {
  CUBEVU1_MATRIX = 0,
  CUBEVU1_PROJ = 26,
  CUBEVU1_GIFTAG = 40,
  CUBEVU1_COLOR = 41,
  CUBEVU1_POS = 57,
  CUBEVU1_OUT = 128,
  CUBEVU1_VERTICES = 16,
};

constexpr const char* kVu1CubeName = "vu1_menu_cube";
constexpr int CUBE_MICRO_SIZE = 48;  // instructions: a main routine with two loops and a matrix multiply

// The program's upload chain for VIF1 (a CNT over the MPG, then END).
constexpr int CUBE_MICRO_QWORDS = static_cast<int>(vu::micro_image_bytes(CUBE_MICRO_SIZE) / 16) + 1;
