// The front end's 2D primitives: each call builds one GS packet at the start
// of the scratchpad, sends it on the GIF channel and waits for it, so a
// primitive is drawn when the call returns. All of them draw in context 2,
// whose drawing offset puts the screen origin at (1728, 1936). Positions are
// in the logical 640 x 448 screen, whose y is halved on the 224-line frame.
// Also the register setters of context 2 and the fog records the 3D
// renderer's path-1 list takes.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/libvu0.h"

// A front-end colour: 128 is full intensity and full alpha.
struct LMCOLOR {
  u8 r, g, b, a;
};
static_assert(sizeof(LMCOLOR) == 4);

// A 2D position, size or texel position.
struct DVECTOR {
  s16 vx, vy;
};
static_assert(sizeof(DVECTOR) == 4);

// One RGBAQ value followed by one XYZ2 value.
struct GS_GPOS {
  u8 r0, g0, b0, a0;
  float q0;
  u16 x0, y0;
  u32 z0;
};
static_assert(sizeof(GS_GPOS) == 16);

struct GS_LINE {
  u64 DMAtag, DMApad, GIFtag, GIFtag_regs;
  u64 prim, pad;
  u64 tag1, tag1_regs;
  GS_GPOS p[2];
};
static_assert(sizeof(GS_LINE) == 96);

struct GS_SPRT_UV {
  u64 DMAtag, DMApad, GIFtag, GIFtag_regs;
  u64 prim, tex0;
  u8 r0, g0, b0, a0;
  float q0;
  u16 u0, v0;
  u32 pad0;
  u16 x0, y0;
  u32 z0;
  u16 u1, v1;
  u32 pad1;
  u16 x1, y1;
  u32 z1;
  u64 pad;
};
static_assert(sizeof(GS_SPRT_UV) == 96);

// The packed register values of the polygon records: RGBAQ (colour, Q),
// UV (u | v << 16), XYZ2 (x | y << 16 | z << 32).
struct GS_POLY_F3 {
  u64 DMAtag, DMApad, GIFtag, GIFtag_regs;
  u64 prim, rgbaq, xyz[3], pad;
};
static_assert(sizeof(GS_POLY_F3) == 80);

struct GS_POLY_F4 {
  u64 DMAtag, DMApad, GIFtag, GIFtag_regs;
  u64 prim, rgbaq, xyz[4];
};
static_assert(sizeof(GS_POLY_F4) == 80);

struct GS_POLY_G4 {
  u64 DMAtag, DMApad, GIFtag, GIFtag_regs;
  u64 prim;
  struct {
    u64 rgbaq, xyz;
  } v[4];
  u64 pad;
};
static_assert(sizeof(GS_POLY_G4) == 112);

struct GS_POLY_FT4_UV {
  u64 DMAtag, DMApad, GIFtag, GIFtag_regs;
  u64 prim, tex0, rgbaq;
  struct {
    u64 uv, xyz;
  } v[4];
  u64 pad4;
};
static_assert(sizeof(GS_POLY_FT4_UV) == 128);

struct GS_POLY_GT4_UV {
  u64 DMAtag, DMApad, GIFtag, GIFtag_regs;
  u64 prim, tex0;
  struct {
    u64 uv, rgbaq, xyz;
  } v[4];
};
static_assert(sizeof(GS_POLY_GT4_UV) == 144);

// One register write: GS_ALPHA, GS_CLAMP, GS_TEST and the rest share it.
struct GS_REGSET {
  u64 DMAtag, DMApad, GIFtag, GIFtag_regs;
  u64 value, addr;
};
static_assert(sizeof(GS_REGSET) == 48);
using GS_ALPHA = GS_REGSET;
using GS_CLAMP = GS_REGSET;
using GS_TEST = GS_REGSET;
using GS_TEX0 = GS_REGSET;
using GS_TEX1 = GS_REGSET;
using GS_TEXA = GS_REGSET;
using GS_TEXFLUSH = GS_REGSET;
using GS_FRAME = GS_REGSET;
using GS_ZBUF = GS_REGSET;
using GS_FBA = GS_REGSET;
using GS_PABE = GS_REGSET;
using GS_XYOFFSET = GS_REGSET;

// The fog records of the path-1 list.
struct PVM_FOGDIST {
  u32 DMAtag[4];
  u32 VIFtag0[4];
  float foga[4];
  u32 VIFtag1[4];
  float fogb[4];
};
static_assert(sizeof(PVM_FOGDIST) == 80);

struct PGS_FOGCOL {
  u32 DMAtag[4];
  u32 VIFtag[4];
  u64 GIFtag[2];
  u64 fogcol, GSreg;
};
static_assert(sizeof(PGS_FOGCOL) == 64);

// The TEX0_2 value every textured primitive sends.
extern u64 lm_tex0;

