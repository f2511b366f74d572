#include "frontend/lmkumo.h"

// Pending: the cloud layers and their drawing.
void KumoInit() {}
void KumoDraw() {}
