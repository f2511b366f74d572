/*
 * Builds graphics packets in the scratchpad and sends them to the GS over the GIF DMA channel. A
 * packet starts with dvGifPacketInit, which reserves two quadwords for tags, grows through the Add
 * calls and ends in dvGifPacketSend, which fills the tags once the size is known. The setters go
 * through send_ad, which does all three steps for a short list of register writes. They share one
 * packet address, so an unfinished packet there is lost when a setter is called.
 */
#include "bosses/dvgif.h"

#include <cmath>
#include <cstdio>

#include "platform/dma/libdma.h"
#include "platform/graph/gstypes.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/hostfile.h"

namespace {

// Register values of the setters.
constexpr u64 kTexa = gspk::texa(255, 1, 0);
constexpr u64 kTex1 = gspk::tex1(0, 0, 1, 1, 0, 0, 0);     // bilinear, no mipmapping
constexpr u64 kAlphaAdd = gspk::alpha(0, 2, 0, 1, 0x80);   // (Cs - 0) As + Cd
constexpr u64 kAlphaOver = gspk::alpha(0, 2, 0, 2, 0x80);  // (Cs - 0) As + 0
constexpr u64 kAlphaFix = gspk::alpha(0, 0, 0, 0, 0x80);   // FIX 0x80 under a caller's mode
// Alpha tests (ATST 0 NEVER, 6 GREATER; AFAIL 0 KEEP, 3 RGB only) and
// depth tests (ZTST 1 ALWAYS, 3 GREATER).
constexpr u64 kTestNeverRgbGreater = gspk::test(1, 0, 0, 3, 0, 0, 1, 3);
constexpr u64 kTestGreater = gspk::test(0, 0, 0, 0, 0, 0, 1, 3);
constexpr u64 kTestA20Greater = gspk::test(1, 6, 20, 0, 0, 0, 1, 3);
constexpr u64 kTestA10Always = gspk::test(1, 6, 10, 0, 0, 0, 1, 1);
// NEVER fails every pixel on purpose: AFAIL 3 still lets the colour through, while the frame's
// alpha and the depth buffer stay unchanged.
constexpr u64 kTestNeverRgbAlways = gspk::test(1, 0, 0, 3, 0, 0, 1, 1);
// The screen copy as a texture: width 10, PSMCT32, 1024 x 512.
constexpr u64 kScrTex0 = gspk::tex0(0, 10, SCE_GS_PSMCT32, 10, 9, 0, 0);
// TCC, bit 34 of TEX0, takes alpha from the texture; TFX, bits 35 and 36, means modulate when 0,
// which is why tex0_rgba_modulate clears it.
constexpr u64 kTccOn = u64{1} << 34;
constexpr u64 kTfxBits = u64{3} << 35;

// In the order of an A+D quadword: data in the low 64 bits, register address in the high 64.
struct AdPair {
  u64 value, reg;
};

// A packet of n A+D writes under a PACKED tag of NLOOP 1.
void send_ad(const char* who, const AdPair* regs, int n, bool pre = false, u64 prim = 0) {
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  for (int i = 0; i < n; ++i) dvGifPacketAdd2(&pk, regs[i].value, regs[i].reg);
  // The register list has one A+D entry per write, so a single loop consumes all n quadwords. NREG
  // holds at most 16, which bounds n.
  const gspk::Regs r = gspk::ad_regs(n);
  dvGifPacketSend(&pk, who, 1, pre, prim, gspk::GIF_PACKED, r.count, r.list);
}

// A texture's TEX0 with colour and alpha from the texels, modulated.
u64 tex0_rgba_modulate(u64 tex0) { return (tex0 | kTccOn) & ~kTfxBits; }

// CLAMP with region clamp on both axes over u0..u1, v0..v1.
u64 region_clamp(int u0, int u1, int v0, int v1) {
  const auto u = [](int v) { return static_cast<u64>(v); };
  // Mode 2 is region clamp. Both bounds are inclusive, so callers pass the last texel, not the
  // width.
  return gspk::clamp(2, 2, u(u0), u(u1), u(v0), u(v1));
}

// Quadword `size` of a packet at the scratchpad's start is written only
// inside the scratchpad; past its end the builder counts on, so that the send
// refuses the packet.
void put_qw(dvGifPacket* pp, u32 a, u32 b, u32 c, u32 d, bool vertex_end) {
  if (pp->size < DV_PACKET_QWC_MAX) {
    dvQWdata* q = pp->buf;
    q->ul32[0] = a;
    q->ul32[1] = b;
    q->ul32[2] = c;
    q->ul32[3] = d;
  }
  // Advances even when nothing was written, keeping buf and size in step; dvGifPacketSend then
  // sees the true size.
  pp->buf = EEPtr<dvQWdata>::from_raw(pp->buf.raw() + sizeof(dvQWdata));
  pp->size += 1;
  // Counts finished vertices, for a caller to use as its loop count; dvGifPacketSend takes nloop
  // as an argument and does not read this field.
  if (vertex_end) pp->loop += 1;
}

// Low word first, so that the quadword holds a and b as two little-endian 64-bit values.
void put_qw64(dvGifPacket* pp, u64 a, u64 b, bool vertex_end) {
  put_qw(pp, static_cast<u32>(a), static_cast<u32>(a >> 32), static_cast<u32>(b), static_cast<u32>(b >> 32),
         vertex_end);
}

}  // namespace

