// The menu framework: every front-end menu is a selector, a grid of plates
// that wipe in, raise the current plate, follow the cursor and wipe out
// when a choice is made. Here: the selector, plate, panel and window
// records, the tables that describe every menu, the selector machine,
// cursor and page moves, message windows and their framed panels, the
// plate drawing with its mask, lift and sway, the screen fade of the 2D
// screens and the standard 2D drawing state.
#pragma once

#include "frontend/lmpacket.h"
#include "frontend/lmtext.h"
#include "platform/ee/memory.h"

// Fade results and modes.
enum { FD_STATUS_IN_END, FD_STATUS_OUT_END, FD_STATUS_HALF };
enum { FD_MODE_OUT = -1, FD_MODE_STOP = 0, FD_MODE_IN = 1 };

constexpr int LM_FADE_FRAMES = 30;

// Selector results and the status tests of lmTD_Check_Plate_Status.
enum { SL_STATUS_IN, SL_STATUS_OUT, SL_STATUS_OUT_END, SL_STATUS_WAIT };
enum { SEL_IS, SEL_ISNOT, ALL_ARE, ALL_ARENOT };

// Plate status, written by the plate drawing.
enum {
  PL_STATUS_IN,
  PL_STATUS_IN_END,
  PL_STATUS_OUT,
  PL_STATUS_OUT_END,
  PL_STATUS_UP,
  PL_STATUS_UP_END,
  PL_STATUS_DOWN,
  PL_STATUS_DOWN_END
};

// Plate forms.
enum {
  FORM_LONG,
  FORM_PADEXP,
  FORM_NARROW,
  FORM_NARROW_EX,
  FORM_NARROWx2_EX,
  FORM_NORMAL,
  FORM_NARROWx2,
  FORM_VERYLONG,
  FORM_NUM
};

// The pieces of a panel.
enum {
  WINPARTS_CNT,
  WINPARTS_U,
  WINPARTS_L,
  WINPARTS_R,
  WINPARTS_D,
  WINPARTS_LU,
  WINPARTS_RU,
  WINPARTS_LD,
  WINPARTS_RD,
  WINPARTS_NUM
};

constexpr u8 WN_STATUS_WAIT = 16;

// The SE words of the menus: decided, cancelled, cursor or page moved.
constexpr u64 LM_SE_DECIDE = 0x004B04B01CA00A01;
constexpr u64 LM_SE_CANCEL = 0x004B04B01CA00A00;
constexpr u64 LM_SE_CURSOR = 0x004B04B01CA00A02;

struct SELECT_INFO;

typedef void (*LM_PLATE_FUNC)(SELECT_INFO* select, int idx);
typedef void (*LM_MARK_FUNC)(SELECT_INFO* select);

struct PLATE_INFO {
  u8 disp_flag;  // shown; hidden plates are skipped by drawing and cursor
  u8 sel_flag;   // raised current plate: selected picture and text colour
  u8 pop_flag;   // may rise and sway when current
  u8 status;     // PL_STATUS_*
  u8 form_no;    // FORM_*
  u8 pad[3];
  EEPtr<LMCOLOR> fcol;  // [0] not selected, [1] selected
  EEFunc<void(SELECT_INFO*, int)> dp_func;
  EEFunc<void(SELECT_INFO*, int)> dc_func;
  EEPtr<void> dc_para;
};
static_assert(sizeof(PLATE_INFO) == 24);

struct SELECT_INFO {
  DVECTOR base;
  DVECTOR mark_L, mark_R;  // page arrows, from base
  s8 num_plate_all, num_plate_vert, num_plate_hori, num_row;
  s8 idx_page, idx_plate;
  s8 lst_page, lst_plate;  // the position of the last decided close
  s16 io_count;            // > 0 plates entering, < 0 leaving
  s16 pop_count;           // > 0 rising, < 0 lowering
  s16 sway_count;
  s16 mark_count;
  EEPtr<s16> line_offset;  // per line
  EEPtr<s16> row_offset;   // per visible row
  EEPtr<s16> delay;        // per visible plate
  EEPtr<EEPtr<PLATE_INFO>> plates;
  EEFunc<void(SELECT_INFO*)> dm_func;
};
static_assert(sizeof(SELECT_INFO) == 48);

struct GROUND_INFO {
  DVECTOR base;
  DVECTOR wh;                          // in 16-pixel cells, frame included
  EEPtr<EEPtr<const GIM_FORM>> parts;  // nine, WINPARTS_* order
};
static_assert(sizeof(GROUND_INFO) == 12);

