/*
 * Tests the number, string, glyph and picture drawing by looking at the GS register writes it
 * produces. glyphs_drawn turns the sprites of a trace back into font, code and screen position by
 * searching the font tables for their texels, and most tests compare that list with a hand-made
 * one. A string is a font number, then codes, then 0; positive codes are glyphs and negative ones
 * move the pen. Further tests check the string table itself and compare one line in each font with
 * a golden image.
 */
#include "frontend/lmtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frontend/frontend_fixture.h"
#include "tests/platform/gs_test_util.h"

namespace {

using testutil::GsTrace;

// A glyph as drawn: the font and code its texels name, and where.
struct Drawn {
  // Both stay -1 for a sprite whose texels match no glyph.
  int font, code;
  int x, y;  // logical screen pixels
  bool operator==(const Drawn&) const = default;
};

// Lets gtest print a failed comparison as glyphs and positions instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Drawn& d) {
  return os << "{font " << d.font << ", code " << d.code << " at " << d.x << ", " << d.y << "}";
}

// The glyphs of the sprites in a trace, recognised by their texels.
std::vector<Drawn> glyphs_drawn(const GsTrace& t) {
  const auto uvs = t.values_of(SCE_GS_UV);
  const auto xyz = t.values_of(SCE_GS_XYZ2);
  std::vector<Drawn> out;
  // A sprite has two vertices, and the first of each pair is its upper left corner.
  for (size_t i = 0; i + 1 < uvs.size(); i += 2) {
    // UV is in sixteenths of a texel and the drawing adds 4 to it. Texel 10 is written as 164, and
    // (164 - 4) / 16 gives 10 again.
    const int u = static_cast<int>((uvs[i] & 0x3fff) - 4) / 16, v = static_cast<int>((uvs[i] >> 16 & 0x3fff) - 4) / 16;
    // Vertices are in sixteenths of a pixel, shifted by the drawing offset of 1728 and lowered by
    // 4. Screen x 100 is written as 29244, and (29244 + 4) / 16 - 1728 is 100.
    const int x = static_cast<int>(((xyz[i] & 0xffff) + 4) / 16) - 1728;
    const int y = static_cast<int>(((xyz[i] >> 16 & 0xffff) + 4) - 1936 * 16) / 8;
    Drawn d{-1, -1, x, y};
    for (int f = 0; f < FONT_NUM; ++f) {
      for (int c = 1; c <= FontGlyphs[f]; ++c) {
        // Codes count from 1 because 0 ends a string, so code c sits at index c - 1.
        const GIM_FORM* g = FontTables[f][c - 1];
        if (g->uv.vx == u && g->uv.vy == v) d = {f, c, x, y};
      }
    }
    // Unmatched sprites are kept too, so a stray one makes the comparison fail.
    out.push_back(d);
  }
  return out;
}

class Text : public testutil::FrontEnd {
 protected:
  DVECTOR at{100, 60};
  LMCOLOR col{50, 27, 10, 128};
  static int width(int font, int code) { return FontTables[font][code - 1]->wh.vx; }
};

// Digit d is glyph code d + 1. Three digits of 7 are 0, 0, 7 and so codes 1, 1, 8; two digits of
// 1234 keep 34, codes 4, 5. A digit count of 0, -1 or 255 draws nothing.
TEST_F(Text, NumbersKeepTheirLastDigitsWithLeadingZeros) {
  struct Case {
    int font, digits;
    u32 value;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {FONT_NS, 3, 7, {1, 1, 8}}, {FONT_NM, 2, 1234, {4, 5}},
      {FONT_NS, 1, 0, {1}},       {FONT_JS, 4, 4294967295u, {8, 3, 10, 6}},  // ...7295, unsigned
      {FONT_NS, 0, 5, {}},        {FONT_NS, 255, 5, {}},                     // past the number buffer
      {FONT_NS, -1, 5, {}},
  };
  for (const Case& c : cases) {
    GsTrace t;
    lmNUM_Draw(&at, 0xFFFF, &col, c.font, c.digits, c.value);
    std::vector<Drawn> want;
    int x = at.vx;
    for (int code : c.codes) {
      want.push_back({c.font, code, x, at.vy});
      // The pen moves by each glyph's own width, not by a fixed cell.
      x += width(c.font, code);
    }
    EXPECT_EQ(glyphs_drawn(t), want) << c.digits << " digits of " << c.value;
  }
  GsTrace t;
  lmNUM_Draw(&at, 0xFFFF, &col, FONT_NS, 254, 0);
  EXPECT_EQ(glyphs_drawn(t).size(), 254u) << "the longest number the buffer takes";
}

