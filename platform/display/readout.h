// What the CRT shows: the merge of the two read circuits over the background
// colour, as PMODE, SMODE2, DISPFB, DISPLAY and BGCOLOR set it up.
#pragma once

#include "platform/display/image.h"
#include "platform/gs/gs.h"

namespace display {

// The picture: 640 x 448, the two fields of an interlaced frame woven
// together (the even field on even rows).
constexpr int kWidth = 640;
constexpr int kHeight = 448;

// The screen area the picture covers, in the CRT's own units: the first
// column's video clock and the first frame line (the standard NTSC
// placement, DX 652 and DY 50 with four clocks a pixel).
constexpr int kFirstClock = 652;
constexpr int kClocksPerPixel = 4;
constexpr int kFirstLine = 50;

// Reads out one field into the rows of img (kWidth x kHeight) it covers:
// rows of its parity when interlaced, every row otherwise.
void read_out(const gs::Gs& g, bool odd, Image& img);

}  // namespace display
