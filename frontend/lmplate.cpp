// A plate is composed unrotated in the effect buffer (its shape as alpha,
// the wipe mask, its picture and contents), then drawn on screen as one
// textured quadrilateral: the current plate lifted, swayed and shadowed.
#include <algorithm>
#include <cmath>

#include "frontend/lmmenu.h"
#include "render/gsenv.h"
#include "world/k_math.h"

// The lift and sway figures lmTD_Move_Plate_Crd reads. lmTD_Set_PlateParam rewrites them for each
// plate; these start values equal kNormal, so a plate whose form has no entry moves like
// FORM_NORMAL if it is drawn first.
s32 PUP_H = 17, PUP_STOP = 12, PUP_DIV = 14, PROT_DIV = 15;
float PROT_INIT = 0.1963495f, PROT_SUB = 0.02454369f;

// Offsets inside the effect buffer, from the plate's own top left corner, with y at full height.
DVECTOR GIMOFFSET_DOLL = {202, 2};
DVECTOR GIMOFFSET_SLASH = {213, 9};
DVECTOR NUMOFFSET_DOLL0 = {205, 8};
DVECTOR NUMOFFSET_DOLL1 = {223, 8};
DVECTOR NUMOFFSET_VEDIV = {152, 8};

namespace {

constexpr float kPi = 3.141592f;
constexpr int kSoftBand = 1600;  // the mask's soft edge: 100 pixels

// h is the lift's peak in pixels, stop its last frame and div the frames in half a sine; init,
// rot_div and sub shape the sway in the same way, in radians.
struct PlateParam {
  s32 h, stop, div;
  float init;
  s32 rot_div;
  float sub;
};

// By form; forms 1 and 8 on keep the last plate's values.
const PlateParam* param_of(int form) {
  // init against sub fixes how many half-swings show before the amplitude reaches 0: seven for
  // kLong and kNormal, five for kNarrow2, four for kNarrow and kVeryLong.
  static constexpr PlateParam kLong = {17, 12, 14, 0.1745329f, 15, 0.02454369f};
  static constexpr PlateParam kNarrow = {16, 12, 14, 0.1083308f, 15, 0.02454369f};
  static constexpr PlateParam kNarrow2 = {22, 12, 14, 0.1256637f, 15, 0.02454369f};
  static constexpr PlateParam kNormal = {17, 12, 14, 0.1963495f, 15, 0.02454369f};
  static constexpr PlateParam kVeryLong = {24, 12, 14, 0.1047197f, 15, 0.02454369f};
  switch (form) {
    case FORM_LONG:
      return &kLong;
    case FORM_NARROW:
    case FORM_NARROW_EX:
      return &kNarrow;
    case FORM_NARROWx2_EX:
    case FORM_NARROWx2:
      return &kNarrow2;
    case FORM_NORMAL:
      return &kNormal;
    case FORM_VERYLONG:
      return &kVeryLong;
    default:
      return nullptr;
  }
}

void set_corner(IVECTOR* c, int x, int y, int z, int w) {
  (*c)[0] = x;
  (*c)[1] = y;
  (*c)[2] = z;
  (*c)[3] = w;
}

// Selects the composed plate as texture for the next textured primitive. tfx 0 multiplies the
// texels by the vertex colour, 1 takes them unchanged.
void effect_tex0(u64 tfx) { lm_Set_Tex0(LM_EFF_TBP, LM_EFF_TBW, 0, LM_EFF_TW, LM_EFF_TH, 1, tfx, 0, 0, 0, 0, 0); }

// fcol is indexed by sel_flag, so it needs an entry for every value that flag takes.
LMCOLOR* text_colour(PLATE_INFO* p) { return &p->fcol.get()[p->sel_flag]; }

// Every contents routine starts with the plate's picture.
PLATE_INFO* draw_picture(SELECT_INFO* select, int idx) {
  // The plate stays owned by the selector, and the slot must be filled, as nothing here tests for
  // null.
  PLATE_INFO* p = select->plates[idx].get();
  const GIM_FORM* form = lmTD_Get_PlateForm(p);
  // Local copies, because the draw call takes non-const pointers and the form is const. ORIGIN
  // puts the picture at the buffer's corner, where lmTD_Draw_AlphaBase drew its shape.
  DVECTOR at = ORIGIN, wh = form->wh, uv = form->uv;
  lm_Set_Tex0_Imd(form->tex0);
  lm_Set_SprtUV_Eff(&at, 0xFFFF, &wh, &uv, &GCOL_STD);
  return p;
}

void draw_text(PLATE_INFO* p, DVECTOR offset, int str_no) { lmSTR_Draw_Eff(&offset, 0xFFFF, text_colour(p), str_no); }

}  // namespace

