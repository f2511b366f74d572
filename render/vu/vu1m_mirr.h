// The mirror map program of VU1, ts_vu1m_mirr: the map's block data
// (vpmblock.h) drawn with the mirror camera into the effect buffer. It is a
// stored microprogram image loading at micro address 0, linked by copying
// its first quadword (rvAddRef).
//
// Data memory besides the map program's (vpmblock.h):
//   912-915  the mirror camera's world-to-screen matrix (its picture
//            flipped left to right)
//   916-917  fog a and b in w, 940 and 941 as for the map program
//   943      smax: the mirror's enlarged screen rectangle's right and
//            bottom edges (pixels), its depth limit (the mirror's nearest
//            outline depth + 512) and 512.0
//   944      smin: the rectangle's left and top edges, the far depth 1.0
//            and, as an integer, 896: the first quadword past the input
//            double buffer, which the in-place output of a pass must not
//            reach
// 942 and 922 are not read: after the background layers they hold the
// layers' template and scroll. The program writes the map template's
// layout itself (PRIM, RGBAQ, then ST and XYZF2 four times per quad, ST
// without scroll).
//
// MSCAL 6 latches 912 to 917, 940, 941, 943 and 944 and stops at the pass
// entry every map program shares (VU1M_ENTRY_PASS), where each pass's MSCNT
// continues. A triangle of a quad's strip is drawn only when its three
// vertices lie in front of the eye, inside the guard band of 941 and
// between the depths of 944 and 943 (a vertex nearer than the mirror lies
// behind it in the world), and not all three beyond one edge of the
// rectangle.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/vu.h"

constexpr int TS_VU1M_MIRR_SIZE = 305;  // instructions

enum {
  VU1MIR_ENTRY = 6,
  VU1MIR_SMAX = 943,
  VU1MIR_SMIN = 944,
  VU1MIR_SMIN_W = 896,  // smin's fourth word, an integer
};

// FRAME_1 of the mirror map: the effect buffer (page 0xB4, width 10).
constexpr u64 TS_MIR_FRAME1 = 0xA00B4;
// TEX0_2 of the mirror surface: the effect buffer at 5760, width 10, 32-bit,
// 1024 x 256, modulate.
constexpr u64 TS_MIR_TEX0_2 = 0x228029680ull;
// PRIM of the surface: context 2, Gouraud, textured, blended; a fan for a
// flat mirror, a strip for the curved one.
constexpr u64 TS_MIR_PRIM_FAN = 0x2DD;
constexpr u64 TS_MIR_PRIM_STRIP = 0x2DC;

extern u_long128 ts_vu1m_mirr[vu::micro_image_bytes(TS_VU1M_MIRR_SIZE) / 16];
