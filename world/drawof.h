// The three draw passes over the object pool.
#pragma once

#include "world/objwork.h"

void DrawObjFunc(OBJWORK* objwork);
void DrMirObjFunc(OBJWORK* objwork);
void DrEffObjFunc(OBJWORK* objwork);
