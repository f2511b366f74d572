/*
 * Projects points on the CPU, packs them into a GIF packet at DV_PACKET_ADDR and sends it, one
 * packet a call. The textured drawers first set up the texture environment, and most of them draw
 * nothing if that is refused. The camera-facing sprites and the mesh use REGLIST data, two
 * registers to a quadword; the other drawers use PACKED data, one register to a quadword. All of
 * them build at the same address, so one packet must be sent before the next is begun. The last
 * function draws nothing but has the GS copy a frame within its own memory.
 */
#include "bosses/dvprim.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "bosses/dvgif.h"
#include "platform/ee/arith.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"
#include "system/hostfile.h"

namespace {

// GIF register lists.
constexpr gspk::Regs kRegsSTRgbaXyz = gspk::regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZ2);
constexpr gspk::Regs kRegsUVRgbaXyz = gspk::regs(SCE_GS_UV, SCE_GS_RGBAQ, SCE_GS_XYZ2);
constexpr gspk::Regs kRegsRgbaXyz = gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2);

// The primitives: textured sprites in context 2 (ST, or UV), their flags
// under a caller's type, textured screen sprites, and the plain shapes.
constexpr u64 kPrimSpriteSt2 = gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_TME | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
constexpr u64 kPrimSpriteUv2 =
    gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_TME | gspk::PRIM_ABE | gspk::PRIM_FST | gspk::PRIM_CTXT2);
constexpr u64 kFlagsTex2 = gspk::PRIM_TME | gspk::PRIM_ABE | gspk::PRIM_CTXT2;
constexpr u64 kPrimSpriteUvBlend =
    gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_IIP | gspk::PRIM_TME | gspk::PRIM_ABE | gspk::PRIM_FST);
constexpr u64 kPrimSpriteStGouraud = gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_IIP | gspk::PRIM_TME);
constexpr u64 kPrimSpriteSt = gspk::prim(gspk::PRIM_SPRITE, gspk::PRIM_TME);
constexpr u64 kPrimTriangleBlend = gspk::prim(gspk::PRIM_TRIANGLE, gspk::PRIM_IIP | gspk::PRIM_ABE);
constexpr u64 kPrimTriangle = gspk::prim(gspk::PRIM_TRIANGLE, gspk::PRIM_IIP);
constexpr u64 kPrimLine = gspk::prim(gspk::PRIM_LINE, gspk::PRIM_IIP);

constexpr int kSpriteZ = -1;  // 0xFFFFFFFF: the screen sprites stand in front

// PACKED quadwords.
void put_rgba(dvGifPacket* pp, int r, int g, int b, int a) { dvGifPacketAdd4(pp, r, g, b, a); }
// In PACKED mode the GS keeps the q given with ST and uses it at the next RGBAQ write, so this has
// to come before put_rgba.
void put_st(dvGifPacket* pp, float s, float t, float q) {
  dvGifPacketAdd4(pp, static_cast<int>(gspk::fbits(s)), static_cast<int>(gspk::fbits(t)),
                  static_cast<int>(gspk::fbits(q)), 0);
}
// Coordinates are 12.4 fixed point, cut to the 16 bits the register holds. The zero last word
// leaves the drawing kick enabled. Drawers that end their vertices here send pk.loop without
// counting it themselves.
void put_xyz(dvGifPacket* pp, int x, int y, int z) { dvGifPacketAdd4E(pp, x & 0xffff, y & 0xffff, z, 0); }
// A screen point in whole pixels from the picture's top-left corner.
void put_screen_xyz(dvGifPacket* pp, int sx, int sy) {
  // Whole pixels become sixteenths: sx = 10 gives 160 units past DV_SCREEN_X0.
  put_xyz(pp, sx * 16 + DV_SCREEN_X0, sy * 16 + DV_SCREEN_Y0, kSpriteZ);
}
// Reads three floats only and supplies w = 1 itself, so plain float[3] points may be passed.
void put_projected(dvGifPacket* pp, FMATRIX m, const float* p) {
  FVECTOR v = {p[0], p[1], p[2], 1.0f};
  IVECTOR iv;
  sceVu0RotTransPers(iv, m, v, 1);
  put_xyz(pp, iv[0], iv[1], iv[2]);
}

