#include "world/objpir2.h"

// Pending: the behind slide's frame and its draw.
void PirSlideBehind(_objwork*) {}
void DrawPirBhd(_objwork*) {}
