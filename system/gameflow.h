// The stage and area flow at the end of a game frame: direct area-change
// requests, the wipe of a fired route link, and the route-link test.
#pragma once

#include "world/objwork.h"

// A direct request, performed at the end of the frame: another stage loads
// anew, an area of the same stage is set up again. Sets 0x8 in st_flag.
void rvChangeArea(int vision, int rtn, int mcn, float height);
void rvChangeArea2(int vision, int rtn, int mcn, float height);

void GameFlow();

// Clears every slot for a new area but the hero's (both steps set to 0) and
// the wind bullet's (its step set to 0).
void InitAllObjWork2(_objwork* pool, int n);
