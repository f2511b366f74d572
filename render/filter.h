// Full-screen filters.
#pragma once

#include "world/objwork.h"

void rvFilterCtrlObj(OBJWORK* objw);
