// The wind bullet.
#pragma once

#include "world/objwork.h"

void ObjKazd(OBJWORK* objw);
