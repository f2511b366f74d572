#include "events/tsppir.h"

// Pending: the hero's external input.
void ts_set_pirkey(int, int) {}
