// Mirrors: the frame's mirror pass and its old-buffer flush.
#pragma once

#include "platform/ee/eetypes.h"

// Non-zero while the mirror flush mode holds the frame's first OT send back.
extern s32 tsmirflush;

void rvMirDraw();
// 1 when the area has an active mirror this frame.
int ts_check_mir();
// Restarts the current packet half without switching.
void tsPathClear();
// Sends the previous frame's OT after the mirror pass.
void tsPathFlushOld();
