// Seen flags of the event scenes and the scenes' music.
#pragma once

#include "platform/ee/eetypes.h"

struct TS_PSYS;

// The seen-flag sets, a bit per scene-table row: saved, stage, area and
// theater.
extern u32 ptflag_buff[4];
extern u32 ptflag_st[4];
extern u32 ptflag_ar[4];
extern u32 ptflag_th[4];

void ts_pflag_init();
void ts_pflag_initSt();
void ts_pflag_initAr();
// dst |= src, word by word.
void ts_pflag_EndCopy(u32* src, u32* dst);
// Non-zero when scene-table row n has been seen.
int ts_pflag_check(int n);
// Marks the current scene seen.
void ts_pflag_onS();
void ts_ptbgm_init(TS_PSYS* ps);
void ts_ptbgm_end(TS_PSYS* ps, int mode);
void ts_pt_reqBGM(TS_PSYS* ps);