// Unit, turned about x, y and z by rot, moved to pos, then onto the screen.
void object_screen_matrix(FMATRIX out, const float* pos, const float* rot) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  FVECTOR r = {rot[0], rot[1], rot[2], 0.0f};
  sceVu0RotMatrix(m, m, r);
  FVECTOR t = {pos[0], pos[1], pos[2], 0.0f};
  // Translating after the rotation makes the object turn about pos and not about the world's
  // origin.
  sceVu0TransMatrix(m, m, t);
  sceVu0MulMatrix(out, GameGbl.wsm, m);
}

// A camera-facing sprite at pos: its projection and half width, or false
// when its centre lies off the screen or the size makes the width's divisor
// zero.
struct Facing {
  IVECTOR iv;
  float q;
  // In sixteenths of a pixel, like iv's x and y.
  int d;
};
// On false, f is left unfilled and must not be used. The divisor works against size: a depth of
// 104000 over 104 gives d = 1000, a half width of 62.5 pixels, and a larger divisor gives a
// smaller sprite.
bool facing_sprite(FVECTOR pos, int divisor, Facing* f) {
  if (rvVu0ClipScreen(pos)) return false;
  if (divisor == 0) return false;
  sceVu0RotTransPers(f->iv, GameGbl.wsm, pos, 1);
  // The factor 16 cancels out, because s and t are multiplied by the same q that the GS later
  // divides by.
  f->q = ee_fdiv(16.0f, static_cast<float>(f->iv[3]));
  f->d = ee_div(f->iv[2], divisor);
  return true;
}

// Its two corners, the texture words before each: the packet's three
// quadwords.
void put_facing(dvGifPacket* pp, const Facing& f, u64 tex0, u64 tex1, u64 rgbaq) {
  // Half the width's extent is used vertically, to suit a 224-line picture: d = 1000 makes a
  // sprite 2000 units wide and 1000 high.
  const int x = f.iv[0], y = f.iv[1], z = f.iv[2], d = f.d, h = f.d / 2;
  // The two vertices of three registers each straddle the quadwords: texture and colour, position
  // and second texture, colour and position. The senders therefore pass a loop count of 2.
  dvGifPacketAdd2(pp, tex0, rgbaq);
  dvGifPacketAdd2(pp, gspk::xyz(x - d, y - h, z), tex1);
  dvGifPacketAdd2(pp, rgbaq, gspk::xyz(x + d, y + h, z));
}

}  // namespace

// The four unnamed integers are ignored; the s and t range alone picks the part of the texture.
void dvDrawEff3DSpriteTex2(FVECTOR pos, int size, int tex, int rr, int gg, int bb, int aa, int, int, int, int, float s0,
                           float t0, float s1, float t1) {
  Facing f;
  // Alpha also changes the size: aa = 128 adds 16 to the divisor and shrinks the sprite. Size 12
  // with aa below 8 gives a divisor of zero, and nothing is drawn.
  if (!facing_sprite(pos, size + aa / 8 - 12, &f)) return;
  // The primitive type goes in here, as the packet itself is sent without a PRIM.
  if (!dvTexEnvSet(tex, static_cast<int>(kPrimSpriteSt2))) return;
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  put_facing(&pk, f, gspk::st(s0 * f.q, t0 * f.q), gspk::st(s1 * f.q, t1 * f.q), gspk::rgbaq(rr, gg, bb, aa, f.q));
  dvGifPacketSend(&pk, "dvDrawEff3DSpriteTex2", 2, false, 0, gspk::GIF_REGLIST, kRegsSTRgbaXyz.count,
                  kRegsSTRgbaXyz.list);
}

