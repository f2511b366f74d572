#include "devtools/tscross.h"

// Pending: the marker's two sprites on the path-1 packet list.
void ts_crossline(float* position, int size, int r, int g, int b, int depth) {}
