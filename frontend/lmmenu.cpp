/*
 * Runs the menus: selectors made of plates, the windows that frame them, and the screen fade. A
 * selector is set up by an Init function, then drawn once a frame; the draw call also advances its
 * opening and closing phases and returns the present one, and the caller moves the cursor or
 * closes it when that is SL_STATUS_WAIT. lmTD_Draw_Window does this for its own selector. Plates
 * are numbered row by row, num_plate_vert to a row, and idx_page is the first of the
 * num_plate_hori rows on screen. The drawing state is shared, so each draw function sets what it
 * needs.
 */
#include "frontend/lmmenu.h"

#include "frontend/lmstage.h"
#include "platform/kernel/kernel.h"
#include "render/gsenv.h"
#include "system/se.h"

LMCOLOR A_ON = {0, 0, 0, 128};
LMCOLOR A_OFF = {0, 0, 0, 0};
// The GS treats 128 as 1.0 for both texture modulation and alpha, so this colour leaves a picture
// unchanged.
LMCOLOR GCOL_STD = {128, 128, 128, 128};
LMCOLOR GCOL_PSH = {0, 0, 0, 96};
LMCOLOR GCOL_MRK = {255, 0, 0, 128};
LMCOLOR GCOL_SND = {255, 255, 255, 128};
LMCOLOR FCOL_STD = {50, 27, 10, 128};
DVECTOR ORIGIN = {0, 0};
DVECTOR FULLSCR = {640, 448};
DVECTOR GIMBASE_SNDMES = {510, 184};

// 0 is a clear screen and LM_FADE_FRAMES a fully faded one; lmTD_Draw_Fade moves the count between
// them.
s32 fade_count;
s32 fade_mode;

namespace {

// There is no range check: callers keep idx from 0 to num_plate_all - 1.
PLATE_INFO* plate_at(SELECT_INFO* s, int idx) { return s->plates[idx].get(); }
PLATE_INFO* current(SELECT_INFO* s) { return plate_at(s, s->idx_plate); }

// The plates of the visible rows, in order.
template <class F>
void for_visible(SELECT_INFO* s, F f) {
  // With 4 plates a row, 2 rows on screen, idx_page 1 and 10 plates in 3 rows, this visits plates
  // 4 to 9 and stops at the short last row. Hidden plates are passed on too, so the callback has
  // to test disp_flag.
  for (int row = s->idx_page; row < s->idx_page + s->num_plate_hori && row < s->num_row; ++row) {
    for (int line = 0; line < s->num_plate_vert; ++line) {
      const int idx = row * s->num_plate_vert + line;
      if (idx >= s->num_plate_all) break;
      f(idx, plate_at(s, idx));
    }
  }
}

void se(u64 word) { ySeKeyOn(word, nullptr, 0); }

// The cursor leaves plate `from` for plate `to`.
void move_cursor(SELECT_INFO* s, int to, bool move_sel_flag) {
  // The old plate is fetched before idx_plate changes. Its flag is cleared before the new one is
  // set, so a move onto the same plate still ends with the flag set.
  PLATE_INFO* old = current(s);
  s->sway_count = 0;
  if (move_sel_flag) {
    old->sel_flag = 0;
    plate_at(s, to)->sel_flag = 1;
  }
  s->idx_plate = static_cast<s8>(to);
}

// A displayed plate in `row` for a cursor coming from line `line`: first
// from that line toward the row's first plate, then toward its last; -1
// when none.
int find_in_row(SELECT_INFO* s, int row, int line) {
  const int first = row * s->num_plate_vert;
  int start = first + line;
  if (start > s->num_plate_all - 1) start = s->num_plate_all - 1;
  for (int idx = start; idx >= first; --idx) {
    if (plate_at(s, idx)->disp_flag) return idx;
  }
  for (int idx = start; idx < first + s->num_plate_vert && idx < s->num_plate_all; ++idx) {
    if (plate_at(s, idx)->disp_flag) return idx;
  }
  return -1;
}

// The range test has to come first, because lmTD_Get_RowDisp does not check for a negative row.
bool row_usable(SELECT_INFO* s, int row) { return row >= 0 && row < s->num_row && lmTD_Get_RowDisp(s, row) > 0; }

// Moves the cursor into `row` from its line; false when nothing is there.
bool cursor_to_row(SELECT_INFO* s, int row, bool move_sel_flag) {
  // On false neither the cursor nor its flags have changed, so a caller can drop the whole move.
  if (!row_usable(s, row)) return false;
  const int to = find_in_row(s, row, s->idx_plate % s->num_plate_vert);
  if (to < 0) return false;
  move_cursor(s, to, move_sel_flag);
  return true;
}

}  // namespace

