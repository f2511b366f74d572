#include "world/evrt.h"

ROUTE* pEvRt[ROUTE_TABLE_SIZE];

int rvInitEvRt(u32* adr) { return InstallRouteTable(pEvRt, adr, "rvInitEvRt"); }

ROUTE* GetEvRtAdrs(int rtn) { return rtn >= 0 && rtn < ROUTE_TABLE_SIZE ? pEvRt[rtn] : nullptr; }

int GetEvRtNo(ROUTE* rtp) { return FindRouteNo(pEvRt, rtp); }

// Pending: the line packet over the GIF (the graphics path).
void DrawEvRt() {}
