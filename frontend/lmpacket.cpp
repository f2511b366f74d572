/*
 * Draws the menus' 2D primitives and sets GS registers. A drawing call converts its coordinates to
 * GS fixed point, builds one packet in the scratchpad and sends it, waiting for the transfer to
 * end because the next packet reuses the same memory. Textured calls embed lm_tex0, so the texture
 * must be chosen before them. The two fog calls work differently and append to the packet list at
 * p1_packet. lm_Write_Buffer() stands apart and dumps memory to a host file.
 */
#include "frontend/lmpacket.h"

#include <cstdio>
#include <cstring>

#include "platform/dma/libdma.h"
#include "platform/hostfs/hostfs.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/stagedata.h"

// The TEX0 value for the textured packets that follow. Setting it sends nothing; it reaches the GS
// inside the next textured packet.
u64 lm_tex0;

namespace {

// PRIM values, all in context 2 with alpha blending.
constexpr u64 kPrimLine = 0x24A;       // line strip, Gouraud
// Sum of the PRIM fields: 6 for a sprite, 0x10 textured, 0x40 blended, 0x100 UV coordinates and
// 0x200 context 2 make 0x356. Gouraud shading adds 8.
constexpr u64 kPrimSprite = 0x356;     // sprite, textured, UV
constexpr u64 kPrimStripTex = 0x354;   // triangle strip, textured, UV
constexpr u64 kPrimStrip = 0x244;      // triangle strip, flat
constexpr u64 kPrimStripG = 0x24C;     // triangle strip, Gouraud
constexpr u64 kPrimStripGTex = 0x35C;  // triangle strip, Gouraud, textured, UV

constexpr u32 kOne = 0x3f800000;  // Q = 1.0
// Puts menu pixel (320, 224) at 2048, 2048 in GS space: 1728 + 320 across and, with y halved, 1936
// + 112 down.
constexpr int kOriginX = 1728, kOriginY = 1936;
// The same origin in sixteenths: 1728 * 16 = 0x6c00 and 1936 * 16 = 0x7900.
constexpr int kPolyOfx = 0x6c00, kPolyOfy = 0x7900;

// The first doubleword of a REGLIST tag.
constexpr u64 reglist(int nloop, bool eop, int nreg) {
  return gspk::gif_tag_u64(nloop, eop, false, 0, gspk::GIF_REGLIST, nreg);
}

u64 colour(const LMCOLOR* c) { return gspk::rgbaq(c->r, c->g, c->b, c->a); }

template <class R>
R* packet() {
  return reinterpret_cast<R*>(gspk::scratchpad());
}

template <class R>
void header(R* p, int qwc, gspk::Regs r) {
  // qwc counts the GIF tag and its data in quadwords. REGLIST packs two registers into each, so
  // the 7 of sprite() are padded to 8 and make 4 + 1 = 5. A change to a register list must change
  // this count and the padding too.
  p->DMAtag = gspk::dma_tag_u64(gspk::DMA_END, qwc);
  p->GIFtag = reglist(1, true, r.count);
  p->GIFtag_regs = r.list;
}

void send() {
  FlushCache(0);
  // Sets the tag transfer bit of the channel control register.
  DmaChGIF->chcr |= 0x40;
  sceDmaSend(DmaChGIF, gspk::scratchpad_dma(gspk::scratchpad()));
  // Blocks until the channel is done; without it the next call would overwrite a packet still
  // being read.
  sceDmaSync(DmaChGIF, 0, 0);
}

// A screen rectangle in GS units: the edges a quarter pixel inside, y
// halved.
struct Rect {
  int x0, x1, y0, y1;
};
// A 20 x 20 tile at (0, 0) gives x 27644 to 27956 and y 30972 to 31132. Across, the right edge
// gives up 12 units against 4 on the left, so the tile spans 19.5 pixels; down, it spans 10 GS
// lines.
Rect screen_rect(const DVECTOR* sxy, const DVECTOR* swh) {
  return {(kOriginX + sxy->vx) * 16 - 4, (kOriginX + sxy->vx + swh->vx) * 16 - 12, kOriginY * 16 + sxy->vy * 8 - 4,
          kOriginY * 16 + (sxy->vy + swh->vy) * 8 - 4};
}
// Texels uv .. uv + twh in 12.4, a quarter texel inside.
Rect texel_rect(const DVECTOR* uv0, const DVECTOR* twh) {
  return {uv0->vx * 16 + 4, (uv0->vx + twh->vx) * 16 - 4, uv0->vy * 16 + 4, (uv0->vy + twh->vy) * 16 - 4};
}

// A GS sprite needs just two opposite corners, here top left and bottom right, each with its UV
// ahead of its position.
void sprite(const Rect& s, const Rect& t, u32 sz, const LMCOLOR* col) {
  auto* p = packet<GS_SPRT_UV>();
  header(p, 5, gspk::regs(SCE_GS_PRIM, SCE_GS_TEX0_2, SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_XYZ2));
  p->prim = kPrimSprite;
  p->tex0 = lm_tex0;
  p->r0 = col->r;
  p->g0 = col->g;
  p->b0 = col->b;
  p->a0 = col->a;
  // Copies the bit pattern of 1.0, whatever type the field has.
  std::memcpy(&p->q0, &kOne, 4);
  p->u0 = static_cast<u16>(t.x0);
  p->v0 = static_cast<u16>(t.y0);
  p->pad0 = 0;
  p->x0 = static_cast<u16>(s.x0);
  p->y0 = static_cast<u16>(s.y0);
  p->z0 = sz;
  p->u1 = static_cast<u16>(t.x1);
  p->v1 = static_cast<u16>(t.y1);
  p->pad1 = 0;
  p->x1 = static_cast<u16>(s.x1);
  p->y1 = static_cast<u16>(s.y1);
  p->z1 = sz;
  p->pad = 0;
  send();
}

// Four corners as XYZ2 values: the screen rectangle's TL, TR, BL, BR.
void rect_corners(const Rect& s, u32 sz, u64 out[4]) {
  out[0] = gspk::xyz(s.x0, s.y0, sz);
  out[1] = gspk::xyz(s.x1, s.y0, sz);
  out[2] = gspk::xyz(s.x0, s.y1, sz);
  out[3] = gspk::xyz(s.x1, s.y1, sz);
}
void rect_texels(const Rect& t, u64 out[4]) {
  out[0] = gspk::uv(t.x0, t.y0);
  out[1] = gspk::uv(t.x1, t.y0);
  out[2] = gspk::uv(t.x0, t.y1);
  out[3] = gspk::uv(t.x1, t.y1);
}

// Polygon corners: pushed out a quarter pixel when `push`.
void poly_corners(IVECTOR* const crd[4], bool push, u64 out[4]) {
  static constexpr int kDx[4] = {-4, 4, -4, 4}, kDy[4] = {-4, -4, 4, 4};
  for (int i = 0; i < 4; ++i) {
    const int* c = *crd[i];
    const int dx = push ? kDx[i] : 0, dy = push ? kDy[i] : 0;
    out[i] = gspk::xyz(c[0] + kPolyOfx + dx, c[1] + kPolyOfy + dy, static_cast<u32>(c[2]));
  }
}
// Polygon texels, pulled in a quarter texel.
void poly_texels(DVECTOR* const t[4], u64 out[4]) {
  static constexpr int kDu[4] = {4, -4, 4, -4}, kDv[4] = {4, 4, -4, -4};
  for (int i = 0; i < 4; ++i) out[i] = gspk::uv(t[i]->vx * 16 + kDu[i], t[i]->vy * 16 + kDv[i]);
}

void flat4(const u64 xyz4[4], const LMCOLOR* col) {
  auto* p = packet<GS_POLY_F4>();
  header(p, 4, gspk::regs(SCE_GS_PRIM, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_XYZ2, SCE_GS_XYZ2, SCE_GS_XYZ2));
  p->prim = kPrimStrip;
  p->rgbaq = colour(col);
  for (int i = 0; i < 4; ++i) p->xyz[i] = xyz4[i];
  send();
}

void gouraud4(const u64 xyz4[4], LMCOLOR* const col[4]) {
  auto* p = packet<GS_POLY_G4>();
  header(p, 6,
         gspk::regs(SCE_GS_PRIM, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_RGBAQ, SCE_GS_XYZ2,
                    SCE_GS_RGBAQ, SCE_GS_XYZ2));
  p->prim = kPrimStripG;
  for (int i = 0; i < 4; ++i) {
    // Writing XYZ2 completes a vertex, so its colour has to come before it, in the register list
    // as well as here.
    p->v[i].rgbaq = colour(col[i]);
    p->v[i].xyz = xyz4[i];
  }
  p->pad = 0;
  send();
}

void textured4(const u64 xyz4[4], const u64 uv4[4], const LMCOLOR* col) {
  auto* p = packet<GS_POLY_FT4_UV>();
  header(p, 7,
         gspk::regs(SCE_GS_PRIM, SCE_GS_TEX0_2, SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_XYZ2, SCE_GS_UV,
                    SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_XYZ2));
  p->prim = kPrimStripTex;
  // Sent with every packet, so a textured draw does not depend on what an earlier packet left in
  // TEX0_2.
  p->tex0 = lm_tex0;
  p->rgbaq = colour(col);
  for (int i = 0; i < 4; ++i) {
    p->v[i].uv = uv4[i];
    p->v[i].xyz = xyz4[i];
  }
  p->pad4 = 0;
  send();
}

void textured_gouraud4(const u64 xyz4[4], const u64 uv4[4], LMCOLOR* const col[4]) {
  auto* p = packet<GS_POLY_GT4_UV>();
  header(p, 8,
         gspk::regs(SCE_GS_PRIM, SCE_GS_TEX0_2, SCE_GS_UV, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_RGBAQ,
                    SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_UV, SCE_GS_RGBAQ, SCE_GS_XYZ2));
  p->prim = kPrimStripGTex;
  p->tex0 = lm_tex0;
  for (int i = 0; i < 4; ++i) {
    p->v[i].uv = uv4[i];
    p->v[i].rgbaq = colour(col[i]);
    p->v[i].xyz = xyz4[i];
  }
  send();
}

// Writes one GS register through a PACKED tag in address-and-data form. The two quadwords are the
// tag and the pair of value and register address.
void set_reg(u64 addr, u64 value) {
  auto* p = packet<GS_REGSET>();
  p->DMAtag = gspk::dma_tag_u64(gspk::DMA_END, 2);
  p->GIFtag = gspk::gif_tag_u64(1, true, false, 0, gspk::GIF_PACKED, 1);
  p->GIFtag_regs = gspk::GIF_AD;
  p->value = value;
  p->addr = addr;
  send();
}

// Anything but 1 selects context 2, the context of all primitives in this file; settings for
// context 1 do not affect them.
u64 by_context(u64 ctxt, u64 reg1, u64 reg2) { return ctxt == 1 ? reg1 : reg2; }

// A name that stays in the host directory: no path separators, no drive,
// not "." or "..".
bool plain_file_name(const char* name) {
  if (name == nullptr || name[0] == 0) return false;
  if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) return false;
  for (const char* c = name; *c; ++c) {
    if (*c == '/' || *c == '\\' || *c == ':') return false;
  }
  // The limit keeps the path within its 256 bytes: 8 for the prefix, at most 199 for the name, 4
  // for the extension and the end mark make 212.
  return std::strlen(name) < 200;
}

