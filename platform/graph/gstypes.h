// GS register values as the graphics library's records hold them: one 64-bit
// word each, with named bit fields (field names as the library spells them).
#pragma once

#include "platform/ee/eetypes.h"

// Display control: EN1 and EN2 switch the two read circuits, and ALP is the fixed alpha for
// blending them.
struct sceGsPmode {
  u_long EN1 : 1, EN2 : 1, CRTMD : 3, MMOD : 1, AMOD : 1, SLBG : 1, ALP : 8, p0 : 48;
};
struct sceGsSmode2 {
  u_long INT : 1, FFMD : 1, DPMS : 2, p0 : 60;
};
// FBP counts 2048-word pages and FBW counts 64 pixels, so a 640-pixel buffer has FBW 10.
struct sceGsDispfb {
  u_long FBP : 9, FBW : 6, PSM : 5, p0 : 12, DBX : 11, DBY : 11, p1 : 10;
};
// MAGH, MAGV, DW and DH hold the value minus one: fourfold horizontal magnification is stored as
// 3.
struct sceGsDisplay {
  u_long DX : 12, DY : 11, MAGH : 4, MAGV : 2, p0 : 3, DW : 12, DH : 11, p1 : 9;
};
struct sceGsBgcolor {
  u_long R : 8, G : 8, B : 8, p0 : 40;
};

