/*
 * Draws procedural 3D shapes and two screen rectangles by building small GS packets at one fixed
 * address and sending each before the next is begun. The counted 3D drawers check their counts,
 * set the texture and blend state, make a Frame, pass vertices through put_vertex and finish with
 * send_strip. The checks come first because later code divides by the counts and a strip has to
 * fit its packet. Spheres share sphere() and belts share belt(). A Frame carries the skip-flag
 * history from vertex to vertex, so vertices must be put in strip order.
 */
#include "bosses/dvshape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bosses/dvgbl.h"
#include "bosses/dvgif.h"
#include "bosses/dvmeter.h"
#include "bosses/dvprim.h"
#include "platform/ee/arith.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "stage/ugsub.h"
#include "system/gamework.h"
#include "system/hostfile.h"

namespace {

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;
constexpr float kHalfPi = 1.570796f;

// put_vertex must add its quadwords in this order: the GIF pairs each one with the next register
// in the list, three to a textured vertex, two to a flat one.
constexpr gspk::Regs kRegsTex = gspk::regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZ2);
constexpr gspk::Regs kRegsFlat = gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2);

// The quadwords a strip of k vertices takes, both tags included.
constexpr u32 strip_qwc(int k, bool textured) { return 2u + static_cast<u32>((textured ? 3 : 2) * k); }

// Refuses a call on the console, once per drawer.
bool refuse(bool* said, const char* drawer, const char* why) {
  if (!*said) std::printf("%s: %s; nothing drawn\n", drawer, why);
  *said = true;
  return true;
}

// Refuses counts of n (not positive) or a strip of qwc quadwords (past the
// scratchpad); true when refused.
bool refuse_counts(bool* said, const char* drawer, const char* count, int n, u32 qwc) {
  // n is tested first: for a negative n the caller's qwc has already wrapped to a meaningless
  // unsigned value.
  if (n <= 0) return refuse(said, drawer, count);
  if (qwc > DV_PACKET_QWC_MAX) return refuse(said, drawer, "the strip does not fit one packet");
  return false;
}

enum Axis { AX, AY, AZ };

// A shape's frame: its screen and view matrices and the skip-flag history.
struct Frame {
  FMATRIX screen, clip;
  int adc[4];
  // Start values for a new primitive; 0x8000 is the ADC bit's place in the fourth word of a packed
  // XYZ2.
  void reset() {
    adc[0] = adc[1] = 0x8000;
    adc[2] = adc[3] = 0;
  }
};

void rotate(FMATRIX m, Axis a, const float* rot) {
  switch (a) {
    case AX:
      sceVu0RotMatrixX(m, m, rot[0]);
      break;
    case AY:
      sceVu0RotMatrixY(m, m, rot[1]);
      break;
    case AZ:
      sceVu0RotMatrixZ(m, m, rot[2]);
      break;
  }
}

// Turned about the three axes in order (rot null: not turned), then moved to
// org_pos.
void make_frame(Frame* f, const float* org_pos, const float* rot, Axis a0, Axis a1, Axis a2) {
  FMATRIX m;
  sceVu0UnitMatrix(m);
  if (rot != nullptr) {
    rotate(m, a0, rot);
    rotate(m, a1, rot);
    rotate(m, a2, rot);
  }
  if (org_pos != nullptr) {
    const FVECTOR t = {org_pos[0], org_pos[1], org_pos[2], 0.0f};
    sceVu0TransMatrix(m, m, t);
  }
  // A vertex goes from shape space to world space by m, then on by wsm or wvm. With both pointers
  // null m stays the unit matrix, so vertices are taken as world positions.
  sceVu0MulMatrix(f->screen, GameGbl.wsm, m);
  sceVu0MulMatrix(f->clip, GameGbl.wvm, m);
  f->reset();
}

struct Colour {
  int r, g, b, a;
};