// Baseline for context 2: ordinary source-alpha blending, clamped nearest-texel textures, and
// alpha and depth tests that pass everything. Draw code that departs from it sets the difference
// afterwards.
void lmTD_Set_GsEnv_Std() {
  rvGsSetNormalFZ2();
  lm_Set_Alpha(2, 0, 1, 0, 1, 128);
  lm_Set_Clamp(2, 1, 1, 0, 0, 0, 0);
  lm_Set_Fba(2, 0);
  lm_Set_Pabe(0);
  lm_Set_Test(2, 1, 1, 0, 0, 0, 0, 1, 1);
  lm_Set_Tex1(2, 0, 0, 0, 0, 0, 0, 0);
  lm_Set_Texa(0, 0, 128);
}

// ---- queries and setters --------------------------------------------------

int lmTD_Get_IdxPlate(int sel_no) { return Selectors[sel_no].idx_plate; }
int lmTD_Get_SelFlag(int sel_no) { return current(&Selectors[sel_no])->sel_flag; }

int lmTD_Get_PuppetID(int sel_no, int idx) {
  SELECT_INFO* s = &Selectors[sel_no];
  // The cast is unchecked, so the selector's current plate must carry a PARA_DC_EX3 record.
  auto* para = static_cast<PARA_DC_EX3*>(current(s)->dc_para.get());
  return para->pup_id[idx];
}

// Counts the displayed plates of one row; a row past the last plate gives 0, and a short last row
// is counted as far as it goes.
int lmTD_Get_RowDisp(SELECT_INFO* select, int row_no) {
  if (select->num_plate_vert < 1) return 0;
  const int first = row_no * select->num_plate_vert;
  if (first >= select->num_plate_all) return 0;
  int n = 0;
  for (int idx = first; idx < first + select->num_plate_vert && idx < select->num_plate_all; ++idx) {
    if (plate_at(select, idx)->disp_flag) ++n;
  }
  return n;
}

// sel_flag serves as an index here, which is why the code stores just 0 or 1 in it.
const GIM_FORM* lmTD_Get_PlateForm(PLATE_INFO* plate) { return PlateForms[plate->form_no][plate->sel_flag]; }

int lmTD_Check_Plate_Status(SELECT_INFO* select, int mode, int status) {
  switch (mode) {
    case SEL_IS:
      return current(select)->status == status;
    case SEL_ISNOT:
      return current(select)->status != status;
    case ALL_ARE:
    // Only displayed plates on the visible rows are judged, so rows off screen cannot hold up a
    // phase. If no such plate exists, all and none both stay true and either mode answers 1.
    case ALL_ARENOT: {
      bool all = true, none = true;
      for_visible(select, [&](int, PLATE_INFO* p) {
        if (!p->disp_flag) return;
        if (p->status == status)
          none = false;
        else
          all = false;
      });
      return mode == ALL_ARE ? all : none;
    }
    default:
      return 0;
  }
}

void lmTD_Set_PlateDisp(int sel_no, int idx, int flag) {
  plate_at(&Selectors[sel_no], idx)->disp_flag = static_cast<u8>(flag);
  FlushCache(0);
}

void lmTD_Set_PlateStr(int sel_no, int idx, const s16* str) {
  auto* para = static_cast<PARA_DC_EX2*>(plate_at(&Selectors[sel_no], idx)->dc_para.get());
  // The font word, then the codes up to the end mark; a shorter record is
  // not read past its end, and the rest of the plate's string is cleared.
  bool ended = false;
  for (int k = 0; k < 10; ++k) {
    para->str_array[k] = ended ? 0 : str[k];
    // Entry 0 is the font word, so a zero there does not end the string. For the input 3, 5, 7, 0
    // the record becomes 3, 5, 7 and seven zeros.
    if (!ended && k > 0 && str[k] == 0) ended = true;
  }
  // The last entry is always an end mark, which leaves room for eight codes after the font word.
  para->str_array[9] = 0;
  FlushCache(0);
}

// Afterwards a selector opened with a negative page or plate starts at the very first plate.
void lmTD_Clear_LastInfo() {
  for (SELECT_INFO& s : Selectors) s.lst_page = s.lst_plate = 0;
}

// ---- the selector machine ---------------------------------------------------

