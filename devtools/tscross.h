// The developer cross marker drawn at a world point.
#pragma once

// Projects the point with GameGbl.wsm and draws two bars crossing there in
// the given colour; depth the projected z when depth is non-zero.
void ts_crossline(float* position, int size, int r, int g, int b, int depth);