void hash_line() {
  char line[81];
  std::memset(line, '#', 80);
  line[80] = 0;
  std::printf("%s\n", line);
}

}  // namespace

void lm_Set_Line(DVECTOR* sxy0, DVECTOR* sxy1, u32 sz, LMCOLOR* col) {
  auto* p = packet<GS_LINE>();
  p->DMAtag = gspk::dma_tag_u64(gspk::DMA_END, 5);
  // The first tag writes PRIM once and leaves the packet open; the second loops twice over colour
  // and position and ends it.
  p->GIFtag = reglist(1, false, 1);
  p->GIFtag_regs = SCE_GS_PRIM;
  p->prim = kPrimLine;
  p->pad = 0;
  p->tag1 = reglist(2, true, 2);
  p->tag1_regs = gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2).list;
  const DVECTOR* ends[2] = {sxy0, sxy1};
  for (int i = 0; i < 2; ++i) {
    GS_GPOS& g = p->p[i];
    g.r0 = col->r;
    g.g0 = col->g;
    g.b0 = col->b;
    g.a0 = col->a;
    std::memcpy(&g.q0, &kOne, 4);
    g.x0 = static_cast<u16>(gspk::fx12_4(kOriginX + ends[i]->vx));
    g.y0 = static_cast<u16>(kOriginY * 16 + ends[i]->vy * 8);
    g.z0 = sz;
  }
  send();
}