void lmTD_Init_Selector(int sel_no, int idx_page, int idx_plate) {
  SELECT_INFO* s = &Selectors[sel_no];
  // One negative argument is enough for both values to be replaced by the position saved at the
  // last confirmed close.
  if (idx_page < 0 || idx_plate < 0) {
    idx_page = s->lst_page;
    idx_plate = s->lst_plate;
  }
  s->idx_page = static_cast<s8>(idx_page);
  s->idx_plate = static_cast<s8>(idx_plate);
  s->io_count = 1;
  s->pop_count = s->sway_count = s->mark_count = 0;
  for (int idx = 0; idx < s->num_plate_all; ++idx) {
    PLATE_INFO* p = plate_at(s, idx);
    // Every plate is shown again here, so lmTD_Set_PlateDisp has to be called after the selector
    // is initialised, not before.
    p->disp_flag = 1;
    p->sel_flag = 0;
    p->pop_flag = 1;
    p->status = PL_STATUS_IN;
  }
}

// The signs of two counters give the phase. Init sets io_count to 1 while the plates come in; then
// pop_count goes to 1 while the current plate rises; both at 0 means waiting for input. Close sets
// pop_count to -1 while the plate goes down, and then io_count to -1 until the plates are out. The
// counters grow by one a frame in their direction, and the plates' status decides when a phase
// ends.
int lmTD_Draw_Selector(int sel_no) {
  SELECT_INFO* s = &Selectors[sel_no];
  lmTD_Set_GsEnv_Std();
  // Tested before any drawing, so a selector that has left draws nothing and keeps returning this
  // value.
  if (lmTD_Check_Plate_Status(s, ALL_ARE, PL_STATUS_OUT_END)) {
    s->io_count = s->pop_count = 0;
    return SL_STATUS_OUT_END;
  }
  for_visible(s, [&](int idx, PLATE_INFO* p) {
    if (idx != s->idx_plate && p->disp_flag) p->dp_func(s, idx);
  });
  // The current plate is drawn after its neighbours so that it lies on top where they overlap.
  current(s)->dp_func(s, s->idx_plate);
  if (current(s)->status == PL_STATUS_UP_END) s->dm_func(s);

  if (s->pop_count > 0) {
    s->pop_count += 1;
    if (current(s)->status == PL_STATUS_UP_END) s->io_count = s->pop_count = 0;
    return SL_STATUS_IN;
  }
  if (s->pop_count < 0) {
    s->pop_count -= 1;
    if (current(s)->status == PL_STATUS_DOWN_END) {
      // Passes from lowering the plate to sending all of them out; lmTD_Draw_Window watches for
      // this negative io_count.
      s->io_count = -1;
      s->pop_count = 0;
    }
    return SL_STATUS_OUT;
  }
  if (s->io_count > 0) {
    s->io_count += 1;
    if (lmTD_Check_Plate_Status(s, ALL_ARE, PL_STATUS_IN_END)) {
      s->io_count = 0;
      s->pop_count = 1;
      // The plate is marked as selected only once all have arrived, at the moment it starts to
      // rise.
      current(s)->sel_flag = 1;
    }
    return SL_STATUS_IN;
  }
  if (s->io_count < 0) {
    s->io_count -= 1;
    return SL_STATUS_OUT;
  }
  return SL_STATUS_WAIT;
}

// A nonzero mode confirms: the position is remembered for a later opening and the plate keeps its
// selected look. Zero cancels: the look is dropped and the remembered position stays as it was.
// Both then start the lowering phase.
void lmTD_Close_Selector(int sel_no, int mode) {
  SELECT_INFO* s = &Selectors[sel_no];
  if (mode != 0) {
    s->lst_page = s->idx_page;
    s->lst_plate = s->idx_plate;
    se(LM_SE_DECIDE);
  } else {
    current(s)->sel_flag = 0;
    se(LM_SE_CANCEL);
  }
  s->io_count = 0;
  s->pop_count = -1;
  s->sway_count = 0;
}

void lmTD_Erase_Selector(int sel_no) {
  SELECT_INFO* s = &Selectors[sel_no];
  s->io_count = s->pop_count = 0;
  // With all plates out, the next lmTD_Draw_Selector returns SL_STATUS_OUT_END without drawing.
  for (int idx = 0; idx < s->num_plate_all; ++idx) plate_at(s, idx)->status = PL_STATUS_OUT_END;
}

