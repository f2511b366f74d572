#include "world/objkazd.h"

// Pending: the wind bullet's steps.
void ObjKazd(OBJWORK*) {}
void SetKazd(OBJWORK*) {}
