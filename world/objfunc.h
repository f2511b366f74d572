// The object pool: claiming and freeing slots, the frame's logic order and
// the family dispatch.
#pragma once

#include "world/objwork.h"

typedef void (*OBJJFUNC)(OBJWORK*);

// Family dispatchers by stat0; rows 0 and 4 are empty.
constexpr int OBJ_FAMILIES = 9;
extern OBJJFUNC ObjJTbl[OBJ_FAMILIES];

// The frame's logic order: live slot numbers by descending priority, then -1.
extern s16 obj_id[OBJ_POOL_SIZE + 1];

void InitObjWork(OBJWORK* objwork);
void InitAllObjWork(OBJWORK* objwork, int n_objw);
OBJWORK* SearchOBJWORK(OBJWORK* objwork, int n_objw);
void SortObjWork(OBJWORK* objwork, int n_objw);
int ObjFunc(OBJWORK* objwork);
