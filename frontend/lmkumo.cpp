#include "frontend/lmkumo.h"

#include <cstring>

#include "devtools/pmtitle.h"
#include "frontend/effsub.h"
#include "platform/dma/libdma.h"
#include "platform/dma/regs.h"
#include "platform/ee/io.h"
#include "platform/kernel/kernel.h"
#include "platform/vu/libvu.h"
#include "render/gspacket.h"
#include "render/screnv.h"
#include "render/sfxsys.h"
#include "render/vu/vu0eff.h"

float KumoCnt;

namespace {

// The program image's CNT tag and body, then the END tag.
constexpr size_t kPrgBodyQwc = vu::micro_image_bytes(kVu0EffSize) / 16 - 1;
constexpr u32 kChcrVu0Prg = 0x145;  // from memory, chain, tag transfer, start

// The grid: 9 x 9 coarse points 3200 apart, each coarse cell 9 x 9 fine
// points 400 apart; layer 1 at height -1020, layer 2 at -1000.
constexpr int kGrid = 9, kCells = 8;
constexpr float kCoarseFirst = -12800.0f, kCoarseStep = 3200.0f, kFineStep = 400.0f;
constexpr float kLayer1Y = -1020.0f, kLayer2Y = -1000.0f;
constexpr float kTexStep = 0.125f, kScrollRepeats = 3.0f;
constexpr float kTilt = -0.366519f;  // -21 degrees about x
constexpr float kCountStep = 0.0002f;

// The accept window: the whole GS coordinate range and depth.
alignas(16) const sceVu0FVECTOR kClip = {4095.0f, 4095.0f, 0.0f, 1048575.0f};
// Colour value, floor, -, fade per unit of distance.
alignas(16) const sceVu0FVECTOR kParam = {128.0f, 0.0f, 0.0f, 0.016f};
constexpr int kOutsideWord = 0x8000;  // XYZ2's ADC: no drawing kick
constexpr int kOutsideFlags = 0xD0;   // x, y and w

// The field's corners (pixels of primitive space) and the gradient's colours.
constexpr int kFieldX0 = 1728, kFieldX1 = 2368, kFieldY0 = 1936, kFieldY1 = 2160;
constexpr u32 kSkyTop[4] = {50, 150, 255, 128}, kSkyBottom[4] = {25, 75, 128, 128};

// Triangle strips, Gouraud, context 2; the clouds textured (ST) and blended
// as well.
constexpr u64 kPrimSky = gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP | gspk::PRIM_CTXT2);
constexpr u64 kPrimCloud =
    gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_IIP | gspk::PRIM_TME | gspk::PRIM_ABE | gspk::PRIM_CTXT2);
constexpr gspk::Regs kRegsStrip =
    gspk::regs(SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_ST, SCE_GS_RGBAQ,
               SCE_GS_XYZ2, SCE_GS_ST, SCE_GS_RGBAQ, SCE_GS_XYZ2);
constexpr int kStripQwc = 13;  // the GIF tag and four vertices of three registers

// Scratchpad: two strip buffers (a DMA tag over 13 quadwords) and the
// closing packet.
constexpr u32 kStripBuf[2] = {0x0000, 0x0100};
constexpr u32 kClosing = 0x0200;

alignas(16) sceVu0FVECTOR coarse[kGrid * kGrid];
alignas(16) sceVu0IVECTOR coarse_xy[kGrid * kGrid], coarse_xy2[kGrid * kGrid], coarse_col[kGrid * kGrid];
alignas(16) sceVu0FVECTOR coarse_scratch[kGrid * kGrid];
alignas(16) sceVu0FVECTOR fine1[kGrid * kGrid], fine2[kGrid * kGrid], fine_st[kGrid * kGrid];
alignas(16) sceVu0IVECTOR fine_xy1[kGrid * kGrid], fine_xy2[kGrid * kGrid], fine_col[kGrid * kGrid];
alignas(16) sceVu0FVECTOR fine_scratch[kGrid * kGrid];

void build_prg() { vu::write_micro_block(Vu0PrgEff, kVu0EffName, kVu0EffSize); }

