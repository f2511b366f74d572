// The words of the packets the game builds by hand for the GS, the GIF, the
// VIFs and the DMA controller: one named builder per word, so that a packet
// builder reads like the packet it writes.
//
// Packets are built through u64* (two per quadword), u_long128* or
// sceGifTag* (one per quadword); every quadword writer returns the pointer
// past what it wrote.
//
// Coordinates are 12.4 fixed point. Which rule turns a position into 12.4 is
// part of a packet's look, so each has its own name: fx12_4 shifts whole
// pixels, fx12_4_centre adds the half pixel (texels sampled at their
// centre), fx12_4_trunc truncates fractional pixels toward zero. The
// xyz/uv builders take 12.4 values; their _px, _centre and _trunc forms
// apply the rule first.
#pragma once

#include <bit>
#include <concepts>
#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "platform/kernel/kernel.h"

namespace gspk {

template <class Q>
concept Qword = std::same_as<Q, u64> || std::same_as<Q, u_long128> || std::same_as<Q, sceGifTag>;

// ---- quadwords

// One quadword from two doublewords (lo first).
template <Qword Q>
inline Q* put_u64(Q* q, u64 lo, u64 hi) {
  const u64 v[2] = {lo, hi};
  std::memcpy(static_cast<void*>(q), v, 16);
  return q + (std::same_as<Q, u64> ? 2 : 1);
}
// One quadword from four words (w0 lowest).
template <Qword Q>
inline Q* put(Q* q, u32 w0, u32 w1, u32 w2, u32 w3) {
  return put_u64(q, w0 | static_cast<u64>(w1) << 32, w2 | static_cast<u64>(w3) << 32);
}
// One quadword from four floats.
template <Qword Q>
inline Q* put_f(Q* q, float a, float b, float c, float d) {
  return put(q, std::bit_cast<u32>(a), std::bit_cast<u32>(b), std::bit_cast<u32>(c), std::bit_cast<u32>(d));
}
constexpr u32 fbits(float f) { return std::bit_cast<u32>(f); }

// ---- 12.4 fixed point

// Whole pixels (or texels): the plain shift.
constexpr u32 fx12_4(int px) { return static_cast<u32>(px) << 4; }
// The centre of pixel (or texel) px: px * 16 + 8.
constexpr u32 fx12_4_centre(int px) { return (static_cast<u32>(px) << 4) + 8; }
// Fractional pixels, truncated toward zero.
inline u32 fx12_4_trunc(float px) { return static_cast<u32>(static_cast<int>(px * 16.0f)); }

// ---- GS register values

// PRIM: the primitive type and its attribute bits.
enum : u64 {
  PRIM_POINT = 0,
  PRIM_LINE = 1,
  PRIM_LINESTRIP = 2,
  PRIM_TRIANGLE = 3,
  PRIM_TRISTRIP = 4,
  PRIM_TRIFAN = 5,
  PRIM_SPRITE = 6,
};
enum : u64 {
  PRIM_IIP = 1u << 3,    // Gouraud shading
  PRIM_TME = 1u << 4,    // textured
  PRIM_FGE = 1u << 5,    // fogged
  PRIM_ABE = 1u << 6,    // alpha blended
  PRIM_AA1 = 1u << 7,    // antialiased
  PRIM_FST = 1u << 8,    // texture coordinates from UV (else ST)
  PRIM_CTXT2 = 1u << 9,  // drawing context 2
  PRIM_FIX = 1u << 10,   // fragment value fixed
};
constexpr u64 prim(u64 type, u64 flags = 0) { return (type & 7) | (flags & 0x7f8); }

// RGBAQ: 8-bit colour and alpha (0x80 is 1.0), and Q.
constexpr u64 rgbaq(u32 r, u32 g, u32 b, u32 a, float q = 1.0f) {
  return (r & 0xff) | (g & 0xff) << 8 | (b & 0xff) << 16 | static_cast<u64>(a & 0xff) << 24 |
         static_cast<u64>(std::bit_cast<u32>(q)) << 32;
}
// ST: texture coordinates (already divided by Q where the caller means it).
constexpr u64 st(float s, float t) { return std::bit_cast<u32>(s) | static_cast<u64>(std::bit_cast<u32>(t)) << 32; }
// UV: texel coordinates in 12.4, each in its 16-bit slot.
constexpr u64 uv(u32 u, u32 v) { return (u & 0xffff) | static_cast<u64>(v & 0xffff) << 16; }
// The same with each coordinate cut to the register's 14 bits.
constexpr u64 uv14(u32 u, u32 v) { return (u & 0x3fff) | static_cast<u64>(v & 0x3fff) << 16; }
constexpr u64 uv_px(int u, int v) { return uv(fx12_4(u), fx12_4(v)); }
constexpr u64 uv_centre(int u, int v) { return uv(fx12_4_centre(u), fx12_4_centre(v)); }
inline u64 uv_trunc(float u, float v) { return uv(fx12_4_trunc(u), fx12_4_trunc(v)); }
// XYZ2/XYZ3: x and y in 12.4 primitive space, 32-bit depth.
constexpr u64 xyz(u32 x, u32 y, u32 z = 0) { return (x & 0xffff) | static_cast<u64>(y & 0xffff) << 16 | u64{z} << 32; }
constexpr u64 xyz_px(int x, int y, u32 z = 0) { return xyz(fx12_4(x), fx12_4(y), z); }
inline u64 xyz_trunc(float x, float y, u32 z = 0) { return xyz(fx12_4_trunc(x), fx12_4_trunc(y), z); }
// XYZF2/XYZF3: 24-bit depth and the fog coefficient.
constexpr u64 xyzf(u32 x, u32 y, u32 z, u32 f) {
  return (x & 0xffff) | static_cast<u64>(y & 0xffff) << 16 | static_cast<u64>(z & 0xffffff) << 32 |
         static_cast<u64>(f & 0xff) << 56;
}

// ALPHA: ((A - B) x C >> 7) + D; A, B, D: 0 Cs, 1 Cd, 2 zero; C: 0 As, 1 Ad,
// 2 FIX.
constexpr u64 alpha(u64 a, u64 b, u64 c, u64 d, u64 fix) {
  return (a & 3) | (b & 3) << 2 | (c & 3) << 4 | (d & 3) << 6 | (fix & 0xff) << 32;
}
// TEST: alpha test (ATE, ATST, AREF, AFAIL), destination-alpha test (DATE,
// DATM), depth test (ZTE, ZTST).
constexpr u64 test(u64 ate, u64 atst, u64 aref, u64 afail, u64 date, u64 datm, u64 zte, u64 ztst) {
  return (ate & 1) | (atst & 7) << 1 | (aref & 0xff) << 4 | (afail & 3) << 12 | (date & 1) << 14 | (datm & 1) << 15 |
         (zte & 1) << 16 | (ztst & 3) << 17;
}
// TEX0: the texture at block tbp0, width tbw (x 64), format psm, 2^tw x
// 2^th texels; colour component tcc, function tfx; its CLUT.
constexpr u64 tex0(u64 tbp0, u64 tbw, u64 psm, u64 tw, u64 th, u64 tcc, u64 tfx, u64 cbp = 0, u64 cpsm = 0, u64 csm = 0,
                   u64 csa = 0, u64 cld = 0) {
  return (tbp0 & 0x3fff) | (tbw & 0x3f) << 14 | (psm & 0x3f) << 20 | (tw & 0xf) << 26 | (th & 0xf) << 30 |
         (tcc & 1) << 34 | (tfx & 3) << 35 | (cbp & 0x3fff) << 37 | (cpsm & 0xf) << 51 | (csm & 1) << 55 |
         (csa & 0x1f) << 56 | (cld & 7) << 61;
}
// TEX1: LOD and filtering (MMAG/MMIN 1: bilinear).
constexpr u64 tex1(u64 lcm, u64 mxl, u64 mmag, u64 mmin, u64 mtba, u64 l, u64 k) {
  return (lcm & 1) | (mxl & 7) << 2 | (mmag & 1) << 5 | (mmin & 7) << 6 | (mtba & 1) << 9 | (l & 3) << 19 |
         (k & 0xfff) << 32;
}
// CLAMP: wrap modes (0 repeat, 1 clamp, 2 region clamp, 3 region repeat) and
// the region.
constexpr u64 clamp(u64 wms, u64 wmt, u64 minu = 0, u64 maxu = 0, u64 minv = 0, u64 maxv = 0) {
  return (wms & 3) | (wmt & 3) << 2 | (minu & 0x3ff) << 4 | (maxu & 0x3ff) << 14 | (minv & 0x3ff) << 24 |
         (maxv & 0x3ff) << 34;
}
// FRAME: page fbp, width fbw (x 64), format, and the bits writes keep.
constexpr u64 frame(u64 fbp, u64 fbw, u64 psm, u64 fbmsk = 0) {
  return (fbp & 0x1ff) | (fbw & 0x3f) << 16 | (psm & 0x3f) << 24 | (fbmsk & 0xffffffff) << 32;
}
// ZBUF: page zbp, depth format (the full PSMZ code), writes masked.
constexpr u64 zbuf(u64 zbp, u64 psm, u64 zmsk) { return (zbp & 0x1ff) | (psm & 0x3f) << 24 | (zmsk & 1) << 32; }
// XYOFFSET: the primitive-space offset of the frame's corner, in 12.4.
constexpr u64 xyoffset(u64 ofx, u64 ofy) { return (ofx & 0xffff) | (ofy & 0xffff) << 32; }
// SCISSOR: the drawn rectangle in window pixels, both ends inside.
constexpr u64 scissor(u64 x0, u64 x1, u64 y0, u64 y1) {
  return (x0 & 0x7ff) | (x1 & 0x7ff) << 16 | (y0 & 0x7ff) << 32 | (y1 & 0x7ff) << 48;
}
// TEXA: the alpha of 24- and 16-bit texels.
constexpr u64 texa(u64 ta0, u64 aem, u64 ta1) { return (ta0 & 0xff) | (aem & 1) << 15 | (ta1 & 0xff) << 32; }
constexpr u64 fogcol(u64 r, u64 g, u64 b) { return (r & 0xff) | (g & 0xff) << 8 | (b & 0xff) << 16; }
// Image transfers: source and destination buffers, positions, size and
// direction (0 host to local, 1 local to host, 2 local to local).
constexpr u64 bitbltbuf(u64 sbp, u64 sbw, u64 spsm, u64 dbp, u64 dbw, u64 dpsm) {
  return (sbp & 0x3fff) | (sbw & 0x3f) << 16 | (spsm & 0x3f) << 24 | (dbp & 0x3fff) << 32 | (dbw & 0x3f) << 48 |
         (dpsm & 0x3f) << 56;
}
constexpr u64 trxpos(u64 ssax, u64 ssay, u64 dsax, u64 dsay, u64 dir = 0) {
  return (ssax & 0x7ff) | (ssay & 0x7ff) << 16 | (dsax & 0x7ff) << 32 | (dsay & 0x7ff) << 48 | (dir & 3) << 59;
}
constexpr u64 trxreg(u64 rrw, u64 rrh) { return (rrw & 0xfff) | (rrh & 0xfff) << 32; }
constexpr u64 trxdir(u64 xdir) { return xdir & 3; }

// A register record of gstypes.h as its 64-bit value.
template <class R>
constexpr u64 reg(const R& r) {
  static_assert(sizeof(R) == 8);
  return std::bit_cast<u64>(r);
}

// ---- GIF tags

enum : int { GIF_PACKED = 0, GIF_REGLIST = 1, GIF_IMAGE = 2 };
// Register descriptors beyond the GS's own numbers (0x0-0xd).
enum : u64 { GIF_AD = 0xe, GIF_NOP = 0xf };

// A tag's register list: count descriptors, the first in the lowest nibble.
struct Regs {
  u64 list;
  int count;
};
template <class... R>
constexpr Regs regs(R... r) {
  static_assert(sizeof...(R) >= 1 && sizeof...(R) <= 16);
  u64 list = 0;
  int i = 0;
  ((list |= static_cast<u64>(r) << (4 * i++)), ...);
  return {list, static_cast<int>(sizeof...(R))};
}

// n A+D descriptors (n from 1 to 16): a PACKED loop of n register writes.
constexpr Regs ad_regs(int n) {
  u64 list = 0;
  for (int i = 0; i < n; ++i) list |= GIF_AD << (4 * i);
  return {list, n};
}

// A tag's first doubleword (NLOOP, EOP, PRE, PRIM, FLG, NREG), for records
// that hold it as a field; the register list is the second.
constexpr u64 gif_tag_u64(int nloop, bool eop, bool pre, u64 prim, int flg, int nreg) {
  return gif_tag_lo(static_cast<u64>(nloop), eop, pre, prim, static_cast<u64>(flg), static_cast<u64>(nreg & 15));
}
// The tag with every field; the mode builders below are its usual forms.
template <Qword Q>
inline Q* gif_tag(Q* q, int nloop, bool eop, bool pre, u64 prim, int flg, int nreg, u64 regs) {
  return put_u64(q, gif_tag_u64(nloop, eop, pre, prim, flg, nreg), regs);
}
// PACKED with one A+D descriptor: nloop register writes follow (ad()).
template <Qword Q>
inline Q* gif_ad(Q* q, int nloop, bool eop) {
  return gif_tag(q, nloop, eop, false, 0, GIF_PACKED, 1, GIF_AD);
}
// PACKED: nloop loops of one quadword per descriptor; with prim, PRIM is
// written first.
template <Qword Q>
inline Q* gif_packed(Q* q, int nloop, bool eop, Regs r) {
  return gif_tag(q, nloop, eop, false, 0, GIF_PACKED, r.count, r.list);
}
template <Qword Q>
inline Q* gif_packed(Q* q, int nloop, bool eop, u64 prim, Regs r) {
  return gif_tag(q, nloop, eop, true, prim, GIF_PACKED, r.count, r.list);
}
// REGLIST: nloop loops of one doubleword (a register value) per descriptor,
// the data padded to whole quadwords.
template <Qword Q>
inline Q* gif_reglist(Q* q, int nloop, bool eop, Regs r) {
  return gif_tag(q, nloop, eop, false, 0, GIF_REGLIST, r.count, r.list);
}
template <Qword Q>
inline Q* gif_reglist(Q* q, int nloop, bool eop, u64 prim, Regs r) {
  return gif_tag(q, nloop, eop, true, prim, GIF_REGLIST, r.count, r.list);
}
// IMAGE: qwc quadwords of pixels for the transfer set up before.
template <Qword Q>
inline Q* gif_image(Q* q, int qwc, bool eop) {
  return gif_tag(q, qwc, eop, false, 0, GIF_IMAGE, 0, 0);
}

// One A+D write: value to the register numbered reg.
template <Qword Q>
inline Q* ad(Q* q, u64 reg, u64 value) {
  return put_u64(q, value, reg);
}

// PACKED-mode data quadwords for the descriptors RGBAQ, ST, UV, XYZ2 and
// XYZF2; adc set on a vertex draws nothing (the kick is skipped).
template <Qword Q>
inline Q* packed_rgba(Q* q, u32 r, u32 g, u32 b, u32 a) {
  return put(q, r & 0xff, g & 0xff, b & 0xff, a & 0xff);
}
template <Qword Q>
inline Q* packed_st(Q* q, float s, float t, float qv) {
  return put_f(q, s, t, qv, 0.0f);
}
template <Qword Q>
inline Q* packed_uv(Q* q, u32 u, u32 v) {
  return put(q, u & 0x3fff, v & 0x3fff, 0, 0);
}
template <Qword Q>
inline Q* packed_xyz2(Q* q, u32 x, u32 y, u32 z, bool adc = false) {
  return put(q, x & 0xffff, y & 0xffff, z, adc ? 0x8000u : 0u);
}
template <Qword Q>
inline Q* packed_xyzf2(Q* q, u32 x, u32 y, u32 z, u32 f, bool adc = false) {
  return put(q, x & 0xffff, y & 0xffff, (z & 0xffffff) << 4, (f & 0xff) << 4 | (adc ? 0x8000u : 0u));
}

// ---- DMA tags (source chain)

enum : int {
  DMA_REFE = 0,
  DMA_CNT = 1,
  DMA_NEXT = 2,
  DMA_REF = 3,
  DMA_REFS = 4,
  DMA_CALL = 5,
  DMA_RET = 6,
  DMA_END = 7
};

// A tag's first word: QWC and ID.
constexpr u32 dma_word(int id, int qwc) { return static_cast<u32>(qwc & 0xffff) | static_cast<u32>(id & 7) << 28; }
// A tag's first doubleword: its word and ADDR.
constexpr u64 dma_tag_u64(int id, int qwc, u32 addr = 0) { return dma_word(id, qwc) | u64{addr} << 32; }
// A tag quadword; the upper half holds two VIFcodes on the VIF channels
// (tag transfer), nothing on the GIF.
template <Qword Q>
inline Q* dma_tag(Q* q, int id, int qwc, u32 addr = 0, u32 vif0 = 0, u32 vif1 = 0) {
  return put(q, dma_word(id, qwc), addr, vif0, vif1);
}

// ---- VIFcodes

constexpr u32 VIF_NOP = 0x00000000;
constexpr u32 VIF_FLUSHE = 0x10000000;
constexpr u32 VIF_FLUSH = 0x11000000;
constexpr u32 VIF_FLUSHA = 0x13000000;
constexpr u32 VIF_MSCNT = 0x17000000;
// STCYCL: write cycle cl, write length wl.
constexpr u32 vif_stcycl(u32 cl, u32 wl) { return 0x01000000u | (wl & 0xff) << 8 | (cl & 0xff); }
constexpr u32 vif_offset(u32 v) { return 0x02000000u | (v & 0x3ff); }
constexpr u32 vif_base(u32 v) { return 0x03000000u | (v & 0x3ff); }
constexpr u32 vif_itop(u32 v) { return 0x04000000u | (v & 0x3ff); }
// MSCAL: starts the microprogram at addr (in doublewords).
constexpr u32 vif_mscal(u32 addr) { return 0x14000000u | (addr & 0xffff); }
// DIRECT: qwc quadwords of GIF data follow.
constexpr u32 vif_direct(u32 qwc) { return 0x50000000u | (qwc & 0xffff); }
// UNPACK: num vectors of the format to data memory at addr (quadwords);
// usn zero-extends 8- and 16-bit input, flg adds TOPS.
enum UnpackFormat : u32 {
  UNPACK_S_32 = 0x0,
  UNPACK_S_16 = 0x1,
  UNPACK_S_8 = 0x2,
  UNPACK_V2_32 = 0x4,
  UNPACK_V2_16 = 0x5,
  UNPACK_V2_8 = 0x6,
  UNPACK_V3_32 = 0x8,
  UNPACK_V3_16 = 0x9,
  UNPACK_V3_8 = 0xa,
  UNPACK_V4_32 = 0xc,
  UNPACK_V4_16 = 0xd,
  UNPACK_V4_8 = 0xe,
  UNPACK_V4_5 = 0xf,
};
constexpr u32 vif_unpack(UnpackFormat f, u32 num, u32 addr, bool usn = false, bool flg = false) {
  return 0x60000000u | static_cast<u32>(f) << 24 | (num & 0xff) << 16 | (flg ? 0x8000u : 0u) | (usn ? 0x4000u : 0u) |
         (addr & 0x3ff);
}

// ---- the scratchpad

// Where the system builds the packets it sends at once, and its address as
// a DMA transfer names it (bit 31 set).
inline u64* scratchpad() { return ee_ptr<u64>(ee::kScratchBase); }
inline void* scratchpad_dma(const void* p) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(ee_addr(p) | 0x80000000u));
}

// Sends the packet at the scratchpad start on the GIF channel, with tag
// transfer set, and waits for it.
inline void send_scratchpad() {
  FlushCache(0);
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  gif->chcr |= 0x40;
  sceDmaSend(gif, scratchpad_dma(scratchpad()));
  sceDmaSync(gif, 0, 0);
}

}  // namespace gspk