struct WINDOW_INFO {
  u8 status;     // the result 0..15, WN_STATUS_WAIT while open
  u8 send_flag;  // continue mark; closes on confirm
  s8 grnd_no;
  u8 pad;
  DVECTOR str_offset;
  s32 str_no;
  LMCOLOR fcol;
  DVECTOR sel_offset;
  s32 sel_no;
};
static_assert(sizeof(WINDOW_INFO) == 24);

// Contents parameters; offsets from the plate's top left.
struct PARA_DC_STD {
  DVECTOR str_offset;
  s32 str_no;
};
struct PARA_DC_GIM {
  DVECTOR str_offset;
  s32 str_no;
  DVECTOR gim_offset;
  s32 gim_no;
};
using PARA_DC_EX0 = PARA_DC_STD;  // world-map status
using PARA_DC_EX1 = PARA_DC_STD;  // house rematch list
struct PARA_DC_EX2 {              // file list
  DVECTOR str_offset;
  s16 str_array[10];
};
struct PARA_DC_EX3 {  // theater list
  DVECTOR str_offset;
  s32 str_no;
  s32 pup_id[2];  // scene number, 0
};
static_assert(sizeof(PARA_DC_STD) == 8);
static_assert(sizeof(PARA_DC_GIM) == 16);
static_assert(sizeof(PARA_DC_EX2) == 24);
static_assert(sizeof(PARA_DC_EX3) == 16);

enum {
  SELECT_WIN_YESNO,
  SELECT_TTL_MENU,
  SELECT_FIL_MAKESEL,
  SELECT_FIL_CONFIRM,
  SELECT_FIL_FILESEL,
  SELECT_FIL_DATASEL,
  SELECT_OPT_TOP,
  SELECT_OPT_PAD,
  SELECT_OPT_SOUND0,
  SELECT_OPT_SOUND1,
  SELECT_ETC_PADEXP0,  // 10
  SELECT_ETC_PADEXP1,
  SELECT_ETC_PADEXP2,
  SELECT_ETC_PADEXP3,
  SELECT_ETC_PADEXP4,
  SELECT_ETC_PADEXP5,
  SELECT_ETC_PADEXP6,
  SELECT_WMP_STATUS,
  SELECT_WMP_MENU,
  SELECT_GAM_PAUSE,
  SELECT_MOM_PAUSE,  // 20
  SELECT_GAM_VOVER,
  SELECT_MOM_TOP,
  SELECT_MOM_VEDIV,
  SELECT_PUP_TOP,
  SELECT_PUP_GROUP00,  // 25 .. 49
  SELECT_TRI_TTLMENU = SELECT_PUP_GROUP00 + 25,
  SELECT_NUM
};

enum {
  GROUND_WIN_STD,
  GROUND_OPT_SCREXPLAIN,
  GROUND_OPT_HELPINFO,
  GROUND_OPT_ADJUST,
  GROUND_NAM_ENTRY,
  GROUND_MOM_PLYDISP,
  GROUND_MOM_PLYCTRL,
  GROUND_WMP_PLACE,
  GROUND_MOM_MESSAGE,
  GROUND_NUM
};

enum { WINDOW_MEM_00, WINDOW_ETC_00 = WINDOW_MEM_00 + 20, WINDOW_NUM = WINDOW_ETC_00 + 6 };

constexpr int LM_PLATE_NUM = 160;

extern SELECT_INFO Selectors[SELECT_NUM];
extern GROUND_INFO Grounds[GROUND_NUM];
extern WINDOW_INFO Windows[WINDOW_NUM];
// [unselected, selected] picture of each form.
extern const GIM_FORM* const PlateForms[FORM_NUM][2];
// Every plate, in table order (Ttl, Fil, Opt, Etc, Wmp, Gam, Mom, Pup, Tri).
extern PLATE_INFO* const AllPlates[LM_PLATE_NUM];

extern LMCOLOR A_ON, A_OFF, GCOL_STD, GCOL_PSH, GCOL_MRK, GCOL_SND, FCOL_STD;
extern LMCOLOR FontColor_0[2], FontColor_1[2];
extern DVECTOR ORIGIN;   // (0, 0)
extern DVECTOR FULLSCR;  // (640, 448): the whole logical screen
extern DVECTOR GIMBASE_SNDMES;
extern DVECTOR GIMOFFSET_DOLL, GIMOFFSET_SLASH, NUMOFFSET_DOLL0, NUMOFFSET_DOLL1, NUMOFFSET_VEDIV;

