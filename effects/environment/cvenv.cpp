#include "effects/environment/cvenv.h"

#include <cstdio>
#include <cstring>

#include "system/debugtext.h"

// Pending: the air currents and ripple A.
void cvSetKiryuA() {}
int cvDeleteKiryuA() { return 2; }
// Pending: the whirlwind and the updraft's wind; no whirlwind record is made.
void cvSetTsumujiA(_objwork*) {}
void cvDeleteTsumujiA(_objwork*) {
  if (fontDispID == 5) std::printf("Can't delete TsumujiA\n");
}
void cvSetKazeA(float*, float, float) {}
void cvObjHamonA(_objwork*) {}

// Pending: the drifting particles.
void cvSetHoushiA() {}
