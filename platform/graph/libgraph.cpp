/*
 * Builds the GS register records a game uses for display, drawing, clearing, textures and image
 * transfers, and sends them to the hardware. The sceGsSetDef functions only fill memory, mostly as
 * pairs of register value and register number; sceGsPut, sceGsExec and sceGsSwapDBuffDc send the
 * results. Packets go out through send_path3, which waits for the DMA, while display settings are
 * written straight to GS registers. sceGsResetGraph stores the video mode that later display
 * environments are computed from, so it belongs before them.
 */
#include "platform/graph/libgraph.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/dma/dmac.h"
#include "platform/dma/libdma.h"
#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/gif/gif.h"
#include "platform/vif/vif.h"
#include "platform/vu/vu.h"

namespace {

constexpr uint32_t kOne = 0x3f800000;  // 1.0f
constexpr u_long kMaxImageQwords = 0x7fff;

// The settings live in the Gif object, so a full Gif::reset also returns them to interlaced NTSC
// frame mode.
gif::Gif::GraphMode& mode() { return platform::console().gif->graph; }

template <class T>
u_long bits(const T& reg) {
  static_assert(sizeof(T) == 8);
  u_long v;
  std::memcpy(&v, &reg, 8);
  return v;
}

// Sends qwc quadwords on path 3 and waits.
void send_path3(const void* p, uint32_t qwc) {
  // Waiting here lets a caller reuse or drop the packet as soon as the call returns;
  // sceGsExecLoadImage relies on this for its tag on the stack.
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  sceDmaSendN(gif, p, static_cast<int>(qwc));
  sceDmaSync(gif, 0, 0);
}

// Rounds bits up to bytes, then bytes up to quadwords: 10 by 3 pixels at 4 bits is 120 bits, 15
// bytes, 1 quadword. The 64-bit casts keep the product from overflowing an int.
u_long image_qwords(int psm, int w, int h) {
  const u_long bytes = (static_cast<u_long>(w) * static_cast<u_long>(h) * gs_psm_bits(psm) + 7) / 8;
  return (bytes + 15) / 16;
}

// A GS page is 64 lines high in 16-bit formats and 32 in 32-bit and 24-bit ones, the formats used
// for frame buffers.
int page_height(int psm) { return gs_psm_bits(psm) == 16 ? 64 : 32; }

// Leaves the base pointers alone, so they stay 0 from the caller's memset until the caller sets
// them.
void def_frame_zbuf(sceGsFrame& frame, sceGsZbuf& zbuf, short psm, short w, short ztest, short zpsm) {
  // Width in units of 64 pixels, rounded up: 640 gives 10 and 641 gives 11.
  frame.FBW = (w + 63) / 64;
  frame.PSM = psm & 0x3f;
  zbuf.PSM = zpsm & 0xf;
  // A zpsm of 0x31 puts 1 in PSM and 3 in p1.
  zbuf.p1 = (zpsm >> 4) & 0xf;  // the format is written whole, as the game's own ZBUF values have it
  // With no depth test, depth writes are masked too, so no depth buffer memory is touched.
  zbuf.ZMSK = ztest == 0;
}

// Centres the picture on 2048, the middle of the coordinate range. For w 640 the left edge is
// 1728, stored as 27648 in sixteenths.
void def_xyoffset(sceGsXyoffset& o, short w, short h) {
  o.OFX = static_cast<u_long>(2048 - w / 2) << 4;
  o.OFY = static_cast<u_long>(2048 - h / 2) << 4;
}

// Sets only the inclusive far corner; the near corner must already be zero.
void def_scissor(sceGsScissor& s, short w, short h) {
  s.SCAX1 = w - 1;
  s.SCAY1 = h - 1;
}

void def_test(sceGsTest& t, short ztest) {
  t.ZTE = 1;
  t.ZTST = ztest ? ztest : 1;  // no depth buffer: always pass
}

// Shared by both contexts: the test register's number and the CTXT bit are all that differ.
// Returns the number of register pairs, 6, for the caller's NLOOP.
template <class Clear>
int def_clear(Clear* cp, bool ctxt2, short ztest, short x, short y, short w, short h, u_long r, u_long g, u_long b,
              u_long a, u_int z) {
  std::memset(cp, 0, sizeof(*cp));
  const u_long test_reg = ctxt2 ? SCE_GS_TEST_2 : SCE_GS_TEST_1;
  cp->testa.ZTE = 1;
  // Always pass while clearing, or old depth values would keep parts of the sprite from being
  // drawn. testb brings back the caller's test afterwards.
  cp->testa.ZTST = 1;
  cp->testaaddr = test_reg;
  cp->prim.PRIM = 6;  // sprite
  cp->prim.CTXT = ctxt2;
  cp->primaddr = SCE_GS_PRIM;
  cp->rgbaq.R = r & 0xff;
  cp->rgbaq.G = g & 0xff;
  cp->rgbaq.B = b & 0xff;
  cp->rgbaq.A = a & 0xff;
  std::memcpy(&cp->rgbaq.Q, &kOne, 4);
  cp->rgbaqaddr = SCE_GS_RGBAQ;
  // Corners are primitive coordinates in sixteenths of a pixel, so x and y must already include
  // the drawing offset.
  cp->xyz2a.X = static_cast<u_long>(x) << 4;
  cp->xyz2a.Y = static_cast<u_long>(y) << 4;
  cp->xyz2a.Z = z;
  cp->xyz2aaddr = SCE_GS_XYZ2;
  cp->xyz2b.X = static_cast<u_long>(x + w) << 4;
  cp->xyz2b.Y = static_cast<u_long>(y + h) << 4;
  cp->xyz2b.Z = z;
  cp->xyz2baddr = SCE_GS_XYZ2;
  def_test(cp->testb, ztest);
  cp->testbaddr = test_reg;
  return 6;
}

void half_offset(sceGsXyoffset& o, const sceGsScissor& s, short cx, short cy, short halfoff) {
  // Takes half the scissor width from the centre, in sixteenths: centre 2048 and SCAX1 639 give
  // 32768 - 5120 = 27648. Shifting by 3 rather than 4 does the halving.
  o.OFX = static_cast<u_long>((cx << 4) - ((s.SCAX1 + 1) << 3)) & 0xffff;
  // The extra 8 is half a line, the shift between the two fields of an interlaced picture.
  o.OFY = (static_cast<u_long>((cy << 4) - ((s.SCAY1 + 1) << 3)) + (halfoff ? 8 : 0)) & 0xffff;
}

template <class Env>
int def_texenv(Env* tp, u_long tex1_reg, u_long tex0_reg, u_long clamp_reg, short tbp0, short tbw, short psm, short w,
               short h, short tfx, short cbp, short cpsm, short cld, short filter) {
  std::memset(tp, 0, sizeof(*tp));
  // TEXFLUSH is always sent: it costs nothing and fresh texture data needs it.
  u_long* q = reinterpret_cast<u_long*>(tp);
  // Treats the record as value and register pairs, so its layout must be four such pairs in this
  // order. q[0], the TEXFLUSH value, stays 0 from the memset.
  q[1] = SCE_GS_TEXFLUSH;
  sceGsTex1 t1{};
  // The low bit of filter picks nearest (0) or linear (1) for both magnifying and shrinking; no
  // mipmap mode is selected.
  t1.MMAG = filter & 1;
  t1.MMIN = filter & 1;
  q[2] = bits(t1);
  q[3] = tex1_reg;
  sceGsTex0 t0{};
  t0.TBP0 = tbp0 & 0x3fff;
  t0.TBW = tbw & 0x3f;
  t0.PSM = psm & 0x3f;
  // w and h are powers of two here, not texels: 256 by 128 is passed as 8 and 7.
  t0.TW = w & 0xf;
  t0.TH = h & 0xf;
  t0.TCC = 1;
  t0.TFX = tfx & 3;
  t0.CBP = cbp & 0x3fff;
  t0.CPSM = cpsm & 0xf;
  t0.CLD = cld & 7;
  q[4] = bits(t0);
  q[5] = tex0_reg;
  sceGsClamp c{};
  // Mode 1 clamps coordinates at the texture's edges instead of repeating it.
  c.WMS = 1;
  c.WMT = 1;
  q[6] = bits(c);
  q[7] = clamp_reg;
  return 4;
}

}  // namespace