void dvDrawEff3DSpriteTex(FVECTOR pos, int size, int tex, int rr, int gg, int bb, int aa) {
  dvDrawEff3DSpriteTex2(pos, size, tex, rr, gg, bb, aa, 0, 0, 32, 32, 0.0f, 0.0f, 1.0f, 1.0f);
}

void dvDrawEff3DSpriteTex3(FVECTOR pos, int size, int tex, int rr, int gg, int bb, int aa) {
  Facing f;
  if (!facing_sprite(pos, size - 12, &f)) return;
  if (!dvTexEnvSet(tex, static_cast<int>(kPrimSpriteUv2))) return;
  // The tables are indexed only after dvTexEnvSet has accepted tex.
  const int px = texinfo[tex].px, py = texinfo[tex].py, pw = texdeb[tex].pw, ph = texdeb[tex].ph;
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  // UV is in sixteenths of a texel, with a margin of two texels on each side: px = 64 and pw = 32
  // give 1056 to 1504, texels 66 to 94.
  put_facing(&pk, f, gspk::uv14(px * 16 + 32, py * 16 + 32), gspk::uv14((px + pw - 2) * 16, (py + ph - 2) * 16),
             gspk::rgbaq(rr, gg, bb, aa, f.q));
  dvGifPacketSend(&pk, "dvDrawEff3DSpriteTex3", 2, false, 0, gspk::GIF_REGLIST, kRegsUVRgbaXyz.count,
                  kRegsUVRgbaXyz.list);
}

void dvDrawHatData(FVECTOR pos, FVECTOR rot, int tex, int* hatdat, int prim) {
  if (rvVu0ClipScreen(pos)) return;
  // The list is a count followed directly by that many 28-byte vertices. The count is checked
  // before anything is written: 681 vertices make 2043 words, or 1022 quadwords. Zero passes and
  // sends an empty loop.
  const int n = hatdat[0];
  if (n < 0 || n > DV_HAT_VERTICES_MAX) {
    std::printf("dvDrawHatData: %d vertices do not fit the scratchpad's packet; not drawn\n", n);
    return;
  }
  if (!dvTexEnvSet(tex, prim | static_cast<int>(kFlagsTex2))) return;
  FMATRIX m;
  object_screen_matrix(m, pos, rot);
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  // Three registers a vertex, two words to a quadword.
  u64 held = 0;
  bool half = false;
  // Keeps every first word back until its partner arrives, then writes the two as one quadword.
  // The order of the calls is therefore the order of the registers.
  const auto put = [&](u64 w) {
    if (half) dvGifPacketAdd2(&pk, held, w);
    held = w;
    half = !half;
  };
  const auto* rec = reinterpret_cast<const u8*>(hatdat + 1);
  for (int i = 0; i < n; ++i) {
    dvHatVertex v;
    // Copying the bytes out avoids reading the int array through a pointer to an unrelated type.
    std::memcpy(&v, rec + static_cast<size_t>(i) * sizeof v, sizeof v);
    FVECTOR p = {v.x, v.y, v.z, v.w};
    IVECTOR iv;
    sceVu0RotTransPers(iv, m, p, 1);
    // Each vertex has its own q, which is what keeps the texture in perspective across a triangle.
    const float q = ee_fdiv(16.0f, static_cast<float>(iv[3]));
    put(gspk::st(v.s * q, v.t * q));
    // RGBAQ holds the colour in its low 32 bits and the float q in its high 32, so the list's
    // colour word can be used unchanged.
    put(static_cast<u64>(v.rgba) | u64{gspk::fbits(q)} << 32);
    put(gspk::xyz(iv[0], iv[1], iv[2]));
  }
  // An odd vertex count leaves one word over: 3 vertices make 9 words, so the fifth quadword is
  // filled up with zero.
  if (half) dvGifPacketAdd2(&pk, held, 0);
  dvGifPacketSend(&pk, "dvDrawHatData", static_cast<u32>(n), false, 0, gspk::GIF_REGLIST, kRegsSTRgbaXyz.count,
                  kRegsSTRgbaXyz.list);
}

