/*
 * Serves the front end's objects: it passes each one to the handler for its type, creates model
 * records, and prepares the light and view matrices for rendering. An object's stat1 selects the
 * handler, and its Prim holds the model record that lmObj_New_Model allocates.
 */
#include "frontend/lmobjfunc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frontend/obj_pir.h"
#include "frontend/obj_std.h"
#include "render/screnv.h"
#include "render/sfxobj.h"
#include "system/gamework.h"
#include "system/memory.h"

namespace {

typedef void (*LM_OBJ_FUNC)(OBJWORK*);
// Indexed by stat1, so the order must follow the LM_OBJ_ enum; lmObjFunc() rejects LM_OBJ_NONE
// before the null entry can be called.
constexpr LM_OBJ_FUNC lmObjectTypeTbl[LM_OBJ_TYPES] = {nullptr, lmOST_Entry, lmOPW_Entry};

constexpr float kDegToRad = 3.141592f / 180.0f;
// Directions (a, b) in degrees; colours and the ambient out of 255.
constexpr float kLightDir[3][2] = {{-38, 17}, {155, 0}, {0, 0}};
constexpr float kLightColor[3][3] = {{84, 63, 31}, {12, 22, 23}, {0, 0, 0}};
constexpr float kAmbient = 64;

}  // namespace

void lmObjFunc(OBJWORK* objw) {
  const int type = objw->stat1;
  if (type <= LM_OBJ_NONE || type >= LM_OBJ_TYPES) return;
  lmObjectTypeTbl[type](objw);
}

void lmObj_Make_Light(FMATRIX normal_light, FMATRIX light_color) {
  FVECTOR dir[3], col[3];
  for (int i = 0; i < 3; ++i) {
    const float a = kLightDir[i][0] * kDegToRad, b = kLightDir[i][1] * kDegToRad;
    // Angles become a unit vector: (-38, 17) gives about (-0.59, 0.29, 0.75).
    dir[i][0] = std::sin(a) * std::cos(b);
    dir[i][1] = std::sin(b);
    dir[i][2] = std::cos(a) * std::cos(b);
    dir[i][3] = 0.0f;
    for (int k = 0; k < 3; ++k) col[i][k] = kLightColor[i][k] / 255.0f;
    col[i][3] = 0.0f;
  }
  FVECTOR amb = {kAmbient / 255.0f, kAmbient / 255.0f, kAmbient / 255.0f, 0.0f};
  sceVu0NormalLightMatrix(normal_light, dir[0], dir[1], dir[2]);
  sceVu0LightColorMatrix(light_color, col[0], col[1], col[2], amb);
}

void lmObj_Set_Screen() {
  sceVu0CopyMatrix(Scr.WvMtx, GameGbl.wvm);
  sceVu0CopyMatrix(Scr.VsMtx, GameGbl.vsm);
  sceVu0CopyMatrix(Scr.WsMtx, GameGbl.wsm);
}

PsfxMODEL* lmObj_New_Model(OBJWORK* objw, int obj_no, const char* failure) {
  constexpr u32 kNoBlock = 0xFFFFFFFFu;
  const u32 block = getmem(sizeof(PsfxMODEL));
  SFXOBJ* model = block == kNoBlock ? nullptr : GetSfxObjectData(obj_no);
  if (model == nullptr) {
    // The block is taken before the model is looked up, so a failed lookup must give it back.
    if (block != kNoBlock) freemem(ee_ptr<void>(block));
    std::printf("%s", failure);
    objw->Prim = nullptr;
    objw->Draw = nullptr;
    return nullptr;
  }
  auto* m = ee_ptr<PsfxMODEL>(block);
  std::memset(static_cast<void*>(m), 0, sizeof *m);
  m->pObj = model;
  model->Condition = 1;
  objw->Prim = m;
  return m;
}
