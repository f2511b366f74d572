/*
 * Connects the front end to the game's frame: it draws the requested cloud, runs the current job
 * of each job machine and lays the fade over the result. Requests are held in globals until a hook
 * uses them, as with cloud_flag, while pause and vision start queue a TD job and enter it at once.
 * The stage number and mode, both cut from GameGbl.vision, decide which of these requests are
 * allowed.
 */
#include "frontend/lmmain.h"

#include <cmath>
#include <cstdio>

#include "frontend/lmjob.h"
#include "frontend/lmkumo.h"
#include "frontend/lmmenu.h"
#include "frontend/lmtext.h"
#include "platform/graph/libgraph.h"
#include "render/packet.h"
#include "system/gameflow.h"
#include "system/gamework.h"
#include "system/stagedata.h"

s32 cloud_flag;
s32 pause_interval;
s32 pause_return;
s32 vision_count;
s32 zezora_mode;
s32 first_enter = 1;
s32 after_puppet_dst;
s32 nowload_count;
s32 cloud_move;
DVECTOR STRBASE_SYS_NOWLOAD = {260, 200};

namespace {

constexpr int kAreaTitleMenu = 0x1E02, kAreaBootLogo = 0x1E00, kAreaHouseMenu = 0x2301;

// The light cloud backdrop's scroll: the strip is 14320 sub-pixels wide.
constexpr int kCloudStrip = 14320, kCloudRight = 10224, kCloudHeight = 3576, kCloudStep = 6;
DVECTOR txy = {0, 64};
DVECTOR twh = {256, 128};
// col0 and col1 hold the same values as the sky gradient in lmkumo.cpp, so a change of tint has to
// be made in both places.
LMCOLOR col0 = {50, 150, 255, 128};
LMCOLOR col1 = {25, 75, 128, 128};

}  // namespace

// The request is cleared after drawing, so whoever wants clouds has to ask again for each frame.
void lmGameMainCL() {
  if (cloud_flag == CLOUD_NORMAL) KumoDraw();
  if (cloud_flag == CLOUD_LIGHT) lm_Draw_Cloud_Core();
  cloud_flag = CLOUD_NONE;
}

// Outside the front-end stages the WM handler is not called and its counter stays where it was.
void lmGameMainWM() {
  if (lm_Get_StageNo() >= 0) lmWorldMapJobTbl[wm_jobcnt]();
}

// The fade comes last so that it covers what the job has drawn; lmTD_Draw_Fade also advances the
// fade by one frame.
void lmGameMainTD() {
  if (pause_interval >= 1) pause_interval -= 1;
  lmTwoDmsnJobTbl[td_jobcnt]();
  lmTD_Draw_Fade();
}

// Starts at the dark point of the pulse, so the text fades in: the first draw has count 41 and an
// alpha of about 0.
void lmInitNowload() { nowload_count = 40; }

void lmDrawNowload() {
  nowload_count += 1;
  if (nowload_count == 121) nowload_count = 0;
  LMCOLOR col = {128, 128, 128, 128};
  if (nowload_count < 80) {
    // The alpha follows one cosine period over 80 frames: 128 at count 0, 0 at count 40, then back
    // up. Counts 80 to 120 skip this and hold 128.
    const float a = static_cast<float>(64.0 + 64.0 * std::cos(nowload_count * 6.283184 / 80.0));
    col.a = a < 0.0f ? 0 : static_cast<u8>(static_cast<int>(a));
  }
  lmTD_Set_GsEnv_Std();
  lmSTR_Draw(&STRBASE_SYS_NOWLOAD, 0xFFFF, &col, STR_SYSTEM_00);
}

// Opens a pause from the idle slot or from slot 61 exactly, and notes in pause_return which of the
// two it was. Nothing happens while pause_interval is running or in a stage of mode STG_MODE_ETC.
void lmPauseOn() {
  if (pause_interval > 0) return;
  int job;
  switch (lm_Get_StageMode()) {
    case STG_MODE_BOSS:
      job = lmCheckVediv() ? TD_JOB_MOM_PAUSE : TD_JOB_GAM_PAUSE;
      break;
    case STG_MODE_GAME:
      job = TD_JOB_GAM_PAUSE;
      break;
    default:
      return;
  }
  td_jobcnt_next0 = job;
  if (td_jobcnt == TD_JOB_IDLE) {
    pause_return = 0;
  } else if (td_jobcnt == TD_JOB_GAM_VISIONSTART) {
    pause_return = TD_JOB_GAM_VISIONSTART;
  } else {
    return;
  }
  GameGbl.pause_flag2 = 1;
  lmTD_Change_Job();
}

// Restarts the caption count, then enters the job through the queue. A repeated call while slot 61
// is still current changes nothing.
void lmVisionStartOn() {
  if (lm_Get_StageMode() == STG_MODE_ETC || td_jobcnt == TD_JOB_GAM_VISIONSTART) return;
  vision_count = 0;
  td_jobcnt_next0 = TD_JOB_GAM_VISIONSTART;
  lmTD_Change_Job();
}

