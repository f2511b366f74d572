// Background layers: the area's VPM layers drawn around the camera.
#pragma once

void ts_bginit();
// The per-frame clipping of the layers.
void ts_bg_workclip();
void tsDrawBG();