// One strip vertex: ST (when st is given, times Q = 16 / w), RGBAQ, and XYZ2
// with the skip flag in its ADC bit (unless clip is false).
void put_vertex(dvGifPacket* pk, Frame* f, const float* p, const float* st, const Colour& c, bool clip = true) {
  FVECTOR v = {p[0], p[1], p[2], 1.0f};
  IVECTOR iv;
  sceVu0RotTransPers(iv, f->screen, v, 1);
  if (st != nullptr) {
    // The GS divides S and T by Q at each pixel, so both are multiplied by q here to keep the
    // texture in perspective; an iv[3] of 3200 gives q = 0.005. ST has to precede RGBAQ, because
    // the Q sent with ST is taken up by the RGBAQ write after it.
    const float q = ee_fdiv(16.0f, static_cast<float>(iv[3]));
    dvGifPacketAdd4(pk, static_cast<int>(gspk::fbits(st[0] * q)), static_cast<int>(gspk::fbits(st[1] * q)),
                    static_cast<int>(gspk::fbits(q)), 0);
  }
  dvGifPacketAdd4(pk, c.r, c.g, c.b, c.a);
  // With clip false dvClipPos is not called, so the history stays as it was and the vertex is not
  // skipped. X and Y are cut to XYZ2's 16 bits.
  const int adc = clip ? dvClipPos(iv, v, f->clip, f->adc) : 0;
  dvGifPacketAdd4E(pk, iv[0] & 0xffff, iv[1] & 0xffff, iv[2], adc);
}

void send_strip(dvGifPacket* pk, const char* drawer, int prim, bool textured) {
  const gspk::Regs& r = textured ? kRegsTex : kRegsFlat;
  dvGifPacketSend(pk, drawer, pk->loop, true, static_cast<u64>(prim), gspk::GIF_PACKED, r.count, r.list);
}

int blend_prim(int f_blend, int prim) { return (f_blend ? DV_PRIM_BLEND : 0) | prim; }

// ---- Spheres.

struct SphereLight {
  float c0[3];
  bool textured;
};

// Each of the x_max strips covers one slice from pole to pole. Only y_max sets a strip's length,
// so x_max is checked just for being positive.
void sphere(const char* drawer, bool* said, const float* org_pos, const float* rot, float len, int tex, int x_max,
            int y_max, int f_blend, const SphereLight& sl) {
  if (refuse_counts(said, drawer, "x_max is not positive", x_max, 0) ||
      refuse_counts(said, drawer, "y_max is not positive", y_max, strip_qwc(2 * y_max, sl.textured)))
    return;
  if (!dvTexEnvSet3(tex, f_blend)) return;
  static const float kHighlight[3] = {0.5f, 1.0f, 0.5f};
  // Direction to the light in the sphere's own frame, so the lit side turns with rot. Normalised
  // it is about (0.69, -0.69, 0.23), which favours the side of negative y.
  float light[3] = {1.5f, -1.5f, 0.5f};
  const float ll = 1.0f / std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
  for (float& l : light) l *= ll;

  Frame f;
  make_frame(&f, org_pos, rot, AZ, AY, AX);
  const int prim = blend_prim(f_blend, sl.textured ? DV_PRIM_STRIP_TEX : DV_PRIM_STRIP);
  const auto vertex = [&](dvGifPacket* pk, int i, int j) {
    const float th = static_cast<float>(i) * kPi2 / static_cast<float>(x_max);
    const float ph = static_cast<float>(j) * kPi / static_cast<float>(y_max) - kHalfPi;
    const float y = len * std::sin(ph);
    const float r = std::sqrt(std::fabs(len * len - y * y));
    const float p[3] = {r * std::sin(th), y, r * std::cos(th)};
    const float pl = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    // A sphere of len 0 has no normal; k = 0 then leaves d at 0 and only the ambient term, instead
    // of dividing by zero.
    const float k = pl > 0.0f ? 1.0f / pl : 0.0f;
    const float n[3] = {p[0] * k, p[1] * k, p[2] * k};
    const float d = std::max(0.0f, n[0] * light[0] + n[1] * light[1] + n[2] * light[2]);
    // Squaring four times in all makes g the 16th power of d: d = 0.9 gives about 0.19, which
    // keeps the highlight small.
    float g = d * d;
    g *= g;
    g *= g;
    g *= g;
    int c[3];
    for (int ch = 0; ch < 3; ++ch) {
      // Diffuse, highlight and ambient are summed and capped at 1 before scaling. A base red of
      // 0.3 at d = 1 gives 0.3 + 0.5 + 0.06 = 0.86, stored as 219.
      const float v = std::min(1.0f, d * sl.c0[ch] + g * kHighlight[ch] + 0.2f * sl.c0[ch]);
      c[ch] = static_cast<int>(v * 255.0f);
    }
    // The local normal picks the texel: s runs from 0.5 to 1 and t from 0.5 to 0.75, so just that
    // part of the texture is used. A normal along +z gives (0.75, 0.625).
    const float st[2] = {((n[0] + 1.0f) * 0.5f * 0.5f + 0.5f), ((n[1] + 1.0f) * 0.5f * 0.25f + 0.5f)};
    put_vertex(pk, &f, p, sl.textured ? st : nullptr, {c[0], c[1], c[2], 128});
  };
  for (int i = 0; i < x_max; ++i) {
    dvGifPacket pk;
    dvGifPacketInit(&pk, DV_PACKET_ADDR);
    // The second vertex is one row ahead of the first. For y_max = 3 the order is (i,0), (i+1,1),
    // (i,1), (i+1,2), (i,2), (i+1,3). All columns meet at the poles, so the slice closes there
    // with one vertex at each.
    for (int j = 0; j < y_max; ++j) {
      vertex(&pk, i, j);
      vertex(&pk, i + 1, j + 1);
    }
    send_strip(&pk, drawer, prim, sl.textured);
  }
}