// swh serves as screen size and texel size alike, so the image is drawn at one texel per pixel.
void lm_Set_SprtUV(DVECTOR* sxy, u32 sz, DVECTOR* swh, DVECTOR* uv0, LMCOLOR* col) {
  sprite(screen_rect(sxy, swh), texel_rect(uv0, swh), sz, col);
}

void lm_Set_SprtUV_Eff(DVECTOR* sxy, u32 sz, DVECTOR* swh, DVECTOR* uv0, LMCOLOR* col) {
  Rect s = screen_rect(sxy, swh);
  // Replaces the halved y: here a height of 20 covers 20 GS lines instead of 10.
  s.y0 = (kOriginY + sxy->vy) * 16 - 4;
  s.y1 = (kOriginY + sxy->vy + swh->vy) * 16 - 4;
  u64 c[4], t[4];
  rect_corners(s, sz, c);
  rect_texels(texel_rect(uv0, swh), t);
  textured4(c, t, col);
}

void lm_Set_TileF4(DVECTOR* sxy, u32 sz, DVECTOR* swh, LMCOLOR* col) {
  u64 c[4];
  rect_corners(screen_rect(sxy, swh), sz, c);
  flat4(c, col);
}

// The colours belong to top left, top right, bottom left and bottom right, in that order.
void lm_Set_TileG4(DVECTOR* sxy, u32 sz, DVECTOR* swh, LMCOLOR* col0, LMCOLOR* col1, LMCOLOR* col2, LMCOLOR* col3) {
  u64 c[4];
  rect_corners(screen_rect(sxy, swh), sz, c);
  LMCOLOR* const cols[4] = {col0, col1, col2, col3};
  gouraud4(c, cols);
}