void lm_Set_Line(DVECTOR* sxy0, DVECTOR* sxy1, u32 sz, LMCOLOR* col);
void lm_Set_SprtUV(DVECTOR* sxy, u32 sz, DVECTOR* swh, DVECTOR* uv, LMCOLOR* col);
// The same rectangle as a strip, y not halved: for the effect buffer, which
// is drawn at full height.
void lm_Set_SprtUV_Eff(DVECTOR* sxy, u32 sz, DVECTOR* swh, DVECTOR* uv, LMCOLOR* col);
void lm_Set_TileF4(DVECTOR* sxy, u32 sz, DVECTOR* swh, LMCOLOR* col);
// Colours at the top left, top right, bottom left and bottom right.
void lm_Set_TileG4(DVECTOR* sxy, u32 sz, DVECTOR* swh, LMCOLOR* col0, LMCOLOR* col1, LMCOLOR* col2, LMCOLOR* col3);
// Texels uv .. uv + twh stretched over swh.
void lm_Set_TileFT4UV(DVECTOR* sxy, u32 sz, DVECTOR* swh, DVECTOR* uv, DVECTOR* twh, LMCOLOR* col);
void lm_Set_TileGT4UV(DVECTOR* sxy, u32 sz, DVECTOR* swh, DVECTOR* uv, DVECTOR* twh, LMCOLOR* col0, LMCOLOR* col1,
                      LMCOLOR* col2, LMCOLOR* col3);
// Polygons: corners in GS units from the screen origin (x in 1/16 pixel, y
// in 1/16 frame line), top left, top right, bottom left, bottom right.
void lm_Set_PolyF3(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, LMCOLOR* col);
void lm_Set_PolyF4(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, LMCOLOR* col);
void lm_Set_PolyG4(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, LMCOLOR* col0, LMCOLOR* col1,
                   LMCOLOR* col2, LMCOLOR* col3);
void lm_Set_PolyFT4UV(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, DVECTOR* uv0, DVECTOR* uv1,
                      DVECTOR* uv2, DVECTOR* uv3, LMCOLOR* col);
// As lm_Set_PolyFT4UV, the corners not pushed out.
void lm_Set_PolyFT4UV_NC(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, DVECTOR* uv0, DVECTOR* uv1,
                         DVECTOR* uv2, DVECTOR* uv3, LMCOLOR* col);
void lm_Set_PolyGT4UV(IVECTOR* crd0, IVECTOR* crd1, IVECTOR* crd2, IVECTOR* crd3, DVECTOR* uv0, DVECTOR* uv1,
                      DVECTOR* uv2, DVECTOR* uv3, LMCOLOR* col0, LMCOLOR* col1, LMCOLOR* col2, LMCOLOR* col3);
// A rectangle outline `thick` pixels wide.
void lm_Set_Box(DVECTOR* sxy, u32 sz, DVECTOR* swh, int thick, LMCOLOR* col);

// Register setters: the fields are shifted into place unmasked; ctxt 1
// writes the context-1 register, any other value the context-2 one.
void lm_Set_Alpha(u64 ctxt, u64 a, u64 b, u64 c, u64 d, u64 fix);
void lm_Set_Clamp(u64 ctxt, u64 wms, u64 wmt, u64 minu, u64 maxu, u64 minv, u64 maxv);
void lm_Set_Fba(u64 ctxt, u64 fba);
void lm_Set_Frame(u64 ctxt, u64 fbp, u64 fbw, u64 psm, u64 fbmsk);
void lm_Set_Pabe(u64 pabe);
// ZTE is always sent as 1: the depth test stays on.
void lm_Set_Test(u64 ctxt, u64 ate, u64 atst, u64 aref, u64 afail, u64 date, u64 datm, u64 zte, u64 ztst);
void lm_Set_Tex1(u64 ctxt, u64 lcm, u64 mxl, u64 mmag, u64 mmin, u64 mtba, u64 l, u64 k);
void lm_Set_Texa(u64 ta0, u64 aem, u64 ta1);
void lm_Set_Texflush();
void lm_Set_Xyoffset(u64 ctxt, u64 ofx, u64 ofy);
void lm_Set_Zbuf(u64 ctxt, u64 zbp, u64 psm, u64 zmsk);

// Set lm_tex0 (nothing is sent).
void lm_Set_Tex0(u64 tbp0, u64 tbw, u64 psm, u64 tw, u64 th, u64 tcc, u64 tfx, u64 cbp, u64 cpsm, u64 csm, u64 csa,
                 u64 cld);
void lm_Set_Tex0_Imd(u64 tex0);

// Append to the path-1 list at p1_packet: the fog coefficients of the map
// program (A + B / z is 255 at near, 0 at far) and the fog colour (r, g, b).
// A record that does not fit the packet half is dropped.
void lm_Set_FogDist(int near, int far);
void lm_Set_FogCol(int* col);

// Debug: writes size bytes from buf (null: the common picture pack's first
// entry) to "host0:./NAME.bin". NAME must be a plain file name.
void lm_Write_Buffer(void* buf, int size, const char* name);
