// The world-map pseudo-stage's screens and the 3D side of the front-end
// stages. TD jobs 48-57: the entry, the place screen, the vision list and
// the world-map menu. WM jobs: the main view (the hero on the island, whose
// records held buttons edit), the rack view of the vision list, the house
// and the vision-over view; each creates its standard objects, sets the
// camera and, on the world map, draws a piece of the area's object models.
#include <cstdio>

#include "frontend/lmgimplace.h"
#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/lmobjfunc.h"
#include "frontend/lmstage.h"
#include "frontend/lmstrno.h"
#include "frontend/lmtext.h"
#include "frontend/obj_std.h"
#include "render/vpo.h"
#include "system/gameflow.h"
#include "system/gamework.h"
#include "system/pad.h"
#include "world/camera.h"

namespace {

constexpr int kAreaWmpPlace = 0x2202, kAreaBoot = 0x1E00;
constexpr float kPi = 3.141592f;
constexpr int kRacks = 4;
// The rack the view shows: the set-up's index after it has created the
// sixteen rack objects (15) lies in the last group of four.
constexpr int kRackShown = 3;

// Plate of selector 17 -> area.
constexpr s32 kVisionArea[19] = {0x0100, 0x0200, 0x0400, 0x0500, 0x0600, 0x0700, 0x0800, 0x0900, 0x1200, 0x1300,
                                 0x0A00, 0x0B00, 0x0C00, 0x0D00, 0x0E00, 0x0F00, 0x1000, 0x1100, 0x2300};

// Camera x, y, z and projection distance of each rack.
constexpr float kRackCam[kRacks][4] = {
    {-77, -155, -860, 1500}, {-77, -134, -860, 1500}, {-77, -113, -860, 1500}, {-77, -92, -860, 1500}};

struct CamSetup {
  float x, y, z;
  float ang_x;
  float scr_z;  // 0: as CamInit leaves it
};
constexpr CamSetup kCamMain = {292, -692, -525, 0.820304f, 1040};
constexpr CamSetup kCamHouse = {10, -55, -850, 0, 1024};
constexpr CamSetup kCamVisionOver = {0, -60, -200, 0, 0};

DVECTOR place_at = {52, 394}, status_at = {48, 36}, menu_at = {260, 190};
constexpr int kPicStatus = GIM_SEL0019, kPicMenu = GIM_PLTA04;
static_assert(kPicStatus == 67 && kPicMenu == 3);

s32 menu_flag = 1;
s32 rack_mode;
s32 sel_obj;
s32 wmp_dst;  // the area the closing list or menu leads to
VPOINFO* wm_piece;

const char kRule[] = "#################################################\n";

void set_camera(const CamSetup& c) {
  CAM_WORK& cam = GameGbl.cam;
  CamInit(&cam);
  cam.posi[0] = c.x;
  cam.posi[1] = c.y;
  cam.posi[2] = c.z;
  cam.ang[0] = c.ang_x;
  if (c.scr_z != 0) cam.scr_z = c.scr_z;
}

void print_camera() {
  const CAM_WORK& cam = GameGbl.cam;
  std::printf("%s\n", kRule);
  std::printf("     Camera X = %f\n", cam.posi[0]);
  std::printf("            Y = %f\n", cam.posi[1]);
  std::printf("            Z = %f\n", cam.posi[2]);
  std::printf("\n%s", kRule);
}

// The piece of the area's object models, drawn untransformed and lit by
// the front end's light set, so that it does not depend on whatever lights
// an earlier pass of the frame left in the object program.
void draw_piece() {
  CamCalMatrix(&GameGbl.cam);
  if (wm_piece == nullptr) return;
  static FMATRIX normal_light, light_color;
  lmObj_Make_Light(normal_light, light_color);
  tsDrawVpoLt(normal_light, light_color);
  tsDrawVpoi(GameGbl.wsm, wm_piece, 0);
}

float wrap_pi(float a) {
  if (a > kPi) return -kPi;
  if (a < -kPi) return kPi;
  return a;
}

// Held buttons of pad 1 move, turn and scale the world-map hero's records.
void edit_hero() {
  const u32 lvl = kpd0->lvl;
  FVECTOR& pos = ObjStdPos_Pirwen_WM;
  FVECTOR& rot = ObjStdRot_Pirwen_WM;
  FVECTOR& scale = ObjStdScale_Pirwen_WM;
  if (lvl & PAD_UP) pos[1] -= 1.0f;
  if (lvl & PAD_DOWN) pos[1] += 1.0f;
  if (lvl & PAD_LEFT) pos[0] -= 1.0f;
  if (lvl & PAD_RIGHT) pos[0] += 1.0f;
  if (lvl & PAD_L1) pos[2] -= 1.0f;
  if (lvl & PAD_L2) pos[2] += 1.0f;
  if (lvl & PAD_R1) rot[1] = wrap_pi(rot[1] + 0.1f);
  if (lvl & PAD_R2) rot[1] = wrap_pi(rot[1] - 0.1f);
  float step = 0.0f;
  if (lvl & PAD_TRIANGLE) step -= 0.1f;
  if (lvl & PAD_CROSS) step += 0.1f;
  if (step != 0.0f) {
    for (int i = 0; i < 3; ++i) {
      scale[i] += step;
      if (scale[i] < 0.0f) scale[i] = 0.0f;
    }
  }
  if (kpd0->trg & PAD_SQUARE) {
    std::printf("%s\n", kRule);
    std::printf("     Trans X = %f\n", pos[0]);
    std::printf("           Y = %f\n", pos[1]);
    std::printf("           Z = %f\n", pos[2]);
    std::printf("\n");
    std::printf("     Rot   Y = %f\n", rot[1]);
    std::printf("\n");
    std::printf("     Scale   = %f\n", scale[0]);
    std::printf("\n%s", kRule);
  }
}

void draw_picture(DVECTOR* at, int gim) { lmGIM_Draw(at, 0xFFFF, &GCOL_STD, gim); }

}  // namespace