// ---- The builder.

dvGifPacket* dvGifPacketInit(dvGifPacket* pp, int addr) {
  dvQWdata* q = ee_ptr<dvQWdata>(static_cast<u32>(addr));
  pp->buf = q;
  pp->top = q;
  // dvGifPacketSend writes just the first word of the DMA tag, so the rest must be zero from here
  // on.
  q->ul64[0] = q->ul64[1] = 0;
  pp->prim = q + 1;
  pp->buf = q + 2;
  // Starts at 2 because the DMA tag and the GIF tag already take up the first two quadwords.
  pp->size = 2;
  pp->loop = 0;
  return pp;
}

void dvGifPacketAdd4(dvGifPacket* pp, int aa, int bb, int cc, int dd) {
  put_qw(pp, static_cast<u32>(aa), static_cast<u32>(bb), static_cast<u32>(cc), static_cast<u32>(dd), false);
}
void dvGifPacketAdd4E(dvGifPacket* pp, int aa, int bb, int cc, int dd) {
  put_qw(pp, static_cast<u32>(aa), static_cast<u32>(bb), static_cast<u32>(cc), static_cast<u32>(dd), true);
}
void dvGifPacketAdd2(dvGifPacket* pp, u64 aa, u64 bb) { put_qw64(pp, aa, bb, false); }
void dvGifPacketAdd2E(dvGifPacket* pp, u64 aa, u64 bb) { put_qw64(pp, aa, bb, true); }

bool dvGifPacketSend(dvGifPacket* pp, const char* drawer, u32 nloop, bool pre, u64 prim, int flg, int nreg, u64 regs) {
  // A packet that fills the scratchpad exactly still goes out; a larger one lacks its tail and is
  // dropped whole.
  if (pp->size > DV_PACKET_QWC_MAX) {
    std::printf("%s: a packet of %u quadwords passes the scratchpad's %u; not sent\n", drawer, pp->size,
                DV_PACKET_QWC_MAX);
    return false;
  }
  gspk::gif_tag(reinterpret_cast<u64*>(pp->prim.get()), static_cast<int>(nloop & 0x7fff), true, pre, prim & 0x7ff, flg,
                nreg, regs);
  // The count leaves out the DMA tag itself but includes the GIF tag: seven register writes make 9
  // quadwords and a count of 8.
  pp->top->ul32[0] = gspk::dma_word(gspk::DMA_END, static_cast<int>(pp->size - 1));
  FlushCache(0);
  DmaChGIF->chcr |= 0x40;
  // Bit 31 tells the DMA controller that the address is in the scratchpad, not in main memory.
  sceDmaSend(DmaChGIF, pp->top.raw() | 0x80000000u);
  // Waits for the transfer to end. Without it, the next dvGifPacketInit could overwrite data still
  // being read.
  sceDmaSync(DmaChGIF, 0, 0);
  return true;
}

// ---- The setters.

bool dvTexIndexOk(int tex) { return tex >= 0 && tex < TEXINFO_MAX; }

