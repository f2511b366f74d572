/*
 * Runs the new-file, load and save screens as one table-driven state machine. A job entry point
 * passes its first slot, the matching table row is looked up, and one shared routine draws that
 * screen and advances it by td_jobcnt: open the selector, read the pad, then wait for the plates
 * to close and change job. The chosen destination travels from the pad step to the closing step in
 * td_jobcnt_next0. lmFil_DataOffset outlives a screen, so the save confirmation shows the box
 * where the data choice before it left it. The slots drawn come from constants, not from stored
 * data.
 */
#include "frontend/lmfile.h"

#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/lmstage.h"
#include "system/gameflow.h"
#include "system/pad.h"

s32 lmFil_DataOffset;

namespace {

// The slot texts and the box share this pitch, so they move together: slot 3's label lies at 180 +
// 52 * 3 = 336 and its box at 176 + 156 = 332.
constexpr int kSlotPitch = 52;

// The four sample slots: two in use, two empty.
struct FileSlot {
  int label;
  bool used;
  int stage;
  int lives;
};
constexpr FileSlot kSlots[4] = {
    {STR_DATA_00, true, STR_STAGE_00, 5},
    {STR_DATA_01, true, STR_STAGE_01, 7},
    {STR_DATA_02, false, 0, 0},
    {STR_DATA_03, false, 0, 0},
};

DVECTOR kExplainAt = {48, 54}, kNameAt = {248, 152}, kBoxWh = {340, 48};
LMCOLOR kBoxColour = {63, 187, 239, 128};

s16 at(int base, int slot) { return static_cast<s16>(base + kSlotPitch * slot); }

// What a file screen does, by its row: how it opens, what CROSS and CIRCLE
// lead to, and which of those it reaches at once, without a fade.
struct FilScreen {
  // The opening slot. first_slot + 1 is the slot that reads the pad, and fil_screen takes any
  // other value as the closing slot.
  int first_slot;
  int explain;
  bool fade_in;
  bool clouds, viewer;  // the cloud sky and selector viewer 10 behind it
  int sel_no;
  // Both confirmations pass 1 here; their cross pair sends plate 0 onward and any other plate back
  // to the choice before.
  int open_plate;
  int cross[2];   // the next job on CROSS, by plate 0 and the rest
  int circle;     // TD_JOB_NONE: CIRCLE does nothing
  int at_once;    // the job reached without a fade
  int plate_str;  // the selector whose plates show the file string, or -1
  int box;        // 0 no data cursor, 1 following the cursor, 2 the kept one
};

// Rows are found by first_slot, so their order is free, but the values in a row are positional:
// two swapped flags or job numbers would still compile.
constexpr FilScreen kScreens[] = {
    {TD_JOB_FIL_MAKESEL,
     STR_ETC_11,
     true,
     true,
     true,
     SELECT_FIL_MAKESEL,
     0,
     {TD_JOB_FIL_MAKECONF, TD_JOB_FIL_MAKECONF},
     TD_JOB_TTL_MENU,
     TD_JOB_FIL_MAKECONF,
     SELECT_FIL_MAKESEL,
     0},
    {TD_JOB_FIL_MAKECONF,
     STR_WINDOW_14,
     false,
     true,
     false,
     SELECT_FIL_CONFIRM,
     1,
     {TD_JOB_NAM_ENTRY, TD_JOB_FIL_MAKESEL},
     TD_JOB_NONE,
     TD_JOB_FIL_MAKESEL,
     -1,
     0},
    {TD_JOB_FIL_LOADFILESEL,
     STR_ETC_12,
     true,
     true,
     true,
     SELECT_FIL_FILESEL,
     0,
     {TD_JOB_FIL_LOADDATASEL, TD_JOB_FIL_LOADDATASEL},
     TD_JOB_TTL_MENU,
     TD_JOB_FIL_LOADDATASEL,
     SELECT_FIL_FILESEL,
     0},
    {TD_JOB_FIL_LOADDATASEL,
     STR_ETC_29,
     false,
     true,
     true,
     SELECT_FIL_DATASEL,
     0,
     {TD_JOB_TTL_MENU, TD_JOB_TTL_MENU},
     TD_JOB_FIL_LOADFILESEL,
     TD_JOB_FIL_LOADFILESEL,
     -1,
     1},
    {TD_JOB_FIL_SAVEDATASEL,
     STR_ETC_28,
     true,
     false,
     true,
     SELECT_FIL_DATASEL,
     0,
     {TD_JOB_FIL_SAVECONF, TD_JOB_FIL_SAVECONF},
     TD_JOB_TTL_MENU,
     TD_JOB_FIL_SAVECONF,
     -1,
     1},
    {TD_JOB_FIL_SAVECONF,
     STR_WINDOW_14,
     false,
     false,
     false,
     SELECT_FIL_CONFIRM,
     1,
     {TD_JOB_TTL_MENU, TD_JOB_FIL_SAVEDATASEL},
     TD_JOB_NONE,
     TD_JOB_FIL_SAVEDATASEL,
     -1,
     2},
};

void draw_box() {
  DVECTOR box = {244, static_cast<s16>(176 + lmFil_DataOffset)};
  lm_Set_Box(&box, 0xFFFF, &kBoxWh, 2, &kBoxColour);
}

void fil_screen(const FilScreen& f) {
  if (f.clouds) lm_Draw_Cloud(CLOUD_NORMAL);
  lmTD_Draw_Common_Ttl();
  if (f.viewer) lmTD_Draw_SelViewer(SELECT_ETC_PADEXP0);
  lmTD_Set_GsEnv_Std();
  lmTD_Draw_Common_Fil();
  DVECTOR explain = kExplainAt;
  lmSTR_Draw(&explain, 0xFFFF, &FCOL_STD, f.explain);
  if (td_jobcnt == f.first_slot) {
    // Returning here leaves the selector unopened and undrawn until the fade-in has ended, while
    // the background and explanation above are already on screen.
    if (f.fade_in && lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    if (f.plate_str >= 0) lmTD_Set_PlateStr_FN(f.plate_str);
    lmTD_Init_Selector(f.sel_no, 0, f.open_plate);
    lmTD_Step_Job(1);
  }
  const int r = lmTD_Draw_Selector(f.sel_no);
  // The offset follows the plate only while the selector's flag is set and otherwise keeps its
  // last value. Plate 2 gives 52 * 2 = 104, which puts the box at y 176 + 104 = 280.
  if (f.box == 1 && lmTD_Get_SelFlag(f.sel_no)) {
    lmFil_DataOffset = kSlotPitch * lmTD_Get_IdxPlate(f.sel_no);
    draw_box();
  } else if (f.box == 2) {
    draw_box();
  }
  if (td_jobcnt == f.first_slot + 1) {
    // Buttons count only once the selector reports that it is waiting, so a press during its
    // opening is ignored.
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = kpd0->trg, rep = kpd0->rep;
    if (trg & PAD_CROSS) {
      td_jobcnt_next0 = f.cross[lmTD_Get_IdxPlate(f.sel_no) == 0 ? 0 : 1];
      lmTD_Close_Selector(f.sel_no, 1);
      lmTD_Step_Job(1);
    } else if ((trg & PAD_CIRCLE) && f.circle != TD_JOB_NONE) {
      td_jobcnt_next0 = f.circle;
      lmTD_Close_Selector(f.sel_no, 0);
      lmTD_Step_Job(1);
    } else if (rep & PAD_UP) {
      lmTD_CsrMove_Up(f.sel_no);
    } else if (rep & PAD_DOWN) {
      lmTD_CsrMove_Down(f.sel_no);
    }
    return;
  }
  if (r != SL_STATUS_OUT_END) return;
  // The comparison comes first, so a job reached at once does not start the fade. From the load
  // data choice CIRCLE goes straight to the file choice, while CROSS, bound for TD_JOB_TTL_MENU,
  // comes back here until the fade-out ends.
  if (td_jobcnt_next0 != f.at_once && lmTD_Set_Fade(FD_MODE_OUT) != FD_STATUS_OUT_END) return;
  lmTD_Change_Job();
}

// The match is on the argument, not on td_jobcnt, so a job change inside fil_screen cannot make a
// second row run. A number without a row draws nothing.
void fil_job(int first_slot) {
  for (const FilScreen& f : kScreens) {
    if (f.first_slot == first_slot) fil_screen(f);
  }
}

}  // namespace

void lmTD_Draw_Common_Fil() {
  const bool naming = td_jobcnt >= TD_JOB_FIL_MAKESEL && td_jobcnt <= TD_JOB_FIL_MAKESEL_END;
  DVECTOR name = kNameAt;
  if (naming) {
    lmSTR_Draw(&name, 0xFFFF, &FCOL_STD, STR_FILE_00);
  } else {
    lmSTR_Draw_Direct(&name, 0xFFFF, &FCOL_STD, reinterpret_cast<s16*>(mci->name));
  }
  for (int i = 0; i < 4; ++i) {
    const FileSlot& s = kSlots[i];
    DVECTOR label = {252, at(180, i)};
    lmSTR_Draw(&label, 0xFFFF, &FCOL_STD, s.label);
    // While a new file is being placed, or for an empty slot, the label stands alone.
    if (naming || !s.used) continue;
    DVECTOR stage = {252, at(196, i)}, lives_gim = {496, at(188, i)}, lives = {532, at(200, i)};
    lmSTR_Draw(&stage, 0xFFFF, &FCOL_STD, s.stage);
    lmGIM_Draw(&lives_gim, 0xFFFF, &GCOL_STD, GIM_ZANKI);
    lmNUM_Draw(&lives, 0xFFFF, &FCOL_STD, FONT_NM, 2, static_cast<u32>(s.lives));
  }
}

void lmTD_Set_PlateStr_FN(int sel_no) {
  const s16* file = lmCHR_Get_StringPtr(STR_FILE_00);
  // All four plates get the file string first; the player's name then replaces plate 0's, so the
  // order matters.
  for (int i = 0; i < 4; ++i) lmTD_Set_PlateStr(sel_no, i, file);
  if (td_jobcnt < TD_JOB_FIL_MAKESEL || td_jobcnt > TD_JOB_FIL_MAKESEL_END)
    lmTD_Set_PlateStr(sel_no, 0, reinterpret_cast<const s16*>(mci->name));
}

void lmTD_Job_Fil_MakeSel() { fil_job(TD_JOB_FIL_MAKESEL); }
void lmTD_Job_Fil_MakeConf() { fil_job(TD_JOB_FIL_MAKECONF); }
void lmTD_Job_Fil_LoadFileSel() { fil_job(TD_JOB_FIL_LOADFILESEL); }
void lmTD_Job_Fil_LoadDataSel() { fil_job(TD_JOB_FIL_LOADDATASEL); }
void lmTD_Job_Fil_SaveDataSel() { fil_job(TD_JOB_FIL_SAVEDATASEL); }
void lmTD_Job_Fil_SaveConf() { fil_job(TD_JOB_FIL_SAVECONF); }
