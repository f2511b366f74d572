// The object-model objects of the group: an area's object model (VPO)
// drawn in place of a species model.
#include "platform/vu/libvu0.h"
#include "render/vpo.h"
#include "stage/ugdraw.h"
#include "stage/ugmodel.h"
#include "system/gamework.h"
#include "system/memory.h"

namespace {

constexpr float kVpoScale = 1.2f;
constexpr s16 kLightRecord = 0x80;

}  // namespace

void UgModelSetV(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  // Draw is only tested here: a non-null value installs UgDrawHrVpo, while Draw2 is stored as
  // given.
  if (Draw) objw->Draw = UgDrawHrVpo;
  if (Draw2) objw->DrMir = Draw2;
  if (!objw->yOp) {
    const u32 mem = getmem(sizeof(tOBJECT2));
    // 0xffffffff is getmem's failure value; yOp then stays null and the set-up goes on without the
    // block.
    if (mem != 0xffffffffu) {
      *ee_ptr<tOBJECT2>(mem) = tOBJECT2{};
      *ug_slot(objw->yOp) = ee_ptr<tOBJECT2>(mem);
    }
  }
  objw->reg0 = UgGetVmodelIdx(p_id);
  objw->freg0 = objw->freg1 = objw->freg2 = kVpoScale;
}

void UgDrawHrVpo(OBJWORK* objw) {
  auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  auto* z = static_cast<ZLT_WORK*>(objw->Prim.get());
  FVECTOR pos = {objw->posi[0], objw->posi[1], objw->posi[2], 1.0f};
  // This comes before the model test, so UgGetLight is called even when reg0 is negative and
  // nothing gets drawn.
  if (z) UgGetLight(nullptr, &objw->rtw, pos, z, z->nlx, z->lcx, w ? w->flag & kLightRecord : 0);
  VPOINFO* info = objw->reg0 >= 0 ? tsget_vpoinfo(objw->reg0) : nullptr;
  if (info == nullptr) return;
  FMATRIX m;
  // Scale goes in first, then the turn, then the translation, so the model is stretched along its
  // own axes and pos stays unscaled.
  sceVu0UnitMatrix(m);
  m[0][0] = objw->freg0;
  m[1][1] = objw->freg1;
  m[2][2] = objw->freg2;
  sceVu0RotMatrixY(m, m, objw->rot[1]);
  sceVu0TransMatrix(m, m, pos);
  sceVu0MulMatrix(m, GameGbl.wsm, m);
  tsDrawVpoi(m, info, 0);
}
