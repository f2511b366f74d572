// The name entry: a grid of 10 x 9 characters on one of three pages, a
// column of five functions (the pages, delete, end), the name in eight
// panels, a page flip and a pulse on the last character.
#include <cmath>

#include "frontend/lmfile.h"
#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/lmstage.h"
#include "system/pad.h"

// Runs the name entry as a job that is called again and again: each call advances the animation
// counters, binds name_array to the stored name, derives the write position from it, draws, and
// then acts on td_jobcnt. Input goes to the grid or to the function column, as usecrs says, and
// edits the stored name in place, so there is no copy to commit later. Input starts the counters
// and the drawing reads them; while a flip or pulse runs, presses are ignored.
u16* name_array;
// Write position in the name, 0 to LM_NAME_CHARS. It is recomputed from the name on each job call,
// so the name itself decides the length.
s32 crsB_H;
s32 crsS_H, crsS_V;
s32 crsL_V;
// 0 while the grid has the cursor, 1 while the function column has it.
s32 usecrs;
// nextpage waits until the flip is half done; only then does usepage take it.
s32 usepage, nextpage;
// 0 at rest, 1 to 10 while the page turns away, -10 to -1 while the new one turns in.
s32 chrrot_count;
s32 chrmag_count;
s32 stpjob_count;

