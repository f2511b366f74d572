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
void cvSetExp00(float*, float, int) {}
void cvInitExp00() {}
void cvInitFireB() {}
_objwork* cvSetFireB(float*) { return nullptr; }
_objwork* cvSetFireB_Test(CVector<float>&, int) { return nullptr; }
_objwork* cvSetSmokeA(float*) { return nullptr; }
_objwork* cvSetSmokeE2(float*, float*, float*) { return nullptr; }
_objwork* cvSetSmokeE(float*) { return nullptr; }
void cvSetSmokeC(float*) {}
void cvSetExp02(float*, float*) {}
void cvSetSparcA(float*, int, int, CIVector*, float) {}
void cvSetBosshitA(float*) {}
void cvSetExplosion(int, float*) {}

// Pending: the board-dust puff.
void cvSetBoardEffectA(float*, float*, int) {}
