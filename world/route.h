// Routes: the polylines every moving thing travels on.
#pragma once

#include "platform/ee/memory.h"

struct psSVECTOR {
  s16 vx, vy, vz, pad;
};
struct psVECTOR {
  s32 vx, vy, vz, pad;
};

// Route distances and positions are 20.12 fixed point, directions 4.12.
constexpr s32 FX12_ONE = 4096;
inline float fx12_to_float(s32 v) { return static_cast<float>(v) / 4096.0f; }

// Closing record codes in `co`.
constexpr u16 ROUTE_LOOP = 0x7ffe;
constexpr u16 ROUTE_END = 0x7fff;

// A table of route starts holds at most 63 routes and their null end.
constexpr int ROUTE_TABLE_SIZE = 64;
constexpr int ROUTE_MAX = ROUTE_TABLE_SIZE - 1;

// One segment of a route: direction in 4.12, start point in 20.12, length in
// whole units (0x7ffe closes a looping route, 0x7fff an ending one).
struct ROUTE {
  psSVECTOR vec;
  psVECTOR posi;
  u16 co;
  u16 DUMMY;
};
static_assert(sizeof(ROUTE) == 28);

// A position on a route.
struct RT_WRK {
  s32 cnt;           // distance into the current segment, 20.12
  EEPtr<ROUTE> rtp;  // first record of the route
  s16 plc;           // current segment
  s16 rtn;           // route number
  s32 mcn;           // route distance as last stored, 20.12
};
static_assert(sizeof(RT_WRK) == 16);

struct _objwork;

// The route table of the current area: u32 count, then u32 byte offsets of
// each route's first record from the table's start.
extern ROUTE* pRoute[ROUTE_TABLE_SIZE];

int InitMichi(u32* adr);
ROUTE* GetMichiAdrs(int rtn);
void SetRouteNo(RT_WRK* rtw, int rtn);
int GetMichiNo(ROUTE* rtp);

void SetMichinori(RT_WRK* rtw, int mcn);
int GetMichinori(RT_WRK* rtw);
void MichiMove(RT_WRK* rtw, int Spd);
int GetRouteLength(ROUTE* rtp);
u16 GetRootEndCode(RT_WRK* rtw, s16* plcp);

void MichiPosi(RT_WRK* rtw, float* vf);
void MichiPosiXZ(RT_WRK* rtw, float* vf);
float MichiPosiY(RT_WRK* rtw);
void GetMichiVec(RT_WRK* rtw, float* spd);
void GetMichiRotXY(float* vec, float* rot);
float GetMichiSaka(RT_WRK* rtw, int michimuki);

// Junctions: moves rtw onto the segment nearest to a world position.
int MichiBunki(RT_WRK* rtw, float* pos);
int MichiBunki1(RT_WRK* rtw, float* pos, ROUTE* rtp);
int MichiBunki2(RT_WRK* rtw, float* pos);
int MichiBunki2Cir(RT_WRK* rtw, float* pos);

// Debug aid: pad 1's circle steps objw along the start points of route 0.
void testmove(_objwork* objw);

// The point k whole units along segment s (posi + vec * k), world units.
void RouteSegmentPoint(const ROUTE* s, s32 k, float* out);

// Shared by the area's and the event routes' tables.
int InstallRouteTable(ROUTE** table, u32* adr, const char* who);
int FindRouteNo(ROUTE* const* table, const ROUTE* rtp);