// Must run before lmTD_Move_Plate_Crd for the same plate, since the values are shared by all
// plates.
void lmTD_Set_PlateParam(PLATE_INFO* plate) {
  const PlateParam* q = param_of(plate->form_no);
  if (q == nullptr) return;
  PUP_H = q->h;
  PUP_STOP = q->stop;
  PUP_DIV = q->div;
  PROT_INIT = q->init;
  PROT_DIV = q->rot_div;
  PROT_SUB = q->sub;
}

// Prepares the buffer's alpha: the whole rectangle is cleared with A_OFF, then the picture is
// drawn with A_ON so that alpha follows its outline. Both the wipe and the final draw depend on
// this.
void lmTD_Draw_AlphaBase(PLATE_INFO* plate) {
  const GIM_FORM* form = lmTD_Get_PlateForm(plate);
  // Corners sit on the last pixel in 1/16 units, so a width of 200 gives 199 x 16 = 3184. y is not
  // halved, as the effect buffer has full height.
  const int x1 = (form->wh.vx - 1) * 16, y1 = (form->wh.vy - 1) * 16;
  IVECTOR c0, c1, c2, c3;
  set_corner(&c0, 0, 0, 0xFFFF, 1);
  set_corner(&c1, x1, 0, 0xFFFF, 1);
  set_corner(&c2, 0, y1, 0xFFFF, 1);
  set_corner(&c3, x1, y1, 0xFFFF, 1);
  // The alpha test never passes and its failure mode writes the frame only, so colour and alpha
  // are stored and depth is left alone.
  lm_Set_Test(2, 1, 0, 0, 1, 0, 0, 1, 1);
  lm_Set_PolyF4(&c0, &c1, &c2, &c3, &A_OFF);
  lm_Set_Tex0_Imd(form->tex0);
  DVECTOR uv0 = form->uv, uv1 = {static_cast<s16>(form->uv.vx + form->wh.vx), form->uv.vy},
          uv2 = {form->uv.vx, static_cast<s16>(form->uv.vy + form->wh.vy)},
          uv3 = {static_cast<s16>(form->uv.vx + form->wh.vx), static_cast<s16>(form->uv.vy + form->wh.vy)};
  lm_Set_PolyFT4UV(&c0, &c1, &c2, &c3, &uv0, &uv1, &uv2, &uv3, &A_ON);
}

