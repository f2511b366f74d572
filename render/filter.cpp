#include "render/filter.h"

// Pending: the filter control object's steps.
void rvFilterCtrlObj(OBJWORK*) {}
