/*
 * Sets up the GS for the double-buffered display and the full-height mode, and points drawing
 * context 2 at the frame or the effect buffer. Register changes mostly travel one way: value and
 * register pairs become an A+D packet at the scratchpad start, sent on the GIF channel. GameGbl.db
 * holds the double buffer; rvScr and rvff hold the full-height mode, and rvGsInitFF must fill them
 * before rvGsDrawFF sends them. The debug primitives project their points through GameGbl.wsm.
 */
#include "render/gsenv.h"

#include <bit>
#include <cstring>

#include "platform/ee/io.h"
#include "platform/ee/memory.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"

rvSCREEN rvScr;
rvFFDRAW rvff;

namespace {

constexpr u_long kOfx = 0x6c00, kOfy = 0x7900;  // drawing offset (1728, 1936) in 12.4
constexpr u_long kEffectFrame = 0x000a00b4;     // page 0xB4, width 10, PSMCT32
constexpr u_long kEffectZbuf = 0x3a00008c;      // page 0x8C, PSMZ16S, writes on
constexpr int kViewFbp = 210;  // the full-height mode's 640 x 224 view, behind the picture's depth buffer
constexpr u_int kOne = 0x3f800000;

struct AdPair {
  u_long value, reg;
};

using gspk::reg;

// Sends the packet at the scratchpad start on the GIF channel, with tag
// transfer set.
void send_scratch(bool wait) {
  FlushCache(0);
  DmaChGIF->chcr |= 0x40;
  sceDmaSend(DmaChGIF, gspk::scratchpad_dma(gspk::scratchpad()));
  // Without the wait, DMA may still be reading the packet on return, so the scratchpad must stay
  // unchanged until the transfer ends.
  if (wait) sceDmaSync(DmaChGIF, 0, 0);
}

// A register packet: DMA END tag, an A+D GIF tag and one pair per register.
void send_regs(const AdPair* regs, int n, bool wait) {
  // The count is the GIF tag plus n pairs. They reach the GS in array order, which matters when a
  // pair is a vertex.
  u_long* q = gspk::dma_tag(gspk::scratchpad(), gspk::DMA_END, n + 1);
  q = gspk::gif_ad(q, n, true);
  for (int i = 0; i < n; ++i) q = gspk::ad(q, regs[i].reg, regs[i].value);
  send_scratch(wait);
}

void context2_from(const sceGsDrawEnv2& d) {
  const AdPair regs[] = {
      {reg(d.frame2), SCE_GS_FRAME_2}, {reg(d.xyoffset2), SCE_GS_XYOFFSET_2}, {reg(d.zbuf2), SCE_GS_ZBUF_2}};
  send_regs(regs, 3, true);
}

void put_words(u_long* q, u_int w0, u_int w1, u_int w2, u_int w3) {
  const u_int w[4] = {w0, w1, w2, w3};
  std::memcpy(q, w, 16);
}

// One full-view strip of the flicker filter: picture lines from t0 over
// 448/512 of the texture onto the view.
void ff_strip(u_long prim, u_int alpha, float t0) {
  // 13 is the GIF tag plus four vertices of three quadwords each, so vertex i starts 6 x i
  // doublewords after the tag.
  u_long* q = gspk::dma_tag(gspk::scratchpad(), gspk::DMA_END, 13);
  q = gspk::gif_packed(q, 4, true, prim, gspk::regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZ2));  // ST, RGBAQ, XYZ2
  const float s1 = 640.0f / 1024.0f, t1 = t0 + 0.875f;
  const struct {
    u_int x, y;
    float s, t;
  } v[4] = {{0x6c00, 0x7900, 0, t0}, {0x9400, 0x7900, s1, t0}, {0x6c00, 0x8700, 0, t1}, {0x9400, 0x8700, s1, t1}};
  for (int i = 0; i < 4; ++i) {
    u_long* e = q + 6 * i;
    put_words(e, std::bit_cast<u_int>(v[i].s), std::bit_cast<u_int>(v[i].t), kOne, 0);
    put_words(e + 2, 0x80, 0x80, 0x80, alpha);
    put_words(e + 4, v[i].x, v[i].y, 0, 0);
  }
  send_scratch(true);
}

void init_graph_db(short zpsm) {
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  sceGsSetDefDBuffDc(&GameGbl.db, SCE_GS_PSMCT32, 640, 224, 3, zpsm, 1);
}

}  // namespace

