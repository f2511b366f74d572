// The puppet system: event scenes started from the area's puppet pack,
// stepped and drawn each frame, skipped by START and ended with an exit
// code; the request words the rest of the game reads; the angle utilities
// of all puppet code.
#pragma once

#include "events/tspcam.h"
#include "events/tspmes.h"
#include "events/tspsys.h"
#include "platform/ee/eetypes.h"
#include "platform/vu/libvu0.h"

// Kinds of puppet in tspt_flag.
enum {
  TSPT_AREA = 1,     // area-start puppet
  TSPT_GAME = 2,     // started by a trigger during play
  TSPT_MINI = 4,     // a short script of the area's mini-puppet table
  TSPT_SKIPEND = 8,  // a skipped puppet is ending
};

// Request words. The address words hold -1 for none.
extern s16 tspt_flag;
extern s16 tspt_scene;  // scene n: entries 2n and 2n + 1 of the pack
extern s16 tspt_view;   // in the event-scene viewer
extern s16 tspt_th;     // theater mode
extern s16 tspt_wq;     // the scene wants the map's water effect
extern s16 tspt_deb;    // event scenes on
extern u32 tspt_addr;   // the script of the requested or running scene
extern u32 tspt_send;   // the end of that script's entry
extern u32 tsptm_addr;  // the viewer's model pack
extern u32 tspt_pack;   // the area's puppet pack
// The puppet pack's bytes (0: not known; then it may reach to the end of
// main memory). The area loader sets it with tspt_pack.
extern u32 tspt_pack_size;
extern s16 tspt_stnk;  // frames before a skip is allowed
extern u32 tspt_call;  // the pool of script threads
extern s32 tspt_mini;
extern u32 tspt_mini_addr;  // the area's mini-puppet table
extern u32 tspt_mini_size;  // its bytes, as tspt_pack_size

extern TS_PSYS ppsys;
extern PCAMS ppcam;
extern TSPMOJI ppmes;
extern TSPMWAKU ppwaku;
// The camera's scratch matrix: the unit matrix at each scene start.
extern FMATRIX ppcmtx;

void ts_pt_set(s16 flag, s16 scene, s16 view, s16 th);
void ts_pt_fclear();
// 1 while a game or area-start puppet runs or is requested, or a skipped
// one is ending; mini puppets answer 0.
int ts_pt_check();
s16 ts_ptmir_check();
void ts_ptmir_draw();

// Starts the scene whose script is pack entry n (mode 2: a game puppet);
// 0 when there is no such scene.
int ts_start_gpt(int n, s16 mode);
int ts_start_ptmini(int i, void* script);
void ts_pt_LoadPack();
void ts_pall_init();

// One frame of the running scene: 0 while it runs, its exit code on the
// frame it ends (1, 2 or 3, + 0x100 after a skip).
int ts_pall_work();
void ts_pall_draw();
void ts_pall_aftdraw();

void ts_ptcall_getbuff();
void tsPtMini_init();
void tsPtDataLoad();
void tsPtMiniDataLoad(char* base);
void tsGameInPtDataLoad();

// atan2f(y, x), but exactly +-1.570796 for x = 0 (+ while y >= 0, so also for
// y = -0).
float ts_pall_atan2(float y, float x);
// Wrapped into [-3.141592, 3.141592] and [-180, 180]; the V forms do x, y, z.
float ts_pall_rotpai(float a);
void ts_pall_rotpaiV(FVECTOR* v);
float ts_pall_rot180(float a);
void ts_pall_rot180V(FVECTOR* v);
// x, y, z clamped into [lo, hi].
void ts_pall_limitV(FVECTOR* v, float hi, float lo);
