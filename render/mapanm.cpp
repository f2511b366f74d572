#include "render/mapanm.h"

// Pending: the animated parts.
void ts_anmVPM_allinit() {}
void ts_vision_anmVPM_set() {}
void ts_anmVPM_work() {}
void tsDrawAnmMap() {}