// The first 11 bits match the PRIM field of a GIF tag, which can therefore carry the same value.
struct sceGsPrim {
  u_long PRIM : 3, IIP : 1, TME : 1, FGE : 1, ABE : 1, AA1 : 1, FST : 1, CTXT : 1, FIX : 1, p0 : 53;
};
// Built from 32-bit parts because Q is a float, not a bit field; the size still has to come to 8
// bytes.
struct sceGsRgbaq {
  u_int R : 8, G : 8, B : 8, A : 8;
  float Q;
};
struct sceGsSt {
  float S, T;
};
// Texel coordinates with 4 fraction bits: 16 means one texel.
struct sceGsUv {
  u_long U : 14, p0 : 2, V : 14, p1 : 34;
};
// X and Y have 4 fraction bits. Z gives up its top 8 bits to the fog value here; sceGsXyz keeps
// all 32.
struct sceGsXyzf {
  u_long X : 16, Y : 16, Z : 24, F : 8;
};
struct sceGsXyz {
  u_long X : 16, Y : 16, Z : 32;
};
// TW and TH are powers of two: 8 means 256 texels. TBP0 and CBP count blocks of 64 words.
struct sceGsTex0 {
  u_long TBP0 : 14, TBW : 6, PSM : 6, TW : 4, TH : 4, TCC : 1, TFX : 2, CBP : 14, CPSM : 4, CSM : 1, CSA : 5, CLD : 3;
};
struct sceGsTex1 {
  u_long LCM : 1, p0 : 1, MXL : 3, MMAG : 1, MMIN : 3, MTBA : 1, p1 : 9, L : 2, p2 : 11, K : 12, p3 : 20;
};
// PSM and the CLUT fields sit at the same bits as in TEX0 (PSM at 20, CBP at 37), so this changes
// them without touching the texture's base or size.
struct sceGsTex2 {
  u_long p0 : 20, PSM : 6, p1 : 11, CBP : 14, CPSM : 4, CSM : 1, CSA : 5, CLD : 3;
};
struct sceGsClamp {
  u_long WMS : 2, WMT : 2, MINU : 10, MAXU : 10, MINV : 10, MAXV : 10, p0 : 20;
};
struct sceGsFog {
  u_long p0 : 56, F : 8;
};
// The offset is subtracted from primitive coordinates to give window positions; it has 4 fraction
// bits, so 1728 is stored as 27648.
struct sceGsXyoffset {
  u_long OFX : 16, p0 : 16, OFY : 16, p1 : 16;
};
// AC 1 takes the drawing attributes from PRIM, AC 0 from PRMODE.
struct sceGsPrmodecont {
  u_long AC : 1, p0 : 63;
};
// The same bit positions as sceGsPrim, with the primitive type's 3 bits left as padding.
struct sceGsPrmode {
  u_long p0 : 3, IIP : 1, TME : 1, FGE : 1, ABE : 1, AA1 : 1, FST : 1, CTXT : 1, FIX : 1, p1 : 53;
};
struct sceGsTexclut {
  u_long CBW : 6, COU : 6, COV : 10, p0 : 42;
};
struct sceGsScanmsk {
  u_long MSK : 2, p0 : 62;
};
struct sceGsMiptbp1 {
  u_long TBP1 : 14, TBW1 : 6, TBP2 : 14, TBW2 : 6, TBP3 : 14, TBW3 : 6, p0 : 4;
};
struct sceGsMiptbp2 {
  u_long TBP4 : 14, TBW4 : 6, TBP5 : 14, TBW5 : 6, TBP6 : 14, TBW6 : 6, p0 : 4;
};
struct sceGsTexa {
  u_long TA0 : 8, p0 : 7, AEM : 1, p1 : 16, TA1 : 8, p2 : 24;
};
struct sceGsFogcol {
  u_long FCR : 8, FCG : 8, FCB : 8, p0 : 40;
};
struct sceGsTexflush {
  u_long p0 : 64;
};
// Both ends are inclusive: a 640-pixel width is SCAX0 0 and SCAX1 639.
struct sceGsScissor {
  u_long SCAX0 : 11, p0 : 5, SCAX1 : 11, p1 : 5, SCAY0 : 11, p2 : 5, SCAY1 : 11, p3 : 5;
};
// Blending computes (A - B) x C + D, where each selector picks a source, and FIX is the constant
// that C can choose.
struct sceGsAlpha {
  u_long A : 2, B : 2, C : 2, D : 2, p0 : 24, FIX : 8, p1 : 24;
};
// A 4 by 4 dither matrix of signed 3-bit values, each in a 4-bit slot.
struct sceGsDimx {
  u_long DIMX00 : 3, p0 : 1, DIMX01 : 3, p1 : 1, DIMX02 : 3, p2 : 1, DIMX03 : 3, p3 : 1, DIMX10 : 3, p4 : 1, DIMX11 : 3,
      p5 : 1, DIMX12 : 3, p6 : 1, DIMX13 : 3, p7 : 1, DIMX20 : 3, p8 : 1, DIMX21 : 3, p9 : 1, DIMX22 : 3, p10 : 1,
      DIMX23 : 3, p11 : 1, DIMX30 : 3, p12 : 1, DIMX31 : 3, p13 : 1, DIMX32 : 3, p14 : 1, DIMX33 : 3, p15 : 1;
};
struct sceGsDthe {
  u_long DTHE : 1, p0 : 63;
};
struct sceGsColclamp {
  u_long CLAMP : 1, p0 : 63;
};
struct sceGsTest {
  u_long ATE : 1, ATST : 3, AREF : 8, AFAIL : 2, DATE : 1, DATM : 1, ZTE : 1, ZTST : 2, p0 : 45;
};
struct sceGsPabe {
  u_long PABE : 1, p0 : 63;
};
struct sceGsFba {
  u_long FBA : 1, p0 : 63;
};
// A bit set in FBMSK protects that bit of the frame buffer from drawing.
struct sceGsFrame {
  u_long FBP : 9, p0 : 7, FBW : 6, p1 : 2, PSM : 6, p2 : 2, FBMSK : 32;
};
// PSM holds just the low 4 bits of a depth format. def_frame_zbuf in libgraph.cpp puts the upper
// bits in p1, so p1 is not always zero.
struct sceGsZbuf {
  u_long ZBP : 9, p0 : 15, PSM : 4, p1 : 4, ZMSK : 1, p2 : 31;
};
// The low half describes the source and the high half the destination, each with base, width and
// format.
struct sceGsBitbltbuf {
  u_long SBP : 14, p0 : 2, SBW : 6, p1 : 2, SPSM : 6, p2 : 2, DBP : 14, p3 : 2, DBW : 6, p4 : 2, DPSM : 6, p5 : 2;
};
struct sceGsTrxpos {
  u_long SSAX : 11, p0 : 5, SSAY : 11, p1 : 5, DSAX : 11, p2 : 5, DSAY : 11, DIR : 2, p3 : 3;
};
struct sceGsTrxreg {
  u_long RRW : 12, p0 : 20, RRH : 12, p1 : 20;
};
struct sceGsTrxdir {
  u_long XDIR : 2, p0 : 62;
};

