#include "stage/ugfunc.h"

// Pending: the type tables of families 2 and 3.
void ObjUTest(OBJWORK*) {}
void ObjUFunc(OBJWORK*) {}
