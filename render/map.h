// The map renderer's stage and area loading, its two per-frame steps, the
// restart bits of breakable map parts and a few small services.
//
// Pack addresses are 32-bit addresses, -1 meaning none.
#pragma once

#include "platform/graph/libgraph.h"
#include "render/vpm.h"

// A texture scroll: position s, t and the speeds added each frame.
struct TSSCRST {
  float s, t;
  float spds, spdt;
};
static_assert(sizeof(TSSCRST) == 16);

// The VU1 program loaded in the object pass.
enum { TS_NOW_VPO = 0, TS_NOW_SVX = 1 };

constexpr u32 TS_NONE = 0xffffffffu;

extern u32 tsd_pack;  // the renderer's pack; after the stage load its container of area packs
extern u32 tsg_pack;  // container of area texture packs
extern u32 tsf_pack;  // container of area view configuration records
extern MAPVWORK mapvw;
extern TSSCRST tsmapst, tsbgst;
extern u32 ts_mt_addr;  // the area's movie-texture map
extern vpmINFO ts_mtexi;
extern u32 ts_obcvpf;   // the area's object-model pack
extern u32 ts_obcvpo;   // its VPOINFO records
extern u32 ts_obcdata;  // owned by the map object controllers
extern s32 ts_objtype;
extern s32 ts_resKeep, ts_resTmp;
extern s32 tscntbg;  // background layers of the area (0 to 6)
extern mINFO tsbgi[TS_BG_LAYERS];
extern u32 tsbgbin[TS_BG_LAYERS];
extern u32 hfm_addr, hfm_size;  // flat mirror data; 0 none
extern u32 hcm_addr, hcm_size;  // curved mirror data; 0 none
extern VPAINFO infovpa;         // vpoi.data_top 0: none
extern u32 infovpa_size;        // bytes of its pack entry
extern u32 tsm1100;             // the mirror maps of area 0x0B00 (V1100MIR)

void tsStageDataLoad();
// Relocates every area pack of tsd_pack in place.
void tsStageDecode();
void ts_decode_st11(u32* area_pack, int index);
void tsAreaInit();
void tsAreaGmsSet(int area);
int tsAreaDataInit();
void tsAreaDataSet(int area);
void MapConfFileRead();
void tsInitWork();
void tsMainWork();
void tsMainDraw();
void tsAreaEnd();
void tsStageEnd();

void ts_restart_clear();
void ts_restart_Tmpclear();
void ts_restart_set(int id);
void ts_restart_keep();
int ts_restart_check(int id);

// Appends the stage's two digits to name, and unless fg the area byte's two
// hexadecimal digits.
void ts_stage_no(char* name, int fg);
// 1 when the entry is the dummy record.
int ts_check_dmy(const void* addr);
void ts_set_vpmfog(vpmINFO* info);
// The context-2 drawing environment of the frame being drawn.
sceGsDrawEnv2* ts_get_draw2();
void ts_scrst_init(TSSCRST* st);
// s += spds, t += spdt, each kept inside (-1, 1).
void ts_scrst_work(TSSCRST* st);
