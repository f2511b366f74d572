#include "render/vpa.h"

// Pending: the animation set's programs and drawing.
void ts_anmVPA_init() {}
void ts_anmVPA_work() {}
void ts_anmVPA_draw() {}
