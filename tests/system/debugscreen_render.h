// Draws a debug screen the way a frame does and reads the picture back, for
// the golden image of the text screens: the tools' font is loaded into the
// texture table, text goes into cells of screen 0 and screen 1 (two
// layouts), the flush draws them over a black 640 x 224 frame at GS page 0,
// and the frame's pixels come back from GS memory (RGBA, 32 bits each).
#pragma once

#include <cstdint>
#include <vector>

namespace testutil {

std::vector<uint32_t> render_debug_screen();
// The same frame with only screen id's text, the cells of its layout as
// given, drawn over black.
std::vector<uint32_t> render_text_screen(int id, const std::vector<uint8_t>& cells);

}  // namespace testutil
