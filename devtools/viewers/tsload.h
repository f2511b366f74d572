// What the map, puppet and object-model viewers share: an area's map and
// its companions read from the development host ("host0:./dat/stSS" with
// the stems "/bgDSSAA", "/anmSSAA" and "/mapSSAA"), the viewers' memory and
// map-buffer set-up, the object pool glue for modes that run the pool
// themselves, and the path-1 packet budget check.
#pragma once

#include "platform/ee/eetypes.h"

constexpr int TS_MAP_BUFF_BYTES = 0x200000;
constexpr int TS_PACKET_BUDGET = 0x10000;

// The map's and the background's texture files kept in memory, or -1.
extern u32 ts_gmsdata, ts_gmsdatab;
extern s32 ts_gmsdata_size, ts_gmsdatab_size;

namespace tsmapv {
// "Map" and the area's four digits, shown by the map viewer.
extern char MapName[256];
}  // namespace tsmapv

// Host names of the current area (GameGbl.vision): the base
// "host0:./dat/stSS"; a stem below it followed by SSAA and ext.
void tsHostBase(char* out);
void tsHostName(char* out, const char* stem, const char* ext);
// The BG stem of layer digit: "/bg" digit SSAA ext.
void tsHostBgName(char* out, int digit, const char* ext);

// Reads a host file whole into buf when it holds at most cap bytes, with
// read_file's console lines; a larger file is refused with a line. Returns
// read_file's count or -1.
int tsReadBounded(char* name, void* buf, int cap);

void tsDataLoad();
void tsMapFileRead();
void tsInitWorkDeb();
void ts_ugmem_reset();
u32 tsGetMapBuf();
void init_yelnikN();

void ts_rov_init_allobj();
void ts_rov_work_allobj();
void ts_rov_draw_allobj();
void ts_rov_draw_effobj();
void ts_rov_dummyVK();

// Bytes of the current path-1 packet half in use.
int ts_packet_used();
void ts_packet_afure();
