// Seen flags of the event scenes and the scenes' music: one row of the scene
// table per known scene, a seen bit per row in four sets, the music a scene
// switches to and restores, and the area-start rule.
#pragma once

#include "platform/ee/eetypes.h"

struct TS_PSYS;

// A row of the scene table.
struct PTDATA {
  s16 area;  // stage × 256 + area; 0 for no area
  s16 scene;
};
static_assert(sizeof(PTDATA) == 4);

// The music of a row.
struct PTBGM {
  s16 sbgm;  // at the scene's start
  s16 ebgm;  // at its end
  s16 flag;  // PTBGM_START, PTBGM_KEEPEND
  s16 pad0;
};
static_assert(sizeof(PTBGM) == 8);

enum { PTBGM_START = 0x1, PTBGM_KEEPEND = 0x4 };

constexpr int PTSCENE_NUM = 82;
extern const PTDATA scene_table[PTSCENE_NUM];
extern const PTBGM ptbgm_table[PTSCENE_NUM];

// The seen-flag sets, a bit per scene-table row: saved, stage, area and
// theater.
extern u32 ptflag_buff[4];
extern u32 ptflag_st[4];
extern u32 ptflag_ar[4];
extern u32 ptflag_th[4];

// The first row of the current area and requested scene; -1 when none.
int ts_pflag_get_id();
// For row < 82: tspt_scene = its scene, its area returned; otherwise 0.
int ts_pflag_get_vs(int row);
void ts_pflag_init();
void ts_pflag_initSt();
void ts_pflag_initAr();
// dst |= src, word by word.
void ts_pflag_EndCopy(u32* src, u32* dst);
// Non-zero when scene-table row n has been seen (rows past the sets count
// as seen).
int ts_pflag_check(int n);
void ts_pflag_on(int n);
// Marks the current scene seen.
void ts_pflag_onS();
void ts_pflag_theatar(int row, int pair);
// The scene an area requests at its start, by GameGbl.vision.
void ts_pflag_AreaStart(s16 view);

void ts_pt_setBGM(TS_PSYS* ps, s16 music, int mode);
void ts_pt_reqBGM(TS_PSYS* ps);
void ts_ptbgm_init(TS_PSYS* ps);
void ts_ptbgm_end(TS_PSYS* ps, int mode);
