/*
 * Creates and draws still models from a table of fixed records. lmOST_Setup ties a pool object to
 * a record through Work, the first lmOST_Entry builds the model from it, and later ones do
 * nothing. lmOST_Draw copies the record's vectors to the model again on each call, so a changed
 * record needs no further call to take effect. The light matrices are shared by the objects made
 * here.
 */
#include "frontend/obj_std.h"

#include "frontend/lmobjfunc.h"
#include "render/sfxmot.h"
#include "render/sfxobj.h"
#include "system/gamework.h"
#include "world/objfunc.h"

namespace {

// This and scale_default are shared by every record but the world-map hero's, so changing one in
// place would alter 18 objects at once.
FVECTOR rot_default = {0, 0, 0, 0};
FVECTOR scale_default = {1, 1, 1, 0};
FVECTOR pos_default = {0, 0, 0, 0};
FVECTOR pos_zezora = {-32, 0, -568, 0};

// The racks: four columns, four rows of four records each.
constexpr float kRackX[4] = {-51, -17, 17, 51};
constexpr float kRackY[4] = {-132, -91, -49, -8};
// The model numbers are not one run (662 is followed by 664, 673 by 495), hence a table.
constexpr s32 kRackModel[16] = {661, 662, 664, 665, 667, 668, 669, 670, 671, 672, 673, 495, 496, 497, 498, 499};
// Entry i stands in column i % 4 and row i / 4: entry 6 is column 2, row 1, at (17, -91).
FVECTOR pos_rack[16] = {{kRackX[0], kRackY[0], 0, 0}, {kRackX[1], kRackY[0], 0, 0}, {kRackX[2], kRackY[0], 0, 0},
                        {kRackX[3], kRackY[0], 0, 0}, {kRackX[0], kRackY[1], 0, 0}, {kRackX[1], kRackY[1], 0, 0},
                        {kRackX[2], kRackY[1], 0, 0}, {kRackX[3], kRackY[1], 0, 0}, {kRackX[0], kRackY[2], 0, 0},
                        {kRackX[1], kRackY[2], 0, 0}, {kRackX[2], kRackY[2], 0, 0}, {kRackX[3], kRackY[2], 0, 0},
                        {kRackX[0], kRackY[3], 0, 0}, {kRackX[1], kRackY[3], 0, 0}, {kRackX[2], kRackY[3], 0, 0},
                        {kRackX[3], kRackY[3], 0, 0}};

OBJ_STD_INFO ObjStdInfo_Pirwen_WM = {1, {}, 371, 2, &ObjStdPos_Pirwen_WM, &ObjStdRot_Pirwen_WM, &ObjStdScale_Pirwen_WM};
OBJ_STD_INFO ObjStdInfo_Pirwen_VO = {1, {}, 371, 40, &pos_default, &rot_default, &scale_default};
OBJ_STD_INFO ObjStdInfo_Zezora = {1, {}, 10, 1, &pos_zezora, &rot_default, &scale_default};

#define RACK(i) \
  { 0, {}, kRackModel[i], 2, &pos_rack[i], &rot_default, &scale_default }
OBJ_STD_INFO ObjStdInfo_Mmd[16] = {RACK(0), RACK(1), RACK(2),  RACK(3),  RACK(4),  RACK(5),  RACK(6),  RACK(7),
                                   RACK(8), RACK(9), RACK(10), RACK(11), RACK(12), RACK(13), RACK(14), RACK(15)};
#undef RACK

}  // namespace

FVECTOR ObjStdPos_Pirwen_WM = {164, -29, -16, 0};
FVECTOR ObjStdRot_Pirwen_WM = {0, 0, 0, 0};
FVECTOR ObjStdScale_Pirwen_WM = {1, 1, 1, 0};

