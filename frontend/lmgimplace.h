// Where every front-end picture and glyph lies in GS memory. The picture
// tables of the front end (GimForms, FontTables) and the tools that write the
// front-end packs both read this header, so a picture is drawn from where
// its pack puts it.
//
// GS memory (blocks of 256 bytes, pages of 32 blocks):
//   0 - 4479        the two frames (pages 0 and 70)
//   4480 - 5759     the depth buffer (page 0x8C)
//   5760 - 7999     the effect buffer, where plates are composed
//   8000 - 9279     the texture table's allocation
//   8960 - 9700     the message window's frame, font and palettes
//   8960 - 10199    the HUD's images and palettes (0x2300 - 0x27D7)
//                   (on the boss stages also the boss plate: blocks 9888 -
//                   9983, the lower half of the heart panel's texture, and
//                   its palette at 10182)
//   10208 - 10755   the cloud pictures GIM_KUMO1 and GIM_KUMO2 with their
//                   256-colour palettes at 10464 and 10752
//   10756 - 10766   the common pictures' 16-colour palettes, one block each
//   10784 - 11807   common sheet A: the six fonts, the window pieces and the
//                   plate bodies (4-bit, 512 x 1024)
//   11808 - 12191   common sheet B: marks and captions (4-bit, 512 x 384)
//   12192 - 12287   free
//   0x3000 - 0x31FF the areas' and the stage's textures
//   0x3400 - 0x37FF model textures
//   14336 - 15295   the title picture GIM_LOGO (8-bit, front-end stages only)
//   15296 - 15487   the logo GIM_PBYORT (8-bit, front-end stages only)
//   15488 - 15495   their 256-colour palettes
//   15520 - 15584   the house pictures and their palette (front-end stages)
//   0x3D00 - 0x3D23 the models' default sphere map and its palette
// The common pack is uploaded on every stage (and again after event scenes),
// so its pictures keep clear of everything a stage in play uses; the
// pictures of the front-end stages' own packs keep clear of the common ones,
// the HUD and the message window too, which the common upload restores.
#pragma once

#include <array>

#include "platform/ee/eetypes.h"
#include "render/gspacket.h"

// Pictures, by their number in GimForms.
enum {
  GIM_PLTA01,  // 0: plate bodies
  GIM_PLTA02,
  GIM_PLTA03,
  GIM_PLTA04,
  GIM_PLTA05,
  GIM_PLTA06,
  GIM_PLTA07,
  GIM_PLTA08,
  GIM_PLTA09,
  GIM_PLTA10,
  GIM_PLTA11,  // 10
  GIM_PLTA12,
  GIM_PLTB01,  // 12: the five window frame sets, nine pieces each
  GIM_PLTB02,
  GIM_PLTB03,
  GIM_PLTB04,
  GIM_PLTB05,
  GIM_PLTB06,
  GIM_PLTB07,
  GIM_PLTB08,
  GIM_PLTB09,  // 20
  GIM_PLTC01,
  GIM_PLTC02,
  GIM_PLTC03,
  GIM_PLTC04,
  GIM_PLTC05,
  GIM_PLTC06,
  GIM_PLTC07,
  GIM_PLTC08,
  GIM_PLTC09,
  GIM_PLTD01,  // 30
  GIM_PLTD02,
  GIM_PLTD03,
  GIM_PLTD04,
  GIM_PLTD05,
  GIM_PLTD06,
  GIM_PLTD07,
  GIM_PLTD08,
  GIM_PLTD09,
  GIM_PLTE01,
  GIM_PLTE02,  // 40
  GIM_PLTE03,
  GIM_PLTE04,
  GIM_PLTE05,
  GIM_PLTE06,
  GIM_PLTE07,
  GIM_PLTE08,
  GIM_PLTE09,
  GIM_PLTF01,
  GIM_PLTF02,
  GIM_PLTF03,  // 50
  GIM_PLTF04,
  GIM_PLTF05,
  GIM_PLTF06,
  GIM_PLTF07,
  GIM_PLTF08,
  GIM_PLTF09,
  GIM_SEL0000,
  GIM_SEL0001,
  GIM_SEL0002,
  GIM_SEL0003,  // 60
  GIM_SEL0005,
  GIM_SEL0006,
  GIM_SEL0007,
  GIM_SEL0008,
  GIM_SEL0010,
  GIM_SEL0016,
  GIM_SEL0019,
  GIM_SEL0020,
  GIM_SEL0100,
  GIM_SEL0101,  // 70
  GIM_SEL0102,
  GIM_SEL0103,
  GIM_SEL0104,
  GIM_SEL0105,
  GIM_SEL0106,
  GIM_SEL0107,
  GIM_SEL0111,
  GIM_SEL0112,
  GIM_SEL0113,
  GIM_SEL0114,  // 80
  GIM_SEL0115,
  GIM_SEL0400,  // page arrows
  GIM_SEL0401,
  GIM_HANE01,
  GIM_ZANKI,
  GIM_LOGO,
  GIM_PBYORT,
  GIM_CHR_SLASH,
  GIM_MOM0007,
  GIM_MOM0008,  // 90
  GIM_MOM0009,
  GIM_MOM0010,
  GIM_KUMO1,
  GIM_KUMO2,
  // The option and name-entry screens' pictures.
  GIM_OPT_PAD,     // the controller
  GIM_OPT_MONO,    // one speaker
  GIM_OPT_STEREO,  // two speakers
  GIM_NAM_PANEL,   // a character's panel
  GIM_NAM_CURSOR,  // where the next character goes
  GIM_NAM_FUNC,    // the function cursor
  GIM_NAM_GRID,    // the grid cursor
  GIM_NUM
};

