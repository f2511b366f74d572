#include "world/camdata.h"

// Pending: the selector lists and the lookup.
void CamDataInit(int*) {}
void CamDataNone() {}
