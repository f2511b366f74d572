/*
 * Prepares the model renderer's camera, projection and lights, and switches GS drawing context 2
 * between an effect buffer and the normal frame. ScreenInit and LightInit fill the globals Scr and
 * Light3 and derive their matrices at once. SpecEnvInit only stores a register list, which
 * SfxPacketMakeLight sends later. EffBuffClear, SetEffBuff and SetDefaultDrawEnv each build a
 * short chain on the stack and pass it to SfxSendGif; SetDefaultDrawEnv belongs after the other
 * two, since it replaces the frame and depth settings they made.
 */
#include "render/screnv.h"

#include <cstring>

#include "effects/framework/cveffect.h"
#include "platform/kernel/kernel.h"
#include "render/gspacket.h"
#include "system/gamework.h"
#include "system/hostfile.h"

SCRENV Scr;
LIGHT3 Light3;
DMAPTR pDma;
u_long128 SpecGsEnv[16];
int SpecGsEnvInd;

namespace {

constexpr u64 kEffFrame = 0xA00B4;        // page 0xB4, 640 wide, 32-bit
constexpr u64 kEffZbuf = 0x13A00008Cull;  // page 0x8C, 16-bit signed depth, writes off
// The screen rectangle's top left corner in 12.4: 0x6C00 is 1728 x 16 and 0x7900 is 1936 x 16, so
// drawing-space (1728, 1936) lands on pixel (0, 0).
constexpr u64 kEffXyoffset = 0x790000006C00ull;
constexpr int kScreenX0 = 1728, kScreenY0 = 1936, kScreenX1 = 2368, kScreenY1 = 2160;

void set_vector(FVECTOR v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

}  // namespace

void SfxSendGif(const void* chain) {
  sceDmaChan* gif = SfxGifChan();
  FlushCache(0);
  gif->chcr &= ~0x40u;
  sceDmaSend(gif, chain);
  // The packets built in this file live on their function's stack, so returning before the
  // transfer ends would let the DMA read a dead frame.
  sceDmaSync(gif, 0, 0);
}

sceDmaChan* SfxGifChan() { return pDma.Gif ? pDma.Gif.get() : sceDmaGetChan(SCE_DMA_GIF); }

void ScreenInit() {
  Scr.SrcZ = 640.0f;
  Scr.AspectX = 1.0f;
  Scr.AspectY = 0.46f;
  Scr.CenterX = 2048.0f;
  Scr.MinZ = 1.0f;
  Scr.MaxZ = 1048575.0f;
  Scr.NearZ = 1.0f;
  Scr.FarZ = 65535.0f;
  set_vector(Scr.camera_p, 0.0f, 0.0f, 0.0f, 1.0f);
  set_vector(Scr.camera_zd, 0.0f, 0.0f, 1.0f, 1.0f);
  set_vector(Scr.camera_yd, 0.0f, 1.0f, 0.0f, 1.0f);
  GetWsMtx();
}

// The matrices are derived copies: a change to the camera or projection fields of Scr takes effect
// only after another call. WsMtx applies WvMtx first, then VsMtx.
void GetWsMtx() {
  sceVu0CameraMatrix(Scr.WvMtx, Scr.camera_p, Scr.camera_zd, Scr.camera_yd);
  sceVu0ViewScreenMatrix(Scr.VsMtx, Scr.SrcZ, Scr.AspectX, Scr.AspectY, Scr.CenterX, Scr.CenterX, Scr.MinZ, Scr.MaxZ,
                         Scr.NearZ, Scr.FarZ);
  sceVu0MulMatrix(Scr.WsMtx, Scr.VsMtx, Scr.WvMtx);
}

// light1 points opposite to light0 with 0.15 against its 0.5, and light2 is black, so it adds no
// colour.
void LightInit() {
  set_vector(Light3.light0, 0.5f, 0.5f, 0.0f, 0.0f);
  set_vector(Light3.light1, -0.5f, -0.5f, 0.0f, 0.0f);
  set_vector(Light3.light2, 0.0f, 0.0f, 0.0f, 0.0f);
  set_vector(Light3.color0, 0.5f, 0.5f, 0.5f, 0.0f);
  set_vector(Light3.color1, 0.15f, 0.15f, 0.15f, 0.0f);
  set_vector(Light3.color2, 0.0f, 0.0f, 0.0f, 0.0f);
  set_vector(Light3.ambient, 0.2f, 0.2f, 0.2f, 0.0f);
  sceVu0NormalLightMatrix(Light3.NormalLight, Light3.light0, Light3.light1, Light3.light2);
  sceVu0LightColorMatrix(Light3.LightColor, Light3.color0, Light3.color1, Light3.color2, Light3.ambient);
}

void SpecEnvInit() {
  u64 tex0 = SPEC_TEX0_DEFAULT;
  const int index = cvGetTexIndex(SPEC_TEX_SLOT);
  // An index below 1 keeps the default. The value is copied into the list, so a later texture
  // change in the slot needs another call.
  if (index >= 1) tex0 = UgGetTex0(index);
  u64* q = reinterpret_cast<u64*>(SpecGsEnv);
  q = gspk::gif_ad(q, 10, false);
  q = gspk::ad(q, SCE_GS_TEX0_2, tex0);
  q = gspk::ad(q, SCE_GS_TEX1_2, 0x60);              // bilinear both ways
  q = gspk::ad(q, SCE_GS_TEST_2, 0x50003);           // alpha always, depth greater or equal
  q = gspk::ad(q, SCE_GS_ALPHA_2, 0x7F00000068ull);  // Cs x FIX + Cd, FIX 0x7F
  // kEffZbuf without its writes-off bit (bit 32), so this pass writes depth.
  q = gspk::ad(q, SCE_GS_ZBUF_2, 0x3A00008C);
  q = gspk::ad(q, SCE_GS_FBA_2, 1);
  q = gspk::ad(q, SCE_GS_FBA_1, 0);
  q = gspk::ad(q, SCE_GS_TEXA, 0x4000000040ull);
  q = gspk::ad(q, SCE_GS_CLAMP_2, 0);
  gspk::ad(q, SCE_GS_RGBAQ, 0x80808080);
  // The GIF tag and ten registers, in quadwords. That tag has no end mark, because strips follow
  // it and the renderer's closing packet ends the sequence.
  SpecGsEnvInd = 11;
}

void SetDefaultDrawEnv() {
  // The frame being drawn is the half the counter does not display.
  const sceGsDrawEnv2& d = (GameGbl.fr & 1) == 0 ? GameGbl.db.draw12 : GameGbl.db.draw02;
  // Six quadwords: the DMA tag, then the five it counts, a GIF tag and four registers.
  alignas(16) u64 pk[12];
  u64* q = gspk::dma_tag(pk, gspk::DMA_END, 5);
  q = gspk::gif_ad(q, 4, true);
  q = gspk::ad(q, SCE_GS_FRAME_2, gspk::reg(d.frame2));
  q = gspk::ad(q, SCE_GS_XYOFFSET_2, gspk::reg(d.xyoffset2));
  q = gspk::ad(q, SCE_GS_ZBUF_2, gspk::reg(d.zbuf2));
  gspk::ad(q, SCE_GS_SCISSOR_2, gspk::reg(d.scissor2));
  SfxSendGif(pk);
}

void EffBuffClear() {
  // The DMA tag's 15 quadwords are 9 for the register block (GIF tag and 8) and 6 for the strip
  // (GIF tag, colour and 4 vertices).
  alignas(16) u64 pk[2 * 17];
  u64* q = gspk::dma_tag(pk, gspk::DMA_END, 15);
  q = gspk::gif_ad(q, 8, false);
  q = gspk::ad(q, SCE_GS_FRAME_2, kEffFrame);
  q = gspk::ad(q, SCE_GS_ZBUF_2, kEffZbuf);
  q = gspk::ad(q, SCE_GS_XYOFFSET_2, kEffXyoffset);
  q = gspk::ad(q, SCE_GS_TEST_2, 3);  // alpha test always, no depth test
  q = gspk::ad(q, SCE_GS_ALPHA_2, 0x20);
  q = gspk::ad(q, SCE_GS_TEXA, 0);
  q = gspk::ad(q, SCE_GS_FBA_2, 0);
  q = gspk::ad(q, SCE_GS_PABE, 0);
  // A black strip over the screen rectangle, context 2, depth 1.
  q = gspk::gif_packed(q, 1, true, gspk::prim(gspk::PRIM_TRISTRIP, gspk::PRIM_CTXT2),
                       gspk::regs(SCE_GS_RGBAQ, SCE_GS_XYZ2, SCE_GS_XYZ2, SCE_GS_XYZ2, SCE_GS_XYZ2));
  q = gspk::packed_rgba(q, 0, 0, 0, 0);
  // Zigzag order, top pair then bottom pair, so that the strip's two triangles cover the whole
  // rectangle.
  const int corners[4][2] = {
      {kScreenX0, kScreenY0}, {kScreenX1, kScreenY0}, {kScreenX0, kScreenY1}, {kScreenX1, kScreenY1}};
  for (const auto& c : corners) q = gspk::packed_xyz2(q, gspk::fx12_4(c[0]), gspk::fx12_4(c[1]), 1);
  SfxSendGif(pk);
}

// Selects the effect buffer without clearing it. The offset and the depth test are not set here
// and stay as earlier packets left them.
void SetEffBuff() {
  alignas(16) u64 pk[8];
  u64* q = gspk::dma_tag(pk, gspk::DMA_END, 3);
  q = gspk::gif_ad(q, 2, true);
  q = gspk::ad(q, SCE_GS_ZBUF_2, kEffZbuf);
  gspk::ad(q, SCE_GS_FRAME_2, kEffFrame);
  SfxSendGif(pk);
}
