/*
 * Supplies the matrices, sprite vertices, GS state and scratchpad copy that feedback effects build
 * their packets from. For sprites, cvPutFacingSprite appends corners at the model's write pointer,
 * and cvCloseSprites later measures how far it moved and closes them under one tag. The functions
 * keep no state of their own.
 */
#include "effects/feedback/cvfbdraw.h"

#include <cstring>

#include "effects/framework/cvsupport.h"
#include "effects/framework/cvtexmanager.h"
#include "platform/dma/libdma.h"
#include "platform/ee/memory.h"
#include "platform/graph/gstypes.h"
#include "render/gspacket.h"
#include "render/packet.h"
#include "system/gamework.h"

void cvFacingMatrix(CFMatrix* out, const float* pos, const CFMatrix& local) {
  const FVECTOR& ang = GameGbl.cam.ang;
  CFMatrix m = local;
  // The negated angles undo the camera's turn.
  sceVu0RotMatrixX(m, m, -ang[0]);
  sceVu0RotMatrixY(m, m, -ang[1]);
  sceVu0RotMatrixZ(m, m, -ang[2]);
  alignas(16) FVECTOR at = {pos[0], pos[1], pos[2], 0.0f};
  sceVu0TransMatrix(m, m, at);
  sceVu0MulMatrix(*out, GameGbl.wsm, m);
}

void cvScaleMatrix(CFMatrix* out, float sx, float sy, float sz) {
  sceVu0UnitMatrix(*out);
  out->m[0][0] = sx;
  out->m[1][1] = sy;
  out->m[2][2] = sz;
}

void cvPutFacingSprite(CBillBoardSprite* model, const float* pos, float zoom, const CIVector& c) {
  CFMatrix m;
  cvScaleMatrix(&m, zoom, zoom, zoom);
  cvFacingMatrix(&m, pos, m);
  CBillBoardSprite::REGS* r = model->m_regs;
  bool range = true, screen = false;
  for (int i = 0; i < 2; ++i, ++r) {
    r->stq = model->m_texel[i];
    r->rgba = c;
    cvVu0RotTransPers(r->xyz, m, model->m_point[i], 0);
    range = range && cvInRange(r->xyz);
    screen = screen || cvOnScreen(r->xyz);
    r->xyz.w = i == 1 && range && screen ? 0 : static_cast<int>(CPacketStrip::ADC);
  }
  model->m_regs = r;
}

void cvCloseSprites(CGifPacket* pp, CBillBoardSprite* model) {
  constexpr u64 kPrimSprite = 0x256;  // sprite, textured, blended, context 2
  // The pointer's distance in bytes becomes quadwords: two sprites are 4 corners of 3 quadwords,
  // so 12. The packet must not advance between opening and closing, or this count would be wrong.
  pp->Advance(static_cast<int>((model->m_regs.raw() - ee_addr(pp->Buffer())) / 16));
  pp->Terminate(CPacketStrip::GIF_REGS, CPacketStrip::GIF_NREG, kPrimSprite);
}

void cvFollowHeld(_objwork* objw, EEPtr<CFVector>* posi, EEPtr<_objwork>* held) {
  _objwork* now = cvGetMochifuku();
  // Compares with the last update's value, so *held may change only after this test. From then on
  // the effect no longer depends on the carried object's memory.
  if (*held && now == nullptr) {
    std::memcpy(objw->posi, posi->get(), sizeof(FVECTOR));
    *posi = reinterpret_cast<CFVector*>(objw->posi);
  }
  *held = now;
}

void cvAddGlowEnv(CGifPacket* pp, u64 tex0, int slot) {
  pp->Add(SCE_GS_ALPHA_2, 0x48);         // additive
  pp->Add(SCE_GS_ZBUF_2, 0x10a00008cu);  // Z writes masked
  pp->Add(SCE_GS_TEST_2, 0x73001);       // alpha test NEVER keeping colour only; Z GREATER
  pp->Add(SCE_GS_TEX0_2, tex0);
  pp->Add(SCE_GS_TEX1_2, 0x60);
  pp->Add(SCE_GS_CLAMP_2, CTexManager::Instance()->RegionClamp(slot));
  pp->Terminate(gspk::GIF_AD, 1, 0);
}

void cvCopyToSpad(void* dst, const void* src, u32 bytes) {
  sceDmaSync(DmaChtoSPR, 0, 0);
  DmaChtoSPR->sadr = ee_addr(dst) | 0x80000000u;
  DmaChtoSPR->madr = ee_addr(src);
  // Rounding up means 17 bytes move 32, so both ends need room to the next quadword.
  DmaChtoSPR->qwc = (bytes + 15) / 16;
  // Starts the transfer, so the addresses and count must be set first.
  DmaChtoSPR->chcr = 0x100;
  sceDmaSync(DmaChtoSPR, 0, 0);
}
