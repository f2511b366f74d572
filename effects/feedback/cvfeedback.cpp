#include "effects/feedback/cvfeedback.h"

// Pending: the pick-up flashes, the stone bursts, the
// bubbles, the wind bullet and its trail.
void cvSetItemptclB(float*, int) {}
void cvSetItemptclC(float*, int) {}
void cvSetRazodStoneA(float*, int) {}
void* cvSetShabonA(float*, float*) { return nullptr; }
void cvSetShabonAScale(void*, float*) {}
void cvDeleteShabonA(void*) {}

// Pending: the switch rings and the stones' auras.
void cvSetSwitchA(OBJWORK*, float*, int, int) {}
void cvDeleteSwitchA(OBJWORK*, int) {}
void cvSetAuraA(OBJWORK*, int) {}
void cvDeleteAuraA(OBJWORK*) {}
void cvObjKazedamaA(_objwork*) {}

// Pending: the wind bullet's ball and bursts.
void cvKazdSet(OBJWORK*) {}
void cvKazdKabeHit(OBJWORK*) {}
void cvKazdGumiHit(OBJWORK*) {}

// A catch shows nothing of its own.
void cvKazdTekiHit(OBJWORK*) {}

// Pending: the captured enemies' composites, particles and arcs.
void cvSetBuppyB(OBJWORK*) {}
void cvDeleteBuppyB(OBJWORK*) {}
void cvSetJetimoA(OBJWORK*) {}
void cvDeleteJetimoA(OBJWORK*) {}
void cvSetElvilA(OBJWORK*) {}
void cvSetElvilB() {}
void cvSetElvilC(OBJWORK*) {}
void cvDeleteElvilC(OBJWORK*) {}
void cvDeleteElvilA(OBJWORK*) {}
