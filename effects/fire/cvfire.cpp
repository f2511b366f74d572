#include "effects/fire/cvfire.h"

// Pending: the explosion controller, boss-hit, fragment and strip effects.
void cvObjExpcntA(_objwork*) {}
void cvObjHahenA(_objwork*) {}
void cvObjShougrdA(_objwork*) {}
void cvSetBosshitA(float*) {}
void cvSetExplosion(int, float*) {}
