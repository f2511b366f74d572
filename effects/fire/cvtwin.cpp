/*
 * Builds the GS packets for a billboard made of two textures on one rectangle: a mask sprite
 * first, then two sprites of the cloud texture, each shifted by its own scroll offset. MakePacket2
 * projects the two corner points, drops what cannot be seen, and calls the environment helpers
 * between the sprites.
 */
#include "effects/fire/cvproc.h"
#include "effects/framework/cvmodel.h"
#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"

namespace {

constexpr u64 kSpritePrim = 0x256;  // sprite, textured, blended, ST, context 2
constexpr u64 kSpriteRegs = SCE_GS_ST | SCE_GS_RGBAQ << 4 | SCE_GS_XYZF2 << 8;

}  // namespace

void cvTwinMaskEnv(CGifPacket* pk, u64 tex0, int slot) {
  pk->Add(SCE_GS_ALPHA_2, 0x4a);
  pk->Add(SCE_GS_ZBUF_2, 0x10a00008cull);
  pk->Add(SCE_GS_TEST_2, 0x70000);
  pk->Add(SCE_GS_TEX0_2, tex0);
  pk->Add(SCE_GS_TEX1_2, 0x60);
  pk->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionClamp(slot));
  pk->Terminate(gspk::GIF_AD, 1, 0);
}

CTexManager::FENV cvTwinLayerEnv(CGifPacket* pk, u64 alpha, u64 tex0, int slot) {
  const CTexManager* tm = CTexManager::Instance();
  pk->Add(SCE_GS_ALPHA_2, alpha);
  pk->Add(SCE_GS_TEST_2, 0x73001);
  pk->Add(SCE_GS_TEX0_2, tex0);
  pk->Add(SCE_GS_CLAMP_2, tm->RegionRepeat(slot));
  pk->Terminate(gspk::GIF_AD, 1, 0);
  CTexManager::FENV e;
  tm->Get(&e, slot);
  return e;
}

void cvTwinLayerEnd(CGifPacket* pk) {
  pk->Add(SCE_GS_TEST_2, 0x70000);
  pk->Terminate(gspk::GIF_AD, 1, 0);
}

template <int W, int H>
int CBillBoardTwin<W, H>::MakePacket2(CGifPacket* pk, CFMatrix* m, CIVector* rgba, CFVector* stq, u64 alpha) {
  alignas(16) CIVector xy[2];
  for (int k = 0; k < 2; ++k) {
    cvVu0RotTransPers(xy[k], *m, m_point[k], 0);
    // Both rejections come before the first write to pk, so a result of 0 leaves the caller's
    // packet as it was.
    if (!cvFits16(xy[k])) return 0;
  }
  bool seen = false;
  // Two projected points give four corners: (10, 20) and (50, 60) also stand for (10, 60) and (50,
  // 20).
  for (int cx = 0; cx < 2; ++cx)
    for (int cy = 0; cy < 2; ++cy) seen = seen || cvInWindow(xy[cx].x, xy[cy].y);
  if (!seen) return 0;

  cvTwinMaskEnv(pk, m_tex0[0], m_texid[0]);
  for (int k = 0; k < 2; ++k) cvTwinVertex(pk, m_texel[0][k].s, m_texel[0][k].t, *rgba, rgba->a, xy[k]);
  pk->Terminate(kSpriteRegs, 3, kSpritePrim);

  const CTexManager::FENV e = cvTwinLayerEnv(pk, alpha, m_tex0[1], m_texid[1]);
  for (int i = 0; i < 2; ++i) {
    // The scroll is scaled by the texture's e.w and e.h: an offset of 1.5 with e.w at 0.25 moves s
    // by 0.375.
    const float ds = stq[i].s * e.w, dt = stq[i].t * e.h;
    for (int k = 0; k < 2; ++k) cvTwinVertex(pk, m_texel[1][k].s + ds, m_texel[1][k].t + dt, *rgba, 0, xy[k]);
    pk->Terminate(kSpriteRegs, 3, kSpritePrim);
    cvTwinLayerEnd(pk);
  }
  return 1;
}

// MakePacket2 is defined in a source file, so any other size needs its own instantiation here to
// link.
template class CBillBoardTwin<64, 64>;
