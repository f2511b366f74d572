// The front end's object family.
#pragma once

#include "world/objwork.h"

void lmObjFunc(OBJWORK* objw);