// ---- Belts.

struct Belt {
  const char* drawer;
  int pieces;
  int tex_cycle;  // textures taken in turn; 1 keeps tex[0]
  int blend;
  bool* said;
};

void belt(const Belt& b, const float* org_pos, const float* rot, float len, float wid, const int* tex, int x_max,
          int f_blend, const Colour& col) {
  // With fewer columns than pieces some piece would have ist equal to ied, and the division by
  // imax below would be by zero.
  if (x_max < b.pieces) {
    refuse(b.said, b.drawer, "x_max leaves a piece without columns");
    return;
  }
  // The widest piece has ceil(x_max / pieces) columns.
  const int widest = (x_max + b.pieces - 1) / b.pieces;
  if (strip_qwc(2 * (widest + 1), true) > DV_PACKET_QWC_MAX) {
    refuse(b.said, b.drawer, "x_max does not fit one packet");
    return;
  }
  Frame f;
  make_frame(&f, org_pos, rot, AY, AZ, AX);
  const int prim = blend_prim(f_blend, DV_PRIM_STRIP_TEX);
  int t = 0;
  for (int k = 0; k < b.pieces; ++k) {
    // Integer bounds that spread the remainder: x_max = 10 in 8 pieces starts them at 0, 1, 2, 3,
    // 5, 6, 7 and 8, and the last ends at 10. One piece's ied is the next one's ist, so no gap
    // opens.
    const int ist = x_max * k / b.pieces, ied = (x_max * k + x_max) / b.pieces, imax = ied - ist;
    const int tx = tex[t];
    // Stepped before the skip below, so a texture that cannot be set leaves its own piece undrawn
    // and the later pieces keep their textures.
    t = (t + 1) % b.tex_cycle;
    // Must precede the table reads, so that a refused tx does not index texinfo or texdeb.
    if (!dvTexEnvSet0(tx, f_blend, b.blend)) continue;
    int tw, th;
    dvGetTWTH(tx, &tw, &th);
    const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
    const float s0 = static_cast<float>(texinfo[tx].px) / ftw, pw = static_cast<float>(texdeb[tx].pw) / ftw;
    const float t0 = static_cast<float>(texinfo[tx].py) / fth;
    const float t1 = static_cast<float>(texinfo[tx].py + texdeb[tx].ph) / fth;
    dvGifPacket pk;
    dvGifPacketInit(&pk, DV_PACKET_ADDR);
    for (int i = ist; i <= ied; ++i) {
      const float a = static_cast<float>(i) * -kPi2 / static_cast<float>(x_max);
      const float s = s0 + pw * static_cast<float>(i - ist) / static_cast<float>(imax);
      const float lo[3] = {len * std::sin(a), -wid, len * std::cos(a)};
      const float hi[3] = {lo[0], wid, lo[2]};
      const float st_lo[2] = {s, t0}, st_hi[2] = {s, t1};
      put_vertex(&pk, &f, lo, st_lo, col);
      put_vertex(&pk, &f, hi, st_hi, col);
    }
    send_strip(&pk, b.drawer, prim, true);
  }
}

const Colour kBeltGrey = {128, 128, 128, 128};

}  // namespace