// Wipes the plate in (io_count > 0) or out (< 0) with a slanted soft edge that travels left to
// right, and reports progress in plate->status. delay holds this plate back by that many frames.
void lmTD_Draw_AlphaMask(PLATE_INFO* plate, s16 io_count, s16 delay) {
  const GIM_FORM* form = lmTD_Get_PlateForm(plate);
  const int x1 = (form->wh.vx - 1) * 16, y1 = (form->wh.vy - 1) * 16;
  // tan 45 degrees times the height, so the edge leans by about as much as the plate is high.
  const int slant = static_cast<int>(_sin(0.785398f) / _cos(0.785398f) * static_cast<float>(y1));
  // The travel must include the slant and the soft band, or a corner would still be masked at the
  // end. A 200 x 32 plate gives 3184 + about 496 + 1600 = 5280.
  const int mask_w = x1 + slant + kSoftBand;
  // The destination alpha test is on here: only pixels whose stored alpha has its top bit set are
  // drawn, which keeps the mask inside the picture's outline.
  lm_Set_Test(2, 1, 0, 0, 1, 1, 1, 1, 1);
  IVECTOR c0, c1, c2, c3;
  if (io_count > 0) {
    // 320 units are 20 pixels a frame. With a travel of 5280 and no delay, frame 16 reaches 5120
    // and frame 17 passes the end, setting PL_STATUS_IN_END.
    int move = std::max(io_count - delay, 0) * 320;
    if (move > mask_w) {
      move = mask_w;
      plate->status = PL_STATUS_IN_END;
    } else {
      plate->status = PL_STATUS_IN;
    }
    // Everything right of the edge is cleared; the gradient after it fades from full on its left
    // to nothing at the edge.
    set_corner(&c0, move, 0, 0xFFFF, 1);
    set_corner(&c1, x1 + move, 0, 0xFFFF, 1);
    set_corner(&c2, move - slant, y1, 0xFFFF, 1);
    set_corner(&c3, x1 + move, y1, 0xFFFF, 1);
    lm_Set_PolyF4(&c0, &c1, &c2, &c3, &A_OFF);
    set_corner(&c0, move - kSoftBand, 0, 0xFFFF, 1);
    set_corner(&c1, move, 0, 0xFFFF, 1);
    set_corner(&c2, move - slant - kSoftBand, y1, 0xFFFF, 1);
    set_corner(&c3, move - slant, y1, 0xFFFF, 1);
    lm_Set_PolyG4(&c0, &c1, &c2, &c3, &A_ON, &A_OFF, &A_ON, &A_OFF);
  } else if (io_count < 0) {
    int move = std::max(-(io_count + delay), 0) * 320;
    if (move > mask_w) {
      move = mask_w;
      plate->status = PL_STATUS_OUT_END;
    } else {
      plate->status = PL_STATUS_OUT;
    }
    // Runs from -mask_w to 0. The cleared area's left side therefore never moves right of the
    // plate's left side, and at 0 it covers the whole plate.
    const int shift = move - mask_w;
    set_corner(&c0, shift, 0, 0xFFFF, 1);
    set_corner(&c1, shift + x1 + slant, 0, 0xFFFF, 1);
    set_corner(&c2, shift, y1, 0xFFFF, 1);
    set_corner(&c3, shift + x1, y1, 0xFFFF, 1);
    lm_Set_PolyF4(&c0, &c1, &c2, &c3, &A_OFF);
    set_corner(&c0, shift + x1 + slant, 0, 0xFFFF, 1);
    set_corner(&c1, shift + mask_w, 0, 0xFFFF, 1);
    set_corner(&c2, shift + x1, y1, 0xFFFF, 1);
    set_corner(&c3, shift + x1 + kSoftBand, y1, 0xFFFF, 1);
    lm_Set_PolyG4(&c0, &c1, &c2, &c3, &A_OFF, &A_ON, &A_OFF, &A_ON);
  } else {
    plate->status = PL_STATUS_IN_END;
  }
}