// A small negative code moves the pen right by its size, so -7 adds 7 pixels. From the -1000s on
// it is a line break: x returns to the start and y grows by the rest, 16 for -1016 and 4 for
// -1004.
TEST_F(Text, SpacesAndLineBreaksMoveThePen) {
  s16 broken[] = {3, -1016, 5, 0};
  s16 spaced[] = {2, 11, -7, 12, -1004, 13, 0};
  GsTrace t;
  lmSTR_Draw_Direct(&at, 0xFFFF, &col, broken);
  EXPECT_EQ(glyphs_drawn(t), (std::vector<Drawn>{{3, 5, 100, 76}}));
  GsTrace t2;
  lmSTR_Draw_Direct(&at, 0xFFFF, &col, spaced);
  EXPECT_EQ(glyphs_drawn(t2),
            (std::vector<Drawn>{{2, 11, 100, 60}, {2, 12, 100 + width(2, 11) + 7, 60}, {2, 13, 100, 64}}));
}

TEST_F(Text, WhatLiesOutsideTheTablesDrawsNothing) {
  s16 bad_font[] = {6, 1, 0}, negative_font[] = {-1, 1, 0}, bad_code[] = {FONT_NS, 11, 1, 0}, empty[] = {3, 0};
  GsTrace t;
  lmSTR_Draw_Direct(&at, 0xFFFF, &col, bad_font);
  lmSTR_Draw_Direct(&at, 0xFFFF, &col, negative_font);
  lmSTR_Draw_Direct(&at, 0xFFFF, &col, empty);
  lmSTR_Draw(&at, 0xFFFF, &col, STR_NUM);
  lmSTR_Draw(&at, 0xFFFF, &col, -1);
  lmGIM_Draw(&at, 0xFFFF, &col, GIM_NUM);
  lmGIM_Draw(&at, 0xFFFF, &col, -1);
  // The codes lie on both sides of the valid range, and 0x8001 is a large value that must not
  // index a table either.
  for (int chr : {0, -3, 63, 0x8001}) lmCHR_Draw_Direct(&at, 0xFFFF, &col, FONT_JM, chr);
  lmCHR_Draw_Direct(&at, 0xFFFF, &col, FONT_NUM, 1);
  EXPECT_TRUE(t.values_of(SCE_GS_PRIM).empty());
  GsTrace t2;
  // Code 11 is skipped without moving the pen, so the next glyph still lands at x 100.
  lmSTR_Draw_Direct(&at, 0xFFFF, &col, bad_code);
  EXPECT_EQ(glyphs_drawn(t2), (std::vector<Drawn>{{FONT_NS, 1, 100, 60}})) << "code 11 of a digit font is skipped";
  EXPECT_EQ(lmGIM_Get_Form(GIM_NUM), nullptr);
  EXPECT_EQ(lmCHR_Get_StringPtr(STR_NUM), nullptr);
}

TEST_F(Text, PicturesAndGlyphsDrawAsSpritesOnScreenOrInTheEffectBuffer) {
  GsTrace t;
  lmGIM_Draw(&at, 0xFFFF, &col, GIM_SEL0400);
  const GIM_FORM* arrow = GimForms[GIM_SEL0400];
  EXPECT_EQ(t.values_of(SCE_GS_TEX0_2), std::vector<uint64_t>{arrow->tex0});
  // The low three bits give the primitive type, 6 for a sprite here and 4 for the strips below;
  // the other bits are the same in both values.
  EXPECT_EQ(t.values_of(SCE_GS_PRIM), std::vector<uint64_t>{0x356});
  EXPECT_EQ(t.values_of(SCE_GS_UV)[0], gstest::uv(arrow->uv.vx * 16 + 4, arrow->uv.vy * 16 + 4));
  GsTrace e;
  lmGIM_Draw_Eff(&at, 0xFFFF, &col, GIM_SEL0400);
  lmSTR_Draw_Eff(&at, 0xFFFF, &col, STR_SYSTEM_00);
  lmNUM_Draw_Eff(&at, 0xFFFF, &col, FONT_NM, 2, 42);
  for (uint64_t prim : e.values_of(SCE_GS_PRIM)) EXPECT_EQ(prim, 0x354u) << "strips of the effect buffer";
  // One picture, the ten letters of "Now Loading" without its space, and two digits.
  EXPECT_EQ(e.values_of(SCE_GS_PRIM).size(), 1u + 10 + 2);
  GsTrace c;
  lmCHR_Draw_Direct(&at, 0xFFFF, &col, FONT_JH, 62);
  EXPECT_EQ(glyphs_drawn(c), (std::vector<Drawn>{{FONT_JH, 62, 100, 60}}));
}

