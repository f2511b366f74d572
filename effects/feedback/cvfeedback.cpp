#include "effects/feedback/cvfeedback.h"

// Pending: the item sparkles, the wind bullet and its trail.
void cvSetItemptclA3(float*, float, int, float*, float) {}
void cvObjKazedamaA(_objwork*) {}
void cvObjKazedamaB(_objwork*) {}