// Gives the current plate's corners in crd0 to crd3 and its shadow's in crd4 to crd7, both in
// screen units, and advances the sway by one frame per call.
void lmTD_Move_Plate_Crd(SELECT_INFO* select, PLATE_INFO* plate, DVECTOR* sxy, u32 sz, IVECTOR* crd0, IVECTOR* crd1,
                         IVECTOR* crd2, IVECTOR* crd3, IVECTOR* crd4, IVECTOR* crd5, IVECTOR* crd6, IVECTOR* crd7) {
  const GIM_FORM* form = lmTD_Get_PlateForm(plate);
  // The lift.
  int frame = select->pop_count;
  // A count of 0 means the plate rests at its raised position. A count above PUP_STOP starts the
  // sway, and restarts it on each call for as long as it stays there.
  if (frame <= 0) {
    plate->status = PL_STATUS_UP_END;
    frame = PUP_STOP;
  } else if (frame > PUP_STOP) {
    plate->status = PL_STATUS_UP_END;
    select->sway_count = 1;
    frame = PUP_STOP;
  } else {
    plate->status = PL_STATUS_UP;
  }
  // The sine passes its peak before PUP_STOP, so the plate overshoots and settles: with kNormal it
  // is 17 pixels up at frame 7 and 7 at frame 12.
  int lift =
      static_cast<int>(_sin(static_cast<float>(frame) * kPi / static_cast<float>(PUP_DIV)) * static_cast<float>(PUP_H));
  // The sway: half-swings of PROT_DIV frames, each PROT_SUB weaker.
  float angle = 0.0f;
  const int s = select->sway_count;
  if (s > 0) {
    // With PROT_DIV 15, counts 1 to 15 are half-swing 1 and count 16 is half-swing 2, phase 1. The
    // sine is about 0 at each boundary, so the change of sign and amplitude causes no jump.
    const int n = (s + PROT_DIV - 1) / PROT_DIV;
    const int phase = s - (n - 1) * PROT_DIV;
    const float amplitude = PROT_INIT - static_cast<float>(n) * PROT_SUB;
    if (amplitude <= 0.0f) {
      select->sway_count = 0;
    } else {
      select->sway_count += 1;
      angle = amplitude * _sin(static_cast<float>(phase) * kPi / static_cast<float>(PROT_DIV));
      if (n & 1) angle = -angle;
    }
  }
  // Such a plate stays flat, though its status and the sway count have still advanced.
  if (plate->pop_flag == 0) {
    lift = 0;
    angle = 0.0f;
  }
  // The same lift on both axes: x counts 1/16 pixel, while y is halved for the frame's lines.
  const int dx = lift * 16, dy = lift * 8;
  const int w = form->wh.vx, h = form->wh.vy;
  const float cx = static_cast<float>(sxy->vx + w / 2), cy = static_cast<float>(sxy->vy + h / 2);
  // Corners relative to the centre, ending on the last pixel: a width of 100 gives -50 and 49.
  const int lx[4] = {-w / 2, w - w / 2 - 1, -w / 2, w - w / 2 - 1};
  const int ly[4] = {-h / 2, -h / 2, h - h / 2 - 1, h - h / 2 - 1};
  IVECTOR* plates[4] = {crd0, crd1, crd2, crd3};
  IVECTOR* shadows[4] = {crd4, crd5, crd6, crd7};
  const float c = std::cos(angle), sn = std::sin(angle);
  for (int i = 0; i < 4; ++i) {
    // The rotation is done in full-height pixels and y is halved only afterwards; halving first
    // would skew the plate.
    const float x = static_cast<float>(lx[i]) * c - static_cast<float>(ly[i]) * sn + cx;
    const float y = static_cast<float>(lx[i]) * sn + static_cast<float>(ly[i]) * c + cy;
    const int gx = static_cast<int>(x * 16.0f), gy = static_cast<int>(y * 16.0f) / 2;
    set_corner(shadows[i], gx, gy, static_cast<int>(sz), 0);
    // The plate moves up and left by the whole lift, the shadow by a quarter of it, so the gap
    // between them grows with the lift.
    set_corner(plates[i], gx - dx, gy - dy, static_cast<int>(sz), 0);
    (*shadows[i])[0] -= dx / 4;
    (*shadows[i])[1] -= dy / 4;
  }
}

