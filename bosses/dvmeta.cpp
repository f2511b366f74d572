#include "bosses/dvmeta.h"

// The behaviours are not written yet: every ball holds its place.
void dvMeta(OBJWORK*, dvMetaData*) {}
