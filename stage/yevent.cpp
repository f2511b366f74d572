#include "stage/yevent.h"

// Pending: the event objects, their tables and the slot manager. Until they
// land no area has event objects.
void yEvStageInit() {}
void yEvAreaInit() {}
void yEvObjAllDel() {}
void yEvPushRestart() {}
void yEvPopRestart() {}
void yEvInitFrame() {}
void yEvObjMain() {}
u32 yEvGetFlag() { return 0; }
