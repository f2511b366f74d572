// The effect family's dispatcher.
#pragma once

#include "world/objwork.h"

void cvObjFunc(OBJWORK* objw);
