// What the two map viewers share: the first 13 rows of their configuration
// pages (screen distance, background and fog colours, fog distances, SAVE),
// the camera monitor, the title lines and the host-file writes of SAVE.
#pragma once

#include "platform/ee/eetypes.h"

struct CAM_WORK;

constexpr int MAPV_SAVE_ROW = 12;
constexpr int MAPV_FIRST_LINE = 9;  // the line of row 0

// How a fog distance takes a step: the old page stops changing one that
// reached 0; the new one keeps it at 0 and lets it rise again.
enum MapvFogRule { MAPV_FOG_STICKS, MAPV_FOG_FLOOR };

// Prints rows 0 to 12 on screen from column 2, row r on line 9 + r.
void MapvConfRows(int screen, const CAM_WORK* cam);
// One frame's edit of row (0 to 11) by step d (-1, 0, 1); true when a fog
// value changed.
bool MapvConfEdit(int row, int d, CAM_WORK* cam, MapvFogRule fog);
// "Cam Posi" and "Cam Ang" (degrees) at column 1, lines 4 and 5.
void MapvCamMonitor(int screen, const CAM_WORK* cam);
// "MapViewer", "IRQC = %d" and "< name >".
void MapvTitle(int screen, const char* name);
// The start both viewers share after loading: the camera's defaults, an
// empty block list, the map programs' attribute block (atr) sent, the
// page closed on row 0.
void MapvStartView(void (*atr)(), s32* msw, s32* menu);
// Writes mapvw to the area's "/mapSSAA.mvc".
void MapvSaveView();
// Writes size bytes to a host file (created and truncated when create,
// else only truncated) with the console line of either outcome; true when
// written.
bool MapvWriteFile(const char* name, const void* data, int size, bool create);
