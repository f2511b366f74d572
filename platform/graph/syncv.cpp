#include "platform/graph/libgraph.h"
#include "platform/vblank.h"

int sceGsSyncV(int) { return platform::vertical_blank(); }

// Pending: the path reset proper (the GIF and GS units).
void sceGsResetPath() {}

// Pending: image transfers and path synchronisation (the graphics path).
int sceGsSetDefLoadImage(sceGsLoadImage*, short, short, short, short, short, short, short) { return 0; }
int sceGsExecLoadImage(sceGsLoadImage*, u_long128*) { return 0; }
int sceGsSyncPath(int, u_short) { return 0; }
