#include "devtools/pmtitle.h"

#include <cstring>

#include "platform/graph/gstypes.h"
#include "render/gspacket.h"

alignas(16) u_long128 Kumo1GsEnv[PM_GSENV_QWORDS];
alignas(16) u_long128 Kumo2GsEnv[PM_GSENV_QWORDS];
alignas(16) u_long128 LogoGsEnv[PM_GSENV_QWORDS];

namespace {

// TEX0_2 of the layers: 256 x 256 8-bit indexed at blocks 10208 and 10496,
// width 256, colour and alpha from the texture modulated by the vertex
// colour, their 32-bit palettes at 10464 and 10752 loaded with them.
constexpr u64 kKumo1Tex0 = 0x20051C06213127E0ull;
constexpr u64 kKumo2Tex0 = 0x2005400621312900ull;
constexpr u64 kTex1 = 0x60;  // bilinear magnification and minification
// Alpha test GEQUAL 10, failing pixels to the frame only; depth GEQUAL.
constexpr u64 kTest = 0x510AB;
constexpr u64 kAlpha = 0x8000000044ull;  // (Cs - Cd) x As + Cd
// Depth buffer at page 140, PSMZ16S, writes masked.
constexpr u64 kZbuf = 0x13A00008Cull;
constexpr u64 kTexa = 0x4000000040ull;  // TA0 64, TA1 64
constexpr u64 kClamp = 0;               // repeat in s and t
constexpr u64 kRgbaq = 0x80808080;
// The logo: 512 x 512 8-bit indexed at block 10784, palette at 11680; alpha
// test LEQUAL 10, depth always; depth written; clamped.
constexpr u64 kLogoTex0 = 0x2005B40665322A20ull;
constexpr u64 kLogoTest = 0x310A7;
constexpr u64 kLogoZbuf = 0x3A00008Cull;
constexpr u64 kLogoClamp = 5;

void gs_env(u_long128* buf, u64 tex0, u64 test, u64 zbuf, u64 clamp) {
  u64* q = reinterpret_cast<u64*>(buf);
  std::memset(q, 0, 16);
  q[0] = 0x7000000B;  // END, QWC 11
  q = gspk::gif_ad(q + 2, 10, false);
  q = gspk::ad(q, SCE_GS_TEX0_2, tex0);
  q = gspk::ad(q, SCE_GS_TEX1_2, kTex1);
  q = gspk::ad(q, SCE_GS_TEST_2, test);
  q = gspk::ad(q, SCE_GS_ALPHA_2, kAlpha);
  q = gspk::ad(q, SCE_GS_ZBUF_2, zbuf);
  q = gspk::ad(q, SCE_GS_FBA_2, 1);
  q = gspk::ad(q, SCE_GS_FBA_1, 0);
  q = gspk::ad(q, SCE_GS_TEXA, kTexa);
  q = gspk::ad(q, SCE_GS_CLAMP_2, clamp);
  gspk::ad(q, SCE_GS_RGBAQ, kRgbaq);
}

}  // namespace

void TitleKumoInit() {
  gs_env(Kumo1GsEnv, kKumo1Tex0, kTest, kZbuf, kClamp);
  gs_env(Kumo2GsEnv, kKumo2Tex0, kTest, kZbuf, kClamp);
}

void TitleLogoInit() { gs_env(LogoGsEnv, kLogoTex0, kLogoTest, kLogoZbuf, kLogoClamp); }
