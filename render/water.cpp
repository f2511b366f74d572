#include "render/water.h"

// Pending: the area's water record and the movie slots.
void rvWQ_InitWave() {}
void rvWQ_Exec() {}