void dvDrawSpriteTex2(int sx, int sy, int ww, int hh, u64 tex0, int px, int py) {
  dvTexEnvSet5(tex0, px, py, ww, hh);
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  // Drawn at half height; the texels stop two short of the rectangle's edges.
  dvGifPacketAdd4(&pk, px * 16, py * 16, 0, 0);
  put_rgba(&pk, 255, 255, 255, 64);
  put_screen_xyz(&pk, sx, sy);
  dvGifPacketAdd4(&pk, (ww + px - 2) * 16, (hh + py - 2) * 16, 0, 0);
  put_rgba(&pk, 255, 255, 255, 64);
  // A 64 by 64 texel rectangle covers 64 by 32 pixels.
  put_screen_xyz(&pk, sx + ww, sy + hh / 2);
  dvGifPacketSend(&pk, "dvDrawSpriteTex2", pk.loop, true, kPrimSpriteUvBlend, gspk::GIF_PACKED, kRegsUVRgbaXyz.count,
                  kRegsUVRgbaXyz.list);
}

namespace {

// A screen rectangle textured from (s0, t0) to (s1, t1), colour (255, 160,
// 160, 64).
void st_sprite(const char* who, u64 prim, int sx, int sy, int ww, int hh, float s0, float t0, float s1, float t1) {
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  put_st(&pk, s0, t0, 1.0f);
  put_rgba(&pk, 255, 160, 160, 64);
  put_screen_xyz(&pk, sx, sy);
  put_st(&pk, s1, t1, 1.0f);
  put_rgba(&pk, 255, 160, 160, 64);
  // Unlike dvDrawSpriteTex2, hh is used in full here, so callers give the height in screen lines.
  put_screen_xyz(&pk, sx + ww, sy + hh);
  dvGifPacketSend(&pk, who, pk.loop, true, prim, gspk::GIF_PACKED, kRegsSTRgbaXyz.count, kRegsSTRgbaXyz.list);
}

}  // namespace

void dvDrawSpriteTex(int sx, int sy, int ww, int hh, int tex) {
  if (!dvTexEnvSet3(tex, 0)) return;
  st_sprite("dvDrawSpriteTex", kPrimSpriteStGouraud, sx, sy, ww, hh, 0.0f, 0.0f, 1.0f, 1.0f);
}

void dvDrawSpriteTexTest(int sx, int sy, int ww, int hh, int tex, int flg, int alpha) {
  // Starting from 1 keeps the later divisions defined even if no size is filled in.
  int tw = 1, th = 1;
  dvGetTWTH(tex, &tw, &th);
  if (!dvTexEnvSet0(tex, flg, alpha)) return;
  const float px = static_cast<float>(texinfo[tex].px), py = static_cast<float>(texinfo[tex].py);
  const float pw = texdeb[tex].pw, ph = texdeb[tex].ph;
  const float w = static_cast<float>(tw), h = static_cast<float>(th);
  // Turns the texel rectangle into fractions of the whole texture: px = 64 and pw = 64 in a width
  // of 256 give s from 0.25 to 0.5.
  st_sprite("dvDrawSpriteTexTest", kPrimSpriteSt, sx, sy, ww, hh, px / w, py / h, (px + pw) / w, (py + ph) / h);
}

