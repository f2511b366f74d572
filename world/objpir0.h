// The hero object.
#pragma once

#include "world/objwork.h"

void ObjPir(OBJWORK* objw);
