// Mirrors: the frame's mirror pass and its old-buffer flush.
#pragma once

#include "platform/ee/eetypes.h"
#include "render/vpm.h"

// The two alternative mirror maps of area 0x0B00.
struct V1100MIR {
  vpmINFO infoA, infoB;
  u32 addrA, addrB;
};
constexpr int V1100MIR_BUFF_BYTES = 16560;
static_assert(sizeof(V1100MIR) <= V1100MIR_BUFF_BYTES);

// Non-zero while the mirror flush mode holds the frame's first OT send back.
extern s32 tsmirflush;

// Area start: the area's mirrors.
void ts_mir_set();
// Per frame, unless paused.
void ts_mir_work();
void rvMirDraw();
// 1 when the area has an active mirror this frame.
int ts_check_mir();
// Restarts the current packet half without switching.
void tsPathClear();
// Sends the previous frame's OT after the mirror pass.
void tsPathFlushOld();