// Fills drawing context 2, so it affects primitives whose PRIM selects that context; prim itself
// travels in the GIF tag. TEX0 goes out as stored, without the forced modulate of dvTexEnvSet3. A
// bad index sends nothing.
bool dvTexEnvSet(int tex, int prim) {
  if (!dvTexIndexOk(tex)) return false;
  const AdPair r[] = {{kTexa, SCE_GS_TEXA},
                      {kTex1, SCE_GS_TEX1_2},
                      {texinfo[tex].tex0, SCE_GS_TEX0_2},
                      {kAlphaAdd, SCE_GS_ALPHA_2},
                      {kTestNeverRgbGreater, SCE_GS_TEST_2},
                      {DV_ZBUF_MASKED, SCE_GS_ZBUF_2}};
  send_ad("dvTexEnvSet", r, 6, true, static_cast<u64>(prim));
  return true;
}

// Changes the texture alone; blending and the alpha and depth tests of context 2 stay as last set.
bool dvTexEnvSet2(int tex, int prim) {
  if (!dvTexIndexOk(tex)) return false;
  const AdPair r[] = {{kTexa, SCE_GS_TEXA}, {kTex1, SCE_GS_TEX1_2}, {texinfo[tex].tex0, SCE_GS_TEX0_2}};
  send_ad("dvTexEnvSet2", r, 3, true, static_cast<u64>(prim));
  return true;
}

bool dvTexEnvSet3(int tex, int flg) {
  if (!dvTexIndexOk(tex)) return false;
  const AdPair r[] = {{kTexa, SCE_GS_TEXA},
                      {kTex1, SCE_GS_TEX1_1},
                      {tex0_rgba_modulate(texinfo[tex].tex0), SCE_GS_TEX0_1},
                      {0, SCE_GS_CLAMP_1},
                      {kAlphaAdd, SCE_GS_ALPHA_1},
                      {kTestNeverRgbGreater, SCE_GS_TEST_1},
                      {DV_ZBUF_MASKED, SCE_GS_ZBUF_1}};
  // The first four entries are the texture state and the last three the blend and test state, so
  // flg 0 sends the texture part alone. Keep that order when adding entries.
  send_ad("dvTexEnvSet3", r, flg ? 7 : 4);
  return true;
}

// Nonzero flg selects additive drawing that leaves depth untouched; zero brings back the depth
// test and depth writes but does not reset the blend mode.
void dvTexEnvSet4(int, int flg) {
  if (flg) {
    const AdPair r[] = {
        {kAlphaAdd, SCE_GS_ALPHA_1}, {kTestNeverRgbGreater, SCE_GS_TEST_1}, {DV_ZBUF_MASKED, SCE_GS_ZBUF_1}};
    send_ad("dvTexEnvSet4", r, 3);
  } else {
    const AdPair r[] = {{kTestGreater, SCE_GS_TEST_1}, {DV_ZBUF_WRITE, SCE_GS_ZBUF_1}};
    send_ad("dvTexEnvSet4", r, 2);
  }
}

// Limits sampling to the given rectangle, so filtering does not pull in neighbouring texels: 384 x
// 56 at (0, 160) clamps to 0..383 and 160..215. tex0 is used as given.
void dvTexEnvSet5(u64 tex0, int px, int py, int ww, int hh) {
  const AdPair r[] = {{kTexa, SCE_GS_TEXA},           {kTex1, SCE_GS_TEX1_1},
                      {tex0, SCE_GS_TEX0_1},          {region_clamp(px, px + ww - 1, py, py + hh - 1), SCE_GS_CLAMP_1},
                      {kAlphaOver, SCE_GS_ALPHA_1},   {kTestA10Always, SCE_GS_TEST_1},
                      {DV_ZBUF_MASKED, SCE_GS_ZBUF_1}};
  send_ad("dvTexEnvSet5", r, 7);
}

