// The support ghost.
#pragma once

#include "world/objwork.h"

void rvRivera(OBJWORK* objw);
// Area start of the support ghost: nothing to do.
void rvSetRivera();