void lmTD_Job_Wmp_Enter() {
  rvChangeArea(kAreaWmpPlace, 0, 0, 0.0f);
  td_jobcnt_next0 = TD_JOB_IDLE;
  lmTD_Change_Job();
}

void lmTD_Job_Wmp_Main() {
  lmTD_Draw_SelViewer(SELECT_ETC_PADEXP6);
  lmTD_Draw_Ground(GROUND_WMP_PLACE);
  lmTD_Set_GsEnv_Std();
  lmSTR_Draw(&place_at, 0xFFFF, &FCOL_STD, STR_CHIMEI_25);
  if (td_jobcnt == TD_JOB_WMP_MAIN) {
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
    lmTD_Init_Selector(SELECT_WMP_MENU, 0, 0);
  }
  if (menu_flag) lmTD_Draw_Selector(SELECT_WMP_MENU);
  if (td_jobcnt == TD_JOB_WMP_MAIN_MAIN) {
    if (kpd0->trg & PAD_CIRCLE) menu_flag ^= 1;
    return;
  }
  if (lmTD_Set_Fade(FD_MODE_OUT) == FD_STATUS_OUT_END) lmTD_Change_Job();
}

void lmTD_Job_Wmp_Status() {
  lm_Draw_Cloud(CLOUD_LIGHT);
  lmTD_Draw_SelViewer(SELECT_ETC_PADEXP2);
  lmTD_Set_GsEnv_Std();
  draw_picture(&status_at, kPicStatus);
  if (td_jobcnt == TD_JOB_WMP_STATUS) {
    lmTD_Set_PlateDisp(SELECT_ETC_PADEXP2, 0, 1);
    if (lmTD_Set_Fade(FD_MODE_IN) != FD_STATUS_IN_END) return;
    lmTD_Step_Job(1);
    lmTD_Init_Selector(SELECT_WMP_STATUS, 0, 0);
  }
  const int r = lmTD_Draw_Selector(SELECT_WMP_STATUS);
  if (td_jobcnt == TD_JOB_WMP_STATUS_MAIN) {
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = kpd0->trg, rep = kpd0->rep;
    if (trg & PAD_CROSS) {
      wmp_dst = kVisionArea[lmTD_Get_IdxPlate(SELECT_WMP_STATUS)];
      td_jobcnt_next0 = TD_JOB_IDLE;
      lmTD_Close_Selector(SELECT_WMP_STATUS, 1);
      lmTD_Step_Job(1);
    } else if (trg & PAD_CIRCLE) {
      // Back to the place screen, which its area starts.
      wmp_dst = kAreaWmpPlace;
      td_jobcnt_next0 = TD_JOB_IDLE;
      lmTD_Close_Selector(SELECT_WMP_STATUS, 0);
      lmTD_Step_Job(1);
    } else if (rep & PAD_UP) {
      lmTD_CsrMove_Up(SELECT_WMP_STATUS);
    } else if (rep & PAD_DOWN) {
      lmTD_CsrMove_Down(SELECT_WMP_STATUS);
    } else if (trg & PAD_LEFT) {
      lmTD_CsrMove_Left(SELECT_WMP_STATUS);
    } else if (trg & PAD_RIGHT) {
      lmTD_CsrMove_Right(SELECT_WMP_STATUS);
    }
    return;
  }
  if (r != SL_STATUS_OUT_END) return;
  if (lmTD_Set_Fade(FD_MODE_OUT) != FD_STATUS_OUT_END) return;
  if (td_jobcnt_next0 == TD_JOB_IDLE) rvChangeArea(wmp_dst, 0, 0, 0.0f);
  lmTD_Change_Job();
}

