// Enemy models: the model holder, the species-to-model table, the species
// model loader and its scale setters, and the element record shared by
// debris chips, crawler segments and missiles.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "world/objwork.h"
#include "world/route.h"

// The holder of a model object: one 16-byte block of the object-work pool.
struct tOBJECT2 {
  EEPtr<SFXOBJ> pSfx;
  u32 pad[3];
};
static_assert(sizeof(tOBJECT2) == 16);

// A slot that holds a holder: OBJWORK.yOp, the works' mp0 and mp1, an
// element's yOp. Every such slot is one 4-byte address.
typedef EEPtr<tOBJECT2> UGHOLDER;
template <class T>
inline UGHOLDER* ug_slot(EEPtr<T>& p) {
  static_assert(sizeof(EEPtr<T>) == sizeof(UGHOLDER));
  return reinterpret_cast<UGHOLDER*>(&p);
}
inline tOBJECT2* ug_holder(OBJWORK* objw) { return ug_slot(objw->yOp)->get(); }

// One element of a chip, segment or missile array (reg5, count in reg4).
struct ZM_WORK {
  RT_WRK rtw;
  FVECTOR pos;
  FVECTOR rot;
  FVECTOR vec;
  FVECTOR bak;
  FVECTOR p0, p1;
  UGHOLDER yOp;
  s32 tekipic;
  s32 pad1, pad2;
  float pad3, pad4;
};
static_assert(offsetof(ZM_WORK, pos) == 16);
static_assert(offsetof(ZM_WORK, yOp) == 112);
static_assert(sizeof(ZM_WORK) == 144);

typedef void (*UGDRAWFUNC)(OBJWORK*);

// Wraps an angle once into -pi..pi.
float UgAngWrap(float a);

// The model number of species p_id in the stage's models, or -1.
int UgGetZmodelIdx(int p_id);
// The object-model slot of the map models: 80 -> 0, 81 -> 1, else -1.
int UgGetVmodelIdx(int p_id);

// The model object of species chr into holder obj; -1 without a model.
int UgtModelInit(tOBJECT2* obj, int chr);
// Stores the given callbacks into objw; creates a holder and the species'
// model in the empty slot yOp, scaled by the species. 1 when the slot was
// already filled, -1 when no holder or model could be made (the slot stays
// empty), else 0.
int UgTObjModelSetGeneral(OBJWORK* objw, UGHOLDER* yOp, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2);
void UgTObjScaleSet(tOBJECT2* yOp, float scale);
void UgTObjScaleSet2(tOBJECT2* yOp, float* scale);
void UgTObjScaleUp();

// The model object of a holder, or null.
SFXOBJ* UgGetSfx(tOBJECT2* yOp);
// The object's main model with draw callbacks (species 38 also blends
// colour tables 3 and 0 at 0.5 on its whole chain).
void UgModelSetT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2);
// A model of species p_id into the empty slot yOp, scaled by the species:
// the holder's address, 1 when the slot was filled, -1 on failure.
int UgModelSetNT(OBJWORK* objw, int p_id, UGHOLDER* yOp);
