#include "effects/framework/cvshadow.h"

// Pending: the shadow requests, their table and their drawing.
void cvDrawAllShadows() {}
void cvClearShadowMatrixTable() {}
void cvSetShadow(float*, tagSFXOBJ*) {}
void cvSetShadow2(float*, float*, tagSFXOBJ*) {}
void cvDrawShadow(float*, float*, tagSFXOBJ*, int) {}
