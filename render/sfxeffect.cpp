/*
 * Builds GIF packets for single textured triangle strips and sends them at once through
 * SfxSendGif. Each draw checks the vertex count, sends an environment packet built on the stack
 * and then sends the strip, so the GS registers are set before the vertices that depend on them.
 * Both draws assemble their strip in one static buffer, and the checked count is what keeps them
 * inside it.
 */
#include "render/sfxeffect.h"

#include <cstdio>
#include <cstring>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/screnv.h"
#include "render/sfxsys.h"

namespace {

constexpr float kTornadoBottom = 0.0f, kTornadoTop = 100.0f;
constexpr int kTornadoSteps = 20;
constexpr u64 kStripPrim = 0x31C;  // Gouraud textured strip, UV, context 2, no blending
constexpr gspk::Regs kStripRegs = gspk::regs(SCE_GS_RGBAQ, SCE_GS_UV, SCE_GS_XYZF2);
constexpr u64 kTexPolyTex0 = 0x2000000564007E40ull;  // block 0x3E40, 64 wide, 32-bit, 512 x 32, modulate, CLD 1

// Room for the DMA tag, the GIF tag and three quadwords a vertex: 770 quadwords at 256 vertices.
alignas(16) u64 strip_packet[2 * (2 + 3 * SFX_POLY_MAX)];

u64* env_head(u64* q, int regs) {
  // The DMA tag counts the GIF tag too, so 7 registers give 8 quadwords; the caller's array needs
  // one more for the DMA tag itself.
  q = gspk::dma_tag(q, gspk::DMA_END, 1 + regs);
  return gspk::gif_ad(q, regs, true);
}

void send_strip(int num, IVECTOR* pRGB, IVECTOR* pUV, IVECTOR* pXYZ) {
  u64* q = gspk::dma_tag(strip_packet, gspk::DMA_END, 3 * num + 1);
  q = gspk::gif_packed(q, num, true, kStripPrim, kStripRegs);
  for (int i = 0; i < num; ++i) {
    // The copy order must match kStripRegs; each vector fills one packed quadword.
    std::memcpy(q, pRGB[i], 16);
    std::memcpy(q + 2, pUV[i], 16);
    std::memcpy(q + 4, pXYZ[i], 16);
    q += 6;
  }
  SfxSendGif(strip_packet);
}

bool fits(const char* who, int num) {
  if (num >= 0 && num <= SFX_POLY_MAX) return true;
  std::printf("%s: %d vertices (%d at most)\n", who, num, SFX_POLY_MAX);
  return false;
}

}  // namespace

void DrawTornado(tagSFXOBJ*) {
  SfxGifChan()->chcr &= ~0x40u;
  // The heights from the bottom up: the start, then the steps, then the top
  // (the last step below the top is not printed).
  std::printf("%f\n", kTornadoBottom);
  // The step is 100 / 20 = 5, so i = 1 to 18 prints 5 to 90.
  for (int i = 1; i < kTornadoSteps - 1; ++i)
    std::printf("%f\n", kTornadoBottom + i * (kTornadoTop - kTornadoBottom) / kTornadoSteps);
  std::printf("%f\n", kTornadoTop);
}

void DrawVolumeShadow(GIMINFO* giminfo, int num, IVECTOR* pRGB, IVECTOR* pUV, IVECTOR* pXYZ) {
  if (!fits("DrawVolumeShadow", num)) return;
  alignas(16) u64 env[2 * 9];
  u64* q = env_head(env, 7);
  q = gspk::ad(q, SCE_GS_TEX0_2, giminfo->tex0);
  q = gspk::ad(q, SCE_GS_TEST_2, 0x30003);
  q = gspk::ad(q, SCE_GS_ALPHA_2, 0x8000000065ull);
  q = gspk::ad(q, SCE_GS_TEXA, 0x4000000040ull);
  q = gspk::ad(q, SCE_GS_ZBUF_2, 0x13A00008Cull);  // depth writes off
  q = gspk::ad(q, SCE_GS_FBA_2, 0);
  gspk::ad(q, SCE_GS_PABE, 0);
  SfxSendGif(env);
  send_strip(num, pRGB, pUV, pXYZ);
}

void DrawTexPoly(GIMINFO*, int num, IVECTOR* pRGB, IVECTOR* pUV, IVECTOR* pXYZ) {
  if (!fits("DrawTexPoly", num)) return;
  alignas(16) u64 env[2 * 10];
  u64* q = env_head(env, 8);
  q = gspk::ad(q, SCE_GS_TEX0_2, kTexPolyTex0);
  q = gspk::ad(q, SCE_GS_TEST_2, 0x30003);
  q = gspk::ad(q, SCE_GS_TEX1_2, 0);
  q = gspk::ad(q, SCE_GS_ALPHA_2, 0x8000000065ull);
  q = gspk::ad(q, SCE_GS_TEXA, 0x4000000040ull);
  q = gspk::ad(q, SCE_GS_ZBUF_2, 0x13A00008Cull);
  q = gspk::ad(q, SCE_GS_FBA_2, 0);
  gspk::ad(q, SCE_GS_PABE, 0);
  SfxSendGif(env);
  send_strip(num, pRGB, pUV, pXYZ);
}

void TransVu0Prog() {}