void rvGsInitEnv() {
  init_graph_db(SCE_GS_PSMZ16S);
  // The library call above fills in the whole double buffer, so the clear alpha has to be changed
  // after it.
  GameGbl.db.clear0.rgbaq.A = 128;
  GameGbl.db.clear1.rgbaq.A = 128;
  rvGsSetFBA1(1);
  FlushCache(0);
}

void rvGsInitFrm() {
  init_graph_db(SCE_GS_PSMZ24);
  sceGsSetDefClear(&GameGbl.db.clear0, 3, 1728, 1936, 640, 224, 0, 0, 0, 128, 0);
  sceGsSetDefClear(&GameGbl.db.clear1, 3, 1728, 1936, 640, 224, 0, 0, 0, 128, 0);
}

void rvGsSetFBA1(int value) {
  // Going through u_int keeps a negative value from spreading into the register's upper half.
  const AdPair r = {static_cast<u_long>(static_cast<u_int>(value)), SCE_GS_FBA_1};
  send_regs(&r, 1, false);
}

// Context 2 stays on the effect buffer until one of the rvGsSetNormalFZ2 functions, or another
// environment, replaces it.
void rvGsSetEffectFZ2() {
  const AdPair regs[] = {
      {kEffectFrame, SCE_GS_FRAME_2}, {kOfx | kOfy << 32, SCE_GS_XYOFFSET_2}, {kEffectZbuf, SCE_GS_ZBUF_2}};
  send_regs(regs, 3, true);
}

void rvGsSetNormalFZ2_0() { context2_from(GameGbl.db.draw02); }
void rvGsSetNormalFZ2_1() { context2_from(GameGbl.db.draw12); }

void rvGsSetNormalFZ2() {
  // Odd frame counts select draw02 and even ones draw12.
  if (GameGbl.fr & 1) {
    rvGsSetNormalFZ2_0();
  } else {
    rvGsSetNormalFZ2_1();
  }
}

// The last two pairs are vertices: XYZ3 stores the corner at the offset without drawing, and XYZ2
// kicks with the corner 640 x 448 pixels on. PRIM is not written here, so the shape drawn depends
// on the PRIM already set.
void rvGsSetDrawEnv() {
  constexpr u_long frame = 0x000a0000;  // page 0, width 10, PSMCT32
  constexpr u_long zbuf = 0x3a0000b4;   // page 0xB4, PSMZ16S
  const AdPair regs[] = {
      {frame, SCE_GS_FRAME_1}, {kOfx | kOfy << 32, SCE_GS_XYOFFSET_1}, {zbuf, SCE_GS_ZBUF_1},
      {frame, SCE_GS_FRAME_2}, {kOfx | kOfy << 32, SCE_GS_XYOFFSET_2}, {zbuf, SCE_GS_ZBUF_2},
      {0, SCE_GS_RGBAQ},       {kOfx | kOfy << 16, SCE_GS_XYZ3},       {0x9400ul | 0x9500ul << 16, SCE_GS_XYZ2},
  };
  send_regs(regs, 9, true);
}

void rvGsInitFF() {
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  // The display shows the 224-line view as a full-height interlaced frame.
  sceGsSetDefDispEnv(&rvScr.disp, SCE_GS_PSMCT32, 640, 224, 0, 0);
  // The display reads the filtered view, not the picture at page 0, so this must precede the
  // DISPFB2 write.
  rvScr.disp.dispfb.FBP = kViewFbp;
  DPUT_GS_PMODE(reg(rvScr.disp.pmode));
  DPUT_GS_DISPFB2(reg(rvScr.disp.dispfb));
  DPUT_GS_DISPLAY2(reg(rvScr.disp.display));

  gspk::gif_ad(&rvScr.giftag_draw, 8, true);
  sceGsSetDefDrawEnv(&rvScr.draw, SCE_GS_PSMCT32, 640, 448, 3, SCE_GS_PSMZ16S);
  // The buffers are packed without gaps: the 640 x 448 picture takes 10 x 14 = 140 pages, its
  // 16-bit depth 10 x 7 = 70 more, and the view begins at page 210. A change of size or format
  // moves all of them.
  rvScr.draw.zbuf1.ZBP = 140;
  gspk::gif_ad(&rvScr.giftag_view, 8, true);
  sceGsSetDefDrawEnv(&rvScr.view, SCE_GS_PSMCT32, 640, 224, 0, 0);
  rvScr.view.frame1.FBP = kViewFbp;

  // The filter reads the picture (page 0, 1024 x 512 texture) bilinearly.
  gspk::gif_ad(&rvff.giftag, 7, true);
  sceGsSetDefTexEnv(&rvff.tex, 1, 0, 10, SCE_GS_PSMCT32, 10, 9, 0, 0, 0, 0, 1);
  std::memset(&rvff.test, 0, sizeof(rvff.test));
  // The depth test is enabled but set to ALWAYS, so old depth values cannot reject the filter's
  // strips.
  rvff.test.ZTE = 1;
  rvff.test.ZTST = 1;
  // TEST is filled in by hand, so the register number that completes its A+D pair must be too.
  rvff.testaddr = SCE_GS_TEST_1;
  sceGsSetDefAlphaEnv(&rvff.alpha, 0);

  sceGsPutDrawEnv(&rvScr.giftag_draw);
  sceGsSyncV(0);
}