// Takes the texel size separately from the screen size, so the image can be stretched or shrunk.
void lm_Set_TileFT4UV(DVECTOR* sxy, u32 sz, DVECTOR* swh, DVECTOR* uv0, DVECTOR* twh, LMCOLOR* col) {
  sprite(screen_rect(sxy, swh), texel_rect(uv0, twh), sz, col);
}

void lm_Set_TileGT4UV(DVECTOR* sxy, u32 sz, DVECTOR* swh, DVECTOR* uv0, DVECTOR* twh, LMCOLOR* col0, LMCOLOR* col1,
                      LMCOLOR* col2, LMCOLOR* col3) {
  u64 c[4], t[4];
  rect_corners(screen_rect(sxy, swh), sz, c);
  rect_texels(texel_rect(uv0, twh), t);
  LMCOLOR* const cols[4] = {col0, col1, col2, col3};
  textured_gouraud4(c, t, cols);
}

void lm_Set_PolyF3(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, LMCOLOR* col) {
  auto* p = packet<GS_POLY_F3>();
  header(p, 4, gspk::regs(SCE_GS_PRIM, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_XYZ2, SCE_GS_XYZ2));
  p->prim = kPrimStrip;
  p->rgbaq = colour(col);
  IVECTOR* const crd[3] = {crd0, crd1, crd2};
  for (int i = 0; i < 3; ++i) {
    const int* c = *crd[i];
    // Unlike the four-cornered polygons, a triangle is drawn at its exact corners.
    p->xyz[i] = gspk::xyz(c[0] + kPolyOfx, c[1] + kPolyOfy, static_cast<u32>(c[2]));
  }
  p->pad = 0;
  send();
}

