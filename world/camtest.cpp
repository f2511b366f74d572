#include "world/camtest.h"

// Pending: the camera test object's steps.
void rvOCamTest(OBJWORK*) {}
