/*
 * Provides the settings rows, camera readout, start-up and saving that a map viewer screen is
 * built from. Rows are known by number: MapvConfRows prints row n on line MAPV_FIRST_LINE + n, and
 * MapvConfEdit changes the value behind the same number, both finding colours through colour_row.
 * Edits go straight into the shared mapvw or the given camera, and MapvSaveView writes mapvw out
 * as it stands.
 */
#include "devtools/viewers/mapvconf.h"

#include <cstdio>
#include <cstring>

#include "devtools/devprint.h"
#include "devtools/viewers/tsload.h"
#include "platform/graph/libgraph.h"
#include "platform/hostfs/hostfs.h"
#include "render/map.h"
#include "render/packet.h"
#include "render/vpm.h"
#include "system/gamework.h"
#include "world/camera.h"

namespace {

constexpr float kDegrees = 360.0f / 6.283184f;

// The texts of rows 1 to 11 and the byte or word each shows.
struct ColourRow {
  // For rows 1 to 9 exactly one of the two pointers is set, and the text must hold one integer
  // conversion for its value; other rows get nulls throughout.
  const char* text;
  u8* byte;   // a background colour byte, or null
  s32* word;  // a fog colour word, or null
};

ColourRow colour_row(int row) {
  switch (row) {
    case 1:
      return {"BG UPPER COL  = R:%02x", &mapvw.bgt[MAPV_RED], nullptr};
    case 2:
      return {"                G:%02x", &mapvw.bgt[MAPV_GREEN], nullptr};
    case 3:
      return {"                B:%02x", &mapvw.bgt[MAPV_BLUE], nullptr};
    case 4:
      return {"BG BOTTOM COL = R:%02x", &mapvw.bgu[MAPV_RED], nullptr};
    case 5:
      return {"                G:%02x", &mapvw.bgu[MAPV_GREEN], nullptr};
    case 6:
      return {"                B:%02x", &mapvw.bgu[MAPV_BLUE], nullptr};
    case 7:
      return {"FOG COL = R:%02x", nullptr, &mapvw.fog_col[0]};
    case 8:
      return {"          G:%02x", nullptr, &mapvw.fog_col[1]};
    case 9:
      return {"          B:%02x", nullptr, &mapvw.fog_col[2]};
    default:
      return {nullptr, nullptr, nullptr};
  }
}

// An increase only below 255, a decrease only above 0.
int colour_step(int v, int d) {
  if (d > 0 && v < 255) return v + d;
  if (d < 0 && v > 0) return v + d;
  return v;
}

// Returns whether the value changed. Under MAPV_FOG_STICKS a value that is zero or less is frozen,
// so 10 stepped down to 0 stays there. Otherwise the result is held at 0 and can rise again: 5
// stepped down gives 0.
bool fog_step(s32* v, int d, MapvFogRule rule) {
  if (d == 0) return false;
  if (rule == MAPV_FOG_STICKS) {
    if (*v <= 0) return false;
    *v += 10 * d;
    return true;
  }
  const s32 was = *v;
  *v += 10 * d;
  if (*v < 0) *v = 0;
  return *v != was;
}

}  // namespace

void MapvConfRows(int screen, const CAM_WORK* cam) {
  DevPrint(screen, 2, MAPV_FIRST_LINE, "Cam ScrZ = %f", cam->scr_z);
  for (int row = 1; row <= 9; ++row) {
    const ColourRow c = colour_row(row);
    DevPrint(screen, 2, MAPV_FIRST_LINE + row, c.text, c.byte ? static_cast<int>(*c.byte) : *c.word);
  }
  DevPrint(screen, 2, MAPV_FIRST_LINE + 10, "FOG NEAR =%d", mapvw.fog_near);
  DevPrint(screen, 2, MAPV_FIRST_LINE + 11, "FOG FAR  =%d", mapvw.fog_far);
  DevPrint(screen, 2, MAPV_FIRST_LINE + MAPV_SAVE_ROW, "SAVE");
}

// True only when a fog value changed; camera and background edits return false although they take
// effect.
bool MapvConfEdit(int row, int d, CAM_WORK* cam, MapvFogRule fog) {
  if (row == 0) {
    // The limit is tested before the step, so 20 can go down to 10, and from 10 it no longer moves
    // either way.
    if (cam->scr_z > 10.0f) cam->scr_z += 10.0f * static_cast<float>(d);
    return false;
  }
  if (row == 10) return fog_step(&mapvw.fog_near, d, fog);
  if (row == 11) return fog_step(&mapvw.fog_far, d, fog);
  const ColourRow c = colour_row(row);
  if (c.byte) *c.byte = static_cast<u8>(colour_step(*c.byte, d));
  if (!c.word) return false;
  const s32 was = *c.word;
  *c.word = colour_step(*c.word, d);
  return *c.word != was;
}

void MapvCamMonitor(int screen, const CAM_WORK* cam) {
  DevPrint(screen, 1, 4, "Cam Posi = %f : %f : %f", cam->posi[0], cam->posi[1], cam->posi[2]);
  DevPrint(screen, 1, 5, "Cam Ang  = %f : %f : %f", cam->ang[0] * kDegrees, cam->ang[1] * kDegrees,
           cam->ang[2] * kDegrees);
}

void MapvTitle(int screen, const char* name) {
  DevPrint(screen, 1, 1, "MapViewer");
  DevPrint(screen, 1, 2, "IRQC = %d", SysGbl.irqc);
  DevPrint(screen, 12, 1, "< %s >", name);
}

// atr must not be null. It runs after rvPathReset and before the flushes, and that order should be
// kept.
void MapvStartView(void (*atr)(), s32* msw, s32* menu) {
  CamInit(&GameGbl.cam);
  draw_id = 0;
  std::memset(VpmInfo.block_list, 0, sizeof VpmInfo.block_list);
  rvPathReset();
  atr();
  sceGsSyncPath(0, 0);
  rvDebFlush();
  rvPathFlush();
  *msw = 0;
  *menu = 0;
}

void MapvSaveView() {
  char name[128];
  tsHostName(name, "/map", ".mvc");
  // The file is the raw memory of mapvw, so changing that structure's layout changes the file
  // format.
  MapvWriteFile(name, &mapvw, sizeof mapvw, true);
}

// An existing file is emptied on opening. Without create, a missing file fails to open and gives
// false.
bool MapvWriteFile(const char* name, const void* data, int size, bool create) {
  const int flags = SCE_WRONLY | SCE_TRUNC | (create ? SCE_CREAT : 0);
  const int fd = sceOpen(name, flags);
  if (fd < 0) {
    std::printf("Can't open file \"%s\"\n", name);
    return false;
  }
  sceWrite(fd, data, size);
  sceClose(fd);
  std::printf("Writing [%s] file.... ok!\n", name);
  return true;
}
