#include "effects/framework/cvobjfunc.h"

// Pending: the effect type table.
void cvObjFunc(OBJWORK*) {}
