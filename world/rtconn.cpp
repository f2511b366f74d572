#include "world/rtconn.h"

// Pending: the lists, the start point and the per-frame test.
void rvRtConnInit(u32*) {}
void rvSetRtConn(OBJWORK*) {}
int rvRtConnMng(OBJWORK*) { return 0; }
