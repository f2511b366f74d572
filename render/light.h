// Route lights: the area's light data and the default light sets.
#pragma once

#include "platform/ee/eetypes.h"

// A key record of a route's light list.
struct rvLgtMNG {
  s32 rtcnt;   // route distance, whole units
  s32 height;  // height in a stack; LGT_NO_HEIGHT none
  u8 flg;      // LGT_ROUTE_END, LGT_ALL_END
  u8 type;
  s16 idx;  // light set
  s32 dummy;
};
static_assert(sizeof(rvLgtMNG) == 16);

constexpr s32 LGT_NO_HEIGHT = static_cast<s32>(0x80000000u);
constexpr u8 LGT_ROUTE_END = 0x40;
constexpr u8 LGT_ALL_END = 0x80;

struct LgtINFO {
  s16 dir_x, dir_y;  // degrees
  u8 r, g, b;
  u8 flag;
  s16 dummy;
};
static_assert(sizeof(LgtINFO) == 10);

// A light set as stored: three lights and the ambient colour.
struct LgtWorkDat {
  LgtINFO lgt[3];
  u8 amb[4];
};
static_assert(sizeof(LgtWorkDat) == 34);

// Area light data: u32 (not read), u32 n, n words, the key records of route
// 0, 1, ... (each list ends with LGT_ROUTE_END, the last also LGT_ALL_END),
// then the light sets.
void LgtDataInit(u32* p);
void LgtDataNone();
// The default light set of the current area.
void _rvLightInit();
