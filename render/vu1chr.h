// Character models drawn on VU1: ready-made VU1 material (render/vu/vxpart.h)
// skinned by the model's joint matrices in the program ts_vu1c_mp, which
// replaces the object-model program in the object pass.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

// The VX model's header.
struct TS_SFX_HEADER {
  u16 id;  // TS_SFX_ID
  u16 parts_num;
  u16 vif_pnt_fix;
  u16 vif_pnt_skin;
  float scale;
  u32 pad;
};
static_assert(sizeof(TS_SFX_HEADER) == 16);
constexpr u16 TS_SFX_ID = 0x5856;  // "VX"

// Part records: types 65 and 67 are skinned (TYPE_PARTS_TBLK), any other
// fixed (TYPE_PARTS_TBLF).
constexpr u16 TS_PARTS_SKIN_A = 65;
constexpr u16 TS_PARTS_SKIN_C = 67;
struct TYPE_PARTS_TBLK {
  u16 type;
  u16 texture_id;
  u16 jblock_num;
  u16 pad0;
  u32 jblock_adrs;
  u32 dmatag;  // offset of the part's tag; an address once decoded
};
struct TYPE_PARTS_TBLF {
  u16 type;
  u16 texture_id;
  u16 pad0;
  u16 pad1;
  u32 dmatag;
  u32 pad2;
};
static_assert(sizeof(TYPE_PARTS_TBLK) == 16 && sizeof(TYPE_PARTS_TBLF) == 16);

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

// Decodes the VX data (vx_size bytes) in place, once per model; gms is the
// texture image of gms_size bytes (null none), whose first word gives the
// quadwords of its reference and whose first two words become VIF NOPs.
// Damaged data are not drawn, with a console line: a model whose part table,
// tags or material lie outside its bytes (or whose material is not NOPs and
// UNPACKs into the part's room ending in MSCNT) keeps no parts; a texture
// image outside its bytes is not sent.
void ts_decode_pmVU1(TSVU1OBJ* o, void* vx, void* gms, u32 vx_size, u32 gms_size);
// Draws the skinned parts with the joints' local-to-screen and local light
// matrices and the light colour matrix.
void ts_draw_pmVU1(TSVU1OBJ* o, int joints, FMATRIX* ls, FMATRIX* lc, FMATRIX* col);
// The joint matrices (at most 64 joints), the GS state and the parts' tags.
void ts_draw_skin(TSVU1OBJ* o, int joints, FMATRIX* ls, FMATRIX* lc);
