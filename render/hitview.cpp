#include "render/hitview.h"

// Pending: the gradient and the hit-model drawing.
void MapVDrawBG() {}
void rvDrawHitModel() {}
