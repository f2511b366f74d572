/*
 * Holds what the fire effects share: claiming and filling a process record, building models,
 * testing and facing them towards the camera, and sending packets. cvProcClaim joins a record to a
 * work block and cvProcAbort undoes it when later set-up fails. CvPacketPair alternates two
 * scratchpad buffers, so one packet can be written while the last is still being read; each user
 * must end with Close.
 */
#include "effects/fire/cvproc.h"

#include <cstring>

#include "effects/framework/cveffect.h"
#include "effects/framework/cvmfifo.h"
#include "effects/framework/cvsupport.h"
#include "platform/dma/libdma.h"
#include "platform/vu/libvu0.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/objfunc.h"

_objwork* cvProcClaim(int type, int phase, int bytes, const float* vf, bool keep_w) {
  _objwork* objw = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (objw == nullptr) return nullptr;
  const u32 mem = getmem(bytes);
  if (cvMemFailed(mem)) {
    // The record is already taken, so it has to be handed back when the block cannot be had.
    cvEraseObjwork(objw);
    return nullptr;
  }
  cvProcBind(objw, type, phase, ee_ptr<void>(mem), vf, keep_w);
  return objw;
}

// A null vf leaves the position as it was. The draw callbacks are cleared, so callers set theirs
// after this.
void cvProcBind(_objwork* objw, int type, int phase, void* work, const float* vf, bool keep_w) {
  objw->stat0 = CV_EFFECT_FAMILY;
  objw->stat1 = static_cast<s16>(type);
  objw->Work = work;
  objw->bun0 = static_cast<s16>(phase);
  if (vf != nullptr) {
    std::memcpy(objw->posi, vf, sizeof(FVECTOR));
    if (!keep_w) objw->posi[3] = 1.0f;
  }
  std::memset(objw->spd, 0, sizeof objw->spd);
  std::memset(objw->rot, 0, sizeof objw->rot);
  objw->Draw = nullptr;
  objw->DrMir = nullptr;
  objw->DrEff = nullptr;
}

void cvProcAbort(_objwork* objw) {
  freemem(objw->Work.get());
  objw->Work = nullptr;
  cvEraseObjwork(objw);
}

CBillBoardTwin<64, 64>* cvNewTwinModel(int mask_slot, int fire_slot) {
  const u32 mem = getBuff(1, sizeof(CBillBoardTwin<64, 64>), nullptr, nullptr);
  if (cvMemFailed(mem)) return nullptr;
  auto* model = ee_ptr<CBillBoardTwin<64, 64>>(mem);
  model->Init(mask_slot, fire_slot);
  return model;
}

CBillBoard* cvNewBillBoard(int slot) {
  const u32 mem = getBuff(1, sizeof(CBillBoard), nullptr, nullptr);
  if (cvMemFailed(mem)) return nullptr;
  auto* model = ee_ptr<CBillBoard>(mem);
  model->Init(slot, 1.0f);
  return model;
}

// The copy sits at one fixed scratchpad address, so each call overwrites the model of the last.
CBillBoardTwin<64, 64>* cvTwinModelToSPAD(const CBillBoardTwin<64, 64>* data) {
  auto* model = ee_ptr<CBillBoardTwin<64, 64>>(CV_SPAD_MODEL);
  std::memcpy(static_cast<void*>(model), data, sizeof *model);
  return model;
}

bool cvBoxSeen(const float* posi, const float* bmin, const float* bmax) {
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: 5 takes the maximum x, the minimum y and the maximum z.
    alignas(16) float c[4] = {posi[0] + (i & 1 ? bmax : bmin)[0], posi[1] + (i & 2 ? bmax : bmin)[1],
                              posi[2] + (i & 4 ? bmax : bmin)[2], 1.0f};
    alignas(16) CIVector s;
    cvVu0RotTransPers(s, GameGbl.wsm, c, 0);
    if (cvInWindow(s.x, s.y) && s.w > 0) return true;
  }
  return false;
}

void cvFaceCameraMatrix(CFMatrix* m, float scale, const float* at, float spin) {
  const FVECTOR& ang = GameGbl.cam.ang;
  sceVu0UnitMatrix(*m);
  m->m[0][0] = m->m[1][1] = m->m[2][2] = scale;
  // The spin comes before the camera's angles are undone, so it turns the picture within its own
  // plane.
  if (spin != 0.0f) sceVu0RotMatrixZ(*m, *m, spin);
  sceVu0RotMatrixX(*m, *m, -ang[0]);
  sceVu0RotMatrixY(*m, *m, -ang[1]);
  sceVu0RotMatrixZ(*m, *m, -ang[2]);
  alignas(16) float t[4] = {at[0], at[1], at[2], 0.0f};
  sceVu0TransMatrix(*m, *m, t);
  sceVu0MulMatrix(*m, GameGbl.wsm, *m);
}

CvPacketPair::CvPacketPair(u32 buf0, u32 buf1) : m_buf{buf0, buf1} { m_pk.Init(ee_ptr<void>(m_buf[0])); }

void CvPacketPair::Send() {
  if (MfifoOn) {
    // The ring's drain never stops; the copy into it is what to wait for.
    cvMfifoSync(0);
    CGifPacketMfifo ring;
    static_cast<CGifPacket&>(ring) = m_pk;
    ring.SendFromSPAD();
  } else {
    // Waits for the other buffer's transfer, which also frees that buffer for the refill below.
    sceDmaSync(DmaChGIF, 0, 0);
    m_pk.SendFromSPAD();
  }
  m_cur ^= 1;
  m_pk.Init(ee_ptr<void>(m_buf[m_cur]));
}

void CvPacketPair::Close() {
  cvSetEff2GsEnv(&m_pk);
  Send();
  // Without this wait the caller could overwrite a buffer still being read.
  if (MfifoOn)
    cvMfifoSync(0);
  else
    sceDmaSync(DmaChGIF, 0, 0);
}
