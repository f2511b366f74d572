#include "world/pirmiss.h"

// Pending: the miss sequence and its overlay.
void rvPirMissMain() {}
