/*
 * Builds a DMA chain for the GIF channel in a caller's buffer, through the shared record pk. Tags
 * are reserved before their contents and filled in once the length is known: yAddPrim completes a
 * primitive's GIF tag, add_ref or yPkSend the open DMA tag. The order is yPkInit, yPkReset, then
 * primitives and pictures, then yPkSend. A picture must go between primitives, never inside an
 * open one, because yAddGim closes the open DMA tag.
 */
#include "devtools/sound/ypacket.h"

#include <bit>
#include <cstring>

#include "platform/kernel/kernel.h"
#include "render/gspacket.h"

yGLOBAL yG;
yPACKET_DATA* pk;

namespace {

u64* cursor() { return reinterpret_cast<u64*>(pk->p.get()); }
void advance(u64* q) { pk->p = reinterpret_cast<u8*>(q); }

// One A+D write at the next free quadword.
void add_ad(u64 reg, u64 value) {
  advance(gspk::ad(cursor(), reg, value));
  pk->size += 1;
}

void open_prim(u64 prim) {
  // Leaves a quadword free for the GIF tag, whose loop count is known only in yAddPrim. Assigning
  // prim drops earlier attributes, so ySetFog, ySetAlpha, ySetAnti and ySetAlphaMode must come
  // after the opener.
  pk->pGiftag = pk->p;
  advance(cursor() + 2);
  pk->prim = prim;
  pk->eopchk = 1;
}

// Q holds the word 1 (FST primitives do not read it).
constexpr float kQWord1 = std::bit_cast<float>(u32{1});

constexpr u64 kDefaultTex0 = gspk::tex0(0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1);  // TCC 1, CLD 1
constexpr u64 kAlphaModes[3] = {gspk::alpha(0, 1, 0, 1, 0x80), gspk::alpha(0, 2, 0, 1, 0x80),
                                gspk::alpha(2, 0, 0, 1, 0x80)};

// Closes the open DMA tag as a count tag and appends a reference tag to qwc
// quadwords at addr, then a new open tag.
void add_ref(u32 addr, int qwc) {
  // The size is taken before p moves, so the count tag covers just what was written since it was
  // opened. The reference tag makes the DMA read the pixels where they lie, so they must stay
  // unchanged until yPkSend returns.
  gspk::dma_tag(reinterpret_cast<u64*>(pk->pDmatag.get()), gspk::DMA_CNT, yPkGetSize());
  advance(gspk::dma_tag(cursor(), gspk::DMA_REF, qwc, addr));
  yAddDmaTag();
}

// The transfer of a w x h image of the format to block bp, its qwc
// quadwords following.
void add_image_transfer(int bp, int w, int h, int psm, int qwc) {
  u64* q = gspk::gif_ad(cursor(), 4, true);
  q = gspk::ad(q, SCE_GS_BITBLTBUF, gspk::bitbltbuf(0, w / 64, psm, bp, w / 64, psm));
  q = gspk::ad(q, SCE_GS_TRXPOS, 0);
  q = gspk::ad(q, SCE_GS_TRXREG, gspk::trxreg(w, h));
  // Writing TRXDIR starts the transfer, so the block, position and size registers have to be set
  // before it.
  q = gspk::ad(q, SCE_GS_TRXDIR, 0);
  // Announces qwc quadwords of pixels that are not in the buffer: add_ref must follow at once with
  // the same count.
  advance(gspk::gif_image(q, qwc, true));
  pk->size += 6;
}

// Quadwords of w x h pixels of the format, or -1 when the format is not
// one of those given or the pixels are no whole quadwords.
int image_qwords(int psm, int w, int h, int bits8, int bits4, int bits32, int bits16) {
  // A caller passes -1 for a depth it does not accept, which a masked psm cannot equal. 256 x 256
  // at 8 bits gives 524288 / 128 = 4096; 10 x 10 at 4 bits is 400 bits, no multiple of 128, and
  // gives -1.
  int bits = 0;
  if (psm == bits8) bits = 8;
  if (psm == bits4) bits = 4;
  if (psm == bits32) bits = 32;
  if (psm == bits16) bits = 16;
  if (bits == 0) return -1;
  const long total = static_cast<long>(w) * h * bits;
  return total % 128 == 0 ? static_cast<int>(total / 128) : -1;
}

}  // namespace

void yPkInit(yPACKET_DATA* p) {
  pk = p;
  // This also zeroes bp, so yPkSetBp belongs after yPkInit. yPkReset leaves bp alone, and uploads
  // continue from block to block across packets.
  std::memset(static_cast<void*>(p), 0, sizeof *p);
  p->dmaGif = sceDmaGetChan(SCE_DMA_GIF);
}