void lmTD_Job_Wmp_Menu() {
  lmTD_Set_GsEnv_Std();
  draw_picture(&menu_at, kPicMenu);
  if (td_jobcnt == TD_JOB_WMP_MENU) {
    lmTD_Init_Selector(SELECT_WMP_MENU, 0, 0);
    lmTD_Step_Job(1);
  }
  const int r = lmTD_Draw_Selector(SELECT_WMP_MENU);
  if (td_jobcnt == TD_JOB_WMP_MENU_MAIN) {
    if (r != SL_STATUS_WAIT) return;
    const u16 trg = kpd0->trg;
    if (trg & PAD_CROSS) {
      switch (lmTD_Get_IdxPlate(SELECT_WMP_MENU)) {
        case 0:
          td_jobcnt_next0 = TD_JOB_WMP_STATUS;
          break;
        case 1:
          td_jobcnt_next0 = TD_JOB_OPT_TOP;
          td_jobcnt_next1 = TD_JOB_WMP_STATUS;
          break;
        default:
          wmp_dst = kAreaBoot;
          td_jobcnt_next0 = TD_JOB_IDLE;
          break;
      }
      lmTD_Close_Selector(SELECT_WMP_MENU, 1);
      lmTD_Step_Job(1);
    } else if (trg & PAD_UP) {
      lmTD_CsrMove_Up(SELECT_WMP_MENU);
    } else if (trg & PAD_DOWN) {
      lmTD_CsrMove_Down(SELECT_WMP_MENU);
    }
    return;
  }
  if (r != SL_STATUS_OUT_END) return;
  if (td_jobcnt_next0 == TD_JOB_IDLE) rvChangeArea(wmp_dst, 0, 0, 0.0f);
  lmTD_Change_Job();
}

void lmWM_Job_Main() {
  edit_hero();
  CamDebug(&GameGbl.cam);
  if (wm_jobcnt == WM_JOB_MAIN) {
    lmOST_Setup(OBJECT_STD_PIRWEN_WM);
    set_camera(kCamMain);
    wm_piece = tsget_vpoinfo(0);
    lmWM_Step_Job(1);
    return;
  }
  draw_piece();
}

void lmWM_Job_Status() {
  const u16 trg = kpd0->trg;
  if (trg & PAD_L1) sel_obj = sel_obj == 0 ? 15 : sel_obj - 1;
  if (trg & PAD_R1) sel_obj = sel_obj == 15 ? 0 : sel_obj + 1;
  if (trg & PAD_SQUARE) print_camera();
  CamDebug(&GameGbl.cam);
  if (wm_jobcnt == WM_JOB_STATUS) {
    for (int n = OBJECT_STD_MMD_00; n <= OBJECT_STD_MMD_15; ++n) lmOST_Setup(n);
    rack_mode = kRackShown;
    CAM_WORK& cam = GameGbl.cam;
    CamInit(&cam);
    cam.posi[0] = kRackCam[rack_mode][0];
    cam.posi[1] = kRackCam[rack_mode][1];
    cam.posi[2] = kRackCam[rack_mode][2];
    cam.scr_z = kRackCam[rack_mode][3];
    wm_piece = tsget_vpoinfo(rack_mode);
    lmWM_Step_Job(1);
    return;
  }
  draw_piece();
}

void lmWM_Job_MomTop() {
  CamDebug(&GameGbl.cam);
  if (wm_jobcnt == WM_JOB_MOMTOP) {
    lmOST_Setup(OBJECT_STD_ZEZORA);
    set_camera(kCamHouse);
    lmWM_Step_Job(1);
    return;
  }
  CamCalMatrix(&GameGbl.cam);
}

void lmWM_Job_VisionOver() {
  CamDebug(&GameGbl.cam);
  if (kpd0->trg & PAD_R2) print_camera();
  if (wm_jobcnt == WM_JOB_VISIONOVER) {
    lmOST_Setup(OBJECT_STD_PIRWEN_VO);
    set_camera(kCamVisionOver);
    lmWM_Step_Job(1);
    return;
  }
  CamCalMatrix(&GameGbl.cam);
}
