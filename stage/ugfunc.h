// Family dispatchers of the enemy, item and gimmick objects.
#pragma once

#include "world/objwork.h"

void ObjUTest(OBJWORK* objw);
void ObjUFunc(OBJWORK* objw);
