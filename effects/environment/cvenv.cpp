#include "effects/environment/cvenv.h"

// Pending: the rain, the air currents and ripple A.
void cvDeleteRainA() {}
void cvInitCameraEffect() {}
void cvSetKiryuA() {}
int cvDeleteKiryuA() { return 2; }
void cvObjHamonA(_objwork*) {}

// Pending: the splashes, the waterfalls, the drifting particles, the rain
// and the thunderstorm.
void cvRegistShibukiA(float*, float, float, float) {}
void cvLoadTakiA(char*) {}
_objwork* cvSetTakiB(CBasicModel::CHeader*) { return nullptr; }
void cvSetHoushiA() {}
void cvSetRainA() {}
void cvSetLightningA() {}
