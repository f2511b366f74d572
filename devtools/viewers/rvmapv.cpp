/*
 * Loads the current area's map from the host and shows it frame by frame, with a page over it that
 * edits the view. MapvInit comes first: it reserves the map buffer that rvMapFileRead fills, then
 * advances smode. MapvMain does one frame per call, reading the pads, running the page, drawing
 * and flipping. The loader, the page and the drawing meet in VpmInfo, whose block list and fog
 * they share.
 */
#include "devtools/viewers/rvmapv.h"

#include <cstdio>
#include <cstring>

#include "devtools/devprint.h"
#include "devtools/menus/menu.h"
#include "devtools/meter/meter.h"
#include "devtools/viewers/mapvconf.h"
#include "devtools/viewers/tsload.h"
#include "platform/ee/io.h"
#include "platform/graph/libgraph.h"
#include "platform/kernel/kernel.h"
#include "render/gsenv.h"
#include "render/hitview.h"
#include "render/map.h"
#include "render/mapdraw.h"
#include "render/packet.h"
#include "render/vpm.h"
#include "system/debugtext.h"
#include "system/gamestep.h"
#include "system/gamework.h"
#include "system/main.h"
#include "system/pad.h"
#include "system/stagecheck.h"
#include "world/camera.h"

void rvMapFileRead() {
  char name[128];
  std::strcpy(rvmapv::MapName, "Map");
  ts_stage_no(rvmapv::MapName, 0);
  char* buf = VpmInfo.data_buff.get();
  tsHostName(name, "/map", ".gms");
  const int gms = tsReadBounded(name, buf, TS_MAP_BUFF_BYTES);
  if (gms >= 0 && rvGmsFits(buf, static_cast<u32>(gms))) {
    rvLoadGms(buf);
    // The .vpm is read into the same buffer next, so the upload has to be finished before its
    // source is overwritten.
    sceGsSyncPath(0, 0);
  }
  tsHostName(name, "/map", ".vpm");
  const int vpm = tsReadBounded(name, buf, TS_MAP_BUFF_BYTES);
  // Cleared before the result of the read is tested, so a missing or refused model leaves an empty
  // block list instead of the previous one.
  VpmInfo.vpm_block_num = VpmInfo.vpm_zone_num = 0;
  VpmInfo.block_head_ptr = nullptr;
  if (vpm < 0) return;
  if (!VpmFits(reinterpret_cast<u32*>(buf), static_cast<u32>(vpm))) {
    std::printf("%s: not a map model, not decoded\n", name);
    return;
  }
  DecodeVpm(reinterpret_cast<u32*>(buf));
  VpmInfo.vpm_data_top = reinterpret_cast<u32*>(buf);
}

namespace rvmapv {

char MapName[256];
s32 MapVMsw;
s32 MapVMenu;

void MapConfFileWrite() { MapvSaveView(); }

void CamMonitor(CAM_WORK* cam) { MapvCamMonitor(kScreen, cam); }

void MapVConf(CAM_WORK* cam) {
  const kPadDATA& p = GameGbl.kpd[0];
  // The cursor wraps, 0 up to 12 and 12 down to 0, and moves on the auto-repeat bits. Values step
  // on the held level instead, so a held direction edits in each frame.
  if (p.rep & PAD_UP) MapVMenu = MapVMenu - 1 < 0 ? kRows - 1 : MapVMenu - 1;
  if (p.rep & PAD_DOWN) MapVMenu = MapVMenu + 1 >= kRows ? 0 : MapVMenu + 1;
  const int d = (p.lvl & PAD_LEFT) ? -1 : (p.lvl & PAD_RIGHT) ? 1 : 0;
  MapvConfRows(kScreen, cam);
  DevPrint(kScreen, 1, MAPV_FIRST_LINE + MapVMenu, ">");
  if (MapVMenu == MAPV_SAVE_ROW) {
    if (p.trg & PAD_CIRCLE) MapConfFileWrite();
  } else {
    // The map draws with VpmInfo's fog: an edit shows at once.
    if (MapvConfEdit(MapVMenu, d, cam, MAPV_FOG_STICKS)) ts_set_vpmfog(&VpmInfo);
  }
}

int MapvInit(SYSGBL* sys) {
  _rvGetMapBuf();
  // The hook gives no buffer: the map buffer is taken as the map viewer
  // takes it, from a main buffer released to the stage mark.
  ts_ugmem_reset();
  tsGetMapBuf();
  sceGsResetPath();
  rvGsInitFrm();
  FlushCache(0);
  rvInitDma();
  rvMapFileRead();
  UgSetIDprofile();
  UgPrintSysInit(kScreen, 640, 224, 10, 6);
  MapvStartView(rvInitAtrMain, &MapVMsw, &MapVMenu);
  MapConfFileRead();
  // The fog is set again here because the configuration has been read since the model was decoded.
  ts_set_vpmfog(&VpmInfo);
  GameGbl.fr = 0;
  sys->smode += 1;
  std::printf("Mapviewer init end\n");
  return 0;
}

int MapvMain(SYSGBL* sys) {
  MenuReadPads();
  rvPathReset();
  FlushCache(0);
  MapvTitle(kScreen, MapName);
  CamMonitor(&GameGbl.cam);
  if (MapVMsw) MapVConf(&GameGbl.cam);
  const kPadDATA& p = GameGbl.kpd[0];
  // The complement switches between 0 and -1. The page was already run above, so one opened here
  // first appears in the next frame.
  if (p.trg & PAD_START) MapVMsw = ~MapVMsw;

  MapVDrawBG();
  CamDebug(&GameGbl.cam);
  CamCalMatrix(&GameGbl.cam);
  rvDrawMap();
  sceGsSyncPath(0, 0);

  DevPrint(kScreen, 1, 6, "Work = %d", static_cast<int>(*T0_COUNT));
  rvSetMeter();
  rvDrawWorkMeter();
  UgPFontFlush(static_cast<u16>(GameGbl.kpd[1].trg & PAD_SELECT));

  DevHalfOffsets(&GameGbl.db, GameGbl.fr, SyncV());
  sceGsSwapDBuffDc(&GameGbl.db, static_cast<int>(GameGbl.fr));
  GameGbl.fr += 1;
  rvResetMeter();
  FlushCache(0);
  rvPathFlush();

  if (p.trg & PAD_SELECT) {
    sys->fmode = 0;
    sys->smode = 0;
  }
  return 0;
}

}  // namespace rvmapv
