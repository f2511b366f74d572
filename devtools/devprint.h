// Printing on a debug text screen from the developer tools, and the frame
// end they share.
#pragma once

#include "platform/graph/libgraph.h"
#include "system/debugtext.h"

// Prints on debug screen scr at cell (x, y).
template <typename... A>
void DevPrint(int scr, int x, int y, const char* fmt, A... args) {
  UgPrint(scr, static_cast<short>(x), static_cast<short>(y), scr_p[scr], const_cast<char*>(fmt), args...);
}

// The half-pixel offsets (centre 2048, 2048) of the half of db drawn next,
// half 1 for an odd frame number, moved down half a line on field 1.
void DevHalfOffsets(sceGsDBuffDc* db, u32 fr, int field);