void dvDrawSphere(FVECTOR org_pos, FVECTOR rot, float len, int tex, int x_max, int y_max, int f_blend) {
  static bool said = false;
  sphere("dvDrawSphere", &said, org_pos, rot, len, tex, x_max, y_max, f_blend, {{0.3f, 0.3f, 1.0f}, true});
}

void dvDrawSphereNoTex(FVECTOR org_pos, FVECTOR rot, float len, int x_max, int y_max, int f_blend) {
  static bool said = false;
  sphere("dvDrawSphereNoTex", &said, org_pos, rot, len, 0, x_max, y_max, f_blend, {{0.6f, 0.2f, 0.0f}, false});
}

void dvDrawObi(FVECTOR org_pos, FVECTOR rot, float len, float wid, int* tex, int x_max, int f_blend, int aa) {
  static bool said = false;
  belt({"dvDrawObi", 8, 4, DV_BLEND_DARKEN, &said}, org_pos, rot, len, wid, tex, x_max, f_blend,
       {255, 255, 255, std::max(aa, 0)});
}

// The last argument is not read; the colour is kBeltGrey whatever the caller passes.
void dvDrawObi2(FVECTOR org_pos, FVECTOR rot, float len, float wid, int* tex, int x_max, int f_blend, int) {
  static bool said = false;
  belt({"dvDrawObi2", 8, 4, DV_BLEND_NORMAL, &said}, org_pos, rot, len, wid, tex, x_max, f_blend, kBeltGrey);
}

void dvDrawObi3(FVECTOR org_pos, FVECTOR rot, float len, float wid, int* tex, int x_max, int f_blend, int) {
  static bool said = false;
  belt({"dvDrawObi3", 4, 2, DV_BLEND_NORMAL, &said}, org_pos, rot, len, wid, tex, x_max, f_blend, kBeltGrey);
}

void dvDrawObi4(FVECTOR org_pos, FVECTOR rot, float len, float wid, int* tex, int x_max, int f_blend, int) {
  static bool said = false;
  belt({"dvDrawObi4", 2, 1, DV_BLEND_NORMAL, &said}, org_pos, rot, len, wid, tex, x_max, f_blend, kBeltGrey);
}

void dvDrawBeam(FVECTOR org_pos, FVECTOR rot, float len, float wid, int col, int x_max, int f_blend, int aa) {
  static bool said = false;
  constexpr const char* kDrawer = "dvDrawBeam";
  // One check serves both packets: the fan below has x_max + 2 vertices, never more than the
  // strip's 2 * (x_max + 1).
  if (refuse_counts(&said, kDrawer, "x_max is not positive", x_max, strip_qwc(2 * (x_max + 1), false))) return;
  if (!dvTexEnvSet3(0, f_blend)) return;
  const Colour c = col == 2 ? Colour{160, 224, 0, 0} : Colour{128, 32, 0, 0};
  const int a = std::max(aa, 0);
  const float e = wid * 0.1f;
  Frame f;
  make_frame(&f, org_pos, rot, AX, AY, AZ);
  const auto ring = [&](int i, float y, float* p) {
    const float th = static_cast<float>(i) * -kPi2 / static_cast<float>(x_max);
    p[0] = len * std::sin(th);
    p[1] = y;
    p[2] = len * std::cos(th);
  };
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  // The side of the beam: alpha is a on the ring a tenth of the way along and 0 on the far ring at
  // -wid, so the light fades out along its length.
  for (int i = 0; i <= x_max; ++i) {
    float p[3];
    ring(i, -e, p);
    put_vertex(&pk, &f, p, nullptr, {c.r, c.g, c.b, a});
    ring(i, -wid, p);
    put_vertex(&pk, &f, p, nullptr, {c.r, c.g, c.b, 0});
  }
  send_strip(&pk, kDrawer, blend_prim(f_blend, DV_PRIM_STRIP), false);

  // The fan is a new primitive, so its history starts afresh instead of from the strip's last
  // vertices. It joins the local origin to the same near ring.
  f.reset();
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  const float centre[3] = {0.0f, 0.0f, 0.0f};
  put_vertex(&pk, &f, centre, nullptr, {c.r, c.g, c.b, a});
  for (int i = 0; i <= x_max; ++i) {
    float p[3];
    ring(i, -e, p);
    put_vertex(&pk, &f, p, nullptr, {c.r, c.g, c.b, a});
  }
  send_strip(&pk, kDrawer, blend_prim(f_blend, DV_PRIM_FAN), false);
}

