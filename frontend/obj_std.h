// The front end's standard objects: posed models described by fixed records
// (the hero on the world map and on the vision-over screen, the house model
// and the sixteen rack models), created by the world-map jobs as objects of
// the front-end family (stat1 1).
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "world/objwork.h"

enum OBJECT_STD {
  OBJECT_STD_PIRWEN_WM,
  OBJECT_STD_PIRWEN_VO,
  OBJECT_STD_ZEZORA,
  OBJECT_STD_MMD_00,
  OBJECT_STD_MMD_15 = OBJECT_STD_MMD_00 + 15,
  OBJECT_STD_NUM
};

struct OBJ_STD_INFO {
  u8 outline;  // 0 switches the model's outline off
  u8 pad[3];
  s32 obj_no;  // model number in the stage's model data
  s32 act_no;  // motion started at creation
  // Read again every frame, so edits of the records show at once.
  EEPtr<float[4]> pos, rot, scale;
};
static_assert(sizeof(OBJ_STD_INFO) == 24);

extern OBJ_STD_INFO* const StdObjects[OBJECT_STD_NUM];
// The world-map hero's own records, which the world-map main job edits.
extern FVECTOR ObjStdPos_Pirwen_WM, ObjStdRot_Pirwen_WM, ObjStdScale_Pirwen_WM;

// A standard object of record n: 1, or 0 when the object pool is full.
int lmOST_Setup(int n);
void lmOST_Entry(OBJWORK* objw);
void lmOST_Init(OBJWORK* objw);
void lmOST_Main(OBJWORK* objw);
void lmOST_Draw(OBJWORK* objw);
void lmOST_Init_Light();