bool dvTexEnvSet0(int tex, int flg, int alpha) {
  if (!dvTexIndexOk(tex)) return false;
  const TEXINFO& t = texinfo[tex];
  const TEXINFODEB& d = texdeb[tex];
  // alpha holds the blend selectors in its low bits. The cast to u32 keeps a negative int from
  // spreading ones over the FIX value in the upper half. As in dvTexEnvSet3, flg 0 sends the first
  // four entries.
  const AdPair r[] = {{kTexa, SCE_GS_TEXA},
                      {kTex1, SCE_GS_TEX1_1},
                      {tex0_rgba_modulate(t.tex0), SCE_GS_TEX0_1},
                      {region_clamp(t.px, t.px + d.pw - 1, t.py, t.py + d.ph - 1), SCE_GS_CLAMP_1},
                      {static_cast<u64>(static_cast<u32>(alpha)) | kAlphaFix, SCE_GS_ALPHA_1},
                      {kTestA20Greater, SCE_GS_TEST_1},
                      {DV_ZBUF_WRITE, SCE_GS_ZBUF_1}};
  send_ad("dvTexEnvSet0", r, flg ? 7 : 4);
  return true;
}

// tbp0 is ORed into the base field, the low 14 bits of TEX0, so a larger value would spill into
// the buffer width.
void dvTexEnvSetScr(int flg, int tbp0) {
  const AdPair r[] = {{kTexa, SCE_GS_TEXA},
                      {kTex1, SCE_GS_TEX1_1},
                      {static_cast<u64>(static_cast<u32>(tbp0)) | kScrTex0, SCE_GS_TEX0_1},
                      {0, SCE_GS_CLAMP_1},
                      {kAlphaAdd, SCE_GS_ALPHA_1},
                      {kTestNeverRgbAlways, SCE_GS_TEST_1},
                      {DV_ZBUF_MASKED, SCE_GS_ZBUF_1}};
  send_ad("dvTexEnvSetScr", r, flg ? 7 : 4);
}

// ---- Geometry.

bool dvGetTWTH(int tex, int* tw, int* th) {
  if (!dvTexIndexOk(tex)) {
    *tw = *th = 1;
    return false;
  }
  // TEX0 stores both sizes as powers of two, TW at bit 26 and TH at bit 30; fields of 9 and 8 give
  // 512 x 256.
  const u64 t = texinfo[tex].tex0;
  *tw = 1 << ((t >> 26) & 0xf);
  *th = 1 << ((t >> 30) & 0xf);
  return true;
}

void dvRotTrans(FVECTOR v0, FMATRIX m0, FVECTOR v1) { sceVu0ApplyMatrix(v0, m0, v1); }

// Returns 0x8000, the bit that suppresses drawing, when this vertex and the previous two are all
// off screen, or when at least one of them has negative depth. f_adc carries the two earlier
// vertices' flags, off screen in 0 and 1, depth in 2 and 3, so clear it before each strip and call
// in vertex order. iv and pos must describe the same vertex.
int dvClipPos(IVECTOR iv, FVECTOR pos, FMATRIX clip, int* f_adc) {
  FVECTOR tpos;
  dvRotTrans(tpos, clip, pos);
  const bool off = iv[0] < DV_SCREEN_X0 || iv[0] > DV_SCREEN_X1 || iv[1] < DV_SCREEN_Y0 || iv[1] > DV_SCREEN_Y1;
  const int scr = off ? 0x8000 : 0;
  const int dep = tpos[2] < 0.0f ? 0x8000 : 0;
  const int r = (scr & f_adc[0] & f_adc[1]) | (dep | f_adc[2] | f_adc[3]);
  // Shifts the history after the result is taken; doing it earlier would lose the oldest vertex.
  f_adc[0] = f_adc[1];
  f_adc[1] = scr;
  f_adc[2] = f_adc[3];
  f_adc[3] = dep;
  return r;
}

// The console's square root takes the magnitude of a negative argument.
float dvCalcDist(FVECTOR now, FVECTOR tar) {
  return std::sqrt(std::fabs(now[0] * tar[0] + now[1] * tar[1] + now[2] * tar[2]));
}

// The cosine of the angle between two segments: 1 for the same direction, 0 at right angles, -1
// for opposite. Each segment needs two distinct points, since a zero length has no direction.
float dvCheckNormal(FVECTOR pos1, FVECTOR pos2, FVECTOR tar1, FVECTOR tar2) {
  FVECTOR a, b;
  sceVu0SubVector(a, pos2, pos1);
  sceVu0SubVector(b, tar2, tar1);
  sceVu0Normalize(a, a);
  sceVu0Normalize(b, b);
  return sceVu0InnerProduct(a, b);
}