void yPkSetBp(int block) { pk->bp = block; }

void yPkReset(void* buffer) {
  u8* b = static_cast<u8*>(buffer);
  pk->pTop = b;
  pk->pDmatag = b;
  pk->p = b + 16;
  pk->pGiftag = nullptr;
  pk->pDmatagSV = nullptr;
  pk->size = 0;
  pk->eopchk = 0;
  pk->prim = 0;
  pk->ctxt = 0;
  std::memset(b, 0, 16);
  pk->prim_def = gspk::PRIM_FST;
  // Comes last because it writes at p and uses the size and context set above. Only context 0 gets
  // its defaults here.
  ySetTEXnDefault();
}

// The 1 taken off is the tag itself: after yPkReset p is 112 bytes past it, so 7 - 1 = 6.
int yPkGetSize() { return static_cast<int>((pk->p.raw() - pk->pDmatag.raw()) / 16) - 1; }

void yPkSend() {
  if (pk->size == 0) return;
  const int n = yPkGetSize();
  if (n >= 1) {
    gspk::dma_tag(reinterpret_cast<u64*>(pk->pDmatag.get()), gspk::DMA_END, n);
    // Bit 15 is the GIF tag's end of packet. eopchk is 0 after yAddDmaTag, which keeps a GIF tag
    // from before the new DMA tag from being marked.
    if (pk->eopchk && pk->pGiftag) reinterpret_cast<u64*>(pk->pGiftag.get())[0] |= 0x8000;
  } else if (pk->pDmatagSV) {
    // The open tag has nothing after it: the chain ends at the one before.
    const int before = static_cast<int>((pk->pDmatag.raw() - pk->pDmatagSV.raw()) / 16) - 1;
    gspk::dma_tag(reinterpret_cast<u64*>(pk->pDmatagSV.get()), gspk::DMA_END, before);
  } else {
    return;
  }
  // Writes the data cache back to memory, since the DMA reads memory and would otherwise miss tags
  // still in the cache.
  FlushCache(0);
  sceDmaSend(pk->dmaGif, pk->pTop.get());
  // Waiting here lets the caller reuse the buffer as soon as yPkSend returns.
  yDmaSync(pk->dmaGif);
}

void yDmaSync(sceDmaChan* d) {
  // 0x100 is the channel's start bit, which the hardware clears when the transfer ends.
  while (static_cast<u32>(d->chcr) & 0x100) {
  }
}

void ySetPrimDefault() { pk->prim_def = gspk::PRIM_FST; }
void ySetFST(int f) { pk->prim_def = (pk->prim_def & ~gspk::PRIM_FST) | static_cast<u64>(f & 1) << 8; }
void ySetCTXT(int c) {
  pk->prim_def = (pk->prim_def & ~gspk::PRIM_CTXT2) | static_cast<u64>(c & 1) << 9;
  // Added to the context 1 register numbers by the texture, blending and default writers, so
  // choose the context before calling them.
  pk->ctxt = static_cast<u64>(c & 1);
}
void ySetFIX(int f) { pk->prim_def = (pk->prim_def & ~gspk::PRIM_FIX) | static_cast<u64>(f & 1) << 10; }
void ySetFog() { pk->prim |= gspk::PRIM_FGE; }
void ySetAlpha() { pk->prim |= gspk::PRIM_ABE; }
void ySetAnti() { pk->prim |= gspk::PRIM_AA1; }

