/*
 * Draws two nested prisms about one axis, an opaque one and then a blended one, each sent as a
 * single GIF packet. dvDrawBossMeter copies the fixed projection and calls the two drawers in that
 * order; both hand draw_prism their constant table and a spin angle taken from SysGbl.irqc.
 * draw_prism turns and projects the corners and gets one colour a face from dvCalcColBM. The
 * caller's rot array is working state: its y is overwritten by each draw.
 */
#include "bosses/dvmeter.h"

#include <cmath>

#include "bosses/dvgif.h"
#include "platform/ee/arith.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "system/gamework.h"

// Each row is the image of x, y, z or w, so the result's w is the input z and the divide leaves
// the 2048 centre: (1, 0, 10) lands at x = (600 + 20480) / 10 = 2108. Depth is 1677724 / z - 25,
// larger for nearer points.
const FMATRIX dvBossMeterMatrix = {{600.0f, 0.0f, 0.0f, 0.0f},
                                   {0.0f, 300.0f, 0.0f, 0.0f},
                                   {2048.0f, 2048.0f, -25.0f, 1.0f},
                                   {0.0f, 0.0f, 1677724.0f, 0.0f}};

namespace {

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;

// One prism's faces, spin, environment, primitive and lights.
struct Prism {
  int faces;
  int blend;  // the environment's flg and the primitive's ABE
  FVECTOR light[3];
  FVECTOR colour[3];
  FVECTOR ambient;
};

constexpr Prism kNormal = {
    5, 0, {{0, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {0, 0, 0, 0}};
constexpr Prism kAlpha = {
    6, 1, {{0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, {0.2f, 0, 0, 0}};

// Per face an A+D write of PRIM, then four vertices of RGBAQ and XYZ2.
constexpr gspk::Regs kFaceRegs = gspk::regs(gspk::GIF_AD, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_RGBAQ, SCE_GS_XYZ2,
                                            SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_RGBAQ, SCE_GS_XYZ2);
constexpr u64 kPrimStrip = gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP);  // context 1

void draw_prism(const Prism& p, const char* who, FVECTOR org_pos, FVECTOR rot, float glen, float gwid, float spin,
                FMATRIX mtx) {
  dvTexEnvSet4(0, p.blend);
  // The spin is applied before the x and z turns, so the prism revolves about its own axis and is
  // tilted afterwards.
  rot[1] = spin;
  FMATRIX r;
  sceVu0UnitMatrix(r);
  sceVu0RotMatrixY(r, r, rot[1]);
  sceVu0RotMatrixX(r, r, rot[0]);
  sceVu0RotMatrixZ(r, r, rot[2]);
  FMATRIX nl, lc, screen, local;
  sceVu0NormalLightMatrix(nl, p.light[0], p.light[1], p.light[2]);
  // Multiplying by the rotation lets the loop use unturned normals while the lights stay fixed as
  // the prism spins.
  sceVu0MulMatrix(nl, nl, r);
  sceVu0LightColorMatrix(lc, p.colour[0], p.colour[1], p.colour[2], p.ambient);
  FVECTOR at = {org_pos[0], org_pos[1], org_pos[2], 0.0f};
  sceVu0TransMatrix(local, r, at);
  sceVu0MulMatrix(screen, mtx, local);

  dvGifPacket pk;
  dvGifPacketInit(&pk, DV_PACKET_ADDR);
  const u64 prim = kPrimStrip | (p.blend ? u64{gspk::PRIM_ABE} : u64{0});
  const float n = static_cast<float>(p.faces);
  for (int i = 0; i < p.faces; ++i) {
    // A face's a1 is computed exactly as the next face's a0, so neighbouring edges meet without a
    // gap. With 5 faces the step is about -1.2566 radians.
    const float a0 = static_cast<float>(i) * -kPi2 / n, a1 = static_cast<float>(i + 1) * -kPi2 / n;
    const float x0 = gwid * std::sin(a0), z0 = gwid * std::cos(a0);
    const float x1 = gwid * std::sin(a1), z1 = gwid * std::cos(a1);
    FVECTOR norm = {x0, 0.0f, z0, 1.0f};
    sceVu0Normalize(norm, norm);
    int cr, cg, cb, ca;
    dvCalcColBM(norm, nl, lc, &cr, &cg, &cb, &ca);
    // Writing PRIM restarts the strip, which keeps a face from being joined to the one before it.
    dvGifPacketAdd2(&pk, prim, SCE_GS_PRIM);
    const FVECTOR v[4] = {{x0, 0.0f, z0, 1.0f}, {x0, glen, z0, 1.0f}, {x1, 0.0f, z1, 1.0f}, {x1, glen, z1, 1.0f}};
    for (const auto& pt : v) {
      IVECTOR iv;
      sceVu0RotTransPers(iv, screen, pt, 1);
      dvGifPacketAdd4(&pk, cr, cg, cb, ca);
      dvGifPacketAdd4(&pk, iv[0] & 0xffff, iv[1] & 0xffff, iv[2], 0);
    }
    // One GIF loop is a whole face: the PRIM write and four colour and position pairs, nine
    // quadwords.
    pk.loop += 1;
  }
  dvGifPacketSend(&pk, who, pk.loop, false, 0, gspk::GIF_PACKED, kFaceRegs.count, kFaceRegs.list);
}

}  // namespace

// Both spins stay within -pi to pi, the range libvu0's rotations expect. Here count 0 gives pi,
// 128 gives 0, and the wrap at 256 jumps by a full turn, which does not show.
float dvBossMeterSpinNormal(u32 irqc) { return kPi - kPi2 * static_cast<float>(irqc % 256) / 256.0f; }
float dvBossMeterSpinAlpha(u32 irqc) { return kPi2 * static_cast<float>(irqc % 1024) / 1024.0f - kPi; }

void dvDrawBossMeter(FVECTOR org_pos, FVECTOR rot, float glen, float gwid, float dd) {
  FMATRIX mtx;
  sceVu0CopyMatrix(mtx, dvBossMeterMatrix);
  dvDrawBossMeterNormal(org_pos, rot, glen, gwid, mtx);
  dvDrawBossMeterAlpha(org_pos, rot, glen, gwid + dd, mtx);
}

void dvDrawBossMeterNormal(FVECTOR org_pos, FVECTOR rot, float glen, float gwid, FMATRIX mtx) {
  draw_prism(kNormal, "dvDrawBossMeterNormal", org_pos, rot, glen, gwid, dvBossMeterSpinNormal(SysGbl.irqc), mtx);
}

void dvDrawBossMeterAlpha(FVECTOR org_pos, FVECTOR rot, float glen, float gwid, FMATRIX mtx) {
  draw_prism(kAlpha, "dvDrawBossMeterAlpha", org_pos, rot, glen, gwid, dvBossMeterSpinAlpha(SysGbl.irqc), mtx);
}

void dvCalcColBM(FVECTOR norm, FMATRIX light_mtx, FMATRIX color_mtx, int* rr, int* gg, int* bb, int* aa) {
  FVECTOR v, c;
  sceVu0ApplyMatrix(v, light_mtx, norm);
  sceVu0ApplyMatrix(c, color_mtx, v);
  // Faces turned away from a light give negative sums, so the clamp has to come before the
  // conversion to integers.
  sceVu0ClampVector(c, c, 0.0f, 1.0f);
  *rr = ee_ftoi(c[0] * 128.0f);
  *gg = ee_ftoi(c[1] * 128.0f);
  *bb = ee_ftoi(c[2] * 128.0f);
  *aa = 128;
}
