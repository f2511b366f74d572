// The enemy group's route layer: one route number addresses a stage route,
// an enemy route of the area (bit 0x4000) or a route carried by a gimmick
// (bit 0x2000); -1 is no route.
#pragma once

#include "stage/ugdata.h"
#include "world/objwork.h"
#include "world/route.h"

constexpr int UG_ROUTE_ENEMY = 0x4000;
constexpr int UG_ROUTE_GIMMICK = 0x2000;
constexpr int UG_ROUTE_GIMMICK_ID = 0xfff;
// The moving floor whose enemies keep route positions relative to it.
constexpr s16 UG_TYPE_BASE10 = 0x2005;

// The area's enemy routes, closed by null.
extern ROUTE* pUGRoute[ROUTE_TABLE_SIZE];

// Loads the enemy routes of the route section at top (int32 n, then n
// offsets from top); null empties the table. Returns n (at most 63 kept).
int UgInitMichi(u32* top);
// The first segment of route rno; null when there is none, ug_unresolved
// for a gimmick route that cannot be found.
ROUTE* UgGetMichiAdrs(int rno);
// rtw onto route rtn (its distance unchanged); returns the route's start.
ROUTE* UgSetRouteNo(RT_WRK* rtw, int rtn);
int UgGetMichiNo(RT_WRK* rtw);

// rtw onto route rno at mcn (20.12) and its world position into pos: in
// full for type 1, else x and z. Through the carrier gmp when the route is a
// gimmick's; on gmp's own route relative to it when gmp is the moving floor.
// Returns the route position used, -1 for rno -1, -2 when the route cannot
// be resolved.
int UgRoute2World2(OBJWORK* gmp, RT_WRK* rtw, float* pos, int rno, int mcn, int type);
int UgR2W(OBJWORK* gmp, RT_WRK* rtw, float* pos, int rno, int mcn, int type);
// The same, then moved by spd along the route.
int UgRouteMove2(OBJWORK* gmp, RT_WRK* rtw, float* pos, int rno, int mcn, int spd, int type);
// x and z of rtw's position (the segment distance read as 16 bits) into vf.
void UgMichiPosi2(RT_WRK* rtw, float* vf);
// The route height at rtw in 20.12 units.
float UgMichiPosiY(RT_WRK* rtw);
// objw onto its route reg6 at reg7: x and z, in full, or by type (through
// the gimmick for bit 0x2000); -1 when reg6 is -1, else reg7.
int UgSetPosition(OBJWORK* objw);
int UgSetPosition2(OBJWORK* objw);
int UgSetRoutePos(OBJWORK* objw, int type);

// The spawn point of placement record zakot (y from the record); -2 when its
// route cannot be resolved.
int UgGetOutPos(ZAKO_SHUTUGEN* zakot, float* pos);
// -2 when the target route of a jumping or flying child cannot be resolved.
int UgGetOutPos2(ZAKO_SHUTUGEN* ztbl);
