// The end screen.
#pragma once

#include "world/objwork.h"

void rvTaiEndObj(OBJWORK* objw);