void lm_Set_PolyF4(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, LMCOLOR* col) {
  IVECTOR* const crd[4] = {crd0, crd1, crd2, crd3};
  u64 c[4];
  poly_corners(crd, true, c);
  flat4(c, col);
}

void lm_Set_PolyG4(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, LMCOLOR* col0, LMCOLOR* col1,
                   LMCOLOR* col2, LMCOLOR* col3) {
  IVECTOR* const crd[4] = {crd0, crd1, crd2, crd3};
  LMCOLOR* const cols[4] = {col0, col1, col2, col3};
  u64 c[4];
  poly_corners(crd, true, c);
  gouraud4(c, cols);
}

void lm_Set_PolyFT4UV(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, DVECTOR* uv0, DVECTOR* uv1,
                      DVECTOR* uv2, DVECTOR* uv3, LMCOLOR* col) {
  IVECTOR* const crd[4] = {crd0, crd1, crd2, crd3};
  DVECTOR* const tex[4] = {uv0, uv1, uv2, uv3};
  u64 c[4], t[4];
  poly_corners(crd, true, c);
  poly_texels(tex, t);
  textured4(c, t, col);
}

void lm_Set_PolyFT4UV_NC(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, DVECTOR* uv0, DVECTOR* uv1,
                         DVECTOR* uv2, DVECTOR* uv3, LMCOLOR* col) {
  IVECTOR* const crd[4] = {crd0, crd1, crd2, crd3};
  DVECTOR* const tex[4] = {uv0, uv1, uv2, uv3};
  u64 c[4], t[4];
  // Corners stay where they are given, so polygons that share an edge do not overlap as pushed
  // ones would.
  poly_corners(crd, false, c);
  poly_texels(tex, t);
  textured4(c, t, col);
}

void lm_Set_PolyGT4UV(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, DVECTOR* uv0, DVECTOR* uv1,
                      DVECTOR* uv2, DVECTOR* uv3, LMCOLOR* col0, LMCOLOR* col1, LMCOLOR* col2, LMCOLOR* col3) {
  IVECTOR* const crd[4] = {crd0, crd1, crd2, crd3};
  DVECTOR* const tex[4] = {uv0, uv1, uv2, uv3};
  LMCOLOR* const cols[4] = {col0, col1, col2, col3};
  u64 c[4], t[4];
  poly_corners(crd, true, c);
  poly_texels(tex, t);
  textured_gouraud4(c, t, cols);
}

// Builds the frame from four bars inside the rectangle: at (16, 16) with size 608 x 416 and
// thickness 2, the right bar starts at x = 622 and the bottom one at y = 430. The bars cross at
// the corners.
void lm_Set_Box(DVECTOR* sxy, u32 sz, DVECTOR* swh, int thick, LMCOLOR* col) {
  static DVECTOR pos, size;
  const s16 x = sxy->vx, y = sxy->vy, w = swh->vx, h = swh->vy, t = static_cast<s16>(thick);
  pos = {x, y};
  size = {w, t};
  lm_Set_TileF4(&pos, sz, &size, col);  // top
  size = {t, h};
  lm_Set_TileF4(&pos, sz, &size, col);  // left
  pos = {static_cast<s16>(x + w - t), y};
  lm_Set_TileF4(&pos, sz, &size, col);  // right
  pos = {x, static_cast<s16>(y + h - t)};
  size = {w, t};
  lm_Set_TileF4(&pos, sz, &size, col);  // bottom
}