namespace {

constexpr int kFlipEnd = 10, kPulseEnd = 5, kEndDelay = 20;
constexpr int kNameFont = FONT_JH, kGridFont = FONT_JN;
constexpr int kFuncEnd = 4, kFuncDelete = 3;
constexpr int kConfirmWindow = WINDOW_ETC_00, kWarningWindow = WINDOW_ETC_00 + 5;

DVECTOR panel_at(int i) { return {static_cast<s16>(36 + 72 * i), 28}; }
DVECTOR chr_at(int i) { return {static_cast<s16>(44 + 72 * i), 40}; }

// The name's characters: codes up to the first 0, at most the field's
// eight, so that a name without its end mark is not read past its field.
int name_length() {
  int n = 0;
  while (n < LM_NAME_CHARS && name_array[n] != 0) ++n;
  return n;
}

void draw_name() {
  for (int i = 0; i < LM_NAME_CHARS; ++i) {
    DVECTOR p = panel_at(i);
    lmGIM_Draw(&p, 0xFFFF, &GCOL_STD, GIM_NAM_PANEL);
  }
  for (int i = 0; i < crsB_H; ++i) {
    DVECTOR c = chr_at(i);
    lmCHR_Draw_Direct(&c, 0xFFFF, &FCOL_STD, kNameFont, name_array[i]);
  }
}

void draw_functions() {
  lmTD_Draw_Ground(GROUND_NAM_ENTRY);
  for (int k = 0; k < LM_NAME_FUNCS; ++k) {
    DVECTOR at = {474, static_cast<s16>(134 + 60 * k)};
    lmSTR_Draw(&at, 0xFFFF, &FCOL_STD, STR_NAME_F0 + k);
  }
}

void pulse() { chrmag_count = 1; }

// The chain handles one button per call. CROSS and CIRCLE come first, so a direction held with
// them is dropped.
void grid_input(int page_string) {
  const u16 trg = kpd0->trg, rep = kpd0->rep;
  if (trg & PAD_CROSS) {
    // A blank cell has no character to store.
    const s16 code = lmCHR_Get_Indirect(page_string, crsS_V * LM_NAME_COLS + crsS_H);
    if (crsB_H < LM_NAME_CHARS && code > 0) {
      // crsB_H is not advanced here: name_length() counts the new character on the next call, and
      // the pulse then falls on it.
      name_array[crsB_H] = static_cast<u16>(code);
      pulse();
    }
  } else if (trg & PAD_CIRCLE) {
    lmTD_Delete_Chr();
  } else if (rep & PAD_UP) {
    if (crsS_V > 0) --crsS_V;
  } else if (rep & PAD_DOWN) {
    if (crsS_V < LM_NAME_ROWS - 1) ++crsS_V;
  } else if (rep & PAD_LEFT) {
    if (crsS_H > 0) --crsS_H;
  } else if (rep & PAD_RIGHT) {
    if (crsS_H < LM_NAME_COLS - 1) {
      ++crsS_H;
    } else {
      usecrs = 1;
      // Nine rows map onto five functions, two rows each: row 3 leads to function 1, row 8 to
      // function 4. The way back doubles the index, so function 1 returns to row 2.
      crsL_V = crsS_V / 2;
    }
  }
}

void function_input() {
  const u16 trg = kpd0->trg, rep = kpd0->rep;
  if (trg & PAD_CROSS) {
    if (crsL_V < 3) {
      if (crsL_V != usepage) {
        nextpage = crsL_V;
        // Only starts the flip; lmTD_Move_Counter() changes the page when the characters are
        // edge-on.
        chrrot_count = 1;
        pulse();
      }
    } else if (crsL_V == kFuncDelete) {
      if (crsB_H >= 1) {
        lmTD_Delete_Chr();
        pulse();
      }
    } else {
      pulse();
      // Starts the delay that entry_main() counts before it opens a window.
      stpjob_count = 1;
    }
  } else if (trg & PAD_CIRCLE) {
    lmTD_Delete_Chr();
  } else if (rep & PAD_UP) {
    if (crsL_V > 0) --crsL_V;
  } else if (rep & PAD_DOWN) {
    if (crsL_V < kFuncEnd) ++crsL_V;
  } else if (rep & PAD_LEFT) {
    usecrs = 0;
    crsS_H = LM_NAME_COLS - 1;
    crsS_V = crsL_V * 2;
  }
}

// The main slot: the grid, the cursors and the input of the active one.
void entry_main(int page_string, bool moving) {
  lmTD_Draw_NameChrs(page_string);
  if (crsB_H < LM_NAME_CHARS) {
    DVECTOR c = {static_cast<s16>(44 + 72 * crsB_H), 84};
    lmGIM_Draw(&c, 0xFFFF, &GCOL_STD, GIM_NAM_CURSOR);
  }
  if (usecrs == 0) {
    DVECTOR g = {static_cast<s16>(64 + 40 * crsS_H), static_cast<s16>(114 + 30 * crsS_V)};
    lmTD_Draw_VrblGim(&g, 0xFFFF, &GCOL_STD, GIM_NAM_GRID);
    if (crsB_H >= 1) {
      DVECTOR p = panel_at(crsB_H - 1), c = chr_at(crsB_H - 1);
      lmTD_Draw_VrblGim(&p, 0xFFFF, &GCOL_STD, GIM_NAM_PANEL);
      lmTD_Draw_VrblChr(&c, 0xFFFF, &FCOL_STD, kNameFont, name_array[crsB_H - 1]);
    }
    if (!moving) grid_input(page_string);
    return;
  }
  DVECTOR f = {466, static_cast<s16>(128 + 60 * crsL_V)};
  lmTD_Draw_VrblGim(&f, 0xFFFF, &GCOL_STD, GIM_NAM_FUNC);
  if (moving) return;
  if (stpjob_count != 0) {
    // The moving check above holds this count until the pulse is over. From 1 it passes kEndDelay
    // on the twentieth call, and function_input() is not reached meanwhile.
    if (++stpjob_count <= kEndDelay) return;
    stpjob_count = 0;
    // The slots must stay in the order main, confirmation, warning, closing fade, because these
    // steps of 1 and 2 and the steps back are relative.
    if (name_array[0] == 1) {
      lmTD_Init_Window(kWarningWindow, 0, 1);
      lmTD_Step_Job(2);
    } else {
      lmTD_Init_Window(kConfirmWindow, 0, 1);
      lmTD_Step_Job(1);
    }
    return;
  }
  function_input();
}

}  // namespace

