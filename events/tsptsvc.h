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

// The viewer's selected thread.
struct HPVSEL {
  EEPtr<TS_CALL> ca;
  s32 no;
};
static_assert(sizeof(HPVSEL) == 8);

struct PCAMS;

// Effects at the actors and the free-standing effect controllers. Effect
// numbers 4, 5, 61, 62, 63, 68 and 69 are the scene's own map effects; every
// other non-zero number is one of the effect framework's (ts_efc_why 1).
int ts_efc_why(int id);
// Where effect id of a thread starts: the thread's position (effect 7 at a
// fixed height and depth).
FVECTOR* ts_efc_ofs(TS_CALL* th, int id);
// cmd CMD_EFFECT: the effect becomes the thread's; any other: an effect
// controller slot records it.
void ts_call_efcon(TS_CALL* th, TS_PSYS* ps, int id, int cmd);
void ts_call_efcdel(TS_CALL* th, TS_PSYS* ps);
TS_ECONT* ts_search_ec(TS_PSYS* ps, int id);
void ts_del_econt(TS_PSYS* ps, TS_ECONT* ec);
void ts_call_efcdelE(TS_PSYS* ps, int id);
void ts_del_econtALL(TS_PSYS* ps);
void ts_call_efcwork(TS_CALL* th, TS_PSYS* ps);
void ts_call_efcworkDeb(TS_CALL* th, TS_PSYS* ps);
void ts_econt_work(TS_PSYS* ps);

// Looping sounds in four slots: keyed on at pos (none when all are used),
// the first of a sound word keyed off, all keyed off.
void ts_seloop_on(TS_PTSE* se, u32 splt, FVECTOR* pos);
void ts_seloop_off(TS_PTSE* se, u32 splt);
void ts_seloop_alloff(TS_PTSE* se);

// Text labels at the actors: a block of 8 from the block pools.
constexpr int TS_MESP_NUM = 8;
void pt_getm_mesp(TS_PSYS* ps);
void pt_free_mesp(TS_PSYS* ps);
// Shown at once (time 0) or faded in over time frames; not shown when no
// block or record is free.
void pt_set_mesp(TS_CALL* ca, TS_PSYS* ps, u16* text, s16 time);
// Removed at once or faded out over time frames.
void pt_del_mesp(TS_CALL* ca, TS_PSYS* ps, u16* text, s16 time);
void pt_work_mesp(TSMESP* mesp);

// The voice clips requested in the running scene; reset at its start.
extern s32 ts_ptvoice_reqcnt;
// The next clip of the scene's list, the text speed fitted to it, and the
// next lip record's mouth track started.
void ts_ptvoice_call(TS_PSYS* ps, TSPMOJI* mes);
void ts_ptvoice_stop(TS_PSYS* ps);
void ts_ptlips_stop(TS_PSYS* ps);

// Injected keys, by the scripts' key codes.
void ts_pkey_init(TS_PKEY* key);
void ts_pkey_frmSt(TS_PKEY* key);
void ts_pkey_trg(TS_PKEY* key, int code);
void ts_pkey_lvl(TS_PKEY* key, int code);
// The pad bits of a key code, matched whole; 0 for any other value.
int ts_pkey_change(int code);

// The actors' lights, motion and drawing.
void ts_work_nlight(FVECTOR* out, FVECTOR* ang);
void ts_pt_light(TS_CALL* th);
void ts_pt_motion(TS_CALL* th);
void ts_psys_motdrawM(TS_CALL* th, int pause, int skipping);
void ts_psys_motdraw(TS_PSYS* ps, int pause);
void ts_ptmir_drawMain(TS_PSYS* ps);
void ts_pcam_motion(TS_PSYS* ps);
void ts_pt_motionS();
void ts_pt_motionL();
// Restarts a thread's motion motno: blending (n 0) or at once.
void ts_set_motion(TS_CALL* th, int n);

// The event-scene viewer's debug actions.
void ts_psys_debug(TS_PSYS* ps, int menu, HPVSEL* sel, PCAMS* cam);
void ts_psys_debugMVP(HPVSEL* sel, int pause);
int ts_psys_debugP(TS_PSYS* ps, int pause);