void lmTD_Init_SelViewer(int sel_no, int idx_page, int idx_plate) {
  // This has to run first, since it sets the entrance state that the lines below replace with
  // plates already at rest.
  lmTD_Init_Selector(sel_no, idx_page, idx_plate);
  SELECT_INFO* s = &Selectors[sel_no];
  s->io_count = 0;
  for (int idx = 0; idx < s->num_plate_all; ++idx) {
    plate_at(s, idx)->pop_flag = 0;
    plate_at(s, idx)->status = PL_STATUS_IN_END;
  }
}

void lmTD_Draw_SelViewer(int sel_no) {
  SELECT_INFO* s = &Selectors[sel_no];
  lmTD_Set_GsEnv_Std();
  for_visible(s, [&](int idx, PLATE_INFO* p) {
    if (p->disp_flag) p->dp_func(s, idx);
  });
  s->dm_func(s);
  // Without a pad the viewer is still drawn; only the page turning is left out.
  if (kpd0 == nullptr) return;
  if (kpd0->trg & 0x8000) lmTD_PageMove_Left(sel_no);
  if (kpd0->trg & 0x2000) lmTD_PageMove_Right(sel_no);
}

// ---- cursor and page ----------------------------------------------------------

void lmTD_CsrMove_Up(int sel_no) {
  SELECT_INFO* s = &Selectors[sel_no];
  const int vert = s->num_plate_vert;
  const int row = s->idx_plate / vert;
  // The row needs two displayed plates, or the search below might find none to stop at.
  if (lmTD_Get_RowDisp(s, row) < 2) return;
  int idx = s->idx_plate;
  do {
    // Up from the first line wraps to the row's last plate. With 4 plates a row and 10 in all,
    // plate 8 goes to 11, which is cut to 9; hidden plates are stepped over.
    if (idx % vert == 0) {
      idx = idx + vert - 1;
      if (idx > s->num_plate_all - 1) idx = s->num_plate_all - 1;
    } else {
      idx -= 1;
    }
  } while (!plate_at(s, idx)->disp_flag);
  move_cursor(s, idx, true);
  se(LM_SE_CURSOR);
}

void lmTD_CsrMove_Down(int sel_no) {
  SELECT_INFO* s = &Selectors[sel_no];
  const int vert = s->num_plate_vert;
  const int row = s->idx_plate / vert;
  if (lmTD_Get_RowDisp(s, row) < 2) return;
  int idx = s->idx_plate;
  do {
    // The reverse of the upward wrap: past the row's end, or past the last plate of all, the
    // search goes on from the row's first plate.
    if (idx % vert != vert - 1 && idx < s->num_plate_all - 1) {
      idx += 1;
    } else {
      idx = row * vert;
    }
  } while (!plate_at(s, idx)->disp_flag);
  move_cursor(s, idx, true);
  se(LM_SE_CURSOR);
}

void lmTD_CsrMove_Left(int sel_no) {
  SELECT_INFO* s = &Selectors[sel_no];
  // From row 0 the target is -1, which cursor_to_row refuses, so rows do not wrap and no sound is
  // played.
  const int target = s->idx_plate / s->num_plate_vert - 1;
  if (!cursor_to_row(s, target, true)) return;
  if (target < s->idx_page) {
    s->idx_page = static_cast<s8>(target);
    s->mark_count = 0;
  }
  se(LM_SE_CURSOR);
}

void lmTD_CsrMove_Right(int sel_no) {
  SELECT_INFO* s = &Selectors[sel_no];
  const int target = s->idx_plate / s->num_plate_vert + 1;
  if (!cursor_to_row(s, target, true)) return;
  // Scrolls just far enough to make the target the last visible row: with 3 rows on screen from
  // page 0, a move to row 3 sets the page to 1.
  if (target >= s->idx_page + s->num_plate_hori) {
    s->idx_page = static_cast<s8>(target - s->num_plate_hori + 1);
    s->mark_count = 0;
  }
  se(LM_SE_CURSOR);
}

void lmTD_PageMove_Left(int sel_no) {
  SELECT_INFO* s = &Selectors[sel_no];
  if (!row_usable(s, s->idx_page - 1)) return;
  const int row = s->idx_plate / s->num_plate_vert;
  // Turning back drops the last visible row. With page 2, 3 rows on screen and the cursor in row
  // 4, the cursor goes to row 3 and the page to 1. If the cursor finds no plate there, the page
  // stays too, so the cursor is never left off screen.
  if (row == s->idx_page + s->num_plate_hori - 1) {
    // The cursor would scroll out: it moves into the row before it.
    if (!cursor_to_row(s, s->idx_page + s->num_plate_hori - 2, current(s)->sel_flag != 0)) return;
  }
  s->idx_page -= 1;
  s->mark_count = 0;
  se(LM_SE_CURSOR);
}

