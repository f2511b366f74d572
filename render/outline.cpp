#include "render/outline.h"

// Pending: the outline environment.
void OutLineEnvInit(int, int) {}
