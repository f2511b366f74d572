// Map-object controllers and event triggers.
#pragma once

#include "world/objwork.h"

void ts_work_obcon(OBJWORK* objw);
// The area's controllers (area set-up).
void ts_init_obcon();
// Frees the puppet-effect controller.
void ts_ptefc_erase(_objwork* objw);
