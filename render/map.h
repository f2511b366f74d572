// The map renderer's stage and area loading and its two per-frame steps.
#pragma once

void tsStageDataLoad();
void tsAreaInit();
void tsInitWork();
void MapConfFileRead();
void tsMainWork();
void tsMainDraw();
// Forgets the map parts broken since the last restart point.
void ts_restart_Tmpclear();
