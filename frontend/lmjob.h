// The two job machines of the front end: the TD machine runs the 2D screens
// (88 slots), the WM machine the 3D side of the world-map and house stages
// (9 slots). A job is a group of consecutive slots holding one handler, which
// reads the counter to know its phase. Jobs change through a two-deep queue,
// and a job may call a sub-job that returns to the caller's first slot.
#pragma once

#include "platform/ee/eetypes.h"

enum TD_JOB {
  TD_JOB_NONE = -1,
  TD_JOB_IDLE = 0,
  TD_JOB_1ST_MCCHECK,
  TD_JOB_1ST_MCCHECK_MAIN,
  TD_JOB_1ST_MCCHECK_END,
  TD_JOB_1ST_LOGO,
  TD_JOB_1ST_LOGO_MAIN,
  TD_JOB_1ST_LOGO_END,
  TD_JOB_PUP_WAIT,
  TD_JOB_PUP_WAIT_MAIN,
  TD_JOB_PUP_WAIT_END,
  TD_JOB_TTL_MENU,  // 10
  TD_JOB_TTL_MENU_MAIN,
  TD_JOB_TTL_MENU_END,
  TD_JOB_FIL_MAKESEL,
  TD_JOB_FIL_MAKESEL_MAIN,
  TD_JOB_FIL_MAKESEL_END,
  TD_JOB_FIL_MAKECONF,
  TD_JOB_FIL_MAKECONF_MAIN,
  TD_JOB_FIL_MAKECONF_END,
  TD_JOB_FIL_LOADFILESEL,
  TD_JOB_FIL_LOADFILESEL_MAIN,  // 20
  TD_JOB_FIL_LOADFILESEL_END,
  TD_JOB_FIL_LOADDATASEL,
  TD_JOB_FIL_LOADDATASEL_MAIN,
  TD_JOB_FIL_LOADDATASEL_END,
  TD_JOB_FIL_SAVEDATASEL,
  TD_JOB_FIL_SAVEDATASEL_MAIN,
  TD_JOB_FIL_SAVEDATASEL_END,
  TD_JOB_FIL_SAVECONF,
  TD_JOB_FIL_SAVECONF_MAIN,
  TD_JOB_FIL_SAVECONF_END,  // 30
  TD_JOB_NAM_ENTRY,
  TD_JOB_NAM_ENTRY_MAIN,
  TD_JOB_NAM_ENTRY_CONFIRM,
  TD_JOB_NAM_ENTRY_WARNING,
  TD_JOB_NAM_ENTRY_END,
  TD_JOB_OPT_TOP,
  TD_JOB_OPT_TOP_MAIN,
  TD_JOB_OPT_TOP_END,
  TD_JOB_OPT_PAD,
  TD_JOB_OPT_PAD_MAIN,  // 40
  TD_JOB_OPT_PAD_END,
  TD_JOB_OPT_SOUND,
  TD_JOB_OPT_SOUND_MAIN,
  TD_JOB_OPT_SOUND_END,
  TD_JOB_OPT_ADJUST,
  TD_JOB_OPT_ADJUST_MAIN,
  TD_JOB_OPT_ADJUST_END,
  TD_JOB_WMP_ENTER,
  TD_JOB_WMP_MAIN,
  TD_JOB_WMP_MAIN_MAIN,  // 50
  TD_JOB_WMP_MAIN_END,
  TD_JOB_WMP_STATUS,
  TD_JOB_WMP_STATUS_MAIN,
  TD_JOB_WMP_STATUS_END,
  TD_JOB_WMP_MENU,
  TD_JOB_WMP_MENU_MAIN,
  TD_JOB_WMP_MENU_END,
  TD_JOB_GAM_PAUSE,
  TD_JOB_GAM_PAUSE_MAIN,
  TD_JOB_GAM_PAUSE_END,  // 60
  TD_JOB_GAM_VISIONSTART,
  TD_JOB_GAM_VISIONSTART_MAIN,
  TD_JOB_GAM_VISIONSTART_END,
  TD_JOB_GAM_VISIONOVER,
  TD_JOB_GAM_VISIONOVER_MAIN,
  TD_JOB_GAM_VISIONOVER_END,
  TD_JOB_MOM_TOP,
  TD_JOB_MOM_TOP_MAIN,
  TD_JOB_MOM_TOP_END,
  TD_JOB_MOM_VEDIV,  // 70
  TD_JOB_MOM_VEDIV_MAIN,
  TD_JOB_MOM_VEDIV_END,
  TD_JOB_MOM_PAUSE,
  TD_JOB_MOM_PAUSE_MAIN,
  TD_JOB_MOM_PAUSE_END,
  TD_JOB_MOM_PUPPETTOP,
  TD_JOB_MOM_PUPPETTOP_MAIN,
  TD_JOB_MOM_PUPPETTOP_END,
  TD_JOB_MOM_PUPPETGROUP,
  TD_JOB_MOM_PUPPETGROUP_MAIN,  // 80
  TD_JOB_MOM_PUPPETGROUP_END,
  TD_JOB_MOM_CONCERT,
  TD_JOB_MOM_CONCERT_MAIN,
  TD_JOB_MOM_CONCERT_END,
  TD_JOB_MOM_GALLERY,
  TD_JOB_MOM_GALLERY_MAIN,
  TD_JOB_MOM_GALLERY_END,
  TD_JOB_NUM
};

