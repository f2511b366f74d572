// The block data of VPM map models, as the renderer's VU1 map programs read
// them (ts_vu1m_iv and the developer view's p_vu1m_iv; the background-layer,
// lit-map, mirror and VPA programs read the same passes). The programs'
// kernels and the tools' map writer share this one definition.
//
// VU1 data memory during a map draw:
//   0-447, 448-895  the input double buffer (BASE 0, OFFSET 448)
//   900-907         light colour and normal light matrices (not read here)
//   908-911         view-to-screen matrix (not read here)
//   912-915         world-to-screen matrix, four columns
//   916, 917        fog coefficients a and b in w
//   918             default vertex colour (not read here)
//   919             GIF tag of one A+D write (NLOOP 1, not EOP)
//   920, 921        A+D quadwords: 920 is not read here; 921 is the area's
//                   default TEX0_1
//   922             texture scroll s, t (float bits), then 64 and 128
//   940             0.5, the ADC bit 0x8000, 1.0, 1.0
//   941             the guard band: centre 2048.0 in x, half-width 2047.0 in w
//   942             the GIF tag template: NLOOP 1, EOP, PACKED, NREG 10,
//                   PRIM RGBAQ (ST XYZF2) x 4
//
// Starting the kernel. The per-draw attributes end with MSCAL 6: the
// program loads the matrix at 912, the fog, 922, 940, 941 and 942 into its
// registers and stops at its pass loop. Each pass of a block then ends with
// MSCNT, which runs the loop once over the half the pass was unpacked into
// (TOP). A pass therefore draws with the matrix and fog of the last MSCAL 6;
// uploading new ones needs a new MSCAL 6.
//
// The two tags. Every block-head entry holds two REF tags with VIF NOPs in
// their words 2 and 3. The drawer links tag 0 of every listed block, then
// tag 1 of every listed block: tag 0 carries the block's opaque pass, tag 1
// its translucent pass (alpha-blended pieces), which so lands on top of all
// the opaque passes. A block without translucent pieces has a tag 1 of QWC
// 0, which sends nothing and starts nothing.
//
// A pass, as VIF1 reads it (the data a tag references):
//   word 0       NOP
//   word 1       UNPACK V4-32 with FLG (into the free half) of the pass's
//                first quadwords to address 0; a pass longer than 256
//                quadwords continues with a second UNPACK (FLG) to 256
//   words 2-5    the pass head (VPMBLKHEAD): words 2 to 4 are the block's
//                centre, which the EE reads for clipping and sorting
//   ...          the rest of the pass
//   last words   NOPs, MSCNT in word 3 of the last quadword
// Unpacked at TOP:
//   TOP + 0      VPMBLKHEAD: centre x, y, z (floats), quad count n
//   TOP + 1      the pass's texture: an A+D pair for TEX0_1 (VPMBLKTEX)
//   TOP + 2      room for the GIF tag (its input is not read)
//   TOP + 3      n quads (VPMBLKQUAD), 10 quadwords each
//
// Texture. A pass whose VPMBLKTEX names register TEX0_1 (6) draws with that
// TEX0; one whose register word is 0 draws with the area's default at 921.
// The kernel sends the A+D tag of 919 with that one register ahead of its
// primitives, so TEX0 (and with CLD 1 the palette) is loaded per pass.
//
// Output. The kernel builds its GIF packet in place, over the pass's own
// input in the half at TOP, and XGKICKs it from TOP:
//   TOP + 0      the A+D tag of 919
//   TOP + 1      the TEX0_1 A+D pair (the pass's or 921)
//   TOP + 2      the template of 942 with NLOOP n
//   TOP + 3      per quad: PRIM and RGBAQ as given, then per vertex ST with
//                s + scroll s, t + scroll t and Q 1.0 (940's z), and XYZF2
//                with x and y in 12.4, z, the fog byte a + b / w clamped to
//                0..255, and ADC (940's 0x8000) on a vertex that ends a
//                triangle the kernel does not draw
// Texture coordinates are affine: the template sends one RGBAQ per quad
// ahead of its vertices, and the GIF hands an ST's Q to the GS only with the
// next RGBAQ, so a per-vertex Q would land on the following quad. Blocks
// keep their quads small for that reason.
// Vertices go through the matrix at 912 (w is the view depth). A triangle of
// the strip is not drawn when one of its vertices lies behind the eye, is
// not finite or projects outside the guard band 2048 +- 2047 in x or y.
//
// Limits. A pass fills at most one half: 3 + 10 n <= 448, so n <= 44. A
// pass whose count is 0 or above 44 draws nothing.
#pragma once

#include "platform/ee/eetypes.h"

// VU1 data addresses of the map draw, in quadwords.
enum {
  VU1M_BUF0 = 0,
  VU1M_BUF_HALF = 448,
  VU1M_LCOL = 900,
  VU1M_NLIGHT = 904,
  VU1M_VSM = 908,
  VU1M_WSM = 912,
  VU1M_FOGA = 916,
  VU1M_FOGB = 917,
  VU1M_VCOL = 918,
  VU1M_ADTAG = 919,
  VU1M_TEX0N = 920,
  VU1M_TEX0R = 921,
  VU1M_SCROLL = 922,
  VU1M_OFFSET = 923,
  VU1M_FIXEDNUM = 940,
  VU1M_CLIPNUM = 941,
  VU1M_GIFTAG = 942,
};

// The map draw's GIF tag template (942): NLOOP 1, EOP, PACKED, NREG 10;
// PRIM, RGBAQ, then ST and XYZF2 four times.
constexpr u64 TS_MAP_GIFTAG_LO = 0xA000000000008001ull;
constexpr u64 TS_MAP_GIFTAG_HI = 0x0000004242424210ull;

// The MSCAL entry of the map programs, and where the pass loop stops.
constexpr int VU1M_ENTRY_SETUP = 6;
constexpr int VU1M_ENTRY_PASS = 16;

struct VPMBLKHEAD {
  float cx, cy, cz;  // the block's centre (world units)
  u32 nquad;         // quads in this pass
};
static_assert(sizeof(VPMBLKHEAD) == 16);

struct VPMBLKTEX {
  u64 tex0;  // TEX0 value
  u64 reg;   // SCE_GS_TEX0_1, or 0 for the area's default
};
static_assert(sizeof(VPMBLKTEX) == 16);

struct VPMBLKVTX {
  float s, t, st_pad[2];   // texture coordinates (1.0 = the texture's size)
  float x, y, z, xyz_pad;  // world position
};
static_assert(sizeof(VPMBLKVTX) == 32);

// One quad, drawn as a triangle strip v0 v1 v2 v3.
struct VPMBLKQUAD {
  u32 prim[4];  // word 0: the PRIM register (a triangle strip)
  u32 rgba[4];  // red, green, blue, alpha 0 to 255 (128 full for modulate)
  VPMBLKVTX v[4];
};
static_assert(sizeof(VPMBLKQUAD) == 160);

constexpr int VPMBLK_HEAD_QWC = 3;
constexpr int VPMBLK_QUAD_QWC = 10;
constexpr int VPMBLK_MAX_QUADS = (VU1M_BUF_HALF - VPMBLK_HEAD_QWC) / VPMBLK_QUAD_QWC;
static_assert(VPMBLK_MAX_QUADS == 44);