void lmTD_PageMove_Right(int sel_no) {
  SELECT_INFO* s = &Selectors[sel_no];
  if (!row_usable(s, s->idx_page + s->num_plate_hori)) return;
  const int row = s->idx_plate / s->num_plate_vert;
  // Turning forward drops the first visible row, so a cursor there moves on one row first. The
  // selected flag moves along only if it was set, which keeps a viewer's plates unmarked.
  if (row == s->idx_page) {
    if (!cursor_to_row(s, row + 1, current(s)->sel_flag != 0)) return;
  }
  s->idx_page += 1;
  s->mark_count = 0;
  se(LM_SE_CURSOR);
}

// ---- panels and windows ---------------------------------------------------------

void lmTD_Draw_Ground(int grnd_no) {
  GROUND_INFO& g = Grounds[grnd_no];
  const int w = g.wh.vx, h = g.wh.vy;
  if (w < 2 || h < 2) return;
  lmTD_Set_GsEnv_Std();
  // The size is in cells of 16 pixels, and the two border cells are taken off: 10 by 5 leaves a
  // middle of 128 by 48, with the right corners at x 144.
  const s16 cw = static_cast<s16>((w - 2) * 16), ch = static_cast<s16>((h - 2) * 16);
  auto piece = [&](int part, int dx, int dy, s16 pw, s16 ph, bool tiled) {
    const GIM_FORM* f = g.parts[part].get();
    if (tiled) {
      // Region repeat keeps the low four bits of a texture coordinate and ORs in the part's
      // origin, so a 16-texel part repeats along the whole piece. The origin must therefore be a
      // multiple of 16.
      lm_Set_Clamp(2, 3, 3, 15, static_cast<u64>(f->uv.vx), 15, static_cast<u64>(f->uv.vy));
    }
    DVECTOR at = {static_cast<s16>(g.base.vx + dx), static_cast<s16>(g.base.vy + dy)};
    DVECTOR wh = {pw, ph};
    DVECTOR uv = f->uv;
    lm_Set_Tex0_Imd(f->tex0);
    lm_Set_SprtUV(&at, 0xFFFF, &wh, &uv, &GCOL_STD);
  };
  // The corners come before the tiled pieces because they rely on the plain clamp set by
  // lmTD_Set_GsEnv_Std, which the tiled ones replace.
  piece(WINPARTS_LU, 0, 0, 16, 16, false);
  piece(WINPARTS_RU, cw + 16, 0, 16, 16, false);
  piece(WINPARTS_LD, 0, ch + 16, 16, 16, false);
  piece(WINPARTS_RD, cw + 16, ch + 16, 16, 16, false);
  if (cw > 0) {
    piece(WINPARTS_U, 16, 0, cw, 16, true);
    piece(WINPARTS_D, 16, ch + 16, cw, 16, true);
  }
  if (ch > 0) {
    piece(WINPARTS_L, 0, 16, 16, ch, true);
    piece(WINPARTS_R, cw + 16, 16, 16, ch, true);
  }
  if (cw > 0 && ch > 0) piece(WINPARTS_CNT, 16, 16, cw, ch, true);
  // Puts the plain clamp back for whatever is drawn next.
  lm_Set_Clamp(2, 1, 1, 0, 0, 0, 0);
}

void lmTD_Draw_SendMes() {
  static int count;
  DVECTOR at = GIMBASE_SNDMES;
  // A loop of 31 frames: the mark climbs to 7 pixels above its base by count 15, then rests at the
  // base for counts 16 to 30. The count is shared by all windows.
  if (count < 16) at.vy = static_cast<s16>(at.vy - count / 2);
  lmGIM_Draw(&at, 0xFFFF, &GCOL_STD, GIM_HANE01);
  count += 1;
  if (count >= 31) count = 0;
}

void lmTD_Init_Window(int win_no, int idx_page, int idx_plate) {
  WINDOW_INFO& w = Windows[win_no];
  w.status = WN_STATUS_WAIT;
  if (w.sel_no < 0) return;
  SELECT_INFO* s = &Selectors[w.sel_no];
  const GROUND_INFO& g = Grounds[w.grnd_no];
  // The selector's position comes from the ground plate, so a window with a selector needs a valid
  // grnd_no.
  s->base = {static_cast<s16>(g.base.vx + w.sel_offset.vx), static_cast<s16>(g.base.vy + w.sel_offset.vy)};
  lmTD_Init_Selector(w.sel_no, idx_page, idx_plate);
  // Skips the entrance that lmTD_Init_Selector has just set up: with both counters at 0 and the
  // current plate already raised, the first draw returns SL_STATUS_WAIT and input is taken at
  // once.
  s->io_count = 0;
  for (int idx = 0; idx < s->num_plate_all; ++idx) plate_at(s, idx)->status = PL_STATUS_IN_END;
  current(s)->sel_flag = 1;
  current(s)->status = PL_STATUS_UP_END;
}

