#include "world/gim_route.h"

// Pending: the gimmick's matrix; the direction is given unturned.
void GimGetMichiVec(RT_WRK* rtw, float* vf, OBJWORK* objw) {
  if (objw == nullptr || !objw->gimmick) return;
  GetMichiVec(rtw, vf);
  vf[3] = 0.0f;
}
