// The old map viewer (row 4 of the game side's mode table): the current
// area's map from the development host under the pad-2 free camera, with a
// page that edits and saves the area's view configuration. Text on debug
// screen 1.
#pragma once

#include "platform/ee/eetypes.h"
#include "system/gamework.h"

struct CAM_WORK;

// Reads the area's "/mapSSAA" .gms (uploaded) and .vpm (decoded) into the
// map buffer VpmInfo.data_buff. Also used by the effect tools.
void rvMapFileRead();

namespace rvmapv {

constexpr int kScreen = 1;
constexpr int kRows = 13;

extern char MapName[256];
extern s32 MapVMsw;   // 0 closed, -1 open
extern s32 MapVMenu;  // the page's cursor, 0 to 12

void MapConfFileWrite();
int MapvInit(SYSGBL* sys);
int MapvMain(SYSGBL* sys);
void CamMonitor(CAM_WORK* cam);
void MapVConf(CAM_WORK* cam);

}  // namespace rvmapv