void sceGsResetPath() {
  auto& con = platform::console();
  // The units are reset before the VIF codes go in; a later reset would discard the state those
  // codes set.
  con.vif1->reset();
  con.vu1->reset_unit();
  // The library leaves VIF1 ready for plain UNPACKs: cycle 4/4 (every
  // quadword written in turn), no write mask, mode 0, PATH3 open, ITOP, BASE
  // and OFFSET 0.
  alignas(16) static const uint32_t init[8] = {0x01000404, 0x20000000, 0,          0x05000000,
                                               0x06000000, 0x04000000, 0x03000000, 0x02000000};
  // The FIFO takes one quadword at a time, so the eight words need two writes.
  con.vif1->fifo_write(init);
  con.vif1->fifo_write(init + 4);
  *GIF_CTRL = 1;
  *GIF_MODE = 0;
  // Gif keeps this mask apart from GIF_MODE, and the reset bit in GIF_CTRL leaves it set, so it is
  // opened separately.
  con.gif->set_vif_mask(false);
}

int sceGsResetGraph(short mode_, short inter, short omode, short ffmode) {
  // Can be stored before the path reset, because a GIF_CTRL reset does not touch graph.
  mode() = gif::Gif::GraphMode{inter, omode, ffmode};
  sceGsResetPath();
  // Any other mode_ resets the paths but leaves the GS's state in place.
  if (mode_ == 0) DPUT_GS_CSR(0x200);  // GS reset
  DPUT_GS_IMR(0x7f00);                 // every GS interrupt masked: the game polls
  // Interlace goes in bit 0 and frame mode in bit 1, so both on gives 3.
  DPUT_GS_SMODE2(static_cast<u_long>(inter & 1) | static_cast<u_long>(ffmode & 1) << 1);
  return 0;
}

