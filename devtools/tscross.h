// The developer cross marker drawn at a world point.
#pragma once

// Quadwords the marker appends at p1_packet.
constexpr int TS_CROSS_QWC = 15;

// Projects the point with GameGbl.wsm and appends two context-1 sprites
// crossing there in the given colour (a bar 2 pixels wide and size >> 1
// lines tall, and one 2 * (size >> 1) pixels wide and 2 lines tall); their
// depth is the projected z when depth is non-zero, else in front of
// everything. Linking the packet is left to the caller's next flush.
void ts_crossline(float* position, int size, int r, int g, int b, int depth);
