// The spray program of VU1, Eu_particle: the particles of the spray
// sources' bursts as textured sprites.
//
// Data memory:
//   0-3    the world-to-screen matrix
//   4-7    the world-to-clip matrix
//   8-11   the tints of kinds 3, 1 and 2 in x, y, z (11 only x, the seed);
//          the size growth factors w0 to w3 in w
//   12     the spray's TEX0
//   13, 14 the GIF tag templates of the TEX0 write and of the sprites
//          (NLOOP replaced per packet; EOP, five registers ST, RGBAQ,
//          XYZF2, ST, XYZF2)
//   13 and 13 + 0x1FA the VIF double buffer of the source records: the
//          7-quadword record, behind it the ten random vectors, then the two
//          output halves of 244 quadwords
//
// MSCAL 0 seeds the random register from the bits of 11.x and latches the
// templates and the TEX0 (the first record overwrites them); MSCALF 7 draws
// the source at TOP. The random register is seeded alike every frame, so
// the same sources give the same scatter frame after frame.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/vu.h"

constexpr int EU_PARTICLE_MICRO_SIZE = 248;  // instructions

enum : u32 {
  EUVU1_WSM = 0,
  EUVU1_CLIP = 4,
  EUVU1_TINT = 8,  // 8, 9, 10, 11
  EUVU1_TEX0 = 12,
  EUVU1_TAG_TEX = 13,
  EUVU1_TAG_SPRITE = 14,
  EUVU1_COMMON_QWC = 15,
  EUVU1_BASE = 13,
  EUVU1_OFFSET = 0x1FA,
  EUVU1_RECORD_QWC = 7,
  EUVU1_RANDOMS = 10,
  EUVU1_OUT = EUVU1_RECORD_QWC + EUVU1_RANDOMS,  // the first output half from the record
  EUVU1_HALF_QWC = 244,
  EUVU1_ENTRY_SETUP = 0,
  EUVU1_ENTRY_SOURCE = 7,
};

// A particle of kind 2 this low (world y) or lower is not drawn.
constexpr float EU_KIND2_FLOOR = 800.0f;

extern u_long128 Eu_particle[vu::micro_image_bytes(EU_PARTICLE_MICRO_SIZE) / 16];
