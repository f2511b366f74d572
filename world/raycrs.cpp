#include "world/raycrs.h"

// Pending: the grid description and the ray queries.
void InitHitPoly(u32*) {}
