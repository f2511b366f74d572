// Animated map parts.
#pragma once

void ts_anmVPM_allinit();
// The area's animated parts by area code.
void ts_vision_anmVPM_set();
void ts_anmVPM_work();
void tsDrawAnmMap();
