#include "effects/framework/cvmfifo.h"

// Pending: the ring and its sends.
int MfifoOn;
