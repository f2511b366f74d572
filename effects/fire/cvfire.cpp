#include "effects/fire/cvfire.h"

// Pending: the fragment and strip effects.
void cvObjHahenA(_objwork*) {}
void cvObjShougrdA(_objwork*) {}