// Composes one plate in the effect buffer, then draws it on screen. idx must lie on the visible
// page, because the offsets and delays are indexed from the page's start.
void lmTD_Draw_Plate_Std(SELECT_INFO* select, int idx) {
  PLATE_INFO* plate = select->plates[idx].get();
  const GIM_FORM* form = lmTD_Get_PlateForm(plate);
  const int w = form->wh.vx, h = form->wh.vy;
  lmTD_Set_PlateParam(plate);
  const int row = idx / select->num_plate_vert, line = idx % select->num_plate_vert;
  DVECTOR at = {static_cast<s16>(select->base.vx + select->row_offset[row - select->idx_page]),
                static_cast<s16>(select->base.vy + select->line_offset[line])};
  const s16 delay = select->delay[idx - select->idx_page * select->num_plate_vert];

  rvGsSetEffectFZ2();
  lmTD_Draw_AlphaBase(plate);
  IVECTOR crd[8];
  bool shadow = false;
  auto flat = [&] {
    set_corner(&crd[0], at.vx * 16, at.vy * 8, 0xFFFF, 1);
    set_corner(&crd[1], (at.vx + w - 1) * 16, at.vy * 8, 0xFFFF, 1);
    set_corner(&crd[2], at.vx * 16, (at.vy + h - 1) * 8, 0xFFFF, 1);
    set_corner(&crd[3], (at.vx + w - 1) * 16, (at.vy + h - 1) * 8, 0xFFFF, 1);
  };
  // A wipe outranks the lift, so even the current plate is flat while the selector opens or
  // closes.
  if (select->io_count != 0) {
    lmTD_Draw_AlphaMask(plate, select->io_count, delay);
    flat();
  } else if (idx == select->idx_plate && select->pop_count >= 0) {
    lmTD_Move_Plate_Crd(select, plate, &at, 0xFFFF, &crd[0], &crd[1], &crd[2], &crd[3], &crd[4], &crd[5], &crd[6],
                        &crd[7]);
    shadow = true;
  } else if (idx == select->idx_plate) {
    // Lowering has no movement of its own: the plate is flat at once and only the status waits
    // until the count falls below -10.
    plate->status = select->pop_count >= -10 ? PL_STATUS_DOWN : PL_STATUS_DOWN_END;
    flat();
  } else {
    plate->status = PL_STATUS_IN_END;
    flat();
  }

  // The failure mode is now colour only, so the contents cannot overwrite the alpha that holds the
  // outline and the wipe.
  lm_Set_Test(2, 1, 0, 0, 3, 0, 0, 1, 1);
  plate->dc_func(select, idx);
  // The buffer just drawn to is about to be read as a texture, so stale texels must be dropped
  // first.
  lm_Set_Texflush();

  rvGsSetNormalFZ2();
  // Only pixels with alpha above 0 are drawn, which leaves the screen untouched outside the
  // plate's visible part.
  lm_Set_Test(2, 1, 6, 0, 0, 0, 0, 1, 1);
  DVECTOR uv0 = {0, 0}, uv1 = {static_cast<s16>(w), 0}, uv2 = {0, static_cast<s16>(h)},
          uv3 = {static_cast<s16>(w), static_cast<s16>(h)};
  // crd[4] to crd[7] are filled only on the lifted path. The shadow goes first because depth
  // always passes and the plate must cover it.
  if (shadow) {
    effect_tex0(0);
    lm_Set_PolyFT4UV(&crd[4], &crd[5], &crd[6], &crd[7], &uv0, &uv1, &uv2, &uv3, &GCOL_PSH);
  }
  effect_tex0(1);
  lm_Set_PolyFT4UV(&crd[0], &crd[1], &crd[2], &crd[3], &uv0, &uv1, &uv2, &uv3, &GCOL_STD);
}

// ---- contents -----------------------------------------------------------------

void lmTD_Draw_Contents_Std(SELECT_INFO* select, int idx) {
  PLATE_INFO* p = draw_picture(select, idx);
  // dc_para is untyped, so each contents routine must be paired with the parameter struct it casts
  // to; a mismatch is not detected.
  const auto* para = static_cast<PARA_DC_STD*>(p->dc_para.get());
  draw_text(p, para->str_offset, para->str_no);
}

void lmTD_Draw_Contents_Tht(SELECT_INFO* select, int idx) {
  PLATE_INFO* p = draw_picture(select, idx);
  const auto* para = static_cast<PARA_DC_EX3*>(p->dc_para.get());
  draw_text(p, para->str_offset, para->str_no);
}

void lmTD_Draw_Contents_Gim(SELECT_INFO* select, int idx) {
  PLATE_INFO* p = draw_picture(select, idx);
  const auto* para = static_cast<PARA_DC_GIM*>(p->dc_para.get());
  DVECTOR at = para->gim_offset;
  lmGIM_Draw_Eff(&at, 0xFFFF, &GCOL_STD, para->gim_no);
  draw_text(p, para->str_offset, para->str_no);
}

