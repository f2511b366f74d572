#include "render/mapdraw.h"

// Pending: the map's VU1 attributes and block drawing.
void tsInitAtrMain() {}
