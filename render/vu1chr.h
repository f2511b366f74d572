// Character models drawn on VU1: ready-made VU1 material skinned by the
// model's joint matrices.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

// The model's VU1 work record.
struct TSVU1OBJ {
  u16 skin_num;
  u16 fix_num;
  EEPtr<u_long128> dma_skin;  // the first skinned part's tag
  EEPtr<u_long128> dma_fix;   // the first fixed part's tag
  float scale;
  u32 gms;  // the model's texture image
  u32 qwc;  // quadwords of that image's reference
  u32 pad0, pad1;
};
static_assert(sizeof(TSVU1OBJ) == 32);

// Decodes the VX data in place, once per model.
void ts_decode_pmVU1(TSVU1OBJ* o, void* vx, void* gms);
// Draws the skinned parts with the joints' local-to-screen and local light
// matrices and the light colour matrix.
void ts_draw_pmVU1(TSVU1OBJ* o, int joints, FMATRIX* ls, FMATRIX* lc, FMATRIX* col);
