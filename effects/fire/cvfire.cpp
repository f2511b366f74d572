#include "effects/fire/cvfire.h"

// Pending: the smoke, explosion controller, blast, boss-hit and fragment
// effects.
void cvObjSmokeA(_objwork*) {}
void cvObjExpcntA(_objwork*) {}
void cvObjHahenA(_objwork*) {}
void cvObjShougrdA(_objwork*) {}
_objwork* cvSetSmokeA(float*) { return nullptr; }
_objwork* cvSetSmokeE2(float*, float*, float*) { return nullptr; }
_objwork* cvSetSmokeE(float*) { return nullptr; }
void cvSetSmokeC(float*) {}
void cvSetSmokeF(float*, float) {}
void cvSetExp02(float*, float*) {}
void cvSetBosshitA(float*) {}
void cvSetExplosion(int, float*) {}

// Pending: the board-dust puff.
void cvSetBoardEffectA(float*, float*, int) {}
