// The developer test objects of the effect family (types 1 and 21).
#pragma once

#include "world/objwork.h"

void cvObjTest(_objwork* objw);
void cvObjDummy(_objwork* objw);
