// Camera data: for every route of the area, which camera setting applies
// along it.
//
// Block: u32 (not read), u32 n, n words, the selector lists of routes 0, 1,
// ... (each ends with CAMMNG_ROUTE_END, the last also CAMMNG_ALL_END), the
// normal records up to the one flagged CAMNOR_LAST, then the fixed records.
// The camera keeps pointers into the block and copies nothing.
#pragma once

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"

struct _objwork;

struct rvCamMNG {
  s32 rtcnt;   // route distance, whole units, from which the selector applies
  s32 height;  // splits selectors that share one rtcnt
  s32 dummy;
  u8 flg;
  u8 type;  // CAMMNG_NORMAL or CAMMNG_FIXED
  s16 idx;  // normal or fixed record
};
static_assert(sizeof(rvCamMNG) == 16);

constexpr u8 CAMMNG_ROUTE_END = 0x40;
constexpr u8 CAMMNG_ALL_END = 0x80;
enum : u8 { CAMMNG_NORMAL = 1, CAMMNG_FIXED = 2 };

struct rvCamNOR {
  s32 zoom;  // distance from the target point
  s32 angx;  // pitch, degrees
  s32 angy;  // yaw offset to the route, degrees
  s32 angz;
  s32 trnsx, trnsy;
  s32 proj;  // projection distance
  s32 flg;   // CAMNOR_ROUTE_HEIGHT, CAMNOR_RECENTRE, CAMNOR_LAST
};
static_assert(sizeof(rvCamNOR) == 32);

constexpr s32 CAMNOR_ROUTE_HEIGHT = 0x2;  // the target's height is the route's
constexpr s32 CAMNOR_RECENTRE = 0x4;      // the sideways drift returns to 0
constexpr s32 CAMNOR_LAST = 0x80;

struct rvCamFIX {
  s32 posix, posiy, posiz;
  s32 angx, angy, angz;  // degrees
  s32 proj;
  s32 time;  // frames of the move into this camera
  s32 flg;
};
static_assert(sizeof(rvCamFIX) == 36);

constexpr int CAM_ROUTE_LISTS = 64;

// The installed block: each route's first selector (null without a list),
// the first normal and the first fixed record.
extern rvCamMNG* camMng[CAM_ROUTE_LISTS];
extern rvCamNOR* camNor;
extern rvCamFIX* camFix;
// The normal records of the installed block (0 with none).
extern int camNorNum;

// Six normal records built into the program; the camera starts from the first.
extern rvCamNOR cmnor0701[6];

// The editing table of the developer page; no game step reads it.
struct VIEWPOSI {
  FVECTOR posi;
  FVECTOR ang;
};
struct VCONTBL {
  u32 Ctbl;
  s16 Prio, Zoom, AngX, AngY, AngZ, PosX, PosY, Time, Mode;
  EEPtr<VIEWPOSI> ViewPosi;
};
static_assert(sizeof(VCONTBL) == 28);
extern EEPtr<VCONTBL> vcontbl[CAM_ROUTE_LISTS];
void rvCeVtAdrInit(VCONTBL* vtp, int rtn);
// The view work's zoom, angles (whole degrees) and offsets into an entry.
void CamTblCopy(VCONTBL* entry);

// 1 when the block of `size` bytes at adrs can be installed: its lists end
// within 64 and within the block, its normal records end, every selector's
// record lies inside the block. Otherwise 0, with a console line.
int CamDataCheck(const int* adrs, u32 size);
void CamDataInit(int* adrs);
void MngDataInit(int* adrs, rvCamMNG** mng_p, rvCamNOR** nmr_p, rvCamFIX** fix_p);
// No camera data in this area: no lists and no records.
void CamDataNone();
// The selector in force at the object's route position, or null; leaves the
// selector's index within its list in the view work's tblcnt.
rvCamMNG* CamGetMNG(_objwork* objw);