// Indexed by OBJECT_STD, so the order here must follow that enum.
OBJ_STD_INFO* const StdObjects[OBJECT_STD_NUM] = {
    &ObjStdInfo_Pirwen_WM, &ObjStdInfo_Pirwen_VO, &ObjStdInfo_Zezora,  &ObjStdInfo_Mmd[0],  &ObjStdInfo_Mmd[1],
    &ObjStdInfo_Mmd[2],    &ObjStdInfo_Mmd[3],    &ObjStdInfo_Mmd[4],  &ObjStdInfo_Mmd[5],  &ObjStdInfo_Mmd[6],
    &ObjStdInfo_Mmd[7],    &ObjStdInfo_Mmd[8],    &ObjStdInfo_Mmd[9],  &ObjStdInfo_Mmd[10], &ObjStdInfo_Mmd[11],
    &ObjStdInfo_Mmd[12],   &ObjStdInfo_Mmd[13],   &ObjStdInfo_Mmd[14], &ObjStdInfo_Mmd[15]};

int lmOST_Setup(int n) {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return 0;
  // n is used as an index unchecked and must be from 0 to OBJECT_STD_NUM - 1, which is 18.
  o->Work = StdObjects[n];
  o->stat0 = LM_OBJ_FAMILY;
  o->stat1 = LM_OBJ_STANDARD;
  // Phase 0 makes the next lmOST_Entry run lmOST_Init.
  o->bun0 = 0;
  return 1;
}

namespace {

typedef void (*OST_FUNC)(OBJWORK*);
constexpr OST_FUNC lmObjectStandardFuncTbl[2] = {lmOST_Init, lmOST_Main};

FMATRIX ost_normal_light, ost_light_color;

const OBJ_STD_INFO* info_of(OBJWORK* o) { return static_cast<const OBJ_STD_INFO*>(o->Work.get()); }

// The record's vectors into the model record and onto the model.
void place(PsfxMODEL* m, const OBJ_STD_INFO* info) {
  // Copied first, because the two calls below read the model record's vectors, not the info
  // record's.
  sceVu0CopyVector(m->Trans, *info->pos);
  sceVu0CopyVector(m->Rot, *info->rot);
  sceVu0CopyVector(m->Scale, *info->scale);
  SetBaseMatrix(m->pObj, &m->Rot, &m->Trans, 0);
  SetObjScale(m->pObj, &m->Scale);
}

}  // namespace

void lmOST_Entry(OBJWORK* objw) {
  // bun0 indexes a table of two, so other values are ignored.
  if (objw->bun0 < 0 || objw->bun0 > 1) return;
  lmObjectStandardFuncTbl[objw->bun0](objw);
}

void lmOST_Init(OBJWORK* objw) {
  // Stepped on before the model is requested: a failed creation is not tried again, and the object
  // stays without a draw function from here.
  objw->bun0 += 1;
  const OBJ_STD_INFO* info = info_of(objw);
  PsfxMODEL* m = lmObj_New_Model(objw, info->obj_no, "cannot get work. [lmOST_Init]\n");
  if (m == nullptr) return;
  objw->Draw = lmOST_Draw;
  m->ActNum = info->act_no;
  SetAct(m->pObj, info->act_no);
  // Set once at creation, unlike the vectors, so a later change of the outline field has no effect
  // on an existing model.
  if (info->outline == 0) SetObjOutlineOff(m->pObj);
  place(m, info);
  lmOST_Init_Light();
}

// Nothing moves by itself, but phase 1 still needs an entry in the table.
void lmOST_Main(OBJWORK*) {}

void lmOST_Draw(OBJWORK* objw) {
  auto* m = static_cast<PsfxMODEL*>(objw->Prim.get());
  if (m == nullptr) return;
  SFXOBJ* model = m->pObj;
  lmObj_Set_Screen();
  SetObjPause(model, static_cast<u_int>(GameGbl.pause_flag));
  model->Condition = 1;
  SetObjNormalLight(model, &ost_normal_light);
  SetObjLightColor(model, &ost_light_color);
  place(m, info_of(objw));
  ModelDraw(model);
}

void lmOST_Init_Light() { lmObj_Make_Light(ost_normal_light, ost_light_color); }
