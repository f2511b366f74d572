// Map-object controllers and event triggers.
#pragma once

#include "world/objwork.h"

void ts_work_obcon(OBJWORK* objw);
