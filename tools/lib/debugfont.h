// The debug font of the text screens: 8 x 8 characters from code 0x20 to
// 0x7f, 16 to a row, in a 128 x 64 picture of 4-bit pixels with a 16-bit
// palette (index 0 clear, index 1 opaque white). Each glyph is 5 x 7 pixels
// at column 1, row 0 of its cell, so neighbouring cells never touch.
//
// The resident system data carry it as entry 1 (debug_font_gim());
// tools/mkfont writes it to a file for the development host.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

// Palette index of pixel (x, y) of the 128 x 64 font picture.
int debug_font_pixel(int x, int y);

// The font as a GIM picture (the table places it).
std::vector<uint8_t> debug_font_gim();

}  // namespace tools