// Darkness 0 (clear) to 30 (dark), and the direction it moves in.
extern s32 fade_count;
extern s32 fade_mode;

// The animation parameters of the plate being drawn.
extern s32 PUP_H, PUP_STOP, PUP_DIV, PROT_DIV;
extern float PROT_INIT, PROT_SUB;

// The effect buffer as a texture (TFX left 0).
constexpr u64 LM_EFF_TBP = 5760, LM_EFF_TBW = 10, LM_EFF_TW = 10, LM_EFF_TH = 8;

// Context 2 on the frame being drawn, blending (Cs - Cd) x As + Cd, clamp,
// both tests always passing, nearest filtering.
void lmTD_Set_GsEnv_Std();
// mode > 0 dark, < 0 clear, 0 as it is; the fade stops.
void lmTD_Init_Fade(int mode);
// Sets the direction; the result tells the darkness before this frame's step.
int lmTD_Set_Fade(int mode);
// Steps the fade one frame and darkens the screen by it.
void lmTD_Draw_Fade();

void lmTD_Init_Selector(int sel_no, int idx_page, int idx_plate);
int lmTD_Draw_Selector(int sel_no);
// mode not 0: decided (the position is remembered); 0: cancelled.
void lmTD_Close_Selector(int sel_no, int mode);
void lmTD_Erase_Selector(int sel_no);
void lmTD_Init_SelViewer(int sel_no, int idx_page, int idx_plate);
void lmTD_Draw_SelViewer(int sel_no);

void lmTD_CsrMove_Up(int sel_no);
void lmTD_CsrMove_Down(int sel_no);
void lmTD_CsrMove_Left(int sel_no);
void lmTD_CsrMove_Right(int sel_no);
void lmTD_PageMove_Left(int sel_no);
void lmTD_PageMove_Right(int sel_no);

int lmTD_Get_IdxPlate(int sel_no);
int lmTD_Get_SelFlag(int sel_no);
int lmTD_Get_PuppetID(int sel_no, int idx);
int lmTD_Get_RowDisp(SELECT_INFO* select, int row_no);
const GIM_FORM* lmTD_Get_PlateForm(PLATE_INFO* plate);
int lmTD_Check_Plate_Status(SELECT_INFO* select, int mode, int status);
void lmTD_Set_PlateDisp(int sel_no, int idx, int flag);
void lmTD_Set_PlateStr(int sel_no, int idx, const s16* str);
void lmTD_Clear_LastInfo();

void lmTD_Init_Window(int win_no, int idx_page, int idx_plate);
int lmTD_Draw_Window(int win_no);
void lmTD_Draw_Ground(int grnd_no);
void lmTD_Draw_SendMes();

// Plates.
void lmTD_Draw_Plate_Std(SELECT_INFO* select, int idx);
void lmTD_Set_PlateParam(PLATE_INFO* plate);
void lmTD_Draw_AlphaBase(PLATE_INFO* plate);
void lmTD_Draw_AlphaMask(PLATE_INFO* plate, s16 io_count, s16 delay);
void lmTD_Move_Plate_Crd(SELECT_INFO* select, PLATE_INFO* plate, DVECTOR* sxy, u32 sz, IVECTOR* crd0, IVECTOR* crd1,
                         IVECTOR* crd2, IVECTOR* crd3, IVECTOR* crd4, IVECTOR* crd5, IVECTOR* crd6, IVECTOR* crd7);
void lmTD_Draw_Contents_Std(SELECT_INFO* select, int idx);
void lmTD_Draw_Contents_Gim(SELECT_INFO* select, int idx);
void lmTD_Draw_Contents_Stt(SELECT_INFO* select, int idx);
void lmTD_Draw_Contents_Gjk(SELECT_INFO* select, int idx);
void lmTD_Draw_Contents_Fil(SELECT_INFO* select, int idx);
void lmTD_Draw_Contents_Tht(SELECT_INFO* select, int idx);
void lmTD_Draw_Mark_Std(SELECT_INFO* select);

// The title pseudo-stage's screens.
void lmTD_Draw_Common_Ttl();

// The attract demo's vision toggle: 0 the first vision next, 1 the second.
extern s32 demo_no;
