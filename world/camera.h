// The game camera: the camera record, the follow state and the ten modes.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "world/camdata.h"

struct _objwork;
struct RT_WRK;

struct CAM_WORK {
  FVECTOR posi;  // camera position; w 1
  FVECTOR ang;   // pitch, yaw, roll (radians); w 1
  float scr_z;   // screen distance of the projection; default 582
  int mode;      // camera mode
} __attribute__((aligned(16)));
static_assert(sizeof(CAM_WORK) == 48);

// Camera modes.
enum {
  CAM_MODE_ROUTE = 1,   // the route's table
  CAM_MODE_HERO = 2,    // follows the hero without data
  CAM_MODE_DEBUG = 3,   // free camera on pad 2
  CAM_MODE_EDIT = 4,    // the developer page's editor
  CAM_MODE_LIGHT = 5,   // the light editor's; not moved
  CAM_MODE_OBJ = 6,     // steered by an object through CamExtCtrl
  CAM_MODE_HANDY = 7,   // written by an outside controller
  CAM_MODE_BEHIND = 8,  // behind the sliding hero
  CAM_MODE_FIX = 9,     // a fixed record of the table
  CAM_MODE_BOSS = 10,   // a boss's choice of normal record
};

// The follow state.
struct VWork {
  float zoom;              // distance of the camera from the target
  float angx, angy, angz;  // pitch, yaw offset to the route, roll
  float wangx, wangy;      // the eased pitch and yaw
  float posix, posiy;      // the camera's offset in its own frame
  FVECTOR adiv;            // easing divisors: x pitch, y yaw
  float dtime;             // the last fixed record's time
  float dcnt;              // frames left of a counted blend
  int mode;
  int release;   // 1 while the camera is handed back
  float frtime;  // frames left of a table blend
  float fwtime;
  float offx, offy;  // extra offsets: facing drift, pipe camera
  FVECTOR tposi;     // the target point
  u32 tblcnt;        // selector index within its list; the boss camera's record
  u32 tblc_b;        // tblcnt of the last table evaluation
  int old_type, old_idx, old_rtn;
  EEPtr<VCONTBL> tbl;
  EEPtr<rvCamNOR> nml;  // the normal record in force
  u32 flg;              // follow flags of that record
  u32 flg2;             // CAM_FLG2_CATCHUP
  int rtlen;            // how far behind the pipe camera sits, 20.12
};
static_assert(offsetof(VWork, adiv) == 32);
static_assert(offsetof(VWork, tposi) == 80);
static_assert(offsetof(VWork, nml) == 120);
static_assert(sizeof(VWork) == 144);

constexpr u32 CAM_FLG2_CATCHUP = 0x8;  // the target height closes in after route-height stretches
// The hero's reg0 bit: it rides a gimmick that carries a route.
constexpr s32 CAM_RIDES_GIMMICK = 0x200;

extern VWork ViCon;
extern CAM_WORK camThr;  // the target of blends

void CamInit(CAM_WORK* cam);
// The per-frame camera control.
void CamControl();
// The frame's view matrices from the camera into GameGbl.
void CamCalMatrix(CAM_WORK* cam);
// Re-initialises the view work for an object at its route position.
void CamVWorkInit(_objwork* objw, CAM_WORK* cam);
// The blend after a flip.
void CamReverseInit();
void CamFollow(_objwork* objw, CAM_WORK* cam);
void CamCtrlTbl(_objwork* objw);
void CamInitNml(rvCamNOR* nml, _objwork* objw, CAM_WORK* cam);
void CamNmlDiv(VWork* vwrk, rvCamNOR* nml);
void CamFix(CAM_WORK* cam, CAM_WORK* tcam);
void CamDivTime(CAM_WORK* cam, CAM_WORK* tcam, float* divtime);
void CamScrLim(_objwork* objw, float* posi, float* tposi);
void CamPipe(_objwork* objw, CAM_WORK* cam);
// Outside controllers: the follow offsets, angles and divisors.
void CamExtCtrl(float* posi, float* ang, float* div);
void CamGetPrm(float* posi, float* ang, float* div);
// Hands the camera back to the table over div frames.
void CamRelease(float div);
void CamSetFlwFlag(u32 flg);
void SetBossCamTbl(int tbln);
void CamBossTbl(_objwork* objw);
void CamPadCtrl(_objwork* objw, CAM_WORK* cam);
void CamDebug(CAM_WORK* cam);
// Look at the hero from the back or the front side.
void _CamChangeOku();
void _CamChangeTemae();
void CamMonOut(_objwork* objw, CAM_WORK* cam);
void CamInitThr(_objwork* objw);

// The route a camera lookup reads for an object: the ridden gimmick's while
// the object rides one, else its own.
RT_WRK* CamRouteWork(_objwork* objw);
