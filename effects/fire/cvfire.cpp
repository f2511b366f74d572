#include "effects/fire/cvfire.h"

// Pending: the fire, smoke, explosion, spark and fragment effects.
void cvObjFireB(_objwork*) {}
void cvObjSmokeA(_objwork*) {}
void cvObjExpcntA(_objwork*) {}
void cvObjSparcA(_objwork*) {}
void cvObjExp00(_objwork*) {}
void cvObjHahenA(_objwork*) {}
void cvObjShougrdA(_objwork*) {}
void cvSetExp00b(float*, float, float, int) {}
void cvSetExplosion(int, FVECTOR*) {}

// Pending: the board-dust puff.
void cvSetBoardEffectA(float*, float*, int) {}