void lmReturnTitle() { rvChangeArea(first_enter == 0 ? kAreaTitleMenu : kAreaBootLogo, 0, 0, 0.0f); }

int lmCheckVediv() { return zezora_mode == MOM_MODE_VEDIV ? 1 : 0; }
int lmCheckTheater() { return zezora_mode == MOM_MODE_THEATER ? 1 : 0; }

int lmReturnVediv() {
  if (!lmCheckVediv()) return 0;
  rvChangeArea(kAreaHouseMenu, 0, 0, 0.0f);
  return 1;
}

int lmReturnTheater() {
  if (!lmCheckTheater()) return 0;
  rvChangeArea(kAreaHouseMenu, 0, 0, 0.0f);
  return 1;
}

int lmGetScene() { return 0; }

void lmLoadCommonGms() {
  if (SysDataTop == nullptr) return;
  u32 size = 0;
  u32* pack = GetFHMEntry(SysDataTop, SysDataSize, SYSDATA_FRONTEND, &size);
  if (pack == nullptr || size < 4 || FHMIsEmpty(pack)) return;
  u32 gms_size = 0;
  u32* gms = GetFHMEntry(pack, size, 0, &gms_size);
  // The chain must hold at least one quadword and start on a 16-byte boundary.
  if (gms == nullptr || gms_size < 16 || FHMIsEmpty(gms) || (ee_addr(gms) & 15) != 0) {
    std::printf("lmLoadCommonGms: the common picture pack holds no picture chain\n");
    return;
  }
  rvLoadGms(gms);
  // Waits for the GS paths to finish, so the upload is complete when the function returns.
  sceGsSyncPath(0, 0);
}

// The stage is what lies above the low byte of the vision: 0x2301 gives 35. Stage 33 is not in the
// list and gives -1.
int lm_Get_StageNo() {
  const int stage = GameGbl.vision >> 8;
  switch (stage) {
    case 30:
    case 31:
    case 32:
    case 34:
    case 35:
      return stage;
    default:
      return -1;
  }
}

int lm_Get_AreaNo() { return GameGbl.vision & 0xFF; }

// Stages 1 to 19 are game and 21 to 28 boss; the rest, such as 0, 20 and 29, fall to STG_MODE_ETC.
int lm_Get_StageMode() {
  const int stage = GameGbl.vision >> 8;
  if (stage >= 1 && stage <= 19) return STG_MODE_GAME;
  if (stage >= 21 && stage <= 28) return STG_MODE_BOSS;
  return STG_MODE_ETC;
}

void lm_Draw_Cloud(int mode) { cloud_flag = mode; }

void lm_Draw_Cloud_Core() {
  const GIM_FORM* form0 = lmGIM_Get_Form(GIM_KUMO1);
  const GIM_FORM* form1 = lmGIM_Get_Form(GIM_KUMO2);
  lmTD_Set_GsEnv_Std();
  lm_Set_Test(2, 1, 1, 0, 0, 0, 0, 1, 2);  // alpha always, depth greater or equal
  lm_Set_Tex1(2, 0, 0, 1, 1, 0, 0, 0);     // bilinear
  lm_Set_TileG4(&ORIGIN, 1, &FULLSCR, &col0, &col0, &col1, &col1);
  DVECTOR uv0 = txy, uv1 = {static_cast<s16>(txy.vx + twh.vx), txy.vy},
          uv2 = {txy.vx, static_cast<s16>(txy.vy + twh.vy)},
          uv3 = {static_cast<s16>(txy.vx + twh.vx), static_cast<s16>(txy.vy + twh.vy)};
  cloud_move += kCloudStep;
  if (cloud_move >= kCloudStrip) cloud_move -= kCloudStrip;
  int x = -cloud_move;
  // One strip is enough while cloud_move is at most 4096; beyond that its right end falls short of
  // the screen edge and a second follows. At 6000 the strips start at -6000 and 8320, and the next
  // start, 22640, ends the loop.
  do {
    IVECTOR c0 = {x, 0, 1, 0}, c1 = {x + kCloudStrip, 0, 1, 0}, c2 = {x, kCloudHeight, 1, 0},
            c3 = {x + kCloudStrip, kCloudHeight, 1, 0};
    lm_Set_Tex0_Imd(form0->tex0);
    lm_Set_PolyFT4UV_NC(&c0, &c1, &c2, &c3, &uv0, &uv1, &uv2, &uv3, &GCOL_STD);
    lm_Set_Tex0_Imd(form1->tex0);
    lm_Set_PolyFT4UV_NC(&c0, &c1, &c2, &c3, &uv0, &uv1, &uv2, &uv3, &GCOL_STD);
    x += kCloudStrip;
  } while (x < kCloudRight);
}
