#include "devtools/sound/ypacket.h"

yGLOBAL yG;

// Pending: the packet builder.
void yPkInit(yPACKET_DATA*) {}
void yPkSetBp(int) {}
