// The front end's object family (stat0 8): the dispatcher over its two
// types, standard objects (obj_std.h) and the world-map hero (obj_pir.h),
// and the lights both build.
#pragma once

#include "platform/vu/libvu0.h"
#include "world/objwork.h"

enum { LM_OBJ_NONE, LM_OBJ_STANDARD, LM_OBJ_PIRWEN, LM_OBJ_TYPES };
constexpr s16 LM_OBJ_FAMILY = 8;

void lmObjFunc(OBJWORK* objw);
// The front end's light set: three directions, their colours and the
// ambient, as a normal-light and a light-colour matrix.
void lmObj_Make_Light(FMATRIX normal_light, FMATRIX light_color);
struct PsfxMODEL;
// The model record of an object (in its Prim) with model obj_no of the
// stage's model data, drawn; or, when the pools or the model data have none,
// null with the console line `failure`: the object then stays without a
// model and is never drawn.
PsfxMODEL* lmObj_New_Model(OBJWORK* objw, int obj_no, const char* failure);
// The frame's view matrices into the model renderer's screen environment.
void lmObj_Set_Screen();
