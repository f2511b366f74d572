// The front end's hooks in the game's steps: the cloud request, the
// world-map and screen jobs with the screen fade, the now-loading text, the
// pause and vision-start requests, the returns to the title and the house,
// and the stage classification they use. The stage and area set-ups are in
// lmstage.h.
#pragma once

#include "frontend/lmpacket.h"
#include "frontend/lmstage.h"
#include "platform/ee/eetypes.h"

enum { CLOUD_NONE, CLOUD_NORMAL, CLOUD_LIGHT };
enum { STG_MODE_GAME, STG_MODE_BOSS, STG_MODE_ETC };
enum { MOM_MODE_NORMAL, MOM_MODE_VEDIV, MOM_MODE_THEATER };

extern s32 cloud_flag;      // this frame's cloud request; lasts one frame
extern s32 pause_interval;  // frames before a pause may open again
extern s32 pause_return;    // the job a pause returns to: 0 or 61
extern s32 vision_count;    // frames of the vision-start caption
extern s32 zezora_mode;     // the house mode (MOM_MODE_*)
extern s32 first_enter;     // 1 until the boot area has been set up
extern s32 after_puppet_dst;
extern s32 nowload_count;
// The light cloud backdrop's scroll in sub-pixels (0 to 14319).
extern s32 cloud_move;
extern DVECTOR STRBASE_SYS_NOWLOAD;

// Per frame: before the objects; in the object draw pass; after the debug
// text.
void lmGameMainCL();
void lmGameMainWM();
void lmGameMainTD();

void lmInitNowload();
// The now-loading text, pulsing once every 121 frames.
void lmDrawNowload();

void lmPauseOn();
void lmVisionStartOn();
void lmReturnTitle();
int lmCheckVediv();
int lmCheckTheater();
// 1 when the house area was requested (in that house mode), else 0.
int lmReturnVediv();
int lmReturnTheater();
int lmGetScene();
// Uploads the common pictures of the resident system data.
void lmLoadCommonGms();

// The front-end stage (30, 31, 32, 34 or 35) or -1.
int lm_Get_StageNo();
int lm_Get_AreaNo();
int lm_Get_StageMode();
void lm_Draw_Cloud(int mode);
// The light cloud backdrop.
void lm_Draw_Cloud_Core();
