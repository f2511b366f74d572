#include "render/vpo.h"

// Pending: the object-model pass.
void tsDrawVpo_st() {}
void tsDrawVpo_end() {}
