#include "render/wipe.h"

// Pending: the context-2 clear packet, the wipe model and its composite.
void rvWipeEffBClear() {}
void rvDrawWipe() {}
void rvWipeInit() {}
