#include "devtools/cvobjtest.h"

// Pending: the effect test objects.
void cvObjTest(_objwork*) {}
void cvObjDummy(_objwork*) {}
