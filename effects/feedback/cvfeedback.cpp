#include "effects/feedback/cvfeedback.h"

// Pending: the pick-up flashes, the stone bursts, the
// bubbles, the wind bullet and its trail.
void cvSetItemptclB(float*, int) {}
void cvSetItemptclC(float*, int) {}
void cvSetRazodStoneA(float*, int) {}
void* cvSetShabonA(float*, float*) { return nullptr; }
void cvSetShabonAScale(void*, float*) {}
void cvDeleteShabonA(void*) {}

// Pending: the stones' auras.
void cvSetAuraA(OBJWORK*, int) {}
void cvDeleteAuraA(OBJWORK*) {}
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
