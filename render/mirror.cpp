#include "render/mirror.h"

s32 tsmirflush;
HFMIRC hfmcam;

// Pending: the mirror data, the mirror pass and its flushes.
void ts_mir_set() {}
void ts_mir_work() {}
void rvMirDraw() {}
int ts_check_mir() { return 0; }
void tsPathClear() {}
void tsPathFlushOld() {}
