#include "effects/feedback/cvfeedback.h"

// Pending: the item sparkles, the pick-up flashes, the stone bursts, the
// bubbles, the wind bullet and its trail.
void cvSetItemptclA3(float*, float, int, float*, float) {}
void cvSetItemptclA(float*, int, int, float) {}
void cvSetItemptclB(float*, int) {}
void cvSetItemptclC(float*, int) {}
void cvSetRazodStoneA(float*, int) {}
void cvSetShabonAScale(void*, float*) {}
void cvObjKazedamaA(_objwork*) {}
void cvObjKazedamaB(_objwork*) {}

// Pending: the wind bullet's ball and bursts.
void cvKazdSet(OBJWORK*) {}
void cvKazdKabeHit(OBJWORK*) {}
void cvKazdGumiHit(OBJWORK*) {}

// A catch shows nothing of its own.
void cvKazdTekiHit(OBJWORK*) {}

// Pending: the captured enemies' composites, particles and arcs.
void cvSetEnemyCatch(OBJWORK*) {}
void cvSetEnemyBreak(OBJWORK*) {}
void cvSetBuppyB(OBJWORK*) {}
void cvDeleteBuppyB(OBJWORK*) {}
void cvSetJetimoA(OBJWORK*) {}
void cvDeleteJetimoA(OBJWORK*) {}
void cvSetElvilB() {}
void cvSetElvilC(OBJWORK*) {}
void cvDeleteElvilC(OBJWORK*) {}
void cvDeleteElvilA(OBJWORK*) {}
