#include "render/mapbg.h"

// Pending: the layers' set-up, clipping and drawing.
void ts_bginit() {}
void ts_bg_workclip() {}
void tsDrawBG() {}
