/*
 * Draws waterfall models as fixed models whose texture slides by a shared offset; records start,
 * run and end through the base class's phases, and only the drawing is replaced.
 */
#include "effects/environment/cvtakib.h"

#include "effects/environment/cvenv.h"
#include "effects/framework/cveffect.h"
#include "platform/dma/libdma.h"
#include "system/gamework.h"

const CvUpdateRow<CObjTakiB> CObjTakiB::UpdateTable[CV_PHASES] = {&CObjFixedModel::OnInit, &CObjFixedModel::OnMain,
                                                                  &CObjFixedModel::OnDelete};

namespace {

// The effect pass's context-2 state, sent on its own.
void send_default_env() {
  CGifPacket pk;
  pk.Init(ee_ptr<CObjFixedModel::SPAD_TYPE>(ee::kScratchBase)->buffer);
  cvSetEff2GsEnv(&pk);
  // The first wait lets an earlier transfer finish; the second keeps the scratchpad buffer from
  // being reused while it is still being sent.
  sceDmaSync(DmaChGIF, 0, 0);
  pk.SendFromSPAD();
  sceDmaSync(DmaChGIF, 0, 0);
}

}  // namespace

void CObjTakiB::OnDrEff(_objwork*) {
  // Rx(ang.x) Ry(ang.y) Rz(ang.z): the view's rotation for a camera without roll.
  const FVECTOR& ang = GameGbl.cam.ang;
  CFMatrix normal;
  sceVu0UnitMatrix(normal);
  sceVu0RotMatrixZ(normal, normal, ang[2]);
  sceVu0RotMatrixY(normal, normal, ang[1]);
  sceVu0RotMatrixX(normal, normal, ang[0]);
  send_default_env();
  DrawShifted(&normal, &corvy_sys::taki_offset);
  send_default_env();
}

_objwork* cvSetTakiB(CBasicModel::CHeader* header) { return cvSetModelRecord<CObjTakiB>(header); }
