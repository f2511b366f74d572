// Map collision: ray queries against the area's hit map.
#pragma once

#include "platform/ee/eetypes.h"

// Takes the area's hit map (its grid header at adr).
void InitHitPoly(u32* adr);
