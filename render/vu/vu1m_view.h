// The map viewer's three alternative map programs of VU1: "wire" (the map's
// strips as line strips), "i off" (textured, every vertex in one colour) and
// "fogc" (textured and vertex-coloured, fogged by the distance to a point).
// Stored microprogram images loading at micro address 0, linked by copying
// their first quadword (rvAddRef); they read the block data of vpmblock.h
// as the normal map program does.
//
// VU1 data memory besides the map draw's (vpmblock.h):
//   912-915   world-to-screen matrix
//   916, 917  fog coefficients a and b in w
//   918       the constant colour (red, green, blue as floats)
//   922       its alpha in word 3 (an integer)
//   940, 941  the map's constants and guard band
//   942       "wire": its GIF tag (PACKED, PRE, PRIM line strip, NREG 2 with
//             RGBAQ and XYZF2); "fogc": the fog point x, y, z; else unused
//   987       word 0: how many times the set-up entry ran
//   988-1023  the registers as the set-up entry found them: vf0 to vf31,
//             then vi0 to vi15 one a word
//
// Entry 6 (VU1M_ENTRY_SETUP) saves the registers, counts, clears them and
// loads the matrix, the constants, the fog and (fogc) the point; each pass's
// MSCNT then runs the pass entry (VU1M_ENTRY_PASS).
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/vu.h"

enum {
  VU1MV_TAG = 942,
  VU1MV_FOGCPOS = 942,
  VU1MV_COUNTER = 987,
  VU1MV_SAVE = 988,
  VU1MV_SAVE_VI = VU1MV_SAVE + 32,
};
static_assert(VU1MV_SAVE_VI + 4 == 1024);

constexpr int TS_VU1M_WIRE_SIZE = 310;  // instructions
constexpr int TS_VU1M_IOFF_SIZE = 640;
constexpr int TS_VU1M_FOGC_SIZE = 680;

extern u_long128 ts_vu1m_wire[vu::micro_image_bytes(TS_VU1M_WIRE_SIZE) / 16];
extern u_long128 ts_vu1m_ioff[vu::micro_image_bytes(TS_VU1M_IOFF_SIZE) / 16];
extern u_long128 ts_vu1m_fogc[vu::micro_image_bytes(TS_VU1M_FOGC_SIZE) / 16];
