// The route-following event objects: the entry points of the stage and area
// flow.
#pragma once

void yEvStageInit();
void yEvAreaInit();
void yEvObjAllDel();
void yEvPushRestart();
void yEvPopRestart();
