#include "render/gsenv.h"

// Pending: the display and drawing environments.
void rvGsInitEnv() {}
