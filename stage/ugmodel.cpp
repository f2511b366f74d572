/*
 * Gives an object its species model through a 16-byte holder. A holder is taken from the pool, the
 * model for the species number is put in it and scaled, and only then is the caller's slot
 * written. A slot that is already filled is left alone, so repeated calls load nothing twice.
 */
#include "stage/ugmodel.h"

#include <cstdio>

#include "effects/environment/cvenv.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "system/memory.h"

namespace {

// Species 1 stirs the water pool with two of its parts.
constexpr int kPoolParts[2] = {13, 17};
constexpr float kPoolOffset = 3.0f, kPoolPower = 1.1f;

tOBJECT2* new_holder() {
  const u32 mem = getmem(sizeof(tOBJECT2));
  if (mem == 0xffffffffu) {
    std::printf("No Memory!!!!!!(pomel:getmem)\n");
    return nullptr;
  }
  auto* h = ee_ptr<tOBJECT2>(mem);
  *h = tOBJECT2{};
  return h;
}

// A new holder with the species' model in slot; false leaves it empty.
bool fill_slot(UGHOLDER* slot, int p_id) {
  tOBJECT2* h = new_holder();
  if (h == nullptr) return false;
  // On failure the holder goes back to the pool and the slot is not written, so a later call can
  // try again.
  if (UgtModelInit(h, p_id) < 0) {
    EraseSfxObject(h->pSfx);
    freemem(h);
    return false;
  }
  UgTObjScaleSet(h, UgZakoDefScale(p_id));
  *slot = h;
  return true;
}

}  // namespace

float UgAngWrap(float a) {
  // One turn at most is added or taken off: 4.0 becomes about -2.28, but 10.0 only comes down to
  // about 3.72, which is still out of range.
  if (a > UG_PI) return a - UG_PI2;
  if (a < -UG_PI) return a + UG_PI2;
  return a;
}

int UgGetVmodelIdx(int p_id) {
  if (p_id == 80) return 0;
  if (p_id == 81) return 1;
  return -1;
}

int UgtModelInit(tOBJECT2* obj, int chr) {
  const int model = UgGetZmodelIdx(chr);
  if (model < 0) return -1;
  SFXOBJ* sfx = GetSfxObjectData(model);
  obj->pSfx = sfx;
  if (sfx == nullptr) return -1;  // the stage's pack lacks the model
  if (chr == 1)
    for (int part : kPoolParts) cvAttachPoolA_Sfxobj(sfx, part, kPoolOffset, kPoolPower);
  return 0;
}

int UgTObjModelSetGeneral(OBJWORK* objw, UGHOLDER* yOp, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  if (Draw) objw->Draw = Draw;
  if (Draw2) objw->DrMir = Draw2;
  if (*yOp) return 1;
  return fill_slot(yOp, p_id) ? 0 : -1;
}

void UgTObjScaleSet(tOBJECT2* yOp, float scale) {
  FVECTOR s = {scale, scale, scale, 0.0f};
  UgTObjScaleSet2(yOp, s);
}

void UgTObjScaleSet2(tOBJECT2* yOp, float* scale) {
  if (yOp == nullptr || !yOp->pSfx) return;
  FVECTOR s = {scale[0], scale[1], scale[2], scale[3]};
  SetObjScale(yOp->pSfx, &s);
}

void UgTObjScaleUp() {}

SFXOBJ* UgGetSfx(tOBJECT2* yOp) { return yOp ? yOp->pSfx.get() : nullptr; }

void UgModelSetT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2) {
  UgTObjModelSetGeneral(objw, ug_slot(objw->yOp), p_id, Draw, Draw2);
  // After a failed load the holder is null, UgGetSfx passes that on, and the loop has nothing to
  // run on.
  if (p_id == 38)
    for (SFXOBJ* m = UgGetSfx(ug_holder(objw)); m; m = m->pObjSub) {
      m->ClutNum0 = 3;
      m->ClutNum1 = 0;
      m->ClutWeight = 0.5f;
    }
}

int UgModelSetNT(OBJWORK*, int p_id, UGHOLDER* yOp) {
  if (*yOp) return 1;
  if (!fill_slot(yOp, p_id)) return -1;
  // The holder's address doubles as the result, so callers must rule out 1 and -1 before using it
  // as one.
  return static_cast<int>(yOp->raw());
}
