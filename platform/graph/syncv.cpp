/*
 * Hands the vertical-blank wait to the platform layer, whatever the mode.
 */
#include "platform/graph/libgraph.h"
#include "platform/vblank.h"

int sceGsSyncV(int) { return platform::vertical_blank(); }
