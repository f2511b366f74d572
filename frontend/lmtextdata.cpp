// The picture, glyph and string tables, from where lmgimplace.h puts the
// pictures.
#include <utility>

#include "frontend/lmtext.h"

namespace {

// Takes the TEX0 and the rectangle from the same placement, so a picture that moves in
// lmgimplace.h is followed here without a second edit.
constexpr GIM_FORM form_of(const LM_PLACE& p) { return {lm_place_tex0(p), {p.u, p.v}, {p.w, p.h}}; }

template <size_t... I>
constexpr std::array<GIM_FORM, GIM_NUM> make_forms(std::index_sequence<I...>) {
  return {form_of(lmGimPlace[I])...};
}
// Holds the forms themselves. GimForms only points into this array, so it has to stay at namespace
// scope, where its elements have fixed addresses.
constexpr std::array<GIM_FORM, GIM_NUM> kGimForm = make_forms(std::make_index_sequence<GIM_NUM>{});

// Turns the array of forms into the array of pointers that the header declares, in the same order.
template <size_t... I>
constexpr std::array<const GIM_FORM*, GIM_NUM> form_pointers(std::index_sequence<I...>) {
  return {&kGimForm[I]...};
}

// Element 0 is glyph code 1, hence the + 1; glyph() in the text code takes the 1 off again when it
// looks a code up.
template <int Font, size_t... I>
constexpr std::array<GIM_FORM, sizeof...(I)> make_glyphs(std::index_sequence<I...>) {
  return {form_of(lm_glyph_place(Font, static_cast<int>(I) + 1))...};
}
// One array for each pair of font and glyph count. kFontTable has to name the same pair to point
// into the same array.
template <int Font, size_t N>
constexpr std::array<GIM_FORM, N> kGlyphs = make_glyphs<Font>(std::make_index_sequence<N>{});

template <int Font, size_t N, size_t... I>
constexpr std::array<const GIM_FORM*, N> glyph_pointers(std::index_sequence<I...>) {
  return {&kGlyphs<Font, N>[I]...};
}
// The pointer row of one font. FontTables keeps only the address of its first element, so the
// length has to travel separately in FontGlyphs.
template <int Font, size_t N>
constexpr std::array<const GIM_FORM*, N> kFontTable = glyph_pointers<Font, N>(std::make_index_sequence<N>{});

// References, so the rows are not copied. The suffixes do not all match the font constants: FS,
// FM, FN and FH stand for FONT_JS, FONT_JM, FONT_JN and FONT_JH.
constexpr const auto& FontTable_NS = kFontTable<FONT_NS, LM_DIGIT_GLYPHS>;
constexpr const auto& FontTable_NM = kFontTable<FONT_NM, LM_DIGIT_GLYPHS>;
constexpr const auto& FontTable_FS = kFontTable<FONT_JS, LM_TEXT_GLYPHS>;
constexpr const auto& FontTable_FM = kFontTable<FONT_JM, LM_TEXT_GLYPHS>;
constexpr const auto& FontTable_FN = kFontTable<FONT_JN, LM_NAME_GLYPHS>;
constexpr const auto& FontTable_FH = kFontTable<FONT_JH, LM_NAME_GLYPHS>;

// A string record of our own text; a space is half the font's cell.
template <size_t N>
struct LmText {
  // N counts the literal's closing NUL, so N + 1 words hold the font, N - 1 characters and the end
  // mark. "Yes" has N = 4 and takes five words: the font, three codes and 0.
  s16 w[N + 1];
};
// Builds a record at compile time from a literal. The loop stops before the literal's NUL, and the
// font number also selects the cell width used for spaces.
template <size_t N>
constexpr LmText<N> text(int font, const char (&s)[N]) {
  LmText<N> r{};
  r.w[0] = static_cast<s16>(font);
  for (size_t i = 0; i + 1 < N; ++i) {
    // The negative value is what the draw loop reads as a gap: a cell 16 wide would give -8, a
    // step of 8 pixels. A cell narrower than 2 would give 0, which is the end mark, and cut the
    // text at its first space.
    r.w[1 + i] = s[i] == ' ' ? static_cast<s16>(-(lmFontPlace[font].cell_w / 2)) : lm_glyph_code(s[i]);
  }
  r.w[N] = 0;
  return r;
}

// The records have to be namespace-scope constants, because the string table stores pointers to
// their words and not copies. A new text needs both a record here and a row in make_strings.
constexpr auto Str_Chimei_00 = text(FONT_JS, "Windmill Hill");
constexpr auto Str_Chimei_03 = text(FONT_JS, "Lantern Bay");
constexpr auto Str_Chimei_25 = text(FONT_JS, "Cloud Isle");
constexpr auto Str_Map_00 = text(FONT_JS, "Visions");
constexpr auto Str_Map_01 = text(FONT_JS, "Options");
constexpr auto Str_Map_02 = text(FONT_JS, "Title");
constexpr auto Str_Stage_00 = text(FONT_JS, "Vision 1");
constexpr auto Str_Stage_01 = text(FONT_JS, "Vision 2");
constexpr auto Str_Stage_02 = text(FONT_JS, "Vision 3");
constexpr auto Str_Stage_03 = text(FONT_JS, "Vision 4");
constexpr auto Str_Stage_04 = text(FONT_JS, "Vision 5");
constexpr auto Str_Stage_05 = text(FONT_JS, "Vision 6");
constexpr auto Str_Stage_06 = text(FONT_JS, "Vision 7");
constexpr auto Str_Stage_07 = text(FONT_JS, "Vision 8");
constexpr auto Str_Stage_08 = text(FONT_JS, "Vision 9");
constexpr auto Str_Stage_09 = text(FONT_JS, "Vision 10");
constexpr auto Str_Stage_10 = text(FONT_JS, "Vision 11");
constexpr auto Str_Stage_11 = text(FONT_JS, "Vision 12");
constexpr auto Str_Stage_12 = text(FONT_JS, "Vision 13");
constexpr auto Str_Stage_13 = text(FONT_JS, "Vision 14");
constexpr auto Str_Stage_14 = text(FONT_JS, "Vision 15");
constexpr auto Str_Stage_15 = text(FONT_JS, "Vision 16");
constexpr auto Str_Stage_16 = text(FONT_JS, "Trial 1");
constexpr auto Str_Stage_17 = text(FONT_JS, "Trial 2");
constexpr auto Str_Stage_18 = text(FONT_JS, "House");
// The one record made by text() in FONT_JM; the others use FONT_JS.
constexpr auto Str_System_00 = text(FONT_JM, "Now Loading");
// The option, file, name-entry and house screens.
constexpr auto Str_Common_00 = text(FONT_JS, "Yes");
constexpr auto Str_Common_01 = text(FONT_JS, "No");
constexpr auto Str_Option_00 = text(FONT_JS, "Controller");
constexpr auto Str_Option_01 = text(FONT_JS, "Sound");
constexpr auto Str_Option_02 = text(FONT_JS, "Screen Position");
constexpr auto Str_Option_03 = text(FONT_JS, "End");
constexpr auto Str_Option_04 = text(FONT_JS, "Type A");
constexpr auto Str_Option_05 = text(FONT_JS, "Type B");
constexpr auto Str_Option_06 = text(FONT_JS, "Mono");
constexpr auto Str_Option_07 = text(FONT_JS, "Stereo");
constexpr auto Str_Option_08 = text(FONT_JS, "Unknown");
// Two spaces in a row become two gap words, together about one cell wide, which sets the two hints
// apart.
constexpr auto Str_Etc_10 = text(FONT_JS, "Directions move  Triangle centres");
constexpr auto Str_Etc_11 = text(FONT_JS, "Choose a slot for the new file");
constexpr auto Str_Etc_12 = text(FONT_JS, "Choose the file to load");
constexpr auto Str_Etc_28 = text(FONT_JS, "Choose where to save");
constexpr auto Str_Etc_29 = text(FONT_JS, "Choose the data to load");
constexpr auto Str_Etc_13 = text(FONT_JS, "Change the settings");
constexpr auto Str_Etc_14 = text(FONT_JS, "Move");
constexpr auto Str_Etc_15 = text(FONT_JS, "Look");
constexpr auto Str_Etc_16 = text(FONT_JS, "Cross jumps  Square shoots");
constexpr auto Str_Etc_17 = text(FONT_JS, "Now set");
constexpr auto Str_Etc_05 = text(FONT_JS, "Tune");
constexpr auto Str_Window_14 = text(FONT_JS, "Is this right");
constexpr auto Str_Window_20 = text(FONT_JS, "Keep this name");
constexpr auto Str_Window_21 = text(FONT_JS, "Choose another first character");
constexpr auto Str_File_00 = text(FONT_JS, "New File");
constexpr auto Str_Data_00 = text(FONT_JS, "Data 1");
constexpr auto Str_Data_01 = text(FONT_JS, "Data 2");
constexpr auto Str_Data_02 = text(FONT_JS, "Data 3");
constexpr auto Str_Data_03 = text(FONT_JS, "Data 4");
constexpr auto Str_Zezora_01 = text(FONT_JS, "Rematch");
constexpr auto Str_Zezora_02 = text(FONT_JS, "Theater");
constexpr auto Str_Zezora_03 = text(FONT_JS, "Music");
constexpr auto Str_Zezora_04 = text(FONT_JS, "Gallery");
constexpr auto Str_Help_Vediv = text(FONT_JS, "Fight a guardian again");
constexpr auto Str_Help_Music = text(FONT_JS, "Listen to the music");
constexpr auto Str_Help_Theater = text(FONT_JS, "Watch the scenes again");
constexpr auto Str_Help_Gallery = text(FONT_JS, "Look at the pictures");
constexpr auto Str_Name_F0 = text(FONT_JS, "Capitals");
constexpr auto Str_Name_F1 = text(FONT_JS, "Small");
constexpr auto Str_Name_F2 = text(FONT_JS, "Marks");
constexpr auto Str_Name_F3 = text(FONT_JS, "Delete");
constexpr auto Str_Name_F4 = text(FONT_JS, "End");

// A page of the name entry's grid in the name font: its characters row by
// row, a blank cell -1 (no glyph, not the end mark).
template <size_t N>
constexpr LmText<N> name_page(const char (&s)[N]) {
  LmText<N> r{};
  r.w[0] = FONT_JN;
  // The -1 lets a reader of single cells tell a blank from the end of the page: lmCHR_Get_Indirect
  // returns -1 for the blank and 0 past the last cell. If the page is drawn as a string, the blank
  // is a step of one pixel.
  for (size_t i = 0; i + 1 < N; ++i) r.w[1 + i] = s[i] == ' ' ? static_cast<s16>(-1) : lm_name_code(s[i]);
  r.w[N] = 0;
  return r;
}
// 37 cells: the letters at index 0 to 25, the blank at 26 and the digits at 27 to 36. Index 37
// meets the end mark.
constexpr auto Str_Name_P0 = name_page("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
constexpr auto Str_Name_P1 = name_page("abcdefghijklmnopqrstuvwxyz");
// 32 cells; the escaped quote and backslash are one character each.
constexpr auto Str_Name_P2 = name_page("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");

// Every other row: one 20-pixel space.
constexpr s16 Str_Placeholder[] = {FONT_JS, -20, 0};

constexpr std::array<const s16*, STR_NUM> make_strings() {
  std::array<const s16*, STR_NUM> t{};
  // Fills every row first, so that no string number inside the table yields null; lmSTR_Draw_Core
  // reads the font word without a null check. The assignments below then replace the rows that
  // have a text, and a row without one draws nothing.
  for (auto& s : t) s = Str_Placeholder;
  // Rows are set by number, so the order of these lines does not matter unless two name the same
  // row, where the later one wins.
  t[STR_CHIMEI_00] = Str_Chimei_00.w;
  t[STR_CHIMEI_03] = Str_Chimei_03.w;
  t[STR_CHIMEI_25] = Str_Chimei_25.w;
  t[STR_MAP_00] = Str_Map_00.w;
  t[STR_MAP_01] = Str_Map_01.w;
  t[STR_MAP_02] = Str_Map_02.w;
  t[STR_STAGE_00] = Str_Stage_00.w;
  t[STR_STAGE_01] = Str_Stage_01.w;
  t[STR_STAGE_02] = Str_Stage_02.w;
  t[STR_STAGE_03] = Str_Stage_03.w;
  t[STR_STAGE_04] = Str_Stage_04.w;
  t[STR_STAGE_05] = Str_Stage_05.w;
  t[STR_STAGE_06] = Str_Stage_06.w;
  t[STR_STAGE_07] = Str_Stage_07.w;
  t[STR_STAGE_08] = Str_Stage_08.w;
  t[STR_STAGE_09] = Str_Stage_09.w;
  t[STR_STAGE_10] = Str_Stage_10.w;
  t[STR_STAGE_11] = Str_Stage_11.w;
  t[STR_STAGE_12] = Str_Stage_12.w;
  t[STR_STAGE_13] = Str_Stage_13.w;
  t[STR_STAGE_14] = Str_Stage_14.w;
  t[STR_STAGE_15] = Str_Stage_15.w;
  t[STR_STAGE_16] = Str_Stage_16.w;
  t[STR_STAGE_17] = Str_Stage_17.w;
  t[STR_STAGE_18] = Str_Stage_18.w;
  t[STR_SYSTEM_00] = Str_System_00.w;
  t[STR_COMMON_00] = Str_Common_00.w;
  t[STR_COMMON_01] = Str_Common_01.w;
  t[STR_OPTION_00] = Str_Option_00.w;
  t[STR_OPTION_01] = Str_Option_01.w;
  t[STR_OPTION_02] = Str_Option_02.w;
  t[STR_OPTION_03] = Str_Option_03.w;
  t[STR_OPTION_04] = Str_Option_04.w;
  t[STR_OPTION_05] = Str_Option_05.w;
  t[STR_OPTION_06] = Str_Option_06.w;
  t[STR_OPTION_07] = Str_Option_07.w;
  t[STR_OPTION_08] = Str_Option_08.w;
  t[STR_ETC_10] = Str_Etc_10.w;
  t[STR_ETC_11] = Str_Etc_11.w;
  t[STR_ETC_12] = Str_Etc_12.w;
  t[STR_ETC_28] = Str_Etc_28.w;
  t[STR_ETC_29] = Str_Etc_29.w;
  t[STR_ETC_13] = Str_Etc_13.w;
  t[STR_ETC_14] = Str_Etc_14.w;
  t[STR_ETC_15] = Str_Etc_15.w;
  t[STR_ETC_16] = Str_Etc_16.w;
  t[STR_ETC_17] = Str_Etc_17.w;
  t[STR_ETC_05] = Str_Etc_05.w;
  t[STR_WINDOW_14] = Str_Window_14.w;
  t[STR_WINDOW_20] = Str_Window_20.w;
  t[STR_WINDOW_21] = Str_Window_21.w;
  t[STR_FILE_00] = Str_File_00.w;
  t[STR_DATA_00] = Str_Data_00.w;
  t[STR_DATA_01] = Str_Data_01.w;
  t[STR_DATA_02] = Str_Data_02.w;
  t[STR_DATA_03] = Str_Data_03.w;
  t[STR_ZEZORA_01] = Str_Zezora_01.w;
  t[STR_ZEZORA_02] = Str_Zezora_02.w;
  t[STR_ZEZORA_03] = Str_Zezora_03.w;
  t[STR_ZEZORA_04] = Str_Zezora_04.w;
  // The house menu's help lines.
  t[154] = Str_Help_Vediv.w;
  // These rows use plain numbers, so they do not follow if the string numbers are rearranged. An
  // index outside the table stops the build, since the table is evaluated as a constant.
  t[113] = Str_Help_Music.w;
  t[119] = Str_Help_Theater.w;
  t[121] = Str_Help_Gallery.w;
  t[STR_NAME_F0] = Str_Name_F0.w;
  t[STR_NAME_F1] = Str_Name_F1.w;
  t[STR_NAME_F2] = Str_Name_F2.w;
  t[STR_NAME_F3] = Str_Name_F3.w;
  t[STR_NAME_F4] = Str_Name_F4.w;
  // The grid pages are records like the others, but in the name font, so their codes come from
  // lm_name_code and not from lm_glyph_code.
  t[STR_NAME_P0] = Str_Name_P0.w;
  t[STR_NAME_P1] = Str_Name_P1.w;
  t[STR_NAME_P2] = Str_Name_P2.w;
  return t;
}

}  // namespace

// The extern declarations in the header give these tables external linkage; a constexpr variable
// without one would be local to this source file.
constexpr std::array<const GIM_FORM*, GIM_NUM> GimForms = form_pointers(std::make_index_sequence<GIM_NUM>{});
// Row n has to be the table of font number n, in the same order as the counts below.
constexpr std::array<const GIM_FORM* const*, FONT_NUM> FontTables = {
    FontTable_NS.data(), FontTable_NM.data(), FontTable_FS.data(),
    FontTable_FM.data(), FontTable_FN.data(), FontTable_FH.data(),
};
// These counts are the upper bound of the glyph lookup. One larger than its table would let the
// lookup read past the row, and one smaller would hide the last glyphs.
constexpr std::array<int, FONT_NUM> FontGlyphs = {LM_DIGIT_GLYPHS, LM_DIGIT_GLYPHS, LM_TEXT_GLYPHS,
                                                  LM_TEXT_GLYPHS,  LM_NAME_GLYPHS,  LM_NAME_GLYPHS};
constexpr std::array<const s16*, STR_NUM> Strings = make_strings();
