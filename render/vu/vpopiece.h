// The pieces of object models (VPO2) and of the map's animation set (VPA),
// as the object-model program ts_vu1_vpo and the animation programs
// ts_vu1_vpa and ts_vu1_vpa_v read them, and the position records of the
// animation set. The kernels and the tools' writer share this definition.
//
// A piece, as VIF1 reads it (the data its VPO2 tag references):
//   word 0       NOP
//   word 1       UNPACK V4-32 with FLG (into the free half) of the piece's
//                quadwords to address 0
//   ...          the piece's quadwords
//   last words   NOPs, MSCNT in word 3 of the last quadword
// Unpacked at TOP:
//   TOP + 0      VPOPCHEAD: quad count n
//   TOP + 1      the piece's GIF tag (VPOPCTAG_*): the animation programs
//                kick it (their attributes carry a zero template at 942);
//                ts_vu1_vpo kicks the map template of 942 instead
//   TOP + 2      the piece's texture: an A+D pair for TEX0_1 (VPMBLKTEX;
//                register word 0 draws with the area's default at 921)
//   TOP + 3      n quads (VPOPCQUAD), 11 quadwords each
// Output, built over the piece at TOP and XGKICKed from TOP: the A+D tag of
// 919, the TEX0 pair, the GIF tag with NLOOP n and EOP, then per quad PRIM
// and RGBAQ, and per vertex ST (Q 1.0) and XYZF2 with ADC on a vertex whose
// triangle is not drawn (behind the eye, not finite or outside the guard
// band of 941).
//
// ts_vu1_vpo (entries: 2 set-up, 0x0C and 0x0E a piece's matrix, 0x12 new
// lights). MSCAL 2 ends the attributes of tsInitAtrVu1mIv and latches 940,
// 941, 942, the fog (916, 917) and the lights; MSCAL 0x0C or 0x0E latches
// the local-to-screen matrix at 912; MSCAL 0x12 latches the lights again.
// Each quad is lit flat by its normal: i = max(0, NL n) per light (NL the
// normal-light matrix at 904, columns), colour = LC (i, 1) (LC the light
// colour matrix at 900), RGBAQ = the quad's colour times that colour,
// capped at 255. Vertices are fogged as the map is.
//
// ts_vu1_vpa, ts_vu1_vpa_v (entry 2). MSCAL 2 ends the per-animation
// attributes: it latches the world-to-screen matrix at 912, the part's
// rotation at 908 (columns; unit or turned to face the camera), 941, and
// for ts_vu1_vpa_v the colour at 943 and the scale at 944. Each piece is
// drawn at the position that the last position record unpacked to 946:
// world = 946 + R (S v), S the scale (ts_vu1_vpa_v; 1 for ts_vu1_vpa).
// ts_vu1_vpa_v adds 943's colour to each quad's RGB, held in 0..255.
// Neither uses fog. 945 (two constants) is not read.
//
// A position record's data is one quadword: UNPACK V3-32 of one vector to
// 946 and the part's x, y, z. The repeated form references r consecutive
// such quadwords, one per part.
//
// Limits. 3 + 11 n <= 448, so n <= 40; a piece whose count is 0 or above
// 40 draws nothing.
#pragma once

#include "platform/ee/eetypes.h"
#include "render/vu/vpmblock.h"

enum {
  VU1VPO_ENTRY_SETUP = 2,
  VU1VPO_ENTRY_RAW = 0x0C,
  VU1VPO_ENTRY_INFO = 0x0E,
  VU1VPO_ENTRY_LIGHT = 0x12,
  VU1VPO_ENTRY_PIECE = 0x20,  // where a piece's MSCNT continues
  VU1VPA_ENTRY = 2,
  VU1VPA_ENTRY_PIECE = 0x10,
  VU1VPA_ROT = 908,
  VU1VPA_VCOL = 943,
  VU1VPA_SCALE = 944,
  VU1VPA_CONST = 945,
  VU1VPA_POS = 946,
};

// PRIM triangle strip, textured (TME); the quads' PRIM words of the writer.
constexpr u32 VPOPC_PRIM_TEX = 0x14;

// The animation pieces' GIF tag: NLOOP 1, EOP, PACKED, NREG 10; PRIM, RGBAQ,
// then ST and XYZF2 four times (the map template's registers).
constexpr u64 VPOPCTAG_LO = 0xA000000000008001ull;
constexpr u64 VPOPCTAG_HI = 0x0000004242424210ull;

struct VPOPCHEAD {
  u32 nquad;
  u32 pad[3];
};
static_assert(sizeof(VPOPCHEAD) == 16);

struct VPOPCQUAD {
  u32 prim[4];     // word 0: the PRIM register
  u32 rgba[4];     // 0 to 255 each (128 leaves a texture as it is)
  float n[4];      // the quad's normal (local units)
  VPMBLKVTX v[4];  // texture coordinates and local position
};
static_assert(sizeof(VPOPCQUAD) == 176);

// The data of one position record.
struct VPAPOSQW {
  u32 unpack;  // UNPACK V3-32, one vector, to 946
  float x, y, z;
};
static_assert(sizeof(VPAPOSQW) == 16);
constexpr u32 VPAPOS_UNPACK = 0x68010000u | VU1VPA_POS;

constexpr int VPOPC_HEAD_QWC = 3;
constexpr int VPOPC_QUAD_QWC = 11;
constexpr int VPOPC_MAX_QUADS = (VU1M_BUF_HALF - VPOPC_HEAD_QWC) / VPOPC_QUAD_QWC;
static_assert(VPOPC_MAX_QUADS == 40);