int lmTD_Move_Counter() {
  if (chrrot_count > 0) {
    if (++chrrot_count > kFlipEnd) {
      // Jumping from 10 to -10 goes unseen, since the characters have no width at either count;
      // that is why the page is exchanged here.
      chrrot_count = -kFlipEnd;
      usepage = nextpage;
    }
  } else if (chrrot_count < 0) {
    ++chrrot_count;
  }
  if (chrmag_count > 0) {
    if (++chrmag_count > kPulseEnd) chrmag_count = -kPulseEnd;
  } else if (chrmag_count < 0) {
    ++chrmag_count;
  }
  // Tests the counts after the step, so the call on which both reach 0 already accepts input.
  return chrrot_count != 0 || chrmag_count != 0;
}

void lmTD_Delete_Chr() {
  if (crsB_H < 1) return;
  --crsB_H;
  name_array[crsB_H] = 0;
}

void lmTD_Draw_NameChrs(int page_string) {
  // Count 10 gives a quarter turn and count 5 gives 45 degrees. The cosine is the same for -5, so
  // the turn in mirrors the turn away.
  const float angle = static_cast<float>(chrrot_count) * (3.141592f / 2.0f) / 10.0f;
  const float cs = std::cos(angle);
  static constexpr int kCorner[4][2] = {{-10, -10}, {9, -10}, {-10, 9}, {9, 9}};
  for (int r = 0; r < LM_NAME_ROWS; ++r) {
    for (int c = 0; c < LM_NAME_COLS; ++c) {
      const int code = lmCHR_Get_Indirect(page_string, r * LM_NAME_COLS + c);
      // Codes start at 1, so 0 or less is a blank cell; one above the font's glyph count would
      // read past its table.
      if (code <= 0 || code > FontGlyphs[kGridFont]) continue;
      const GIM_FORM* g = FontTables[kGridFont][code - 1];
      const int cx = (80 + 40 * c) * 16, cy = (130 + 30 * r) * 8;
      IVECTOR crd[4];
      for (int k = 0; k < 4; ++k) {
        // About the vertical axis: x shrinks with the angle, y stays.
        crd[k][0] = cx + static_cast<int>(std::lround(kCorner[k][0] * cs * 16.0f));
        crd[k][1] = cy + kCorner[k][1] * 8;
        crd[k][2] = 65535;
        crd[k][3] = 0;
      }
      DVECTOR uv0 = g->uv, uv1 = {static_cast<s16>(g->uv.vx + g->wh.vx), g->uv.vy},
              uv2 = {g->uv.vx, static_cast<s16>(g->uv.vy + g->wh.vy)},
              uv3 = {static_cast<s16>(g->uv.vx + g->wh.vx), static_cast<s16>(g->uv.vy + g->wh.vy)};
      lm_Set_Tex0_Imd(g->tex0);
      lm_Set_PolyFT4UV(&crd[0], &crd[1], &crd[2], &crd[3], &uv0, &uv1, &uv2, &uv3, &FCOL_STD);
    }
  }
}

// At rest this is a plain sprite. During a pulse it becomes a polygon scaled about the sprite's
// centre, with the texels unchanged.
void lmTD_Draw_Variable(DVECTOR* pos, u32 z, DVECTOR* size, DVECTOR* uv, LMCOLOR* col) {
  if (chrmag_count == 0) {
    lm_Set_SprtUV(pos, z, size, uv, col);
    return;
  }
  // Counts 1 to 5 of either sign give 1.1 to 1.5; a 20 pixel wide image is 30 wide at the peak.
  const float scale = 1.0f + 0.1f * static_cast<float>(std::abs(chrmag_count));
  const float hw = size->vx * scale / 2.0f, hh = size->vy * scale / 2.0f;
  const float mx = pos->vx + size->vx / 2.0f, my = pos->vy + size->vy / 2.0f;
  IVECTOR crd[4];
  const float xs[2] = {mx - hw, mx + hw}, ys[2] = {my - hh, my + hh};
  for (int k = 0; k < 4; ++k) {
    // Bit 0 of k picks left or right and bit 1 top or bottom, the corner order the polygon call
    // expects.
    crd[k][0] = static_cast<int>(std::lround(xs[k & 1] * 16.0f));
    crd[k][1] = static_cast<int>(std::lround(ys[k >> 1] * 8.0f));
    crd[k][2] = static_cast<int>(z);
    crd[k][3] = 0;
  }
  DVECTOR uv0 = *uv, uv1 = {static_cast<s16>(uv->vx + size->vx), uv->vy},
          uv2 = {uv->vx, static_cast<s16>(uv->vy + size->vy)},
          uv3 = {static_cast<s16>(uv->vx + size->vx), static_cast<s16>(uv->vy + size->vy)};
  lm_Set_PolyFT4UV(&crd[0], &crd[1], &crd[2], &crd[3], &uv0, &uv1, &uv2, &uv3, col);
}