void rvGsDrawFF(int field) {
  // Context 1 is still on the view when this returns; the picture's environment has to be sent
  // again before the next picture is drawn.
  sceGsPutDrawEnv(&rvScr.giftag_view);
  sceGsPutDrawEnv(&rvff.giftag);
  const float line = 1.0f / 512.0f;
  const float t0 = field ? line : 0.0f;
  ff_strip(0x1c, 0x80, t0);         // textured Gouraud strip, opaque
  ff_strip(0x5c, 0x40, t0 - line);  // the same blended, one picture line higher
}

void _rvDrawTTriangle(float* p0, float* p1, float* p2, float* pos, float* rot, int* rgba) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixX(m, m, rot[0]);
  sceVu0RotMatrixY(m, m, rot[1]);
  sceVu0RotMatrixZ(m, m, rot[2]);
  sceVu0TransMatrix(m, m, pos);
  sceVu0MulMatrix(m, GameGbl.wsm, m);

  float* pts[3] = {p0, p1, p2};
  IVECTOR s[3];
  for (int i = 0; i < 3; ++i) {
    sceVu0RotTransPers(s[i], m, pts[i], 0);
    // The projected 12.4 integers become pixels again for the clip test. The points are
    // overwritten even if nothing is drawn, so the caller must refill them before another call.
    sceVu0ITOF4Vector(pts[i], s[i]);
  }
  rgba[3] = 0xa0;
  if (sceVu0ClipScreen3(p0, p1, p2)) return;

  // Eight quadwords: the DMA tag, the GIF tag and two per vertex. DMA needs the 16-byte alignment.
  alignas(16) u_long pk[16];
  u_long* q = gspk::dma_tag(pk, gspk::DMA_END, 7);
  q = gspk::gif_packed(q, 3, true, 0x0b, gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZF2));  // Gouraud triangle; RGBAQ, XYZF2
  for (int i = 0; i < 3; ++i) {
    std::memcpy(&q[4 * i], rgba, 16);
    std::memcpy(&q[2 + 4 * i], s[i], 16);
  }
  sceDmaSend(DmaChGIF, pk);
  // The packet is on the stack, so the transfer must end before this function returns.
  sceDmaSync(DmaChGIF, 0, 0);
}

void _rvDraw3DLine(float* p0, float* p1, int c0, int c1) {
  // A w of 1 makes the matrix's translation apply to the point.
  p0[3] = 1.0f;
  p1[3] = 1.0f;
  IVECTOR s[2];
  sceVu0RotTransPers(s[0], GameGbl.wsm, p0, 1);
  sceVu0RotTransPers(s[1], GameGbl.wsm, p1, 1);
  const u_int c[2] = {static_cast<u_int>(c0), static_cast<u_int>(c1)};

  u_long* q = gspk::dma_tag(gspk::scratchpad(), gspk::DMA_END, 5);
  q = gspk::gif_packed(q, 2, true, 0x09, gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2));  // Gouraud line; RGBAQ, XYZ2
  for (int i = 0; i < 2; ++i) {
    // Red is the lowest byte: 0x80402010 gives red 0x10, green 0x20, blue 0x40 and alpha 0x80.
    put_words(q + 4 * i, c[i] & 0xff, (c[i] >> 8) & 0xff, (c[i] >> 16) & 0xff, c[i] >> 24);
    // Depth is a constant 0xffff; the projected depth is not used.
    put_words(q + 2 + 4 * i, static_cast<u_int>(s[i][0]), static_cast<u_int>(s[i][1]), 0xffff, 0);
  }
  send_scratch(true);
}
