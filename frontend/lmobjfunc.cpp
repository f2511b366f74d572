#include "frontend/lmobjfunc.h"

// Pending: the front-end object types.
void lmObjFunc(OBJWORK*) {}
