#include "world/gim_route.h"

// Pending: the gimmick's matrix; the direction is given unturned.
void GimGetMichiVec(RT_WRK* rtw, float* vf, OBJWORK* objw) {
  if (objw == nullptr || !objw->gimmick) return;
  GetMichiVec(rtw, vf);
  vf[3] = 0.0f;
}

// Pending: the gimmick's matrix; the position is given unturned.
void GimMichiPosiXZ(RT_WRK* rtw, float* vf, OBJWORK* objw) {
  if (objw == nullptr || !objw->gimmick) return;
  MichiPosiXZ(rtw, vf);
}

// Pending: the gimmick record's kind flags.
int gmGetGimType(OBJWORK*) { return 0; }

// Pending: the search over the gimmicks' routes.
OBJWORK* rvObjRouteBunki(OBJWORK*) { return nullptr; }