// Uses the mode stored by sceGsResetGraph; an environment built before a mode change keeps the old
// timing.
void sceGsSetDefDispEnv(sceGsDispEnv* disp, short psm, short w, short h, short dx, short dy) {
  std::memset(disp, 0, sizeof(*disp));
  const auto& m = mode();
  disp->pmode.EN2 = 1;  // read circuit 2
  disp->pmode.CRTMD = 1;
  disp->pmode.MMOD = 1;
  disp->pmode.ALP = 0xff;
  disp->smode2.INT = m.inter & 1;
  disp->smode2.FFMD = m.ffmode & 1;
  disp->dispfb.FBW = (w + 63) / 64;
  disp->dispfb.PSM = psm & 0x1f;
  // 2560 video clocks across; DX/DY/DH count frame lines, so an interlaced
  // frame-mode picture of h lines spans 2h of them.
  const int magh = std::max(1, 2560 / std::max<int>(w, 1));
  // For w 640 the factor is 4, so MAGH is 3 and DW is 2559. The outer max keeps widths over 2560
  // at a factor of 1, and the inner one prevents division by zero.
  disp->display.MAGH = magh - 1;
  disp->display.DW = w * magh - 1;
  disp->display.DX = 652 + dx;
  disp->display.DY = (m.omode == SCE_GS_PAL ? 72 : 50) + dy;
  // An h of 224 gives 447 in interlaced frame mode and 223 otherwise.
  disp->display.DH = (m.inter && m.ffmode ? 2 * h : h) - 1;
}

// Writes the circuit 2 registers, matching the EN2 bit set by sceGsSetDefDispEnv.
void sceGsPutDispEnv(sceGsDispEnv* disp) {
  DPUT_GS_PMODE(bits(disp->pmode));
  DPUT_GS_SMODE2(bits(disp->smode2));
  DPUT_GS_DISPFB2(bits(disp->dispfb));
  DPUT_GS_DISPLAY2(bits(disp->display));
  DPUT_GS_BGCOLOR(bits(disp->bgcolor));
}

// Returns 8, the number of register pairs, for use as NLOOP. Both buffer pointers are left at 0
// for the caller to fill in.
int sceGsSetDefDrawEnv(sceGsDrawEnv1* draw, short psm, short w, short h, short ztest, short zpsm) {
  std::memset(draw, 0, sizeof(*draw));
  def_frame_zbuf(draw->frame1, draw->zbuf1, psm, w, ztest, zpsm);
  draw->frame1addr = SCE_GS_FRAME_1;
  draw->zbuf1addr = SCE_GS_ZBUF_1;
  def_xyoffset(draw->xyoffset1, w, h);
  draw->xyoffset1addr = SCE_GS_XYOFFSET_1;
  def_scissor(draw->scissor1, w, h);
  draw->scissor1addr = SCE_GS_SCISSOR_1;
  // Drawing attributes come from PRIM, so those set in each primitive take effect.
  draw->prmodecont.AC = 1;
  draw->prmodecontaddr = SCE_GS_PRMODECONT;
  draw->colclamp.CLAMP = 1;
  draw->colclampaddr = SCE_GS_COLCLAMP;
  // Dithers only 16-bit frame buffers, where colours lose precision.
  draw->dthe.DTHE = gs_psm_bits(psm) == 16;
  draw->dtheaddr = SCE_GS_DTHE;
  def_test(draw->test1, ztest);
  draw->test1addr = SCE_GS_TEST_1;
  return 8;
}

