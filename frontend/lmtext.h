// Front-end pictures and sprite text: every glyph and menu picture is a
// picture already in GS memory (a GIM_FORM), drawn as a sprite on screen or
// into the effect buffer. The picture table GimForms, the six glyph tables
// FontTables and the string table Strings.
//
// A string record is an array of s16: word 0 the font, then until a 0 word:
// a code > 0 draws that glyph; -999 to -1 is a space of minus that many
// pixels; below -999 a line break that moves down (minus code) - 1000 pixels
// and back to the start x.
#pragma once

#include <array>

#include "frontend/lmgimplace.h"
#include "frontend/lmpacket.h"
#include "frontend/lmstrno.h"

// A picture in GS memory: its complete TEX0, top-left texel and size.
struct GIM_FORM {
  u64 tex0;
  DVECTOR uv;
  DVECTOR wh;
};
static_assert(sizeof(GIM_FORM) == 16);

extern const std::array<const GIM_FORM*, GIM_NUM> GimForms;
// Indexed by glyph code - 1; FontGlyphs[font] glyphs each (10 or 62).
extern const std::array<const GIM_FORM* const*, FONT_NUM> FontTables;
extern const std::array<int, FONT_NUM> FontGlyphs;
extern const std::array<const s16*, STR_NUM> Strings;

// Null for a number outside the table.
const GIM_FORM* lmGIM_Get_Form(int gim_no);
void lmGIM_Draw(DVECTOR* sxy, u32 sz, LMCOLOR* col, int gim_no);
void lmGIM_Draw_Eff(DVECTOR* sxy, u32 sz, LMCOLOR* col, int gim_no);

// The sprite routines that text is drawn with.
typedef void (*LM_DRAW_SPRT)(DVECTOR* sxy, u32 sz, DVECTOR* swh, DVECTOR* uv, LMCOLOR* col);

void lmSTR_Draw(DVECTOR* sxy, u32 sz, LMCOLOR* col, int str_no);
void lmSTR_Draw_Eff(DVECTOR* sxy, u32 sz, LMCOLOR* col, int str_no);
void lmSTR_Draw_Direct(DVECTOR* sxy, u32 sz, LMCOLOR* col, s16* str);
void lmSTR_Draw_Direct_Eff(DVECTOR* sxy, u32 sz, LMCOLOR* col, s16* str);
// The loop of all of them. Glyph codes a font does not have and fonts
// outside the table draw nothing.
void lmSTR_Draw_Core(DVECTOR* sxy, u32 sz, LMCOLOR* col, s16* str, LM_DRAW_SPRT draw);
// The last `digits` decimal digits of value, leading zeros included; digits
// outside 0 to 254 draw nothing.
void lmNUM_Draw(DVECTOR* sxy, u32 sz, LMCOLOR* col, int font, int digits, u32 value);
void lmNUM_Draw_Eff(DVECTOR* sxy, u32 sz, LMCOLOR* col, int font, int digits, u32 value);
// One glyph on screen; nothing for chr < 1.
void lmCHR_Draw_Direct(DVECTOR* sxy, u32 sz, LMCOLOR* col, int font, int chr);
// Null for a number outside the table.
s16* lmCHR_Get_StringPtr(int str_no);
// Code idx (after the font word) of a string; 0 outside the table or past
// the string's end mark.
s16 lmCHR_Get_Indirect(int str_no, int idx);