int lmTD_Draw_Window(int win_no) {
  WINDOW_INFO& w = Windows[win_no];
  // Once a result is stored the window is no longer drawn and the same result is returned each
  // time. Plate numbers are stored in this field, so WN_STATUS_WAIT must not equal one of them.
  if (w.status != WN_STATUS_WAIT) return w.status;
  if (w.grnd_no < 0) return w.status;
  lmTD_Draw_Ground(w.grnd_no);
  const GROUND_INFO& g = Grounds[w.grnd_no];
  if (w.str_no >= 0) {
    DVECTOR at = {static_cast<s16>(g.base.vx + w.str_offset.vx), static_cast<s16>(g.base.vy + w.str_offset.vy)};
    lmSTR_Draw(&at, 0xFFFF, &w.fcol, w.str_no);
  }
  const u16 trg = kpd0 != nullptr ? kpd0->trg : 0;
  if (w.sel_no >= 0) {
    SELECT_INFO* s = &Selectors[w.sel_no];
    const int r = lmTD_Draw_Selector(w.sel_no);
    // The chosen plate has finished going down. The selector is erased at once, without its exit
    // phase, and the plate's number becomes the window's result.
    if (r != SL_STATUS_WAIT && s->io_count < 0) {
      lmTD_Erase_Selector(w.sel_no);
      w.status = static_cast<u8>(s->idx_plate);
    } else if (r == SL_STATUS_WAIT) {
      // The chain allows one action a frame, with up tested first and confirm last.
      if (trg & 0x1000)
        lmTD_CsrMove_Up(w.sel_no);
      else if (trg & 0x4000)
        lmTD_CsrMove_Down(w.sel_no);
      else if (trg & 0x8000)
        lmTD_CsrMove_Left(w.sel_no);
      else if (trg & 0x2000)
        lmTD_CsrMove_Right(w.sel_no);
      else if (trg & 0x0040)
        lmTD_Close_Selector(w.sel_no, 1);
    }
  }
  if (w.send_flag) {
    lmTD_Draw_SendMes();
    if (trg & 0x0040) w.status = 0;
  }
  return w.status;
}

// ---- the screen fade ------------------------------------------------------------

void lmTD_Init_Fade(int mode) {
  // Positive starts from a fully faded screen, negative from a clear one, and 0 keeps the present
  // level; in each case the fade stands still until lmTD_Set_Fade.
  if (mode > 0) fade_count = LM_FADE_FRAMES;
  if (mode < 0) fade_count = 0;
  fade_mode = FD_MODE_STOP;
}

// The result describes the level already reached, not the mode just set, so a caller can repeat
// the call each frame until the end status it wants appears.
int lmTD_Set_Fade(int mode) {
  fade_mode = mode;
  if (fade_count == LM_FADE_FRAMES) return FD_STATUS_OUT_END;
  if (fade_count == 0) return FD_STATUS_IN_END;
  return FD_STATUS_HALF;
}

void lmTD_Draw_Fade() {
  // A positive mode clears the screen and a negative one darkens it, one step a frame, and the
  // count stays within 0 and LM_FADE_FRAMES.
  if (fade_mode > 0 && fade_count > 0) fade_count -= 1;
  if (fade_mode < 0 && fade_count < LM_FADE_FRAMES) fade_count += 1;
  if (fade_count == 0) return;
  rvGsSetNormalFZ2();
  lm_Set_Alpha(2, 2, 0, 0, 1, 128);  // Cd - Cs x As
  lm_Set_Test(2, 1, 1, 0, 0, 0, 0, 1, 1);
  // White is subtracted in proportion to the alpha: half the count gives alpha 64 and takes about
  // 127 from each channel, the full count gives 128 and takes 255.
  LMCOLOR col = {255, 255, 255, static_cast<u8>(fade_count * 128 / LM_FADE_FRAMES)};
  lm_Set_TileF4(&ORIGIN, 0xFFFF, &FULLSCR, &col);
}
