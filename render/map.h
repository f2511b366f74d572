// The map renderer's stage and area loading and its two per-frame steps.
#pragma once

void tsStageDataLoad();
void tsAreaInit();
void tsInitWork();
void MapConfFileRead();
void tsMainWork();
void tsMainDraw();
// Keeps the map's restart bits of this stage at a saved restart point.
void ts_restart_keep();
