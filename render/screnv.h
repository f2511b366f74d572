// The model renderer's screen record, its default lights, the specular
// pass's GS environment, the DMA channel table, and the restore of drawing
// context 2 after the renderer has borrowed it.
#pragma once

#include <cstddef>

#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

struct tagSCRENV {
  float SrcZ;  // screen distance
  float AspectX, AspectY;
  float CenterX;  // drawing-space centre, both axes
  float CenterY;  // not used
  float MinZ, MaxZ;
  float NearZ, FarZ;
  FVECTOR camera_p;   // camera position
  FVECTOR camera_zd;  // viewing direction
  FVECTOR camera_yd;  // up direction
  FMATRIX WvMtx;      // world to view
  FMATRIX VsMtx;      // view to screen
  FMATRIX WsMtx;      // world to screen
};
typedef tagSCRENV SCRENV;
static_assert(offsetof(tagSCRENV, camera_p) == 48 && offsetof(tagSCRENV, WvMtx) == 96);
static_assert(sizeof(tagSCRENV) == 288);

struct tagLIGHT3 {
  FVECTOR light0, light1, light2;  // directions
  FVECTOR color0, color1, color2;
  FVECTOR ambient;
  FMATRIX NormalLight;  // the directions as a normal-light matrix
  FMATRIX LightColor;   // the colours and the ambient as a light-colour matrix
};
typedef tagLIGHT3 LIGHT3;
static_assert(offsetof(LIGHT3, NormalLight) == 112 && sizeof(LIGHT3) == 240);

struct tagDMAPTR {
  u_int Env[4];  // the DMA environment record (not used by the model code)
  EEPtr<sceDmaChan> Vif0, Vif1, Gif, FromIpu, ToIpu, Sif0, Sif1, FromSpr, ToSpr;
};
typedef tagDMAPTR DMAPTR;
static_assert(sizeof(DMAPTR) == 52);

extern SCRENV Scr;
extern LIGHT3 Light3;
extern DMAPTR pDma;
extern u_long128 SpecGsEnv[16];
extern int SpecGsEnvInd;

// The effect texture slot of the specular pass's sphere map, and the TEX0
// used when the stage fills none: base 0x3D00, width 128, 8-bit indexed,
// 64 x 64, decal, CLUT at 0x3D20, CLD 1.
constexpr int SPEC_TEX_SLOT = 35;
constexpr u64 SPEC_TEX0_DEFAULT = 0x2007A4099930BD00ull;

// The model code's GIF channel (pDma's, or the channel itself before the
// table is filled), and a send on it from memory: data cache written back,
// tag transfer off, the chain sent and waited for.
sceDmaChan* SfxGifChan();
void SfxSendGif(const void* chain);

void ScreenInit();
void GetWsMtx();
void LightInit();
void SpecEnvInit();
void SetDefaultDrawEnv();
void EffBuffClear();
void SetEffBuff();
