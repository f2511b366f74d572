#include "events/tsptsvc.h"

s32 ts_ptvoice_reqcnt;

// Pending: effects at the actors and the effect controllers.
void ts_call_efcon(TS_CALL*, TS_PSYS*, int, int) {}
void ts_call_efcdel(TS_CALL*, TS_PSYS*) {}
void ts_call_efcdelE(TS_PSYS*, int) {}
void ts_call_efcwork(TS_CALL*, TS_PSYS*) {}
void ts_econt_work(TS_PSYS*) {}
void ts_del_econtALL(TS_PSYS*) {}

// Pending: the looping sounds.
void ts_seloop_alloff(TS_PTSE*) {}

// Pending: the text labels.
void pt_work_mesp(TSMESP*) {}
void pt_free_mesp(TS_PSYS*) {}

// Pending: voice clips and lip sync.
void ts_ptvoice_call(TS_PSYS*, TSPMOJI*) {}
void ts_ptvoice_stop(TS_PSYS*) {}

// Pending: the injected keys.
void ts_pkey_frmSt(TS_PKEY*) {}

// Pending: the actors' motion and drawing.
void ts_pcam_motion(TS_PSYS*) {}
void ts_psys_motdraw(TS_PSYS*, int) {}
void ts_ptmir_drawMain(TS_PSYS*) {}
