#include "effects/framework/cveffect.h"

void cvEff2End() {}
void cvStageInitB() {}

// Pending: the effect classes, the effect texture slots and the stage's effect
// data.
void cvEffectMain(kPadDATA*, kPadDATA*) {}
void cvEff2Begin() {}
void cvStageInitA() {}
void cvAreaInit() {}
int cvGetTexIndex(int) { return 0; }