void lm_Set_Alpha(u64 ctxt, u64 a, u64 b, u64 c, u64 d, u64 fix) {
  set_reg(by_context(ctxt, SCE_GS_ALPHA_1, SCE_GS_ALPHA_2), gspk::alpha(a, b, c, d, fix));
}

void lm_Set_Clamp(u64 ctxt, u64 wms, u64 wmt, u64 minu, u64 maxu, u64 minv, u64 maxv) {
  set_reg(by_context(ctxt, SCE_GS_CLAMP_1, SCE_GS_CLAMP_2), gspk::clamp(wms, wmt, minu, maxu, minv, maxv));
}

void lm_Set_Fba(u64 ctxt, u64 fba) { set_reg(by_context(ctxt, SCE_GS_FBA_1, SCE_GS_FBA_2), fba); }

void lm_Set_Frame(u64 ctxt, u64 fbp, u64 fbw, u64 psm, u64 fbmsk) {
  set_reg(by_context(ctxt, SCE_GS_FRAME_1, SCE_GS_FRAME_2), gspk::frame(fbp, fbw, psm, fbmsk));
}

void lm_Set_Pabe(u64 pabe) { set_reg(SCE_GS_PABE, pabe); }

// The unnamed argument is ignored: the depth test is always enabled, and ztst alone decides how it
// compares.
void lm_Set_Test(u64 ctxt, u64 ate, u64 atst, u64 aref, u64 afail, u64 date, u64 datm, u64, u64 ztst) {
  set_reg(by_context(ctxt, SCE_GS_TEST_1, SCE_GS_TEST_2), gspk::test(ate, atst, aref, afail, date, datm, 1, ztst));
}

void lm_Set_Tex1(u64 ctxt, u64 lcm, u64 mxl, u64 mmag, u64 mmin, u64 mtba, u64 l, u64 k) {
  set_reg(by_context(ctxt, SCE_GS_TEX1_1, SCE_GS_TEX1_2), gspk::tex1(lcm, mxl, mmag, mmin, mtba, l, k));
}

void lm_Set_Texa(u64 ta0, u64 aem, u64 ta1) { set_reg(SCE_GS_TEXA, gspk::texa(ta0, aem, ta1)); }

// The write itself triggers the flush; the value carries no meaning.
void lm_Set_Texflush() { set_reg(SCE_GS_TEXFLUSH, 1); }

void lm_Set_Xyoffset(u64 ctxt, u64 ofx, u64 ofy) {
  set_reg(by_context(ctxt, SCE_GS_XYOFFSET_1, SCE_GS_XYOFFSET_2), gspk::xyoffset(ofx, ofy));
}

void lm_Set_Zbuf(u64 ctxt, u64 zbp, u64 psm, u64 zmsk) {
  set_reg(by_context(ctxt, SCE_GS_ZBUF_1, SCE_GS_ZBUF_2), gspk::zbuf(zbp, psm, zmsk));
}

void lm_Set_Tex0(u64 tbp0, u64 tbw, u64 psm, u64 tw, u64 th, u64 tcc, u64 tfx, u64 cbp, u64 cpsm, u64 csm, u64 csa,
                 u64 cld) {
  lm_tex0 = gspk::tex0(tbp0, tbw, psm, tw, th, tcc, tfx, cbp, cpsm, csm, csa, cld);
  FlushCache(0);
}