sceDmaChan* gif_chan() { return pDma.Gif ? pDma.Gif.get() : sceDmaGetChan(SCE_DMA_GIF); }
sceDmaChan* vif0_chan() { return pDma.Vif0 ? pDma.Vif0.get() : sceDmaGetChan(SCE_DMA_VIF0); }

void wait_gif() { sceDmaSync(gif_chan(), 0, 0); }

// Sends a chain on the GIF channel (tag transfer off) and waits for it.
void send_gif(const void* chain) {
  wait_gif();
  sceDmaSend(gif_chan(), chain);
  wait_gif();
}

u64* strip_vertex(u64* q, const float* st, const int* col, const int* xyz) {
  std::memcpy(q, st, 16);
  std::memcpy(q + 2, col, 16);
  std::memcpy(q + 4, xyz, 16);
  return q + 6;
}

bool outside(const int* xyz) { return xyz[3] != 0; }

// The sub-cells whose four corners are inside, one 13-quadword packet each,
// alternating between the two scratchpad buffers.
void draw_layer(const sceVu0IVECTOR* xyz, int* buf) {
  for (int a = 0; a < kCells; ++a) {
    for (int b = 0; b < kCells; ++b) {
      const int k[4] = {a * kGrid + b, a * kGrid + b + 1, (a + 1) * kGrid + b, (a + 1) * kGrid + b + 1};
      if (outside(xyz[k[0]]) || outside(xyz[k[1]]) || outside(xyz[k[2]]) || outside(xyz[k[3]])) continue;
      u64* const tag = gspk::scratchpad() + kStripBuf[*buf] / 8;
      u64* q = gspk::dma_tag(tag, gspk::DMA_END, kStripQwc);
      q = gspk::gif_packed(q, 1, false, kPrimCloud, kRegsStrip);
      for (const int i : k) q = strip_vertex(q, fine_st[i], fine_col[i], xyz[i]);
      wait_gif();
      sceDmaSend(gif_chan(), gspk::scratchpad_dma(tag));
      *buf ^= 1;
    }
  }
}

}  // namespace

alignas(16) u_long128 Vu0PrgEff[1 + kPrgBodyQwc + 1];

void KumoInit() {
  pDma.Vif0 = sceDmaGetChan(SCE_DMA_VIF0);
  pDma.Vif1 = sceDmaGetChan(SCE_DMA_VIF1);
  pDma.Gif = sceDmaGetChan(SCE_DMA_GIF);
  pDma.ToSpr = sceDmaGetChan(SCE_DMA_toSPR);
  pDma.FromSpr = sceDmaGetChan(SCE_DMA_fromSPR);
  ScreenInit();
  GetWsMtx();
  TitleKumoInit();
}

void KumoDraw() {
  Vu0EffProgTrans();
  TitleBgDraw();
  TitleKumoDraw();
  Vu0ProgTrans();
}

void Vu0EffProgTrans() {
  static const bool built = (build_prg(), true);
  (void)built;
  sceDmaChan* ch = vif0_chan();
  sceDmaSync(ch, 0, 0);
  ch->qwc = 0;
  ch->tadr = Vu0PrgEff;
  *D_STAT = 1;  // channel 0's interrupt status
  FlushCache(0);
  ch->chcr = kChcrVu0Prg;
  sceDmaSync(ch, 0, 0);
}

void TitleBgDraw() {
  alignas(16) u64 env[2 * 8];
  u64* q = gspk::dma_tag(env, gspk::DMA_END, 7);
  q = gspk::gif_ad(q, 6, true);
  q = gspk::ad(q, SCE_GS_TEST_2, 0);
  q = gspk::ad(q, SCE_GS_ALPHA_2, 0x8000000045ull);  // A, B, D destination, C source alpha, FIX 0x80
  q = gspk::ad(q, SCE_GS_TEXA, 0x4000000040ull);
  q = gspk::ad(q, SCE_GS_ZBUF_2, 0x13A00008Cull);  // depth writes masked
  q = gspk::ad(q, SCE_GS_FBA_2, 0);
  gspk::ad(q, SCE_GS_PABE, 0);

  alignas(16) u64 strip[2 * 10];
  q = gspk::dma_tag(strip, gspk::DMA_END, 9);
  q = gspk::gif_packed(q, 4, true, kPrimSky, gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2));
  const struct {
    int x, y;
    const u32* rgba;
  } v[4] = {{kFieldX0, kFieldY0, kSkyTop},
            {kFieldX0, kFieldY1, kSkyBottom},
            {kFieldX1, kFieldY0, kSkyTop},
            {kFieldX1, kFieldY1, kSkyBottom}};
  for (const auto& p : v) {
    q = gspk::packed_rgba(q, p.rgba[0], p.rgba[1], p.rgba[2], p.rgba[3]);
    q = gspk::packed_xyz2(q, gspk::fx12_4(p.x), gspk::fx12_4(p.y), 0);
  }
  FlushCache(0);
  gif_chan()->chcr &= ~dma::kChcrTte;
  send_gif(env);
  send_gif(strip);
}

