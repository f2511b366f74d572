// Drawing of the enemy group's objects: model set-up by species, level of
// detail, lighting, the draw callbacks, scale and facing functions.
#pragma once

#include "platform/vu/libvu0.h"
#include "render/sfxobj.h"
#include "stage/ugdata.h"
#include "stage/ugmodel.h"
#include "world/objwork.h"

// ---- Model set-up.
// The body, then the species' second model into mp0 (12, 13 -> 254; 22 ->
// 128; 30 -> 129, with 128 into mp1).
void UgModelSet2T(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2);
// Back to the normal model after swelling: condition 2, action 1.
void UgModelSetBigT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2);
// The swollen model: condition 8 and action 1 where the species has one;
// else the placeholder draw.
void UgModelSetBlnT(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2);
// An object-model (map model) object: reg0 its slot, scale 1.2.
void UgModelSetV(OBJWORK* objw, int p_id, UGDRAWFUNC Draw, UGDRAWFUNC Draw2);
// The missile's model (species 241 with reg0 set, else 240), scale 2.0; its
// release.
void InitModelMisl(OBJWORK* objw, UGHOLDER* yOp);
void DeleteModelMisl(OBJWORK* objw, UGHOLDER* yOp);

// ---- Light and level of detail.
// Fills the object's light record; work flag bit 0x80 follows bit 7 of lno0.
void UgSetLight(OBJWORK* objw, int lno0, int lno1, int rno, int mcn, float ypos, int type);
// The mode word of the light choice for sfx (null: an object-model draw) at
// route work rtw, from zltw when flag is set: 0x100 route light, 0x200 two
// numbered sets, 0x300 route light and a set, 0x400 none; 2 compute once,
// 0x800 use the record's matrices, 0x10 local route-light matrices, 1 no
// model.
int UgGetLight(SFXOBJ* sfx, RT_WRK* rtw, float* pos, ZLT_WORK* zltw, FMATRIX nlx, FMATRIX lcx, int flag);
// 1 near (camera distance below 200), 2 middle (below 512), 4 far; species
// 29, 31 and 32 count a third of the distance, species 33 is always near.
int UgGetModelLevel(float* pos, int pic);

// ---- Draw callbacks.
void UgDrawGeneralT(OBJWORK* objw);     // most enemies, gimmicks and items
void UgDrawGeneralsT(OBJWORK* objw);    // a body and a second model
void UgDrawGeneralFT(OBJWORK* objw);    // swollen (captured) enemies
void UgDrawGeneralNT(OBJWORK* objw);    // crawler segments
void UgDrawGeneralN2T(OBJWORK* objw);   // debris chips
void UgDrawGeneralMirT(OBJWORK* objw);  // the mirror pass
void UgDrawGeneralMirFT(OBJWORK* objw);
void UgDrawHrVpo(OBJWORK* objw);   // an object-model object (UgModelSetV)
void UgZSubstDraw(OBJWORK* objw);  // a turning triangle for a model-less object
void UgZSubstDrawMir(OBJWORK* objw);
void DrawD(OBJWORK* objw);  // missiles

// ---- Scale functions (scale vectors have w 0).
void UgyobjScaleSet(OBJWORK* objw, float scale);
void UgyObjScaleSet(tOBJECT2* yOp, float scale);
void UgyobjScaleUp(OBJWORK* objw, float target, float div);
void UgyObjScaleUp(tOBJECT2* yOp, float target, float div);
void UgyObjScaleUpXZ(tOBJECT2* yOp, float target, float div);
void UgyObjScaleYxz(tOBJECT2* yOp, float muly, float mulxz);
void UgyObjScaleUp0(tOBJECT2* yOp, float add);
void UgTObjScaleff(SFXOBJ* sfx, float rad, float mult);
void UgTObjScaleffo(float* out, float rad, float mult, float org);
void UgTObjScaleffXZ(SFXOBJ* sfx, float rad, float mult);
void UgTObjScaleffXZ2(SFXOBJ* sfx, float rad, float mult, float base, float itp);
void UgTObjScaleffXZ21(tOBJECT2* tOp, float mult);
void UgTObjScaleTest(SFXOBJ* sfx, OBJWORK* objw);
void UgScaleSet(OBJWORK* objw, float* scale);
void UgGetSfxScale(tOBJECT2* yOp, FVECTOR* ret);
void UgSfxTarns(OBJWORK* objw, int num, float* pos);

// ---- Facing.
void UgZWalkSetRot21(OBJWORK* objw);
void UgZWalkSetRot21a(OBJWORK* objw, RT_WRK* rtw);
void UgZWalkSetRot3(OBJWORK* objw);

// ---- Items and switches.
// The model of item kind `type` (species type | 0x100) with Draw; the
// stones (37, 38) also get the aura of their strength type2 (1, 2, 3) and no
// outlines. Kinds without a model only store Draw.
void ItemDrawInitCoreT(OBJWORK* objw, int type, UGDRAWFUNC Draw, int type2);
// Draws the item model of kind type at the object (33: its shadow at pos).
void ItemDrawTestCoreTestT(OBJWORK* objw, float* pos, int type);
// Each part of the switch: a base of species 287 and a top of the part's
// species; Draw stored.
void ItemSwitchDrawInitT(OBJWORK* objw, UGDRAWFUNC Draw);
// Each part with both models: the base faces the view, the top turns.
void ItemDrawTestCoreTest2T(OBJWORK* objw);
// The switch's removal: its ring, the parts' models and their block.
void ItemSwitchDrawDieT(OBJWORK* objw);
// The draw callbacks of the items (kind reg0, hidden while bit 31 blinks
// it off) and of the switches.
void ItemDrawTestSub(OBJWORK* objw);
void ItemDrawTestSub2(OBJWORK* objw);
