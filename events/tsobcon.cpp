#include "events/tsobcon.h"

// Pending: the controller and trigger types.
void ts_work_obcon(OBJWORK*) {}
void ts_init_obcon() {}
void ts_ptefc_erase(_objwork*) {}