// A GIF tag (the first 64 bits; REGS follow as the second 64).
struct sceGifTag {
  // NREG has 4 bits, so 16 descriptors are written as 0. PRIM takes effect only when PRE is set.
  u_long NLOOP : 15, EOP : 1, pad16 : 16, id : 14, PRE : 1, PRIM : 11, FLG : 2, NREG : 4;
  // REGS0 is the first descriptor used, in the lowest 4 bits.
  u_long REGS0 : 4, REGS1 : 4, REGS2 : 4, REGS3 : 4, REGS4 : 4, REGS5 : 4, REGS6 : 4, REGS7 : 4, REGS8 : 4, REGS9 : 4,
      REGS10 : 4, REGS11 : 4, REGS12 : 4, REGS13 : 4, REGS14 : 4, REGS15 : 4;
} __attribute__((aligned(16)));
static_assert(sizeof(sceGifTag) == 16);

// GS register numbers (A+D addresses).
enum : u_long {
  SCE_GS_PRIM = 0x00,
  SCE_GS_RGBAQ = 0x01,
  SCE_GS_ST = 0x02,
  SCE_GS_UV = 0x03,
  SCE_GS_XYZF2 = 0x04,
  SCE_GS_XYZ2 = 0x05,
  SCE_GS_TEX0_1 = 0x06,
  SCE_GS_TEX0_2 = 0x07,
  SCE_GS_CLAMP_1 = 0x08,
  SCE_GS_CLAMP_2 = 0x09,
  SCE_GS_FOG = 0x0a,
  SCE_GS_XYZF3 = 0x0c,
  SCE_GS_XYZ3 = 0x0d,
  SCE_GS_TEX1_1 = 0x14,
  SCE_GS_TEX1_2 = 0x15,
  SCE_GS_TEX2_1 = 0x16,
  SCE_GS_TEX2_2 = 0x17,
  SCE_GS_XYOFFSET_1 = 0x18,
  SCE_GS_XYOFFSET_2 = 0x19,
  SCE_GS_PRMODECONT = 0x1a,
  SCE_GS_PRMODE = 0x1b,
  SCE_GS_TEXCLUT = 0x1c,
  SCE_GS_SCANMSK = 0x22,
  SCE_GS_MIPTBP1_1 = 0x34,
  SCE_GS_MIPTBP1_2 = 0x35,
  SCE_GS_MIPTBP2_1 = 0x36,
  SCE_GS_MIPTBP2_2 = 0x37,
  SCE_GS_TEXA = 0x3b,
  SCE_GS_FOGCOL = 0x3d,
  SCE_GS_TEXFLUSH = 0x3f,
  SCE_GS_SCISSOR_1 = 0x40,
  SCE_GS_SCISSOR_2 = 0x41,
  SCE_GS_ALPHA_1 = 0x42,
  SCE_GS_ALPHA_2 = 0x43,
  SCE_GS_DIMX = 0x44,
  SCE_GS_DTHE = 0x45,
  SCE_GS_COLCLAMP = 0x46,
  SCE_GS_TEST_1 = 0x47,
  SCE_GS_TEST_2 = 0x48,
  SCE_GS_PABE = 0x49,
  SCE_GS_FBA_1 = 0x4a,
  SCE_GS_FBA_2 = 0x4b,
  SCE_GS_FRAME_1 = 0x4c,
  SCE_GS_FRAME_2 = 0x4d,
  SCE_GS_ZBUF_1 = 0x4e,
  SCE_GS_ZBUF_2 = 0x4f,
  SCE_GS_BITBLTBUF = 0x50,
  SCE_GS_TRXPOS = 0x51,
  SCE_GS_TRXREG = 0x52,
  SCE_GS_TRXDIR = 0x53,
  // Writes here are image data for a transfer already set up by BITBLTBUF, TRXPOS, TRXREG and
  // TRXDIR.
  SCE_GS_HWREG = 0x54,
  SCE_GS_SIGNAL = 0x60,
  SCE_GS_FINISH = 0x61,
  SCE_GS_LABEL = 0x62,
};