// Fonts. FONT_NS and FONT_NM hold the digits only.
enum { FONT_NS, FONT_NM, FONT_JS, FONT_JM, FONT_JN, FONT_JH, FONT_NUM };

// Glyph codes of our fonts: 1 - 10 the digits, 11 - 36 'A' - 'Z', 37 - 62
// 'a' - 'z'; 0 for any other character. The two name fonts FONT_JN and
// FONT_JH have 66 more, the characters of lm_name_extra.
constexpr int LM_DIGIT_GLYPHS = 10;
constexpr int LM_TEXT_GLYPHS = 62;
constexpr int LM_NAME_GLYPHS = 128;
// Codes 63 - 128 of the name fonts: the punctuation, four letters again
// (the default name's codes 0x5A, 0x7D, 0x6B and 0x53), blanks.
constexpr char lm_name_extra[LM_NAME_GLYPHS - LM_TEXT_GLYPHS + 1] =
    "!\"#$%&'()*+,-./:;<=>n?@[\\]^W_`{|}~          e                 r   ";
static_assert(lm_name_extra[0x5A - 63] == 'W' && lm_name_extra[0x7D - 63] == 'r' && lm_name_extra[0x6B - 63] == 'e' &&
              lm_name_extra[0x53 - 63] == 'n');
constexpr s16 lm_glyph_code(char c) {
  if (c >= '0' && c <= '9') return static_cast<s16>(1 + (c - '0'));
  if (c >= 'A' && c <= 'Z') return static_cast<s16>(11 + (c - 'A'));
  if (c >= 'a' && c <= 'z') return static_cast<s16>(37 + (c - 'a'));
  return 0;
}
// The code of a character in the name fonts; 0 for one they lack.
constexpr s16 lm_name_code(char c) {
  if (const s16 code = lm_glyph_code(c); code != 0) return code;
  for (int i = 0; c != ' ' && i < LM_NAME_GLYPHS - LM_TEXT_GLYPHS; ++i) {
    if (lm_name_extra[i] == c) return static_cast<s16>(LM_TEXT_GLYPHS + 1 + i);
  }
  return 0;
}
constexpr char lm_glyph_char(int code) {
  if (code >= 1 && code <= 10) return static_cast<char>('0' + code - 1);
  if (code >= 11 && code <= 36) return static_cast<char>('A' + code - 11);
  if (code >= 37 && code <= 62) return static_cast<char>('a' + code - 37);
  if (code > LM_TEXT_GLYPHS && code <= LM_NAME_GLYPHS) return lm_name_extra[code - LM_TEXT_GLYPHS - 1];
  return 0;
}

// The packs that carry the pictures: the common pack of the resident system
// data, and entries of the front-end stages' 2D packs (stage data entry 7).
enum {
  LM_PACK_COMMON,
  LM_PACK_TITLE,  // stage 30, entry 0
  LM_PACK_LOGO,   // stage 30, entry 1
  LM_PACK_KUMO1,  // stages 30 and 34, entry 2
  LM_PACK_KUMO2,  // stages 30 and 34, entry 3
  LM_PACK_HOUSE,  // stages 31, 32 and 35, entry 0
};

