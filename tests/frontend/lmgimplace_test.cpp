/*
 * Checks the tables that place the front end's pictures, glyphs and palettes in GS memory. Sheets
 * and palettes are first turned into block ranges and compared with one another and with the
 * memory other systems use. Then the rectangles inside the sheets are compared, and last the
 * texture forms and glyph codes built on those places. A change to a sheet's position or size has
 * to pass all three.
 */
#include "frontend/lmgimplace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/lmtext.h"
#include "tools/lib/sample_models.h"

namespace {

// A range of GS blocks, end excluded.
struct Area {
  std::string name;
  int first, end;
};

// Ends are excluded, so areas that merely touch, such as 0 - 4480 and 4480 - 5760, do not overlap.
bool overlap(const Area& a, const Area& b) { return a.first < b.end && b.first < a.end; }

// The blocks a sheet covers: whole pages, rows of tbw x 64 texels.
Area sheet_area(int s) {
  const LM_SHEET& sh = lmSheets[s];
  // Pages of 4-bit texels are 128 x 128, of 8-bit ones 128 x 64.
  const int page_w = 128, page_h = sh.psm == LM_PSMT4 ? 128 : 64;
  // A page is 32 blocks, and a partly used row of pages counts in full. An 8-bit sheet with tbw 4
  // and 100 lines is 2 pages wide and 2 high: 4 pages, 128 blocks.
  const int pages = sh.tbw * 64 / page_w * ((sh.h + page_h - 1) / page_h);
  return {"sheet " + std::to_string(s), sh.tbp, sh.tbp + 32 * pages};
}

Area palette_area(int p) {
  const LM_PALETTE& pal = lmPalettes[p];
  // A block holds 256 bytes, so 256 colours of 4 bytes fill four; 16 colours still occupy one.
  return {"palette " + std::to_string(p), pal.cbp, pal.cbp + (pal.colours == 16 ? 1 : 4)};
}

// What the rest of the system keeps in GS memory.
const std::vector<Area> kOthers = {
    {"frames", 0, 4480},
    {"depth buffer", 4480, 5760},
    {"effect buffer", 5760, 8000},
    {"texture table", 8000, 9280},
    {"message window", 8960, 9701},
    {"HUD", 0x2300, 0x27D8},
    {"stage textures", 0x3000, 0x3200},
    {"model textures", tools::kSampleModelGsFirst, tools::kSampleModelGsLast + 1},
    {"sphere map", 0x3D00, 0x3D24},
};

TEST(PicturePlaces, NoTwoAreasOfGsMemoryOverlap) {
  std::vector<Area> ours;
  for (int s = 0; s < SHEET_NUM; ++s) ours.push_back(sheet_area(s));
  for (int p = 0; p < PAL_NUM; ++p) ours.push_back(palette_area(p));
  for (size_t i = 0; i < ours.size(); ++i) {
    // GS memory is 4 MB, which is 16384 blocks of 256 bytes.
    EXPECT_LE(ours[i].end, 16384) << ours[i].name;
    for (size_t k = i + 1; k < ours.size(); ++k)
      EXPECT_FALSE(overlap(ours[i], ours[k])) << ours[i].name << ", " << ours[k].name;
    // The other areas are not compared among themselves, because some do share blocks: the texture
    // table ends at 9280 and the message window starts at 8960.
    for (const Area& o : kOthers) EXPECT_FALSE(overlap(ours[i], o)) << ours[i].name << " and the " << o.name;
  }
  for (const LM_SHEET& s : lmSheets) {
    EXPECT_EQ(s.tbp % 32, 0) << s.tbp << ": sheets start on a page";
    EXPECT_EQ(s.tbw % 2, 0) << s.tbp << ": indexed buffers are an even number of 64 texels wide";
    EXPECT_LE(s.w, s.tbw * 64) << s.tbp;
  }
  for (const LM_PALETTE& p : lmPalettes) {
    if (p.colours == 256) {
      EXPECT_EQ(p.cbp % 4, 0) << p.cbp << ": 16 x 16 colours fill four blocks in a square";
    }
  }
}

struct Rect {
  std::string name;
  LM_PLACE p;
};

TEST(PicturePlaces, PicturesAndGlyphsLieInsideTheirSheetsApart) {
  std::vector<Rect> rects;
  for (int g = 0; g < GIM_NUM; ++g) rects.push_back({"picture " + std::to_string(g), lmGimPlace[g]});
  for (int f = 0; f < FONT_NUM; ++f) {
    // Glyph numbers start at 1, since code 0 stands for a space and has no picture.
    for (int c = 1; c <= lmFontPlace[f].glyphs; ++c) {
      rects.push_back({"font " + std::to_string(f) + " glyph " + std::to_string(c), lm_glyph_place(f, c)});
    }
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    const LM_PLACE& a = rects[i].p;
    const LM_SHEET& s = lmSheets[a.sheet];
    EXPECT_GT(a.w, 0) << rects[i].name;
    EXPECT_GE(a.u, 0) << rects[i].name;
    EXPECT_LE(a.u + a.w, s.w) << rects[i].name;
    EXPECT_LE(a.v + a.h, s.h) << rects[i].name;
    EXPECT_EQ(lmPalettes[a.pal].pack, s.pack) << rects[i].name << ": its palette travels with it";
    EXPECT_EQ(lmPalettes[a.pal].colours, s.psm == LM_PSMT4 ? 16 : 256) << rects[i].name;
    for (size_t k = i + 1; k < rects.size(); ++k) {
      const LM_PLACE& b = rects[k].p;
      const bool apart =
          a.sheet != b.sheet || a.u + a.w <= b.u || b.u + b.w <= a.u || a.v + a.h <= b.v || b.v + b.h <= a.v;
      EXPECT_TRUE(apart) << rects[i].name << " and " << rects[k].name;
    }
  }
  // Repeating a region of a texture works by masking coordinate bits and adding a fixed offset, so
  // a piece needs a power-of-two size and a start aligned to it.
  for (int g = GIM_PLTB01; g <= GIM_PLTF09; ++g) {
    const LM_PLACE& p = lmGimPlace[g];
    EXPECT_TRUE(p.u % 16 == 0 && p.v % 16 == 0 && p.w == 16 && p.h == 16) << g << ": a piece the clamp can repeat";
  }
}

TEST(PicturePlaces, TheFormsAreThePlacesAsTextures) {
  // The cloud pictures where the cloud sky's own packets point.
  EXPECT_EQ(GimForms[GIM_KUMO1]->tex0, 0x20051C06213127E0u);
  EXPECT_EQ(GimForms[GIM_KUMO2]->tex0, 0x2005400621312900u);
  for (int g = 0; g < GIM_NUM; ++g) {
    const GIM_FORM* f = GimForms[g];
    const LM_PLACE& p = lmGimPlace[g];
    EXPECT_EQ(f->uv.vx, p.u);
    EXPECT_EQ(f->wh.vy, p.h);
    // TEX0 holds the texture's width and height as powers of two, in bits 26 - 29 and 30 - 33. The
    // first cloud has 8 in both, so it is 256 x 256, and the picture must end within that.
    const int tw = static_cast<int>(f->tex0 >> 26 & 15), th = static_cast<int>(f->tex0 >> 30 & 15);
    EXPECT_LE(p.u + p.w, 1 << tw) << g;
    EXPECT_LE(p.v + p.h, 1 << th) << g;
  }
  // Codes count from 1 and the table from 0, hence the - 1.
  const GIM_FORM* i = FontTables[FONT_JM][lm_glyph_code('i') - 1];
  EXPECT_EQ(i->wh.vx, 10) << "a narrow glyph advances less";
  EXPECT_EQ(FontTables[FONT_JM][lm_glyph_code('W') - 1]->wh.vx, 16);
  EXPECT_EQ(FontTables[FONT_JH][LM_NAME_GLYPHS - 1]->wh.vx, 32);
  EXPECT_EQ(FontGlyphs[FONT_JN], LM_NAME_GLYPHS);
  // The name fonts' extra codes: punctuation, and the default name's letters.
  EXPECT_EQ(lm_glyph_char(lm_name_code('?')), '?');
  EXPECT_GT(lm_name_code('?'), LM_TEXT_GLYPHS);
  EXPECT_EQ(std::string({lm_glyph_char(0x5A), lm_glyph_char(0x7D), lm_glyph_char(0x6B), lm_glyph_char(0x53)}), "Wren");
  EXPECT_EQ(lm_name_code(' '), 0);
  EXPECT_EQ(FontTables[FONT_NS][9]->wh.vy, 12);
  // The first and last character of each run, digits, capitals and small letters, must survive the
  // way to a code and back.
  for (char c : std::string("09AZaz")) EXPECT_EQ(lm_glyph_char(lm_glyph_code(c)), c);
  EXPECT_EQ(lm_glyph_code(' '), 0);
}

}  // namespace
