#include "events/tspflag.h"

// Pending: the scene table, the four seen-flag sets, the area-start rule and
// the scene music table.
void ts_pflag_init() {}
int ts_pflag_check(int) { return 0; }
void ts_pflag_onS() {}
void ts_ptbgm_init(TS_PSYS*) {}
void ts_ptbgm_end(TS_PSYS*, int) {}
void ts_pt_reqBGM(TS_PSYS*) {}
