#include "render/map.h"

// Pending: the renderer's pack, the area packs and the map work.
void tsStageDataLoad() {}
void tsAreaInit() {}
void tsInitWork() {}
void MapConfFileRead() {}
void tsMainWork() {}
void tsMainDraw() {}
void ts_restart_keep() {}