int sceGsSetDefDrawEnv2(sceGsDrawEnv2* draw, short psm, short w, short h, short ztest, short zpsm) {
  // The same values under context 2's register numbers.
  static_assert(sizeof(sceGsDrawEnv1) == sizeof(sceGsDrawEnv2));
  sceGsDrawEnv1 one;
  const int n = sceGsSetDefDrawEnv(&one, psm, w, h, ztest, zpsm);
  // Copies the whole record, so the two layouts must match field for field. PRMODECONT, COLCLAMP
  // and DTHE keep their numbers because the contexts share them.
  std::memcpy(draw, &one, sizeof one);
  draw->frame2addr = SCE_GS_FRAME_2;
  draw->zbuf2addr = SCE_GS_ZBUF_2;
  draw->xyoffset2addr = SCE_GS_XYOFFSET_2;
  draw->scissor2addr = SCE_GS_SCISSOR_2;
  draw->test2addr = SCE_GS_TEST_2;
  return n;
}

int sceGsPutDrawEnv(sceGifTag* giftag) {
  // The tag itself plus NLOOP quadwords: right only for a PACKED tag with one descriptor, followed
  // directly by its data.
  send_path3(giftag, 1 + giftag->NLOOP);
  return 0;
}

int sceGsSetDefClear(sceGsClear* cp, short ztest, short x, short y, short w, short h, u_long r, u_long g, u_long b,
                     u_long a, u_int z) {
  return def_clear(cp, false, ztest, x, y, w, h, r, g, b, a, z);
}

int sceGsSetDefClear2(sceGsClear* cp, short ztest, short x, short y, short w, short h, u_long r, u_long g, u_long b,
                      u_long a, u_int z) {
  return def_clear(cp, true, ztest, x, y, w, h, r, g, b, a, z);
}

