// The picture, glyph and string tables, from where lmgimplace.h puts the
// pictures.
#include <utility>

#include "frontend/lmtext.h"

namespace {

constexpr GIM_FORM form_of(const LM_PLACE& p) { return {lm_place_tex0(p), {p.u, p.v}, {p.w, p.h}}; }

template <size_t... I>
constexpr std::array<GIM_FORM, GIM_NUM> make_forms(std::index_sequence<I...>) {
  return {form_of(lmGimPlace[I])...};
}
constexpr std::array<GIM_FORM, GIM_NUM> kGimForm = make_forms(std::make_index_sequence<GIM_NUM>{});

template <size_t... I>
constexpr std::array<const GIM_FORM*, GIM_NUM> form_pointers(std::index_sequence<I...>) {
  return {&kGimForm[I]...};
}

template <int Font, size_t... I>
constexpr std::array<GIM_FORM, sizeof...(I)> make_glyphs(std::index_sequence<I...>) {
  return {form_of(lm_glyph_place(Font, static_cast<int>(I) + 1))...};
}
template <int Font, size_t N>
constexpr std::array<GIM_FORM, N> kGlyphs = make_glyphs<Font>(std::make_index_sequence<N>{});

template <int Font, size_t N, size_t... I>
constexpr std::array<const GIM_FORM*, N> glyph_pointers(std::index_sequence<I...>) {
  return {&kGlyphs<Font, N>[I]...};
}
template <int Font, size_t N>
constexpr std::array<const GIM_FORM*, N> kFontTable = glyph_pointers<Font, N>(std::make_index_sequence<N>{});

constexpr const auto& FontTable_NS = kFontTable<FONT_NS, LM_DIGIT_GLYPHS>;
constexpr const auto& FontTable_NM = kFontTable<FONT_NM, LM_DIGIT_GLYPHS>;
constexpr const auto& FontTable_FS = kFontTable<FONT_JS, LM_TEXT_GLYPHS>;
constexpr const auto& FontTable_FM = kFontTable<FONT_JM, LM_TEXT_GLYPHS>;
constexpr const auto& FontTable_FN = kFontTable<FONT_JN, LM_TEXT_GLYPHS>;
constexpr const auto& FontTable_FH = kFontTable<FONT_JH, LM_TEXT_GLYPHS>;

// A string record of our own text; a space is half the font's cell.
template <size_t N>
struct LmText {
  s16 w[N + 1];
};
template <size_t N>
constexpr LmText<N> text(int font, const char (&s)[N]) {
  LmText<N> r{};
  r.w[0] = static_cast<s16>(font);
  for (size_t i = 0; i + 1 < N; ++i) {
    r.w[1 + i] = s[i] == ' ' ? static_cast<s16>(-(lmFontPlace[font].cell_w / 2)) : lm_glyph_code(s[i]);
  }
  r.w[N] = 0;
  return r;
}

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
constexpr auto Str_System_00 = text(FONT_JM, "Now Loading");
// Every other row: one 20-pixel space.
constexpr s16 Str_Placeholder[] = {FONT_JS, -20, 0};

constexpr std::array<const s16*, STR_NUM> make_strings() {
  std::array<const s16*, STR_NUM> t{};
  for (auto& s : t) s = Str_Placeholder;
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
  return t;
}

}  // namespace

constexpr std::array<const GIM_FORM*, GIM_NUM> GimForms = form_pointers(std::make_index_sequence<GIM_NUM>{});
constexpr std::array<const GIM_FORM* const*, FONT_NUM> FontTables = {
    FontTable_NS.data(), FontTable_NM.data(), FontTable_FS.data(),
    FontTable_FM.data(), FontTable_FN.data(), FontTable_FH.data(),
};
constexpr std::array<int, FONT_NUM> FontGlyphs = {LM_DIGIT_GLYPHS, LM_DIGIT_GLYPHS, LM_TEXT_GLYPHS,
                                                  LM_TEXT_GLYPHS,  LM_TEXT_GLYPHS,  LM_TEXT_GLYPHS};
constexpr std::array<const s16*, STR_NUM> Strings = make_strings();
