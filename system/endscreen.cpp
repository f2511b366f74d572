#include "system/endscreen.h"

// Pending: the end-screen object's steps.
void rvTaiEndObj(OBJWORK*) {}