// A sheet: a buffer of GS memory whose pictures lie side by side. w and h
// are the texels used; the buffer is tbw x 64 texels wide.
struct LM_SHEET {
  s16 tbp;  // base block, at a page start
  s8 tbw;
  s8 psm;  // 0x13 8-bit or 0x14 4-bit indexed
  s16 w, h;
  s8 pack;
};

enum { SHEET_CMN_A, SHEET_CMN_B, SHEET_LOGO, SHEET_PBYORT, SHEET_HOUSE, SHEET_KUMO1, SHEET_KUMO2, SHEET_NUM };

constexpr s8 LM_PSMT8 = 0x13, LM_PSMT4 = 0x14;

constexpr LM_SHEET lmSheets[SHEET_NUM] = {
    {10784, 8, LM_PSMT4, 512, 1024, LM_PACK_COMMON}, {11808, 8, LM_PSMT4, 512, 384, LM_PACK_COMMON},
    {14336, 10, LM_PSMT8, 592, 384, LM_PACK_TITLE},  {15296, 6, LM_PSMT8, 384, 96, LM_PACK_LOGO},
    {15520, 4, LM_PSMT4, 256, 64, LM_PACK_HOUSE},    {10208, 4, LM_PSMT8, 256, 256, LM_PACK_KUMO1},
    {10496, 4, LM_PSMT8, 256, 256, LM_PACK_KUMO2},
};

// Palettes: 32-bit colours, 16 (one block) for 4-bit sheets, 256 (four
// blocks) for 8-bit ones.
struct LM_PALETTE {
  s16 cbp;
  s16 colours;
  s8 pack;
};

enum {
  PAL_FONT,       // every glyph: white, the coverage in alpha
  PAL_PLATE,      // plate bodies not selected
  PAL_PLATE_SEL,  // selected plate bodies
  PAL_WIN0,       // the window sets B to F
  PAL_WIN1,
  PAL_WIN2,
  PAL_WIN3,
  PAL_WIN4,
  PAL_MARK,     // arrows, the send mark, the slash
  PAL_CAPTION,  // captions over play
  PAL_SEL,      // the other menu pictures
  PAL_LOGO,
  PAL_PBYORT,
  PAL_HOUSE,
  PAL_KUMO1,
  PAL_KUMO2,
  PAL_NUM
};

constexpr LM_PALETTE lmPalettes[PAL_NUM] = {
    {10756, 16, LM_PACK_COMMON}, {10757, 16, LM_PACK_COMMON}, {10758, 16, LM_PACK_COMMON}, {10759, 16, LM_PACK_COMMON},
    {10760, 16, LM_PACK_COMMON}, {10761, 16, LM_PACK_COMMON}, {10762, 16, LM_PACK_COMMON}, {10763, 16, LM_PACK_COMMON},
    {10764, 16, LM_PACK_COMMON}, {10765, 16, LM_PACK_COMMON}, {10766, 16, LM_PACK_COMMON}, {15488, 256, LM_PACK_TITLE},
    {15492, 256, LM_PACK_LOGO},  {15584, 16, LM_PACK_HOUSE},  {10464, 256, LM_PACK_KUMO1}, {10752, 256, LM_PACK_KUMO2},
};

// A picture: its sheet, palette and texel rectangle.
struct LM_PLACE {
  s8 sheet;
  s8 pal;
  s16 u, v, w, h;
};

