#include "platform/graph/libgraph.h"
#include "platform/vblank.h"

int sceGsSyncV(int) { return platform::vertical_blank(); }

// Pending: the path reset proper (the GIF and GS units).
void sceGsResetPath() {}