void lmTD_Draw_Contents_Fil(SELECT_INFO* select, int idx) {
  PLATE_INFO* p = draw_picture(select, idx);
  auto* para = static_cast<PARA_DC_EX2*>(p->dc_para.get());
  DVECTOR at = para->str_offset;
  // Takes the string data itself from the parameters, where the other routines pass a string
  // number.
  lmSTR_Draw_Direct_Eff(&at, 0xFFFF, text_colour(p), para->str_array);
}

void lmTD_Draw_Contents_Gjk(SELECT_INFO* select, int idx) {
  PLATE_INFO* p = draw_picture(select, idx);
  const auto* para = static_cast<PARA_DC_EX1*>(p->dc_para.get());
  draw_text(p, para->str_offset, para->str_no);
  lmNUM_Draw_Eff(&NUMOFFSET_VEDIV, 0xFFFF, text_colour(p), FONT_NS, 8, 1234567);
}

void lmTD_Draw_Contents_Stt(SELECT_INFO* select, int idx) {
  PLATE_INFO* p = draw_picture(select, idx);
  const auto* para = static_cast<PARA_DC_EX0*>(p->dc_para.get());
  if (idx != 8 && idx != 9 && idx != 18) {
    // Below 6 the plate shows k, a slash and 6, so plate 1 reads 3/6; at 6 a single picture
    // replaces them.
    const int k = idx == 1 ? 3 : idx == 2 ? 4 : idx == 3 ? 1 : 6;
    if (k < 6) {
      lmGIM_Draw_Eff(&GIMOFFSET_DOLL, 0xFFFF, &GCOL_STD, GIM_SEL0107);
      lmGIM_Draw_Eff(&GIMOFFSET_SLASH, 0xFFFF, text_colour(p), GIM_CHR_SLASH);
      lmNUM_Draw_Eff(&NUMOFFSET_DOLL0, 0xFFFF, text_colour(p), FONT_NS, 1, static_cast<u32>(k));
      lmNUM_Draw_Eff(&NUMOFFSET_DOLL1, 0xFFFF, text_colour(p), FONT_NS, 1, 6);
    } else {
      lmGIM_Draw_Eff(&GIMOFFSET_DOLL, 0xFFFF, &GCOL_STD, GIM_SEL0112);
    }
  }
  draw_text(p, para->str_offset, para->str_no);
}

// ---- page arrows ----------------------------------------------------------------

void lmTD_Draw_Mark_Std(SELECT_INFO* select) {
  // The count runs 0 to 45, one step per call: the arrows show for 31 calls and are hidden for 15.
  select->mark_count += 1;
  if (select->mark_count >= 46) select->mark_count = 0;
  if (select->mark_count >= 31) return;
  rvGsSetNormalFZ2();
  // Lets every pixel through, replacing the alpha test the plates leave set.
  lm_Set_Test(2, 1, 1, 0, 0, 0, 0, 1, 1);
  // The rows just outside the page on either side. The range checks come first below, so
  // lmTD_Get_RowDisp is never asked about row -1 or num_row.
  const int before = select->idx_page - 1, after = select->idx_page + select->num_plate_hori;
  if (before >= 0 && lmTD_Get_RowDisp(select, before) > 0) {
    DVECTOR at = {static_cast<s16>(select->base.vx + select->mark_L.vx),
                  static_cast<s16>(select->base.vy + select->mark_L.vy)};
    lmGIM_Draw(&at, 0xFFFF, &GCOL_STD, GIM_SEL0401);
  }
  if (after < select->num_row && lmTD_Get_RowDisp(select, after) > 0) {
    DVECTOR at = {static_cast<s16>(select->base.vx + select->mark_R.vx),
                  static_cast<s16>(select->base.vy + select->mark_R.vy)};
    lmGIM_Draw(&at, 0xFFFF, &GCOL_STD, GIM_SEL0400);
  }
}
