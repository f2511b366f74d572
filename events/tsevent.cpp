#include "events/tsevent.h"

s16 tspt_deb;
s16 ts_corvyoff;

// Pending: the seen-scene flags and the event-scene request.
void ts_cold_start() {
  tspt_deb = 0;
  ts_corvyoff = 0;
}

int ts_pt_check() { return 0; }
