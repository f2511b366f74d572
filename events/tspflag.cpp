#include "events/tspflag.h"

u32 ptflag_buff[4];
u32 ptflag_st[4];
u32 ptflag_ar[4];
u32 ptflag_th[4];

// Pending: the scene table, the life of the four seen-flag sets, the
// area-start rule and the scene music table.
void ts_pflag_init() {}
void ts_pflag_initSt() {}
void ts_pflag_initAr() {}
void ts_pflag_EndCopy(u32*, u32*) {}
int ts_pflag_check(int) { return 0; }
void ts_pflag_onS() {}
void ts_ptbgm_init(TS_PSYS*) {}
void ts_ptbgm_end(TS_PSYS*, int) {}
void ts_pt_reqBGM(TS_PSYS*) {}
