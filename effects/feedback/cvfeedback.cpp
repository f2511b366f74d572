#include "effects/feedback/cvfeedback.h"

// Pending: the stone bursts, the wind bullet and its trail.
void cvSetRazodStoneA(float*, int) {}

void cvObjKazedamaA(_objwork*) {}

// Pending: the wind bullet's ball and bursts.
void cvKazdSet(OBJWORK*) {}
void cvKazdKabeHit(OBJWORK*) {}
void cvKazdGumiHit(OBJWORK*) {}

// A catch shows nothing of its own.
void cvKazdTekiHit(OBJWORK*) {}

// Pending: the captured enemies' composites and particles.
void cvSetBuppyB(OBJWORK*) {}
void cvDeleteBuppyB(OBJWORK*) {}
void cvSetJetimoA(OBJWORK*) {}
void cvDeleteJetimoA(OBJWORK*) {}