// Takes a TEX0 value that is already packed, such as the one in a GIM_FORM. Like lm_Set_Tex0(), it
// only stores it.
void lm_Set_Tex0_Imd(u64 tex0) {
  lm_tex0 = tex0;
  FlushCache(0);
}

void lm_Set_FogDist(int near, int far) {
  constexpr int kQwc = sizeof(PVM_FOGDIST) / 16;
  // Without room in the list the call does nothing, and the earlier fog setting stays in force.
  if (!rvP1Room(kQwc)) return;
  float a = 0.0f, b = 0.0f;
  // Equal distances would divide by zero, so both coefficients stay 0.
  if (near != far) {
    const float n = static_cast<float>(near), f = static_cast<float>(far), d = static_cast<float>(near - far);
    // Chosen so that a + b / z is 255 at near and 0 at far. For 100 and 500, a = -63.75 and b =
    // 31875: at 100 the sum is -63.75 + 318.75 = 255, at 500 it is -63.75 + 63.75 = 0.
    a = n * 255.0f / d;
    b = -(f * 255.0f * n) / d;
  }
  PVM_FOGDIST r{};
  r.DMAtag[0] = gspk::dma_word(gspk::DMA_CNT, 4);
  r.VIFtag0[3] = gspk::vif_unpack(gspk::UNPACK_V4_32, 1, 0x394);
  r.foga[3] = a;
  r.VIFtag1[3] = gspk::vif_unpack(gspk::UNPACK_V4_32, 1, 0x395);
  r.fogb[3] = b;
  // The record is completed locally and copied in one piece; p1_packet then advances by its size
  // in quadwords.
  std::memcpy(p1_packet, &r, sizeof r);
  p1_packet += kQwc;
}

void lm_Set_FogCol(int* col) {
  constexpr int kQwc = sizeof(PGS_FOGCOL) / 16;
  if (!rvP1Room(kQwc)) return;
  PGS_FOGCOL r{};
  r.DMAtag[0] = gspk::dma_word(gspk::DMA_CNT, 3);
  // The two quadwords handed on to the GIF are its tag and the FOGCOL register write; the DMA
  // count of 3 adds the VIF tag before them.
  r.VIFtag[3] = gspk::vif_direct(2);
  gspk::gif_ad(r.GIFtag, 1, true);
  r.fogcol = gspk::fogcol(static_cast<u64>(col[0]), static_cast<u64>(col[1]), static_cast<u64>(col[2]));
  r.GSreg = SCE_GS_FOGCOL;
  std::memcpy(p1_packet, &r, sizeof r);
  p1_packet += kQwc;
}

// Failures are only printed, so the caller cannot tell whether the file was written. An existing
// file of that name is truncated.
void lm_Write_Buffer(void* buf, int size, const char* name) {
  hash_line();
  if (buf == nullptr) {
    u32* pack = yGetSysDataAddr(SYSDATA_FRONTEND);
    if (pack == nullptr || GetFHMNum(pack) < 1) {
      std::printf("     [Lumek]  NULL Pointer. --- %s\n", name ? name : "");
      hash_line();
      return;
    }
    // A null buffer stands for the first entry of the front end's data pack. The caller's size
    // applies to it unchanged, so it has to suit that entry.
    buf = GetFHMAddress(pack, 0);
  }
  if (!plain_file_name(name)) {
    std::printf("     [Lumek]  Not a plain file name. --- %s\n", name ? name : "");
    hash_line();
    return;
  }
  char path[256];
  std::snprintf(path, sizeof path, "host0:./%s.bin", name);
  const int fd = sceOpen(path, SCE_WRONLY | SCE_CREAT | SCE_TRUNC);
  if (fd < 0) {
    std::printf("     [Lumek]  Cannot Open. --- %s\n", name);
  } else {
    sceWrite(fd, buf, size);
    sceClose(fd);
    std::printf("     [Lumek]  Write. --- %s\n", name);
  }
  hash_line();
}
