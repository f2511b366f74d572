// Event-script switches the frame loop reads, and the event scripts' side of
// the map renderer's stage and area start.
#pragma once

#include "platform/ee/eetypes.h"

extern s16 tspt_deb;     // event scenes on
extern s16 ts_corvyoff;  // effect drawing off
// Event-scene request flags: 1 area-start scene, 2 game scene, 4 mini scene,
// 8 ending after a skip.
extern s16 tspt_flag;
// Non-zero while a running scene asks for the water and movie effects.
extern s16 tspt_wq;

// Seen-scene flag sets of 128 bits: the area's, the stage's, the saved one.
extern u32 ptflag_ar[4];
extern u32 ptflag_st[4];
extern u32 ptflag_buff[4];

// The message window frame; gms is its GMS image, -1 none.
struct TSPMWAKU {
  u32 gms;
};
extern TSPMWAKU ppwaku;

void ts_cold_start();
// 1 while an event scene other than a mini scene is requested or running.
int ts_pt_check();

void ts_pflag_init();
void ts_pflag_initSt();
void ts_pflag_initAr();
// ORs the four words of one set into the other.
void ts_pflag_EndCopy(u32* from, u32* to);
// Clears the event-scene request.
void ts_pt_fclear();
void tsPtMini_init();
void ts_ptcall_getbuff();
void ts_init_obcon();
void ts_pfade_sinit();
// atan2f(y, x), but exactly +-1.570796 for x = 0 (+ while y >= 0, so also for
// y = -0).
float ts_pall_atan2(float y, float x);