void dvDrawCircle(FVECTOR org_pos, FVECTOR rot, float len, float wid, int tex, int x_max, int f_blend, int aa) {
  static bool said = false;
  constexpr const char* kDrawer = "dvDrawCircle";
  if (refuse_counts(&said, kDrawer, "x_max is not positive", x_max, strip_qwc(2 * (x_max + 1), true))) return;
  if (!dvTexEnvSet0(tex, f_blend, DV_BLEND_ADD)) return;
  int tw, th;
  dvGetTWTH(tex, &tw, &th);
  const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
  const float s0 = static_cast<float>(texinfo[tex].px) / ftw;
  const float s1 = static_cast<float>(texinfo[tex].px + texdeb[tex].pw) / ftw;
  const float t0 = static_cast<float>(texinfo[tex].py) / fth;
  const float t1 = static_cast<float>(texinfo[tex].py + texdeb[tex].ph) / fth;
  Frame f;
  make_frame(&f, org_pos, rot, AZ, AX, AY);
  const float y = org_pos[1], outer = len + wid;
  const Colour inner_c = {255, 255, 255, 16}, outer_c = {255, 255, 255, std::max(aa, 0)};
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  for (int i = 0; i <= x_max; ++i) {
    const float a = static_cast<float>(i) * -kPi2 / static_cast<float>(x_max);
    // Alternate columns take opposite edges of the texture, so it runs back and forth round the
    // ring without a jump between columns. With an even x_max the first and last columns both get
    // s1, and the closing seam matches too.
    const float s = (i & 1) ? s0 : s1;
    const float pin[3] = {len * std::sin(a), y, len * std::cos(a)};
    const float pout[3] = {outer * std::sin(a), y, outer * std::cos(a)};
    const float st_in[2] = {s, t1}, st_out[2] = {s, t0};
    put_vertex(&pk, &f, pin, st_in, inner_c);
    put_vertex(&pk, &f, pout, st_out, outer_c);
  }
  send_strip(&pk, kDrawer, blend_prim(f_blend, DV_PRIM_STRIP_TEX), true);
}

void dvDrawIcicle(FVECTOR org_pos, int tex, dvIcicleData* ice, int f_blend, int alpha, float scale_y, float) {
  static bool said = false;
  constexpr const char* kDrawer = "dvDrawIcicle";
  if (ice->x_max <= 0 || ice->x_max > DV_ICICLE_COLUMNS || ice->z_max > DV_ICICLE_ROWS) {
    refuse(&said, kDrawer, "the field's columns or rows lie outside its table");
    return;
  }
  if (!dvTexEnvSet3(tex, f_blend)) return;
  if (ice->z_max < 2) return;
  const int xm = ice->x_max, zm = ice->z_max;
  // Spacing is length over count: an x_len of 300 with 30 columns gives dx = 10 and columns from
  // -150 to 140. Rows follow the same rule in z.
  const float dx = ice->x_len / static_cast<float>(xm), dz = ice->z_len / static_cast<float>(zm);
  Frame f;
  make_frame(&f, org_pos, nullptr, AX, AY, AZ);
  const Colour c = {192, 96, 96, alpha};
  const int prim = blend_prim(f_blend, DV_PRIM_STRIP_TEX);
  for (int r = 0; r + 1 < zm; ++r) {
    const float z0 = -ice->z_len / 2.0f + static_cast<float>(r) * dz;
    const float z1 = -ice->z_len / 2.0f + static_cast<float>(r + 1) * dz;
    const float tt0 = static_cast<float>(r) / static_cast<float>(zm);
    const float tt1 = static_cast<float>(r + 1) / static_cast<float>(zm);
    dvGifPacket pk;
    dvGifPacketInit(&pk, DV_PACKET_ADDR);
    float x = -ice->x_len / 2.0f;
    for (int col = 0; col < xm; ++col) {
      const float s = static_cast<float>(col) / static_cast<float>(xm);
      const float p0[3] = {x, scale_y * ice->y_pos[col][r], z0};
      const float p1[3] = {x, scale_y * ice->y_pos[col][r + 1], z1};
      const float st0[2] = {s, tt0}, st1[2] = {s, tt1};
      put_vertex(&pk, &f, p0, st0, c);
      put_vertex(&pk, &f, p1, st1, c);
      x += dx;
    }
    send_strip(&pk, kDrawer, prim, true);
  }
}