void sceGsSetDefDBuffDc(sceGsDBuffDc* db, short psm, short w, short h, short ztest, short zpsm, short clear) {
  std::memset(db, 0, sizeof(*db));
  // Pages per buffer, both directions rounded up: 640 by 448 at 32 bits is 10 x 14 = 140, at 16
  // bits 10 x 7 = 70.
  const u_long pages = static_cast<u_long>((w + 63) / 64) * ((h + page_height(psm) - 1) / page_height(psm));
  // Half 0 shows page 0 and draws the second buffer; half 1 the other way.
  const u_long fbp[2] = {pages, 0};
  // Depth follows the two colour buffers: with 140 pages each, they start at 0 and 140 and depth
  // at 280.
  const u_long zbp = 2 * pages;

  // Eight pairs for each of the two contexts, plus six for the clear. Without a clear the tag
  // stops short of that block, so it is never sent.
  const u_long nloop = 16 + (clear ? 6 : 0);
  sceGifTag* tags[2] = {&db->giftag0, &db->giftag1};
  sceGsDrawEnv1* draw1[2] = {&db->draw01, &db->draw11};
  sceGsDrawEnv2* draw2[2] = {&db->draw02, &db->draw12};
  sceGsClear* clears[2] = {&db->clear0, &db->clear1};
  for (int i = 0; i < 2; ++i) {
    sceGsSetDefDispEnv(&db->disp[i], psm, w, h, 0, 0);
    db->disp[i].dispfb.FBP = fbp[1 - i];  // show the buffer the other half's environment draws
    gif_set_tag(tags[i], nloop, 1, 0, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
    sceGsSetDefDrawEnv(draw1[i], psm, w, h, ztest, zpsm);
    draw1[i]->frame1.FBP = fbp[i];
    draw1[i]->zbuf1.ZBP = zbp;
    sceGsSetDefDrawEnv2(draw2[i], psm, w, h, ztest, zpsm);
    draw2[i]->frame2.FBP = fbp[i];
    draw2[i]->zbuf2.ZBP = zbp;
    // Only context 1 is cleared, which is enough because both contexts point at the same buffers.
    // The corner is the one def_xyoffset maps to window position 0, 0.
    if (clear) sceGsSetDefClear(clears[i], ztest, 2048 - w / 2, 2048 - h / 2, w, h, 0, 0, 0, 0, 0);
  }
}

// Only the low bit of id counts, so a running frame counter can be passed.
int sceGsSwapDBuffDc(sceGsDBuffDc* db, int id) {
  sceGsPutDispEnv(&db->disp[id & 1]);
  sceGsPutDrawEnv(id & 1 ? &db->giftag1 : &db->giftag0);
  return 0;
}

// Reads the size from the record's scissor, so call it after sceGsSetDefDrawEnv.
void sceGsSetHalfOffset(sceGsDrawEnv1* draw, short centerx, short centery, short halfoff) {
  half_offset(draw->xyoffset1, draw->scissor1, centerx, centery, halfoff);
}

void sceGsSetHalfOffset2(sceGsDrawEnv2* draw, short centerx, short centery, short halfoff) {
  half_offset(draw->xyoffset2, draw->scissor2, centerx, centery, halfoff);
}

int sceGsSyncPath(int mode_, u_short timeout) {
  auto& con = platform::console();
  // VIF1 is looked at first, so it is the channel named when both are busy.
  const int busy_ch = con.dmac->busy(dma::kVif1) ? dma::kVif1 : con.dmac->busy(dma::kGif) ? dma::kGif : -1;
  if (busy_ch < 0) return 0;
  if (mode_ != 0) return 1;
  // A non-zero timeout reports failure straight away rather than waiting; a zero one asks for an
  // endless wait and stops the program.
  if (timeout != 0) return -1;
  const char* why = con.dmac->holdup(busy_ch);
  ee::fatal("sceGsSyncPath: DMA %s can never end (%s): the console would wait here forever", dma::channel_name(busy_ch),
            why ? why : "busy");
}

int sceGsSetDefLoadImage(sceGsLoadImage* lp, short dbp, short dbw, short dpsm, short x, short y, short w, short h) {
  std::memset(lp, 0, sizeof(*lp));
  // Four registers follow, and EOP is 0 because the image tag belongs to the same packet.
  gif_set_tag(&lp->giftag0, 4, 0, 0, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  lp->bitbltbuf.DBP = dbp & 0x3fff;
  lp->bitbltbuf.DBW = dbw & 0x3f;
  lp->bitbltbuf.DPSM = dpsm & 0x3f;
  lp->bitbltbufaddr = SCE_GS_BITBLTBUF;
  lp->trxpos.DSAX = x & 0x7ff;
  lp->trxpos.DSAY = y & 0x7ff;
  lp->trxposaddr = SCE_GS_TRXPOS;
  lp->trxreg.RRW = w & 0xfff;
  lp->trxreg.RRH = h & 0xfff;
  lp->trxregaddr = SCE_GS_TRXREG;
  lp->trxdir.XDIR = 0;  // host to local
  lp->trxdiraddr = SCE_GS_TRXDIR;
  const u_long qwc = image_qwords(dpsm, w, h);
  // One tag holds at most 32767 quadwords. sceGsExecLoadImage works out its own tags from the
  // transfer registers and does not read this one.
  gif_set_tag(&lp->giftag1, std::min(qwc, kMaxImageQwords), 1, 0, 0, SCE_GIF_IMAGE, 0, 0);
  return 0;
}

int sceGsExecLoadImage(sceGsLoadImage* lp, const u_long128* src) {
  // The first tag and its four register pairs, which set up the transfer before any pixels arrive.
  send_path3(lp, 5);
  // The pixels go in IMAGE tags of at most 32767 quadwords each; the tag
  // lives on the caller's stack, which is console memory.
  u_long qwc = image_qwords(lp->bitbltbuf.DPSM, lp->trxreg.RRW, lp->trxreg.RRH);
  const auto* p = reinterpret_cast<const uint8_t*>(src);
  do {
    const u_long n = std::min(qwc, kMaxImageQwords);
    alignas(16) sceGifTag tag;
    // Only the last piece carries EOP. 640 by 448 at 32 bits is 71680 quadwords, sent as 32767,
    // 32767 and 6146.
    gif_set_tag(&tag, n, n == qwc, 0, 0, SCE_GIF_IMAGE, 0, 0);
    send_path3(&tag, 1);
    // Tag and pixels go in separate transfers; the GIF remembers the open tag between them. An
    // empty image still sends one tag with NLOOP 0 and EOP, which closes the packet.
    if (n) send_path3(p, static_cast<uint32_t>(n));
    p += n * 16;
    qwc -= n;
  } while (qwc);
  return 0;
}

void sceGsSetDefStoreImage(sceGsStoreImage* sp, short sbp, short sbw, short spsm, short x, short y, short w, short h) {
  std::memset(sp, 0, sizeof(*sp));
  // Five registers and EOP: nothing follows on path 3, since the pixels travel the other way.
  gif_set_tag(&sp->giftag0, 5, 1, 0, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  sp->bitbltbuf.SBP = sbp & 0x3fff;
  sp->bitbltbuf.SBW = sbw & 0x3f;
  sp->bitbltbuf.SPSM = spsm & 0x3f;
  sp->bitbltbufaddr = SCE_GS_BITBLTBUF;
  sp->trxpos.SSAX = x & 0x7ff;
  sp->trxpos.SSAY = y & 0x7ff;
  sp->trxposaddr = SCE_GS_TRXPOS;
  sp->trxreg.RRW = w & 0xfff;
  sp->trxreg.RRH = h & 0xfff;
  sp->trxregaddr = SCE_GS_TRXREG;
  sp->finishaddr = SCE_GS_FINISH;
  sp->trxdir.XDIR = 1;  // local to host
  sp->trxdiraddr = SCE_GS_TRXDIR;
}

int sceGsExecStoreImage(sceGsStoreImage* sp, u_long128* dst) {
  // The tag and its five register pairs; this must be sent before the bus is turned, as it starts
  // the transfer being read.
  send_path3(sp, 6);
  const u_long qwc = image_qwords(sp->bitbltbuf.SPSM, sp->trxreg.RRW, sp->trxreg.RRH);
  // The GS's data comes back through VIF1 with the bus turned round.
  DPUT_GS_BUSDIR(1);
  sceDmaChan* vif1 = sceDmaGetChan(SCE_DMA_VIF1);
  for (u_long done = 0; done < qwc;) {
    // Splits at 65535 quadwords, the largest 16-bit count: 71680 becomes 65535 and 6145.
    const u_long n = std::min<u_long>(qwc - done, 0xffff);
    vif1->madr = reinterpret_cast<uint8_t*>(dst) + done * 16;
    vif1->qwc = static_cast<uint32_t>(n);
    vif1->chcr = dma::kChcrStr;  // normal mode, towards memory
    sceDmaSync(vif1, 0, 0);
    done += n;
  }
  // Turned back only after the last piece has arrived, so that VIF1 can feed the GS again.
  DPUT_GS_BUSDIR(0);
  return 0;
}

int sceGsSetDefTexEnv(sceGsTexEnv* tp, short flush, short tbp0, short tbw, short psm, short w, short h, short tfx,
                      short cbp, short cpsm, short cld, short filter) {
  return def_texenv(tp, SCE_GS_TEX1_1, SCE_GS_TEX0_1, SCE_GS_CLAMP_1, tbp0, tbw, psm, w, h, tfx, cbp, cpsm, cld,
                    filter);
}

// The same values as sceGsSetDefTexEnv, aimed at context 2's registers.
int sceGsSetDefTexEnv2(sceGsTexEnv2* tp, short flush, short tbp0, short tbw, short psm, short w, short h, short tfx,
                       short cbp, short cpsm, short cld, short filter) {
  return def_texenv(tp, SCE_GS_TEX1_2, SCE_GS_TEX0_2, SCE_GS_CLAMP_2, tbp0, tbw, psm, w, h, tfx, cbp, cpsm, cld,
                    filter);
}

int sceGsSetDefAlphaEnv(sceGsAlphaEnv* ap, short pabe) {
  std::memset(ap, 0, sizeof(*ap));
  ap->alpha1.B = 1;  // (Cs - Cd) x As + Cd
  ap->alpha1.D = 1;
  ap->alpha1addr = SCE_GS_ALPHA_1;
  ap->pabe.PABE = pabe & 1;
  ap->pabeaddr = SCE_GS_PABE;
  // Two register pairs, the count to use as NLOOP.
  return 2;
}

int sceGsSetDefAlphaEnv2(sceGsAlphaEnv2* ap, short pabe) {
  std::memset(ap, 0, sizeof(*ap));
  ap->alpha2.B = 1;
  ap->alpha2.D = 1;
  ap->alpha2addr = SCE_GS_ALPHA_2;
  // PABE has no register per context, so the value sent last holds for both.
  ap->pabe.PABE = pabe & 1;
  ap->pabeaddr = SCE_GS_PABE;
  return 2;
}