namespace lmgim_detail {
constexpr LM_PLACE a(s8 pal, int u, int v, int w, int h) {
  return {SHEET_CMN_A, pal, static_cast<s16>(u), static_cast<s16>(v), static_cast<s16>(w), static_cast<s16>(h)};
}
constexpr LM_PLACE b(s8 pal, int u, int v, int w, int h) {
  return {SHEET_CMN_B, pal, static_cast<s16>(u), static_cast<s16>(v), static_cast<s16>(w), static_cast<s16>(h)};
}

constexpr std::array<LM_PLACE, GIM_NUM> places() {
  std::array<LM_PLACE, GIM_NUM> t{};
  // Plate bodies, the selected one of each form first.
  t[GIM_PLTA01] = a(PAL_PLATE_SEL, 320, 544, 152, 48);  // FORM_NORMAL
  t[GIM_PLTA02] = a(PAL_PLATE, 320, 592, 152, 48);
  t[GIM_PLTA03] = a(PAL_PLATE_SEL, 0, 796, 240, 30);  // FORM_NARROW, FORM_NARROW_EX
  t[GIM_PLTA04] = a(PAL_PLATE, 240, 796, 240, 30);
  t[GIM_PLTA05] = a(PAL_PLATE, 0, 826, 240, 30);
  t[GIM_PLTA06] = a(PAL_PLATE, 288, 640, 100, 40);    // FORM_PADEXP
  t[GIM_PLTA07] = a(PAL_PLATE_SEL, 0, 640, 288, 48);  // FORM_LONG
  t[GIM_PLTA08] = a(PAL_PLATE, 0, 688, 288, 48);
  t[GIM_PLTA09] = a(PAL_PLATE_SEL, 0, 736, 240, 60);  // FORM_NARROWx2, FORM_NARROWx2_EX
  t[GIM_PLTA10] = a(PAL_PLATE, 240, 736, 240, 60);
  t[GIM_PLTA11] = a(PAL_PLATE_SEL, 0, 544, 320, 48);  // FORM_VERYLONG
  t[GIM_PLTA12] = a(PAL_PLATE, 0, 592, 320, 48);
  // The window sets B to F, nine pieces each: 16 x 16 at multiples of 16,
  // so that a region-repeat clamp can tile them.
  for (int set = 0; set < 5; ++set) {
    for (int piece = 0; piece < 9; ++piece) {
      t[GIM_PLTB01 + 9 * set + piece] =
          a(static_cast<s8>(PAL_WIN0 + set), 144 * (set % 3) + 16 * piece, 512 + 16 * (set / 3), 16, 16);
    }
  }
  t[GIM_SEL0005] = b(PAL_CAPTION, 0, 0, 360, 64);
  t[GIM_SEL0007] = b(PAL_SEL, 360, 0, 64, 64);
  t[GIM_SEL0008] = b(PAL_SEL, 424, 0, 64, 64);
  t[GIM_SEL0006] = b(PAL_CAPTION, 0, 64, 360, 64);
  t[GIM_SEL0010] = b(PAL_SEL, 360, 64, 64, 64);
  t[GIM_SEL0002] = b(PAL_SEL, 424, 64, 32, 32);
  t[GIM_ZANKI] = b(PAL_SEL, 456, 64, 32, 32);
  t[GIM_SEL0000] = b(PAL_CAPTION, 0, 128, 160, 64);
  t[GIM_SEL0001] = b(PAL_CAPTION, 160, 128, 160, 64);
  t[GIM_SEL0003] = b(PAL_CAPTION, 320, 128, 120, 48);
  t[GIM_SEL0113] = b(PAL_SEL, 0, 192, 240, 64);
  t[GIM_SEL0016] = b(PAL_CAPTION, 240, 192, 128, 48);
  t[GIM_HANE01] = b(PAL_MARK, 368, 192, 16, 16);  // the send mark
  t[GIM_CHR_SLASH] = b(PAL_MARK, 384, 192, 8, 16);
  t[GIM_SEL0400] = b(PAL_MARK, 400, 192, 24, 32);  // page arrow right
  t[GIM_SEL0401] = b(PAL_MARK, 424, 192, 24, 32);  // page arrow left
  t[GIM_SEL0019] = b(PAL_SEL, 0, 256, 256, 48);
  t[GIM_SEL0020] = b(PAL_CAPTION, 256, 256, 248, 48);
  // 32 x 32 marks in a row: SEL0100 - 0107, 0111, 0112, 0114, 0115.
  const int marks[] = {GIM_SEL0100, GIM_SEL0101, GIM_SEL0102, GIM_SEL0103, GIM_SEL0104, GIM_SEL0105,
                       GIM_SEL0106, GIM_SEL0107, GIM_SEL0111, GIM_SEL0112, GIM_SEL0114, GIM_SEL0115};
  for (int k = 0; k < 12; ++k) t[marks[k]] = b(PAL_SEL, 32 * k, 304, 32, 32);
  t[GIM_LOGO] = {SHEET_LOGO, PAL_LOGO, 0, 0, 592, 384};
  t[GIM_PBYORT] = {SHEET_PBYORT, PAL_PBYORT, 0, 0, 384, 96};
  for (int k = 0; k < 4; ++k) t[GIM_MOM0007 + k] = {SHEET_HOUSE, PAL_HOUSE, static_cast<s16>(48 * k), 0, 48, 48};
  // Below the plate bodies.
  t[GIM_NAM_PANEL] = a(PAL_SEL, 0, 856, 48, 56);
  t[GIM_NAM_CURSOR] = a(PAL_SEL, 48, 856, 32, 8);
  t[GIM_NAM_FUNC] = a(PAL_SEL, 80, 856, 144, 32);
  t[GIM_NAM_GRID] = a(PAL_SEL, 224, 856, 32, 32);
  t[GIM_OPT_MONO] = a(PAL_SEL, 256, 856, 64, 64);
  t[GIM_OPT_STEREO] = a(PAL_SEL, 320, 856, 160, 64);
  t[GIM_OPT_PAD] = a(PAL_SEL, 0, 920, 176, 96);
  t[GIM_KUMO1] = {SHEET_KUMO1, PAL_KUMO1, 0, 0, 256, 256};
  t[GIM_KUMO2] = {SHEET_KUMO2, PAL_KUMO2, 0, 0, 256, 256};
  return t;
}
}  // namespace lmgim_detail

