// Camera data: for every route of the area, which camera setting applies
// along it.
//
// Block: u32 (not read), u32 n, n words, the selector lists of routes 0, 1,
// ... (each ends with CAMMNG_ROUTE_END, the last also CAMMNG_ALL_END), the
// normal records up to the one flagged CAMNOR_LAST, then the fixed records.
#pragma once

#include "platform/ee/eetypes.h"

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
  s32 flg;   // 2 target height from the route, 4 recentring offset, CAMNOR_LAST
};
static_assert(sizeof(rvCamNOR) == 32);

constexpr s32 CAMNOR_LAST = 0x80;

struct rvCamFIX {
  s32 posix, posiy, posiz;
  s32 angx, angy, angz;  // degrees
  s32 proj;
  s32 time;  // frames of the move into this camera
  s32 flg;
};
static_assert(sizeof(rvCamFIX) == 36);

void CamDataInit(int* adrs);
void CamDataNone();