void dvDrawTri(OBJWORK* objw) {
  FMATRIX m;
  object_screen_matrix(m, objw->posi, objw->rot);
  // The tip sits on the object's own position; the other two corners lie 40 units away along
  // negative y.
  const float pts[3][3] = {{0, 0, 0}, {-20, -40, 0}, {20, -40, 0}};
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  for (const auto& p : pts) {
    put_rgba(&pk, 255, 160, 160, 64);
    put_projected(&pk, m, p);
  }
  dvGifPacketSend(&pk, "dvDrawTri", pk.loop, true, kPrimTriangleBlend, gspk::GIF_PACKED, kRegsRgbaXyz.count,
                  kRegsRgbaXyz.list);
}

void dvDrawTriangle(FVECTOR org_pos, FVECTOR pos0, FVECTOR pos1, FVECTOR pos2, FVECTOR rot) {
  FVECTOR a, b, n;
  sceVu0SubVector(a, pos1, pos0);
  sceVu0SubVector(b, pos2, pos0);
  sceVu0OuterProduct(n, a, b);
  sceVu0Normalize(n, n);
  const FVECTOR light = {0.0f, 1.5f, 0.5f, 0.0f};
  // The absolute value makes the shade independent of the corners' winding. The normal comes from
  // the corners before rot is applied, so turning the triangle does not change its shade.
  const float k = std::fabs(sceVu0InnerProduct(n, light));
  const int r = ee_ftoi(k * 0.8f), g = ee_ftoi(k * 0.3f), bl = ee_ftoi(k * 0.3f);
  FMATRIX m;
  object_screen_matrix(m, org_pos, rot);
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  for (const float* p : {pos0, pos1, pos2}) {
    put_rgba(&pk, r, g, bl, 128);
    put_projected(&pk, m, p);
  }
  dvGifPacketSend(&pk, "dvDrawTriangle", pk.loop, true, kPrimTriangle, gspk::GIF_PACKED, kRegsRgbaXyz.count,
                  kRegsRgbaXyz.list);
}

void dvDrawLine(OBJWORK* objw, FVECTOR vf0, FVECTOR vf1, FVECTOR rot) {
  FMATRIX m;
  // The end points are relative to the object's position and turned by the rot argument; objw->rot
  // is not used.
  object_screen_matrix(m, objw->posi, rot);
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  for (const float* p : {vf0, vf1}) {
    // The zero alpha has no effect on the line's colour, because kPrimLine does not enable
    // blending.
    put_rgba(&pk, 255, 0, 0, 0);
    put_projected(&pk, m, p);
  }
  dvGifPacketSend(&pk, "dvDrawLine", pk.loop, true, kPrimLine, gspk::GIF_PACKED, kRegsRgbaXyz.count, kRegsRgbaXyz.list);
}

void dvDrawNowScr2Eff() {
  sceGsBitbltbuf b{};
  // Bases count blocks of 256 bytes. A 640 by 224 frame of 32-bit pixels fills 2240 of them,
  // 0x8c0, so the second frame starts right where the first ends. The buffer width 10 is 640 / 64.
  b.SBP = static_cast<u64>(DV_FRAME_TBP[GameGbl.fr & 1]);
  b.SBW = 10;
  b.SPSM = SCE_GS_PSMCT32;
  b.DBP = DV_SCR_COPY_TBP;
  b.DBW = 10;
  b.DPSM = SCE_GS_PSMCT32;
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  dvGifPacketAdd2(&pk, gspk::reg(b), SCE_GS_BITBLTBUF);
  dvGifPacketAdd2(&pk, gspk::trxpos(0, 0, 0, 0), SCE_GS_TRXPOS);
  dvGifPacketAdd2(&pk, gspk::trxreg(640, 224), SCE_GS_TRXREG);
  // Writing TRXDIR starts the transfer, so it must follow the buffer, position and size registers.
  dvGifPacketAdd2(&pk, gspk::trxdir(2), SCE_GS_TRXDIR);  // local to local
  const gspk::Regs ad = gspk::ad_regs(4);
  dvGifPacketSend(&pk, "dvDrawNowScr2Eff", 1, false, 0, gspk::GIF_PACKED, ad.count, ad.list);
}
