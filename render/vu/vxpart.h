// The VU1 material of VX character models, as the character program
// ts_vu1c_mp reads it. The kernel and the tools' writer share this
// definition.
//
// VU1 data memory during a character draw:
//   0-255      local-to-screen matrix of joint j at 4j (columns)
//   256-511    local light matrix of joint j at 256 + 4j (columns)
//   512-899    the part being drawn (below); unpacked without the double
//              buffer, so it never lands on the joint matrices
//   900-903    light colour matrix (columns; column 3 the ambient)
//   919        A+D GIF tag of three writes; 923, 924 PABE and TEXA
//   941        scale, 1/255, 0, 0
//   942        255, 255, 255, 2048: the colour cap and the screen centre
//
// A skinned part's tag references its VIF material:
//   NOP, UNPACK V4-32 (no FLG) of the part's quadwords to 512, ..., then
//   NOPs and MSCNT in word 3 of the last quadword.
// At 512:
//   512        VXPARTHEAD: vertex count n
//   513        the part's GIF tag (NLOOP is set by the program; EOP;
//              PACKED; registers ST, RGBAQ, XYZF2), PRIM in the tag
//   514        the part's TEX0_1 A+D pair
//   515        n vertices (VXVTX), 4 quadwords each, as one triangle strip
// Each vertex goes through its joint's matrices: position = the joint's
// local-to-screen matrix times (scale p, 1); i = max(0, L n) per light (L
// the joint's local light matrix); colour = the vertex colour times the
// light colour matrix times (i, 1), capped at 942's 255. A vertex with adc
// set does not close a triangle; nor does one whose triangle lies behind
// the eye or outside the guard band 2048 +- 2047.
// Output, built over the part at 512 and XGKICKed from 512: the tag of 919,
// 923, 924, the part's TEX0 pair, the GIF tag with NLOOP n, then per vertex
// ST (Q 1), RGBAQ and XYZF2.
//
// Entry 6 (MSCAL 6 of the attribute packet) latches 900, 941 and 942 and
// stops where a part's MSCNT continues (entry 0x10).
#pragma once

#include "platform/ee/eetypes.h"

enum {
  VU1C_JOINTS = 64,
  VU1C_LIGHTS = 256,
  VU1C_PART = 512,
  VU1C_LCOL = 900,
  VU1C_ADTAG = 919,
  VU1C_PABE = 923,
  VU1C_TEXA = 924,
  VU1C_SCALE = 941,
  VU1C_CONST = 942,
  VU1C_ENTRY = 6,
  VU1C_ENTRY_PART = 0x10,
};

struct VXPARTHEAD {
  u32 nvtx;
  u32 pad[3];
};
static_assert(sizeof(VXPARTHEAD) == 16);

struct VXVTX {
  float s, t;
  u32 joint;  // 0 to 63
  u32 adc;    // 1: the vertex does not close a triangle
  float x, y, z, pad0;
  float nx, ny, nz, pad1;
  u32 rgba[4];  // 0 to 255 each; 128 leaves the texture as it is
};
static_assert(sizeof(VXVTX) == 64);

constexpr int VXPART_HEAD_QWC = 3;
constexpr int VXPART_VTX_QWC = 4;
constexpr int VXPART_MAX_VTX = (VU1C_LCOL - VU1C_PART - VXPART_HEAD_QWC) / VXPART_VTX_QWC;
static_assert(VXPART_MAX_VTX == 96);

// The strip's GIF tag: NLOOP 0 (set per part), EOP, PRE, PRIM textured
// triangle strip (0x14), PACKED, NREG 3: ST, RGBAQ, XYZF2.
constexpr u64 VXPART_TAG_LO = 0x3000000000008000ull | (u64{1} << 46) | (u64{0x14} << 47);
constexpr u64 VXPART_TAG_HI = 0x412;
