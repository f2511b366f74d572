/*
 * Draws menu pictures, strings, numbers and single glyphs as sprites. The text and number calls
 * end in lmSTR_Draw_Core, which walks a record and passes each glyph to draw_form; pictures and
 * single glyphs reach draw_form directly. A plain call and its _Eff twin differ in the sprite
 * routine they hand down. Numbers are first written as a string record, so they follow the same
 * rules as text.
 */
#include "frontend/lmtext.h"

namespace {

// The number buffers of lmNUM_Draw and lmNUM_Draw_Eff.
constexpr int kNumBuf = 256;
s16 num_buf[kNumBuf];
s16 num_buf_eff[kNumBuf];

// Codes count from 1 because 0 ends a record: in a font of 10 glyphs code 10 reads index 9, and 11
// gives null.
const GIM_FORM* glyph(int font, int code) {
  if (font < 0 || font >= FONT_NUM || code < 1 || code > FontGlyphs[font]) return nullptr;
  return FontTables[font][code - 1];
}

void draw_form(DVECTOR* sxy, u32 sz, LMCOLOR* col, const GIM_FORM* form, LM_DRAW_SPRT draw) {
  lm_Set_Tex0_Imd(form->tex0);
  // Copies, because the sprite routine takes non-const pointers and the tables are constant.
  DVECTOR wh = form->wh, uv = form->uv;
  draw(sxy, sz, &wh, &uv, col);
}

void gim_draw(DVECTOR* sxy, u32 sz, LMCOLOR* col, int gim_no, LM_DRAW_SPRT draw) {
  if (const GIM_FORM* form = lmGIM_Get_Form(gim_no)) draw_form(sxy, sz, col, form, draw);
}

void str_draw(DVECTOR* sxy, u32 sz, LMCOLOR* col, int str_no, LM_DRAW_SPRT draw) {
  if (s16* str = lmCHR_Get_StringPtr(str_no)) lmSTR_Draw_Core(sxy, sz, col, str, draw);
}

void num_draw(DVECTOR* sxy, u32 sz, LMCOLOR* col, int font, int digits, u32 value, s16* buf, LM_DRAW_SPRT draw) {
  // The font word and the end mark take two of the 256 words, which leaves 254 digits.
  if (digits < 0 || digits > kNumBuf - 2) return;
  buf[0] = static_cast<s16>(font);
  for (int i = 0; i < digits; ++i) {
    // Filled from the right, digit d as glyph d + 1: 407 in three digits gives codes 5, 1, 8, and
    // in two digits 1, 8.
    buf[digits - i] = static_cast<s16>(value % 10 + 1);
    value /= 10;
  }
  buf[digits + 1] = 0;
  lmSTR_Draw_Core(sxy, sz, col, buf, draw);
}

}  // namespace

const GIM_FORM* lmGIM_Get_Form(int gim_no) {
  if (gim_no < 0 || gim_no >= GIM_NUM) return nullptr;
  return GimForms[gim_no];
}

void lmGIM_Draw(DVECTOR* sxy, u32 sz, LMCOLOR* col, int gim_no) { gim_draw(sxy, sz, col, gim_no, lm_Set_SprtUV); }

void lmGIM_Draw_Eff(DVECTOR* sxy, u32 sz, LMCOLOR* col, int gim_no) {
  gim_draw(sxy, sz, col, gim_no, lm_Set_SprtUV_Eff);
}

void lmSTR_Draw(DVECTOR* sxy, u32 sz, LMCOLOR* col, int str_no) { str_draw(sxy, sz, col, str_no, lm_Set_SprtUV); }

void lmSTR_Draw_Eff(DVECTOR* sxy, u32 sz, LMCOLOR* col, int str_no) {
  str_draw(sxy, sz, col, str_no, lm_Set_SprtUV_Eff);
}

void lmSTR_Draw_Direct(DVECTOR* sxy, u32 sz, LMCOLOR* col, s16* str) {
  lmSTR_Draw_Core(sxy, sz, col, str, lm_Set_SprtUV);
}

void lmSTR_Draw_Direct_Eff(DVECTOR* sxy, u32 sz, LMCOLOR* col, s16* str) {
  lmSTR_Draw_Core(sxy, sz, col, str, lm_Set_SprtUV_Eff);
}

void lmSTR_Draw_Core(DVECTOR* sxy, u32 sz, LMCOLOR* col, s16* str, LM_DRAW_SPRT draw) {
  const int font = str[0];
  if (font < 0 || font >= FONT_NUM) return;
  DVECTOR pos = *sxy;
  for (const s16* p = str + 1; *p != 0; ++p) {
    const int c = *p;
    if (c < -999) {
      pos.vx = sxy->vx;
      // Code -1012 moves down 12 pixels.
      pos.vy = static_cast<s16>(pos.vy - 1000 - c);
    } else if (c > 0) {
      const GIM_FORM* form = glyph(font, c);
      // A code without a glyph also leaves the pen where it is.
      if (form == nullptr) continue;
      draw_form(&pos, sz, col, form, draw);
      pos.vx = static_cast<s16>(pos.vx + form->wh.vx);
    } else {
      pos.vx = static_cast<s16>(pos.vx - c);
    }
  }
}

void lmNUM_Draw(DVECTOR* sxy, u32 sz, LMCOLOR* col, int font, int digits, u32 value) {
  num_draw(sxy, sz, col, font, digits, value, num_buf, lm_Set_SprtUV);
}

void lmNUM_Draw_Eff(DVECTOR* sxy, u32 sz, LMCOLOR* col, int font, int digits, u32 value) {
  num_draw(sxy, sz, col, font, digits, value, num_buf_eff, lm_Set_SprtUV_Eff);
}

void lmCHR_Draw_Direct(DVECTOR* sxy, u32 sz, LMCOLOR* col, int font, int chr) {
  const GIM_FORM* form = glyph(font, static_cast<s16>(chr));
  if (form != nullptr) draw_form(sxy, sz, col, form, lm_Set_SprtUV);
}

s16* lmCHR_Get_StringPtr(int str_no) {
  if (str_no < 0 || str_no >= STR_NUM) return nullptr;
  // The records are constant; the callers only read them.
  return const_cast<s16*>(Strings[str_no]);
}

s16 lmCHR_Get_Indirect(int str_no, int idx) {
  const s16* str = lmCHR_Get_StringPtr(str_no);
  const int i = static_cast<s16>(idx);
  if (str == nullptr || i < 0) return 0;
  // Walks up to idx so that an index past the end mark never reads beyond the record.
  for (int k = 0; k <= i; ++k) {
    if (str[1 + k] == 0) return 0;
  }
  return str[1 + i];
}
