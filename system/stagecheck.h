// Checks of stage data that the stage and area set-ups make before they
// install it: a table or packet from the disc is used only when it lies
// inside the bytes it came in.
#pragma once

#include "platform/ee/eetypes.h"

// A route table of size bytes: a u32 count (at most ROUTE_MAX are read),
// then one offset per route from the table's start; every route lies inside
// the table, on a word, up to and including its closing record.
bool rvRouteTableFits(const u32* table, u32 size);

// A texture packet (GMS) of size bytes: a DMA chain for the GIF channel of
// CNT tags, each followed by its data, closed by an END tag; every tag and
// its data lie inside the packet, so the chain never leaves it.
bool rvGmsFits(const void* gms, u32 size);
