#include "render/light.h"

// Pending: the key lists, the default tables and the light matrices.
void LgtDataInit(u32*) {}
void LgtDataNone() {}
void _rvLightInit() {}