void ySetPoint() { open_prim(gspk::prim(gspk::PRIM_POINT)); }
void ySetLineF2() { open_prim(gspk::prim(gspk::PRIM_LINE)); }
void ySetLineG2() { open_prim(gspk::prim(gspk::PRIM_LINE, gspk::PRIM_IIP)); }
void ySetLineF2S() { open_prim(gspk::prim(gspk::PRIM_LINESTRIP)); }
void ySetLineG2S() { open_prim(gspk::prim(gspk::PRIM_LINESTRIP, gspk::PRIM_IIP)); }
void ySetPolyF3() { open_prim(gspk::prim(gspk::PRIM_TRIANGLE)); }
void ySetPolyG3() { open_prim(gspk::prim(gspk::PRIM_TRIANGLE, gspk::PRIM_IIP)); }
void ySetPolyF3S() { open_prim(gspk::prim(gspk::PRIM_TRISTRIP)); }
void ySetPolyG3S() { open_prim(gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP)); }
void ySetPolyF3F() { open_prim(gspk::prim(gspk::PRIM_TRIFAN)); }
void ySetPolyG3F() { open_prim(gspk::prim(gspk::PRIM_TRIFAN, gspk::PRIM_IIP)); }
void ySetPolyFT3() { open_prim(gspk::prim(gspk::PRIM_TRIANGLE, gspk::PRIM_TME)); }
void ySetPolyGT3() { open_prim(gspk::prim(gspk::PRIM_TRIANGLE, gspk::PRIM_IIP | gspk::PRIM_TME)); }
void ySetPolyFT3S() { open_prim(gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_TME)); }
void ySetPolyGT3S() { open_prim(gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP | gspk::PRIM_TME)); }
void ySetPolyFT3F() { open_prim(gspk::prim(gspk::PRIM_TRIFAN, gspk::PRIM_TME)); }
void ySetPolyGT3F() { open_prim(gspk::prim(gspk::PRIM_TRIFAN, gspk::PRIM_IIP | gspk::PRIM_TME)); }
void ySetTile() { open_prim(gspk::prim(gspk::PRIM_SPRITE)); }
void ySetSprite() { open_prim(gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_TME)); }

void ySetRGB(int r, int g, int b) { add_ad(SCE_GS_RGBAQ, gspk::rgbaq(r, g, b, 0x80, kQWord1)); }
void ySetRGBA(int r, int g, int b, int a) { add_ad(SCE_GS_RGBAQ, gspk::rgbaq(r, g, b, a, kQWord1)); }
void ySetRGBv(const u8* rgb) { ySetRGB(rgb[0], rgb[1], rgb[2]); }
void ySetRGBAv(const u8* rgba) { ySetRGBA(rgba[0], rgba[1], rgba[2], rgba[3]); }
void ySetXYZ(int x, int y, int z) {
  // Writing XYZ2 submits the vertex, so its colour and texture coordinates must be written first.
  add_ad(SCE_GS_XYZ2, gspk::xyz(static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(z)));
}
void ySetXYZv(const int* xyz) { ySetXYZ(xyz[0], xyz[1], xyz[2]); }
void ySetXYZs(int x, int y, int z) { add_ad(SCE_GS_XYZ2, gspk::xyz_px(1728 + x, 1936 + y, static_cast<u32>(z))); }
void ySetUV(int u, int v) { add_ad(SCE_GS_UV, gspk::uv14(static_cast<u32>(u), static_cast<u32>(v))); }
void ySetUVs(int u, int v) { add_ad(SCE_GS_UV, gspk::uv_centre(u, v)); }
void ySetUVp(u64 uv) { add_ad(SCE_GS_UV, uv); }
// tex0tmp is 0 from yPkInit until yAddGim has succeeded once.
void ySetTex0(u64 tex0) { add_ad(SCE_GS_TEX0_1 + pk->ctxt, tex0 != 0 ? tex0 : pk->tex0tmp); }

void ySetTpCl(int tbp, int psm, int tw, int th, int cbp, int cpsm) {
  // Buffer width in units of 64 pixels: tw 8 gives 256 / 64 = 4.
  const u64 width = (u64{1} << (tw & 15)) / 64;
  // The template adds the bits passed as 0 here, such as TCC and CLD. For context 1 it is filled
  // only by ySetTEXnDefault after ySetCTXT(1).
  pk->tpcl = gspk::tex0(tbp, width, psm, tw, th, 0, 0, cbp, cpsm) | pk->tex0[pk->ctxt];
  add_ad(SCE_GS_TEX0_1 + pk->ctxt, pk->tpcl);
}

void ySetAlphaMode(int m) {
  if (m < 0 || m > 2) return;
  pk->prim |= gspk::PRIM_ABE;
  add_ad(SCE_GS_ALPHA_1 + pk->ctxt, kAlphaModes[m]);
}

void yAddPrim() {
  // Quadwords after the tag: a colour and two UV and XYZ pairs put p 96 bytes past it, so 6 - 1 =
  // 5.
  const int nloop = static_cast<int>((pk->p.raw() - pk->pGiftag.raw()) / 16) - 1;
  gspk::gif_tag(reinterpret_cast<u64*>(pk->pGiftag.get()), nloop, false, true, pk->prim | pk->prim_def,
                gspk::GIF_PACKED, 1, gspk::GIF_AD);
  pk->size += 1;
}

