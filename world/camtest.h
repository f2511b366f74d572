// The camera test object.
#pragma once

#include "world/objwork.h"

void rvOCamTest(OBJWORK* objw);
