// The event scenes' message font and window frame, drawn by us, and the
// glyph map that the font and the assembler's text directive share.
//
// Glyphs 0-25 are A-Z, 26-51 a-z, 52-61 0-9, then the punctuation of
// kMessageGlyphs; a space is the gap code 0xfff8 of kMessageSpace pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lib/gms_writer.h"

namespace tools {

// The character of each glyph, glyph 0 first.
extern const char kMessageGlyphs[];
constexpr int kMessageSpace = 6;
// Icons drawn in the font: the CIRCLE, CROSS, TRIANGLE and SQUARE buttons.
constexpr int kMessageIcons = 4;

// The glyph of a character, or -1.
int message_glyph(char c);

// The font's 4-bit pixel (palette index) at texel (x, y) of its picture.
int message_font_texel(int x, int y);
// Palette entry i (r, g, b, a in GS scale) of the text or the mark.
uint32_t message_text_colour(int i);
uint32_t message_mark_colour(int i);
// The font picture and its two palettes, at the blocks the window's TEX0
// values name.
std::vector<GmsImage> message_font_images();
std::vector<uint8_t> message_font_gms();

// The window frame: its 8-bit pixel at (x, y) and palette entry i.
int message_frame_texel(int x, int y);
uint32_t message_frame_colour(int i);
std::vector<uint8_t> message_frame_gms();

// A message text in words: characters by the glyph map, control codes in
// braces by name ({br}, {speed 3}, ...). Errors go to *error (empty on
// success).
std::vector<uint16_t> message_text(std::string_view text, std::string* error);

}  // namespace tools
