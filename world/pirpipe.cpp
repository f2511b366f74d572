#include "world/pirpipe.h"

// Pending: the pipe slide's frame and its gravity vector.
void PirSlidePipe(_objwork*) {}
void rvKpInitJyuryoku() {}