constexpr std::array<LM_PLACE, GIM_NUM> lmGimPlace = lmgim_detail::places();

// A font's glyphs stand in rows of cells on common sheet A; a glyph's
// width is its advance.
struct LM_FONT_PLACE {
  s16 u0, v0;  // first cell
  s16 cell_w, cell_h;
  s16 per_row;
  s16 glyphs;
};

constexpr LM_FONT_PLACE lmFontPlace[FONT_NUM] = {
    {0, 484, 10, 12, 10, LM_DIGIT_GLYPHS},    // FONT_NS
    {112, 484, 16, 20, 10, LM_DIGIT_GLYPHS},  // FONT_NM
    {0, 456, 12, 14, 42, LM_TEXT_GLYPHS},     // FONT_JS
    {0, 396, 20, 20, 25, LM_TEXT_GLYPHS},     // FONT_JM
    {0, 256, 20, 20, 25, LM_NAME_GLYPHS},     // FONT_JN
    {0, 0, 32, 32, 16, LM_NAME_GLYPHS},       // FONT_JH
};

// The glyphs narrower than their font's cell in FONT_JS and FONT_JM.
constexpr bool lm_glyph_narrow(int code) {
  const char c = lm_glyph_char(code);
  return c == '1' || c == 'I' || c == 'i' || c == 'l';
}

constexpr s16 lm_glyph_width(int font, int code) {
  const s16 cell = lmFontPlace[font].cell_w;
  if (font == FONT_JS && lm_glyph_narrow(code)) return 8;
  if (font == FONT_JM) return lm_glyph_narrow(code) ? 10 : 16;
  return cell;
}

// The place of glyph `code` (1 up to the font's count).
constexpr LM_PLACE lm_glyph_place(int font, int code) {
  const LM_FONT_PLACE& f = lmFontPlace[font];
  const int i = code - 1;
  return {SHEET_CMN_A,
          PAL_FONT,
          static_cast<s16>(f.u0 + (i % f.per_row) * f.cell_w),
          static_cast<s16>(f.v0 + (i / f.per_row) * f.cell_h),
          lm_glyph_width(font, code),
          f.cell_h};
}

constexpr int lm_log2_up(int n) {
  int k = 0;
  while ((1 << k) < n) ++k;
  return k;
}

// The TEX0 value of a picture: its sheet as texture (the sheet's extent
// rounded up to powers of two), colour and alpha from the texels,
// modulated; the palette loaded with it.
constexpr u64 lm_place_tex0(const LM_PLACE& p) {
  const LM_SHEET& s = lmSheets[p.sheet];
  const u64 tw = static_cast<u64>(lm_log2_up(s.w)), th = static_cast<u64>(lm_log2_up(s.h));
  return gspk::tex0(static_cast<u64>(s.tbp), static_cast<u64>(s.tbw), static_cast<u64>(s.psm), tw, th, 1, 0,
                    static_cast<u64>(lmPalettes[p.pal].cbp), 0, 0, 0, 1);
}
