// Route lights: the area's light data and the default light sets.
//
// Every lit model gets three directional lights and an ambient colour. An
// area's light data place numbered light sets at key points along each
// route, optionally stacked by height; the light of an object is
// interpolated from its route position and height. Areas without light data
// keep a default set chosen by stage and area.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/libvu0.h"

struct RT_WRK;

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
// Routes that can carry a light list.
constexpr int LGT_ROUTES = 64;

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

// One light of a set in working form.
struct LgtFIF {
  float dir_x, dir_y;  // radians
  float col[4];        // r, g, b in 0..1, 0
};
static_assert(sizeof(LgtFIF) == 24);

// A light set in working form.
struct LgtWorkF {
  LgtFIF lgt[3];
  float amb[4];
};
static_assert(sizeof(LgtWorkF) == 88);

// A built-in default set.
struct rvLightData {
  s32 dir[3][2];  // x and y angles, degrees
  u8 col[3][4];
  u8 amb[4];
};
static_assert(sizeof(rvLightData) == 40);

struct rvLightDir {
  float x, y;
};

// An editable light of the light-editor camera mode.
struct rvLightWrk {
  rvLightDir dir;
  FVECTOR col;
  s32 on;
};

extern const rvLightData rvLgt0100_00, rvLgt0200_00, rvLgt0201_00, rvLgt0400_00, rvLgt0700_00, rvLgt0701_00,
    rvLgt0703_01, rvLgt1100_00;

extern u32 lgtMng[LGT_ROUTES];  // first key record of each route, 0 none
extern u32 lgtLwd;              // the first light set
extern FMATRIX rvNormalLight, rvLightColor;
extern rvLightWrk rvLightTest[3];
extern FVECTOR rvAmbient;

// Area light data: u32 (not read), u32 n, n words, the key records of route
// 0, 1, ... (each list ends with LGT_ROUTE_END, the last also LGT_ALL_END),
// then the light sets.
void LgtDataInit(u32* p);
// True when light data of size bytes can be installed: on a word, every
// route's list (up to 64) ends inside the block, at least one light set
// follows the lists and every key names one of the sets. Reports what is
// wrong on the console.
bool LgtDataCheck(const u32* p, u32 size);
void LgtDataNone();
// The default light set of the current area.
void _rvLightInit();
// The default table of an area code.
const rvLightData* rvDefaultLight(int vision);

// The light of an object at its route position and position: both outputs
// point to the shared rvNormalLight and rvLightColor, which the next call
// overwrites.
void rvSetLight2(RT_WRK* rt, float* pos, FMATRIX** nl, FMATRIX** lc);
void rvGetRouteLgtWork(LgtWorkF* out, RT_WRK* rt, float* pos);
void rvGetLgtWorkF(LgtWorkF* out, int n);
// The two matrices of a working set; with a position the wind bullet's glow
// may replace light 2.
void rvCalcMatLgtWork(FMATRIX nl, FMATRIX lc, LgtWorkF* w, float* pos);
void rvSetLightNo(FMATRIX nl, FMATRIX lc, int n, float* pos);
void rvLightIp(LgtWorkF* out, LgtWorkF* a, LgtWorkF* b, float t);
void rvLightWork2F(LgtWorkF* out, LgtWorkDat* d);
void rvMngLight(LgtWorkF* out, float* pos, RT_WRK* rt);
// The editable lights (camera mode 5) into the shared matrices.
void rvCalcLightMatrix(float* pos);
void rvKazdLight(float* dir, float* col, float* pos);
void rvSetLight();
