// The support ghost.
#pragma once

#include "world/objwork.h"

void rvRivera(OBJWORK* objw);
