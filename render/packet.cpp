#include "render/packet.h"

// Pending: channel handles, packet halves and the ordering table.
void rvInitDma() {}
