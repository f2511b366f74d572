// The title prototype's GS environment packets: the fixed register packets
// of the two cloud layers, which the cloud sky sends before each layer, and
// of the logo, which the logo opening sends before its rings.
#pragma once

#include "platform/ee/eetypes.h"

constexpr int PM_GSENV_QWORDS = 64;  // a packet buffer
constexpr int PM_GSENV_USED = 12;    // the environment at its start

// Each: a DMA end tag over a GIF tag of ten A+D writes (TEX0_2, TEX1_2,
// TEST_2, ALPHA_2, ZBUF_2, FBA_2, FBA_1, TEXA, CLAMP_2, RGBAQ).
extern u_long128 Kumo1GsEnv[PM_GSENV_QWORDS];
extern u_long128 Kumo2GsEnv[PM_GSENV_QWORDS];
extern u_long128 LogoGsEnv[PM_GSENV_QWORDS];

// Writes both cloud layers' environment packets.
void TitleKumoInit();
// Writes the logo's: its 512 x 512 picture at block 10784 (palette 11680),
// clamped, alpha test LEQUAL 10, depth always, depth written.
void TitleLogoInit();
