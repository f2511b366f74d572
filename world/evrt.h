// Event routes: the area's second route table, for its event objects.
#pragma once

#include "world/route.h"

extern ROUTE* pEvRt[ROUTE_TABLE_SIZE];

int rvInitEvRt(u32* adr);
ROUTE* GetEvRtAdrs(int rtn);
int GetEvRtNo(ROUTE* rtp);
void DrawEvRt();
