// Services of the scene threads: effects at an actor, looping sounds, text
// labels, voice clips and lip sync, injected keys, and the actors' motion
// and drawing.
#pragma once

#include "events/tspchan.h"
#include "platform/ee/memory.h"

struct TS_CALL;
struct TS_PSYS;
struct TSPMOJI;

// A free-standing effect controller.
struct TS_ECONT {
  s32 id;  // effect number; 0 free
  float x, y, z;
};
static_assert(sizeof(TS_ECONT) == 16);

// Injected pad keys.
struct TS_PKEY {
  s32 trg, oldtrg, lvl, oldlvl;
  s32 open;  // not 0 while the scene injects keys
};
static_assert(sizeof(TS_PKEY) == 20);

// A looping sound.
struct TS_PTSE {
  PCAMSR pit;
  PCAMSL vol;
  s32 flag;  // not 0: in use
  s32 id;    // the sound-effect object
  u32 splt;  // the sound word keyed
};
static_assert(sizeof(TS_PTSE) == 64);

// A text label at an actor.
struct TSMESP {
  EEPtr<TS_CALL> ca;
  EEPtr<u16> ptr;
  s16 flag, time, alpha, count;
};
static_assert(sizeof(TSMESP) == 16);

void ts_call_efcon(TS_CALL* th, TS_PSYS* ps, int id, int cmd);
void ts_call_efcdel(TS_CALL* th, TS_PSYS* ps);
void ts_call_efcdelE(TS_PSYS* ps, int id);
void ts_call_efcwork(TS_CALL* th, TS_PSYS* ps);
void ts_econt_work(TS_PSYS* ps);
void ts_del_econtALL(TS_PSYS* ps);

void ts_seloop_alloff(TS_PTSE* se);

void pt_work_mesp(TSMESP* mesp);
void pt_free_mesp(TS_PSYS* ps);

// The voice clips requested in the running scene; reset at its start.
extern s32 ts_ptvoice_reqcnt;
void ts_ptvoice_call(TS_PSYS* ps, TSPMOJI* mes);
void ts_ptvoice_stop(TS_PSYS* ps);

void ts_pkey_frmSt(TS_PKEY* key);

void ts_pcam_motion(TS_PSYS* ps);
void ts_psys_motdraw(TS_PSYS* ps, int pause);
void ts_ptmir_drawMain(TS_PSYS* ps);