void ySetTEXnDefault() {
  const u64 c = pk->ctxt;
  pk->eopchk = 1;
  // Recorded so that yPkSend can end the packet on this block when no primitive follows.
  pk->pGiftag = pk->p;
  pk->tex0[c] = kDefaultTex0;
  pk->tex1[c] = 0;
  u64* q = gspk::gif_ad(cursor(), 5, false);
  q = gspk::ad(q, SCE_GS_TEX1_1 + c, 0);
  q = gspk::ad(q, SCE_GS_CLAMP_1 + c, gspk::clamp(1, 1));
  q = gspk::ad(q, SCE_GS_TEXA, gspk::texa(0, 1, 0x80));
  q = gspk::ad(q, SCE_GS_ALPHA_1 + c, kAlphaModes[0]);
  q = gspk::ad(q, SCE_GS_TEST_1 + c, gspk::test(0, 0, 0, 0, 0, 0, 1, 2));
  advance(q);
  pk->size += 6;
}

void yAddDmaTag() {
  pk->pDmatagSV = pk->pDmatag;
  pk->pDmatag = pk->p;
  advance(gspk::put_u64(cursor(), 0, 0));
  pk->eopchk = 0;
}

int yAddGim(const void* gim, int own, size_t size) {
  const u8* g = static_cast<const u8*>(gim);
  // The identification and the pixel header take 16 bytes each. All checks come before the first
  // write, so a rejected picture leaves the packet and bp untouched.
  if (size < 32) return 0;
  yGIM_PHEAD h;
  std::memcpy(&h, g + 16, sizeof h);
  const int psm = h.PSM & 0x3f, pw = h.PW & 0xfff, ph = h.PH & 0xfff;
  const int n = image_qwords(psm, pw, ph, SCE_GS_PSMT8, SCE_GS_PSMT4, -1, -1);
  if (n <= 0 || 32 + 16 * static_cast<size_t>(n) > size) return 0;

  // The colour table, when the picture has one.
  const size_t clut_at = 32 + 16 * static_cast<size_t>(n);
  yGIM_CHEAD c{};
  int m = 0;
  // Bytes after the pixels mean a colour table, unless its header gives an area of 0; m then stays
  // 0 and nothing more is uploaded.
  if (size > clut_at) {
    if (size < clut_at + 16) return 0;
    std::memcpy(&c, g + clut_at, sizeof c);
    const int cw = c.PW & 0xfff, ch = c.PH & 0xfff;
    if (cw * ch != 0) {
      const int cpsm = c.PSM & 0x3f;
      m = image_qwords(cpsm, cw, ch, -1, -1, SCE_GS_PSMCT32, cpsm == SCE_GS_PSMCT16S ? cpsm : SCE_GS_PSMCT16);
      if (m <= 0 || clut_at + 16 + 16 * static_cast<size_t>(m) > size) return 0;
    }
  }

  const u32 addr = ee_addr(gim);
  const int b = own ? (h.TBP & 0x3fff) : pk->bp;
  pk->tbp = b;
  add_image_transfer(b, pw, ph, psm, n);
  add_ref(addr + 32, n);
  // A GS block holds 256 bytes, or 16 quadwords, and a part block counts as whole: 4096 quadwords
  // take 256 blocks, 20 take 2.
  if (!own) pk->bp = b + (n + 15) / 16;

  const int cpsm = c.PSM & 0x3f;
  if (m > 0) {
    const int cb = own ? (c.TBP & 0x3fff) : pk->bp;
    pk->cbp = cb;
    add_image_transfer(cb, c.PW & 0xfff, c.PH & 0xfff, cpsm, m);
    add_ref(addr + static_cast<u32>(clut_at) + 16, m);
    if (!own) pk->bp = cb + (m + 15) / 16;
  }

  // Without the flush, the GS could draw from texels cached before the upload.
  u64* q = gspk::gif_ad(cursor(), 1, true);
  advance(gspk::ad(q, SCE_GS_TEXFLUSH, 0));
  pk->size += 2;

  // Without a table of its own, the picture gets the block of the last one uploaded, as cbp is
  // unchanged.
  pk->tex0tmp = gspk::tex0(pk->tbp, pw / 64, psm, yGet2n(pw), yGet2n(ph), 1, 0, pk->cbp, cpsm, 0, 0, 1);
  return 1;
}

u64 yGetTex0Tmp() { return pk->tex0tmp; }

int yGet2n(int n) {
  // Rounds up: 200 gives 8, as 128 is too small and 256 is enough. The limit of 31 is tested
  // first, so the shift stays within an int.
  int k = 0;
  while (k < 31 && (1 << k) < n) ++k;
  return k;
}
