// The wind bullet.
#pragma once

#include "world/objwork.h"

void ObjKazd(OBJWORK* objw);
// Launch request from the hero; nothing unless the bullet is ready.
void SetKazd(OBJWORK* objpw);
