// The front end's hooks in the game's steps: now-loading text, cloud sky,
// world-map and screen jobs, vision start, pause, and its stage and area
// set-ups.
#pragma once

void lmInitNowload();
void lmDrawNowload();
void lmGameMainCL();
void lmGameMainWM();
void lmGameMainTD();
void lmVisionStartOn();
void lmPauseOn();
void lmReturnTitle();
void lmStageInit0();
void lmStageInit1();
void lmAreaInit();