void TitleKumoDraw() {
  sceVu0ViewScreenMatrix(Scr.VsMtx, Scr.SrcZ, Scr.AspectX, Scr.AspectY, Scr.CenterX, Scr.CenterX, Scr.MinZ, Scr.MaxZ,
                         Scr.NearZ, Scr.FarZ);
  FlushCache(0);
  gif_chan()->chcr &= ~dma::kChcrTte;

  // The camera's turn without its position, tilted to look up at the sky.
  alignas(16) sceVu0FMATRIX m;
  sceVu0CopyMatrix(m, Scr.WvMtx);
  m[3][0] = m[3][1] = m[3][2] = 0.0f;
  sceVu0RotMatrixX(m, m, kTilt);
  sceVu0MulMatrix(m, Scr.VsMtx, m);
  RegisterInit_EFF(m, kClip, kOutsideWord, kOutsideFlags, kParam);

  KumoCnt += kCountStep;
  if (KumoCnt > 1.0f) KumoCnt = 0.0f;
  const float scroll = kScrollRepeats * KumoCnt;

  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      float* p = coarse[i * kGrid + j];
      p[0] = kCoarseFirst + kCoarseStep * static_cast<float>(i);
      p[1] = kLayer1Y;
      p[2] = kCoarseFirst + kCoarseStep * static_cast<float>(j);
      p[3] = 1.0f;
    }
  }
  RotTransPers_EFF(coarse_xy, coarse_xy2, coarse_col, coarse_scratch, coarse, coarse, kGrid * kGrid);

  // The closing packet: an empty GIF tag that ends the strips' packet.
  u64* const closing = gspk::scratchpad() + kClosing / 8;
  gspk::gif_packed(gspk::dma_tag(closing, gspk::DMA_END, 1), 0, true, gspk::regs(gspk::GIF_NOP));

  int buf = 0;
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      const int c[4] = {i * kGrid + j, i * kGrid + j + 1, (i + 1) * kGrid + j, (i + 1) * kGrid + j + 1};
      if (outside(coarse_xy[c[0]]) && outside(coarse_xy[c[1]]) && outside(coarse_xy[c[2]]) && outside(coarse_xy[c[3]]))
        continue;
      send_gif(Kumo1GsEnv);
      const float* corner = coarse[c[0]];
      for (int a = 0; a < kGrid; ++a) {
        for (int b = 0; b < kGrid; ++b) {
          const int k = a * kGrid + b;
          const float x = corner[0] + kFineStep * static_cast<float>(a);
          const float z = corner[2] + kFineStep * static_cast<float>(b);
          fine1[k][0] = fine2[k][0] = x;
          fine1[k][1] = kLayer1Y;
          fine2[k][1] = kLayer2Y;
          fine1[k][2] = fine2[k][2] = z;
          fine1[k][3] = fine2[k][3] = 1.0f;
          fine_st[k][0] = kTexStep * static_cast<float>(a) + scroll;
          fine_st[k][1] = kTexStep * static_cast<float>(b);
          fine_st[k][2] = 1.0f;
          fine_st[k][3] = 0.0f;
        }
      }
      RotTransPers_EFF(fine_xy1, fine_xy2, fine_col, fine_scratch, fine1, fine2, kGrid * kGrid);
      draw_layer(fine_xy1, &buf);
      send_gif(Kumo2GsEnv);
      draw_layer(fine_xy2, &buf);
    }
  }
  wait_gif();
  sceDmaSend(gif_chan(), gspk::scratchpad_dma(closing));
  wait_gif();
}