// Pixel storage formats.
enum : int {
  SCE_GS_PSMCT32 = 0x00,
  SCE_GS_PSMCT24 = 0x01,
  SCE_GS_PSMCT16 = 0x02,
  SCE_GS_PSMCT16S = 0x0a,
  SCE_GS_PSMT8 = 0x13,
  SCE_GS_PSMT4 = 0x14,
  SCE_GS_PSMT8H = 0x1b,
  SCE_GS_PSMT4HL = 0x24,
  SCE_GS_PSMT4HH = 0x2c,
  SCE_GS_PSMZ32 = 0x30,
  SCE_GS_PSMZ24 = 0x31,
  SCE_GS_PSMZ16 = 0x32,
  SCE_GS_PSMZ16S = 0x3a,
};

// A field list that overran 64 bits would enlarge the struct and shift every record that holds it.
static_assert(sizeof(sceGsRgbaq) == 8 && sizeof(sceGsTex0) == 8 && sizeof(sceGsFrame) == 8 && sizeof(sceGsTest) == 8 &&
              sizeof(sceGsDimx) == 8 && sizeof(sceGsTrxpos) == 8);

// GIF tag modes and the A+D descriptor.
enum : u_long {
  SCE_GIF_PACKED = 0,
  SCE_GIF_REGLIST = 1,
  SCE_GIF_IMAGE = 2,
  SCE_GIF_PACKED_AD = 0x0e,
};

// The first 64 bits of a GIF tag: NLOOP, EOP, PRE with PRIM, FLG, NREG.
constexpr u_long gif_tag_lo(u_long nloop, u_long eop, u_long pre, u_long prim, u_long flg, u_long nreg) {
  // Each argument is cut to its field's width, so an oversized one can't spill into its neighbour:
  // an nreg of 16 becomes 0, which means 16.
  return (nloop & 0x7fff) | (eop & 1) << 15 | (pre & 1) << 46 | (prim & 0x7ff) << 47 | (flg & 3) << 58 |
         (nreg & 0xf) << 60;
}
inline void gif_set_tag(sceGifTag* t, u_long nloop, u_long eop, u_long pre, u_long prim, u_long flg, u_long nreg,
                        u_long regs) {
  u_long w[2] = {gif_tag_lo(nloop, eop, pre, prim, flg, nreg), regs};
  // Copying two whole words overwrites the full tag, pad16 and id included, so t may be
  // uninitialised.
  __builtin_memcpy(t, w, 16);
}

// Bits per pixel of a storage format (32, 24, 16, 8 or 4).
constexpr int gs_psm_bits(int psm) {
  switch (psm) {
    case SCE_GS_PSMCT32:
    case SCE_GS_PSMZ32:
      return 32;
    case SCE_GS_PSMCT24:
    case SCE_GS_PSMZ24:
      return 24;
    case SCE_GS_PSMCT16:
    case SCE_GS_PSMCT16S:
    case SCE_GS_PSMZ16:
    case SCE_GS_PSMZ16S:
      return 16;
    case SCE_GS_PSMT8:
    // Counts the index bits only, though an 8H pixel lives in the top byte of a 32-bit word.
    case SCE_GS_PSMT8H:
      return 8;
    default:
      // Covers the three 4-bit formats, and also any value not listed above.
      return 4;
  }
}
