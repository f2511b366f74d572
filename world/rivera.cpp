#include "world/rivera.h"

// Pending: the support ghost's steps.
void rvRivera(OBJWORK*) {}

void rvSetRivera() {}
