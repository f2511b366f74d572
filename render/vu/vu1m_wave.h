// The wave mesh program of VU1, nobbWaveMicroProg: one water plane per call
// (MSCALF 0), a grid of cells lifted into two crossing travelling waves,
// lit, fogged and textured, each visible cell kicked to the GS as its own
// four-vertex strip in one or two passes (base and crest).
//
// Data memory during a plane, as the wave driver uploads it:
//   0x00-0x0B  local_screen, local_light and light_color (column order)
//   0x0C-0x24  the parameter block (NOBBVU1_* below)
//   0x50-0x14F the wave table: per entry 1.5 sin, 1.5 cos (each with its
//              own jitter) and the exact differences to the next entry
//   0x160-0x16B the staging area of a cell's four corners
//   0x200, 0x2C0 the two output buffers; each holds the base header block
//              (GIF A+D tag, five register writes, the strip's primitive
//              tag with NLOOP 0), four vertices, and at base + 0x13 the
//              crest header block and four vertices
//
// A cell is drawn when the wave vertex of its centre lies in front (X, Y, Z
// positive, W not 0), projects strictly inside the window of 0x1B and to a
// depth above 0x13.w and at most 0x16.w. Its corners go out in the order
// (gx, gz), (gx, gz + 1), (gx + 1, gz), (gx + 1, gz + 1) behind both header
// blocks, both primitive tags get NLOOP 4 and the buffer is kicked; the
// buffers alternate from drawn cell to drawn cell, 0x2C0 first.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/vu.h"

constexpr int NOBB_WAVE_MICRO_SIZE = 519;  // instructions

enum : u32 {
  NOBBVU1_MATRIX = 0x00,  // three matrices, 12 quadwords
  NOBBVU1_LOCAL_SCREEN = 0x00,
  NOBBVU1_LOCAL_LIGHT = 0x04,
  NOBBVU1_LIGHT_COLOR = 0x08,
  NOBBVU1_PARAM = 0x0C,  // 25 quadwords
  NOBBVU1_PARAM_QWC = 25,
  NOBBVU1_STEP = 0x0C,       // x grid step, z grid step in z, half step in w
  NOBBVU1_CREST_OFS = 0x13,  // x: the crest block's offset (integer); w: the near depth bound
  NOBBVU1_DEPTH_FAR = 0x16,  // w: the far depth bound
  NOBBVU1_TEX = 0x17,        // x, y: -texajust
  NOBBVU1_FOG = 0x18,        // z, w: fog = z * depth + w
  NOBBVU1_CREST = 0x19,      // x: A, y: 1 / A^2, z: -headtexval, w: 128
  NOBBVU1_HEIGHT = 0x1A,     // x: height
  NOBBVU1_WINDOW = 0x1B,     // left, top, right, bottom
  NOBBVU1_BUF0 = 0x1C,       // x: the second output buffer (integer)
  NOBBVU1_BUF1 = 0x1D,       // x: the first output buffer (integer); y, z: meshsizex, meshsizez
  NOBBVU1_RADII = 0x1E,      // radiusz, intervalx, radiusx, intervalz
  NOBBVU1_MESH = 0x1F,       // y: x_mesh, z: z_mesh (integers)
  NOBBVU1_TURN = 0x20,       // z: 1 / 2 pi
  NOBBVU1_COUNT = 0x21,      // countx, countz
  NOBBVU1_CBASE = 0x22,      // the grid start in x and z
  NOBBVU1_AJUST = 0x23,      // y: 1 / (near - far), z: far, w: the shift
  NOBBVU1_SCROLL = 0x24,     // the base texture scroll in x and z
  NOBBVU1_TABLE = 0x50,
  NOBBVU1_TABLE_SIZE = 256,
  NOBBVU1_STAGE = 0x160,
  NOBBVU1_OUT0 = 0x200,
  NOBBVU1_OUT1 = 0x2C0,
  NOBBVU1_HEAD_QWC = 7,        // a header block
  NOBBVU1_CREST_BLOCK = 0x13,  // the crest header block's offset in a buffer
  NOBBVU1_VERTEX_QWC = 3,      // ST, RGBAQ, XYZF2
};

// The window and depth bounds of the centre test, and the fog line.
constexpr float NOBB_WINDOW_X0 = 1608.0f, NOBB_WINDOW_Y0 = 1886.0f, NOBB_WINDOW_X1 = 2488.0f, NOBB_WINDOW_Y1 = 2230.0f;
constexpr float NOBB_DEPTH_NEAR = 256.0f, NOBB_DEPTH_FAR = 8192.0f;
constexpr float NOBB_FOG_A = 0.796875f, NOBB_FOG_B = -216.75f;
constexpr float NOBB_INV_TWO_PI = 0.15915963f;

extern u_long128 nobbWaveMicroProg[vu::micro_image_bytes(NOBB_WAVE_MICRO_SIZE) / 16];