// A string outside the lists below must be a blank: a valid font, one pen move of 20 pixels and
// the end mark. Giving such a string real glyphs means adding it to these lists.
TEST_F(Text, OnlyTheNamesTheWorldMapsTheMenuScreensAndTheLoadingTextHoldGlyphs) {
  for (int i = 0; i < STR_NUM; ++i) {
    const s16* s = Strings[i];
    const bool world_map =
        i == STR_CHIMEI_25 || (i >= STR_MAP_00 && i <= STR_MAP_02) || (i >= STR_STAGE_00 && i <= STR_STAGE_18);
    // The option, file, name-entry and house screens' own texts.
    const bool screens = (i >= STR_COMMON_00 && i <= STR_COMMON_01) || (i >= STR_OPTION_00 && i <= STR_OPTION_07) ||
                         (i >= STR_ETC_10 && i <= STR_ETC_17) || i == STR_ETC_16 || i == STR_ETC_05 ||
                         i == STR_WINDOW_14 || i == STR_WINDOW_20 || i == STR_WINDOW_21 || i == STR_FILE_00 ||
                         i == STR_OPTION_08 || (i >= STR_DATA_00 && i <= STR_DATA_03) ||
                         (i >= STR_ZEZORA_01 && i <= STR_ZEZORA_04) || i == 113 || i == 119 || i == 121 || i == 154 ||
                         (i >= STR_NAME_F0 && i <= STR_NAME_P2);
    if (i == STR_CHIMEI_00 || i == STR_CHIMEI_03 || i == STR_SYSTEM_00 || world_map || screens) {
      EXPECT_GT(s[1], 0) << i;
      continue;
    }
    EXPECT_GE(s[0], FONT_JS) << i;
    EXPECT_LE(s[0], FONT_JN) << i;
    EXPECT_EQ(s[1], -20) << i;
    EXPECT_EQ(s[2], 0) << i;
  }
  std::string loading;
  // Index 0 is the first code after the font number, and the 0 returned at the end of the string
  // stops the loop.
  for (int k = 0; lmCHR_Get_Indirect(STR_SYSTEM_00, k) != 0; ++k) {
    const s16 c = lmCHR_Get_Indirect(STR_SYSTEM_00, k);
    loading += c > 0 ? lm_glyph_char(c) : ' ';
  }
  EXPECT_EQ(loading, "Now Loading");
  EXPECT_EQ(lmCHR_Get_Indirect(STR_SYSTEM_00, 11), 0) << "the end mark";
  EXPECT_EQ(lmCHR_Get_Indirect(STR_SYSTEM_00, 40), 0) << "past the end";
  EXPECT_EQ(lmCHR_Get_Indirect(STR_SYSTEM_00, -1), 0);
  EXPECT_EQ(lmCHR_Get_Indirect(STR_NUM, 0), 0);
  EXPECT_EQ(lmCHR_Get_StringPtr(STR_SYSTEM_00), Strings[STR_SYSTEM_00]);
}

TEST_F(Text, ALineInEachFontGolden) {
  load_common_pictures();
  clear_screen(236, 214, 170);
  LMCOLOR ink{50, 27, 10, 128};
  int y = 4;
  for (int font = 0; font < FONT_NUM; ++font) {
    DVECTOR pos{8, static_cast<s16>(y)};
    if (font <= FONT_NM) {
      // Ten digits of 123456789 get one leading zero, so each digit from 0 to 9 appears in the
      // image.
      lmNUM_Draw(&pos, 0xFFFF, &ink, font, 10, 123456789u);
      pos.vx = static_cast<s16>(pos.vx + 10 * lmFontPlace[font].cell_w + 8);
      lmNUM_Draw(&pos, 0xFFFF, &ink, font, 1, 0);
    } else {
      s16 line[40] = {static_cast<s16>(font)};
      const char* text = font == FONT_JH ? "Ab3 Qgy" : "Pack my box 0123456789 il1I Wx";
      int n = 1;
      // Writing starts at slot 1, behind the font number. The array is zero-filled and longer than
      // either text, which leaves the end mark in place.
      for (const char* c = text; *c; ++c) line[n++] = *c == ' ' ? -8 : lm_glyph_code(*c);
      lmSTR_Draw_Direct(&pos, 0xFFFF, &ink, line);
    }
    y += lmFontPlace[font].cell_h + 4;
  }
  // y counts logical lines, two to a frame line, so the crop is half as high.
  gstest::expect_golden(frame(0, 0, 480, y / 2 + 2), "frontend/fonts");
}

}  // namespace
