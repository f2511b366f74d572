// Mirrors: the frame's mirror pass and its old-buffer flush.
#pragma once

#include "platform/ee/eetypes.h"
#include "platform/vu/libvu0.h"
#include "render/vpclip.h"
#include "render/vpm.h"

// The two alternative mirror maps of area 0x0B00.
struct V1100MIR {
  vpmINFO infoA, infoB;
  u32 addrA, addrB;
};
constexpr int V1100MIR_BUFF_BYTES = 16560;
static_assert(sizeof(V1100MIR) <= V1100MIR_BUFF_BYTES);

// The mirror camera of the frame's mirror pass.
struct HFMIRC {
  FVECTOR mpos;
  FMATRIX wsm, wvm, vsm;
  FVECTOR smax, smin;  // screen bounds of the mirror program (VU1 943, 944)
  FVECTOR vn;          // the game camera's view direction
  FVECTOR cent, dlt;   // the curved mirror's reflecting point and its shift
  VPCLIP vc, vco;      // view volumes for map blocks and for objects
  u64 xyofs;
  float dx, dy;
  s32 posmode;
  EEPtr<void> mir;  // the chosen mirror record
  s32 type;         // 70 flat, 67 curved, 0 none
  float rx, ry;
  float scalex, scaley;
  s32 count;
  float vsmSx, vsmSy;
  s32 vsmFg;
  s32 flag;
} __attribute__((aligned(16)));
static_assert(offsetof(HFMIRC, wvm) == 80);
static_assert(offsetof(HFMIRC, vc) == 288);
extern HFMIRC hfmcam;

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
