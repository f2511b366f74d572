#include "events/tspmes.h"

// Pending: the reader, its control codes and the window's drawing.
void ts_pmes_init(TSPMOJI*) {}
void ts_pmes_set(TSPMOJI*, u16*) {}
void ts_pmes_start(TSPMOJI*) {}
void ts_pmes_window(TSPMOJI*, int) {}
void ts_pmes_reta(TSPMOJI*) {}
void ts_pmes_work(TSPMOJI*) {}
void ts_pmes_draw(TSPMOJI*) {}
void ts_mesp_draw(TSMESP*, TSPMOJI*) {}
