// VPA animation of the map.
#pragma once

void ts_anmVPA_init();
void ts_anmVPA_work();
void ts_anmVPA_draw();