void lmTD_Draw_VrblGim(DVECTOR* pos, u32 z, LMCOLOR* col, int gim_no) {
  const GIM_FORM* g = lmGIM_Get_Form(gim_no);
  if (g == nullptr) return;
  lm_Set_Tex0_Imd(g->tex0);
  DVECTOR size = g->wh, uv = g->uv;
  lmTD_Draw_Variable(pos, z, &size, &uv, col);
}

void lmTD_Draw_VrblChr(DVECTOR* pos, u32 z, LMCOLOR* col, int font, int code) {
  // Both the font and the code are checked before either table is indexed.
  if (code < 1 || font < 0 || font >= FONT_NUM || code > FontGlyphs[font]) return;
  const GIM_FORM* g = FontTables[font][code - 1];
  lm_Set_Tex0_Imd(g->tex0);
  DVECTOR size = g->wh, uv = g->uv;
  lmTD_Draw_Variable(pos, z, &size, &uv, col);
}

void lmTD_Job_Nam_Entry() {
  const bool moving = lmTD_Move_Counter() != 0;
  // Must come before name_length() and the drawing, which read through this pointer.
  name_array = &mci->name[1];
  crsB_H = name_length();
  lm_Draw_Cloud(CLOUD_NORMAL);
  lmTD_Set_GsEnv_Std();
  draw_name();
  // Read after the counters have moved, so a page exchanged in this call is drawn in this call.
  const int page_string = STR_NAME_P0 + usepage;
  if (td_jobcnt <= TD_JOB_NAM_ENTRY_MAIN) draw_functions();
  switch (td_jobcnt) {
    case TD_JOB_NAM_ENTRY:
      if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
      lmTD_Step_Job(1);
      usepage = nextpage = 0;
      crsS_H = crsS_V = 0;
      crsL_V = 0;
      usecrs = 0;
      // Starting in the second half of the flip makes the grid open from edge-on, and input waits
      // until it has.
      chrrot_count = -kFlipEnd;
      chrmag_count = 0;
      stpjob_count = 0;
      break;
    case TD_JOB_NAM_ENTRY_MAIN:
      entry_main(page_string, moving);
      break;
    case TD_JOB_NAM_ENTRY_CONFIRM: {
      const int r = lmTD_Draw_Window(kConfirmWindow);
      if (r == 0) {
        td_jobcnt_next0 = TD_JOB_OPT_TOP;
        td_jobcnt_next1 = TD_JOB_TTL_MENU;
        // Skips the warning slot and lands in the default case, which fades out and changes the
        // job.
        lmTD_Step_Job(2);
      } else if (r == 1) {
        lmTD_Back_Job(1);
      }
      break;
    }
    case TD_JOB_NAM_ENTRY_WARNING:
      if (lmTD_Draw_Window(kWarningWindow) != WN_STATUS_WAIT) lmTD_Back_Job(2);
      break;
    default:
      if (lmTD_Set_Fade(FD_MODE_OUT) == FD_STATUS_OUT_END) lmTD_Change_Job();
      break;
  }
}
