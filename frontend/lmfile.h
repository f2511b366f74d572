// The file screens (new file, load and save, which store nothing) and the
// name entry that the new-file confirmation leads to.
#pragma once

#include "frontend/lmpacket.h"
#include "platform/ee/eetypes.h"

// The data cursor box's offset: 52 x the data selector's plate, kept from
// the save data choice for the save confirmation.
extern s32 lmFil_DataOffset;

// The file-name line and the four sample slots.
void lmTD_Draw_Common_Fil();
// Plates 0 to 3 of the selector show the file string; outside the new-file
// slot choice plate 0 shows the player's name.
void lmTD_Set_PlateStr_FN(int sel_no);

// ---- the name entry ----

constexpr int LM_NAME_CHARS = 8;  // the name field's characters before its end mark
constexpr int LM_NAME_ROWS = 10, LM_NAME_COLS = 9, LM_NAME_FUNCS = 5;

extern u16* name_array;     // the name's first code (after the font word)
extern s32 crsB_H;          // characters in the name: where the next one goes
extern s32 crsS_H, crsS_V;  // grid column and row
extern s32 crsL_V;          // function row
extern s32 usecrs;          // 0 the grid, 1 the functions
extern s32 usepage, nextpage;
extern s32 chrrot_count;  // page flip: 1..10 out, -10..-1 in
extern s32 chrmag_count;  // pulse: 1..5, then -5..-1
extern s32 stpjob_count;  // frames before the end confirmation

// Steps the flip and the pulse; 1 while either runs.
int lmTD_Move_Counter();
void lmTD_Delete_Chr();
void lmTD_Draw_NameChrs(int page_string);
void lmTD_Draw_Variable(DVECTOR* pos, u32 z, DVECTOR* size, DVECTOR* uv, LMCOLOR* col);
void lmTD_Draw_VrblGim(DVECTOR* pos, u32 z, LMCOLOR* col, int gim_no);
void lmTD_Draw_VrblChr(DVECTOR* pos, u32 z, LMCOLOR* col, int font, int code);
