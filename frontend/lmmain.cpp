#include "frontend/lmmain.h"

// Pending: the screen jobs, the world map, the clouds and the front end's
// pictures.
void lmInitNowload() {}
void lmDrawNowload() {}
void lmGameMainCL() {}
void lmGameMainWM() {}
void lmGameMainTD() {}
void lmVisionStartOn() {}
void lmPauseOn() {}
void lmReturnTitle() {}
void lmStageInit0() {}
void lmStageInit1() {}
void lmAreaInit() {}