void dvDrawBezierLine(FVECTOR bez[4], int div, int f_blend) {
  static bool said = false;
  constexpr const char* kDrawer = "dvDrawBezierLine";
  if (refuse_counts(&said, kDrawer, "div is not positive", div, strip_qwc(div + 1, false))) return;
  if (!dvTexEnvSet3(0, f_blend)) return;
  Frame f;
  make_frame(&f, nullptr, nullptr, AX, AY, AZ);
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  const float step = 1.0f / static_cast<float>(div);
  float t = 0.0f;
  for (int i = 0; i <= div; ++i) {
    const float u = 1.0f - t;
    // Cubic Bernstein weights, which sum to 1: t = 0.5 gives 0.125, 0.375, 0.375 and 0.125. The
    // line starts at bez[0] and ends at bez[3], to within the rounding summed in t.
    const float k[4] = {u * u * u, 3.0f * u * u * t, 3.0f * u * t * t, t * t * t};
    float p[3];
    for (int c = 0; c < 3; ++c) p[c] = k[0] * bez[0][c] + k[1] * bez[1][c] + k[2] * bez[2][c] + k[3] * bez[3][c];
    put_vertex(&pk, &f, p, nullptr, {255, 255, 255, 64});
    t += step;
  }
  send_strip(&pk, kDrawer, blend_prim(f_blend, DV_PRIM_LINE_STRIP), false);
}

void dvDrawSprite(int sx, int sy, int ww, int hh, int rr, int gg, int bb, int aa) {
  // Context 2's state is written; the rectangle is drawn in context 1.
  constexpr u64 kAlpha2 = 0x8000000048ull, kTest2 = 0x73001ull;
  // One loop holds the whole sprite: three address-and-data writes, then colour and position for
  // two opposite corners. The Add calls below must keep this order, and the loop count sent is 1.
  constexpr gspk::Regs kRegs =
      gspk::regs(gspk::GIF_AD, gspk::GIF_AD, gspk::GIF_AD, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_RGBAQ, SCE_GS_XYZ2);
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  dvGifPacketAdd2(&pk, kAlpha2, SCE_GS_ALPHA_2);
  dvGifPacketAdd2(&pk, kTest2, SCE_GS_TEST_2);
  dvGifPacketAdd2(&pk, DV_ZBUF_MASKED, SCE_GS_ZBUF_2);
  dvGifPacketAdd4(&pk, rr, gg, bb, aa);
  dvGifPacketAdd4(&pk, sx * 16 + DV_SCREEN_X0, sy * 16 + DV_SCREEN_Y0, 0xFFFF, 0);
  dvGifPacketAdd4(&pk, rr, gg, bb, aa);
  dvGifPacketAdd4(&pk, (sx + ww) * 16 + DV_SCREEN_X0, (sy + hh) * 16 + DV_SCREEN_Y0, 0xFFFF, 0);
  dvGifPacketSend(&pk, "dvDrawSprite", 1, true, DV_PRIM_SPRITE_BLEND, gspk::GIF_PACKED, kRegs.count, kRegs.list);
}

void dvDrawScreenEffect(float) {
  int next = 0;
  if (UgGetOBJWORKD(DV_FAMILY, dvBOSS_06, 0, &next) != nullptr) return;
  dvTexEnvSetScr(1, DV_SCR_COPY_TBP);
  Frame f;
  sceVu0CopyMatrix(f.screen, dvBossMeterMatrix);
  sceVu0UnitMatrix(f.clip);
  f.reset();
  // Ordered so that the strip's two triangles share the edge between corners 1 and 2.
  static const float kCorner[4][2] = {{-400.0f, -300.0f}, {400.0f, -300.0f}, {-400.0f, 300.0f}, {400.0f, 300.0f}};
  static const float kSt[4][2] = {{0.0f, 0.0f}, {0.625f, 0.0f}, {0.0f, 0.4375f}, {0.625f, 0.4375f}};
  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  for (int i = 0; i < 4; ++i) {
    const float p[3] = {kCorner[i][0], kCorner[i][1], 1000.0f};
    put_vertex(&pk, &f, p, kSt[i], {192, 192, 192, 96}, false);
  }
  send_strip(&pk, "dvDrawScreenEffect", DV_PRIM_STRIP_TEX_BLEND, true);
}
