#include "effects/fire/cvfire.h"

// Pending: the explosion controller and boss-hit effects.
void cvObjExpcntA(_objwork*) {}
void cvSetBosshitA(float*) {}
void cvSetExplosion(int, float*) {}