enum WM_JOB {
  WM_JOB_NONE = -1,
  WM_JOB_IDLE = 0,
  WM_JOB_MAIN,
  WM_JOB_MAIN_MAIN,
  WM_JOB_STATUS,
  WM_JOB_STATUS_MAIN,
  WM_JOB_MOMTOP,
  WM_JOB_MOMTOP_MAIN,
  WM_JOB_VISIONOVER,
  WM_JOB_VISIONOVER_MAIN,
  WM_JOB_NUM
};

typedef void (*LM_JOB_FUNC)();

extern const LM_JOB_FUNC lmTwoDmsnJobTbl[TD_JOB_NUM];
extern const LM_JOB_FUNC lmWorldMapJobTbl[WM_JOB_NUM];

// The counters (-1 none): the slot running, the first slot of the job last
// entered through the queue, the queue, the called sub-job and the slot a
// sub-job returns to.
extern s32 td_jobcnt, td_jobcnt_current, td_jobcnt_next0, td_jobcnt_next1, td_jobcnt_sub, td_jobcnt_ret;
extern s32 wm_jobcnt, wm_jobcnt_current, wm_jobcnt_next0, wm_jobcnt_next1, wm_jobcnt_sub, wm_jobcnt_ret;

// Later or earlier phases of the running job; a move out of its slots is
// refused with a console line.
void lmTD_Step_Job(int add);
void lmTD_Back_Job(int sub);
// Enters the queued job (nothing when the queue holds no valid slot).
void lmTD_Change_Job();
// Enters td_jobcnt_sub, to return to the caller's first slot.
void lmTD_Call_Job();
void lmTD_Return_Job();
void lmTD_Init_All();

void lmWM_Step_Job(int add);
int lmWM_Back_Job(int sub);
void lmWM_Change_Job();
void lmWM_Call_Job();
void lmWM_Return_Job();
void lmWM_Init_All();

// The handlers, by job.
void lmTD_Job_Idle();
void lmTD_Job_1st_MCCheck();
void lmTD_Job_1st_Logo();
void lmTD_Job_Pup_Wait();
void lmTD_Job_Ttl_Menu();
void lmTD_Job_Fil_MakeSel();
void lmTD_Job_Fil_MakeConf();
void lmTD_Job_Fil_LoadFileSel();
void lmTD_Job_Fil_LoadDataSel();
void lmTD_Job_Fil_SaveDataSel();
void lmTD_Job_Fil_SaveConf();
void lmTD_Job_Nam_Entry();
void lmTD_Job_Opt_Top();
void lmTD_Job_Opt_Pad();
void lmTD_Job_Opt_Sound();
void lmTD_Job_Opt_Adjust();
void lmTD_Job_Wmp_Enter();
void lmTD_Job_Wmp_Main();
void lmTD_Job_Wmp_Status();
void lmTD_Job_Wmp_Menu();
void lmTD_Job_Gam_Pause();
void lmTD_Job_Gam_VisionStart();
void lmTD_Job_Gam_VisionOver();
void lmTD_Job_Mom_Top();
void lmTD_Job_Mom_Vediv();
void lmTD_Job_Mom_Pause();
void lmTD_Job_Mom_PuppetTop();
void lmTD_Job_Mom_PuppetGroup();
void lmTD_Job_Mom_Concert();
void lmTD_Job_Mom_Gallery();

void lmWM_Job_Idle();
void lmWM_Job_Main();
void lmWM_Job_Status();
void lmWM_Job_MomTop();
void lmWM_Job_VisionOver();
