#include "world/objpir1.h"

// Pending: the side slide's frame and its draw.
void PirSlideSide(_objwork*) {}
void DrawPirSide(_objwork*) {}
