#include "world/evrt.h"

#include "world/tmddraw.h"

ROUTE* pEvRt[ROUTE_TABLE_SIZE];

int rvInitEvRt(u32* adr) { return InstallRouteTable(pEvRt, adr, "rvInitEvRt"); }

ROUTE* GetEvRtAdrs(int rtn) { return rtn >= 0 && rtn < ROUTE_TABLE_SIZE ? pEvRt[rtn] : nullptr; }

int GetEvRtNo(ROUTE* rtp) { return FindRouteNo(pEvRt, rtp); }

// Drawn with vertex kicks like the area's route view, so that its lines show.
void DrawEvRt() { DrawRouteLines(pEvRt, 0, 255, 0, 0x80); }
