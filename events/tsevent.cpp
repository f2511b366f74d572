/*
 * Resets the event-script globals so no earlier scene state carries over.
 */
#include "events/tsevent.h"

#include "events/tspflag.h"

s16 ts_corvyoff;

void ts_cold_start() {
  ts_pflag_init();
  ts_pt_fclear();
  tspt_deb = 0;
  ts_corvyoff = 0;
}
