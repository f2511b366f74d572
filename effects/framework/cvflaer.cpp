#include "effects/framework/cvflaer.h"

#include <cstdio>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvvu0.h"
#include "platform/dma/libdma.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"

CFlaerModelA<16>* CObjFlaer::modelData;

namespace {

// Points inside this window (12.4, the 640 x 224 screen with a 64-pixel
// margin) put the flare on screen.
constexpr int kWinX0 = 0x6801, kWinX1 = 0x97ff, kWinY0 = 0x7501, kWinY1 = 0x8aff;

constexpr u64 kFlaerAlpha = 0x48;    // Cd + Cs * As: additive
constexpr u64 kFlaerTest = 0x73001;  // alpha test NEVER keeping colour only: no alpha, no Z written; Z GREATER
constexpr u64 kFanRegs = SCE_GS_UV | SCE_GS_RGBAQ << 4 | SCE_GS_XYZF2 << 8;
constexpr u64 kFanPrim = 0x34d;  // triangle fan, Gouraud, alpha blending, UV, context 2, no texture

bool in_u16(int v) { return v >= 0 && v <= 0xffff; }

}  // namespace

void CObjFlaer::Initialize() {
  modelData = cvAreaBuff<CFlaerModelA<16>>("CObjFlaer");
  if (modelData != nullptr) modelData->Init();
  if (fontDispID == 5) std::printf("CObjFlaer::SPAD_TYPE size..0x%x\n", static_cast<unsigned>(sizeof(SPAD_TYPE)));
}

void CObjFlaer::OnDrEff(CFVector* posi, float scale, CIVector* c0, CIVector* c1, float priolity) {
  if (modelData == nullptr) return;
  // The scratchpad is about to be reused.
  sceDmaSync(DmaChGIF, 0, 0);
  sceDmaSync(DmaChtoSPR, 0, 0);
  auto* spad = ee_ptr<SPAD_TYPE>(ee::kScratchBase);
  DmaChtoSPR->sadr = ee_addr(&spad->model) | 0x80000000u;
  DmaChtoSPR->madr = ee_addr(modelData);
  DmaChtoSPR->qwc = sizeof(CFlaerModelA<16>) / 16;
  DmaChtoSPR->chcr = 0x100;
  sceDmaSync(DmaChtoSPR, 0, 0);

  // Model to screen: the disc scaled, turned to face the camera, moved to
  // posi and projected.
  const float* at = reinterpret_cast<const float*>(posi);
  const FVECTOR& ang = GameGbl.cam.ang;
  CFMatrix& m = spad->lsm;
  sceVu0UnitMatrix(m);
  m.m[0][0] = m.m[1][1] = scale;
  sceVu0RotMatrixX(m, m, -ang[0]);
  sceVu0RotMatrixY(m, m, -ang[1]);
  sceVu0RotMatrixZ(m, m, -ang[2]);
  spad->vf1.Set(at[0], at[1], at[2], 0.0f);
  sceVu0TransMatrix(m, m, spad->vf1);
  sceVu0MulMatrix(m, GameGbl.wsm, m);

  // Every vertex takes the depth of the local point (0, 0, 2 priolity).
  sceVu0UnitMatrix(spad->mat);
  spad->mat.m[3][2] = priolity;
  sceVu0MulMatrix(spad->lsm2, m, spad->mat);
  spad->vf0.Set(0.0f, 0.0f, priolity, 1.0f);
  cvRotTransPers(spad->vi0, spad->lsm2, spad->vf0);
  const int depth = spad->vi0.z;

  CGifPacket pk;
  pk.Init(spad->buffer[0]);
  pk.Add(SCE_GS_ALPHA_2, kFlaerAlpha);
  pk.Add(SCE_GS_TEST_2, kFlaerTest);
  pk.Terminate(gspk::GIF_AD, 1, 0);

  const int* centre = reinterpret_cast<const int*>(c0);
  const int* rim = reinterpret_cast<const int*>(c1);
  bool on_screen = false;
  CIVector& xy = spad->vi1;
  for (int i = 0; i < CFlaerModelA<16>::N_POINT; ++i) {
    cvRotTransPers(xy, m, spad->model.m_point[i]);
    if (!in_u16(xy.x) || !in_u16(xy.y) || !in_u16(depth >> 4)) {
      UgPrint(5, 2, static_cast<short>(10 + i), scr_p[5], const_cast<char*>("%d/%d/%d/%d"), xy.x, xy.y, depth, 0);
      return;
    }
    if (xy.x >= kWinX0 && xy.x <= kWinX1 && xy.y >= kWinY0 && xy.y <= kWinY1) on_screen = true;
    pk.Put(0, 0, 0, 0);
    if (i == 0) {
      pk.Put(static_cast<u32>(centre[0]), static_cast<u32>(centre[1]), static_cast<u32>(centre[2]),
             static_cast<u32>(centre[3]));
    } else {
      pk.Put(static_cast<u32>(rim[0]), static_cast<u32>(rim[1]), static_cast<u32>(rim[2]), 0);
    }
    pk.Put(static_cast<u32>(xy.x), static_cast<u32>(xy.y), static_cast<u32>(depth), 0);
  }
  if (!on_screen) return;
  pk.Terminate(kFanRegs, 3, kFanPrim);
  cvSetEff2GsEnv(&pk);

  sceDmaSync(DmaChGIF, 0, 0);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}

void cvDrawFlaer(float* posi, float scale, int* c0, int* c1, float priolity) {
  CObjFlaer::OnDrEff(reinterpret_cast<CFVector*>(posi), scale, reinterpret_cast<CIVector*>(c0),
                     reinterpret_cast<CIVector*>(c1), priolity);
}
