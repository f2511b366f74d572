// The event-script interpreter: the threads of a running scene, the
// command dispatch and the per-frame order.
#pragma once

#include "events/tspcam.h"
#include "events/tspchan.h"
#include "events/tspfade.h"
#include "events/tspmes.h"
#include "events/tspomel.h"
#include "events/tsptcmd.h"
#include "events/tsptsvc.h"
#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "world/objwork.h"
#include "world/route.h"

// TS_CALL flag bits.
enum {
  PCALL_USE = 0x1,      // in use
  PCALL_HIDE = 0x2,     // not drawn
  PCALL_MOTION = 0x4,   // the model's motion plays
  PCALL_MOTDONE = 0x8,  // the motion was stepped this frame already
  PCALL_ROUTE = 0x20,   // on a route
  PCALL_NLW0 = 0x40,    // light direction 0 animated (0x80, 0x100: 1, 2)
  PCALL_MKMAT = 0x200,  // writes the scene's placement matrix
  PCALL_SHADOW = 0x400,
  PCALL_MIR = 0x800,       // also drawn in the mirror pass
  PCALL_MIRONLY = 0x1000,  // drawn only in the mirror pass
  PCALL_HALT = 0x2000,     // stopped on a fault of its script: reads no more
};

// One script thread: an actor.
struct TS_CALL {
  PCAMSC pos, rot;  // rot in degrees
  FVECTOR nlight[3];
  PCAMSC nlw[3];     // light-direction angles, degrees
  PCAMSC lcolor[3];  // light colours 0..1
  FVECTOR ambi;
  FMATRIX NormalLight;
  FMATRIX LightColor;
  FVECTOR rtpos, rtrot;  // the route point, added while on a route
  s32 flag;
  EEPtr<u8> read;  // the next command
  EEPtr<u8> ret;   // return address of the pending subroutine call; 0 none
  EEPtr<HOT> hObj;
  u16 motno, motlp, motret, motlpi;
  s16 id, chr, fhm;
  s16 time;   // wait in frames
  s32 getft;  // duration of the following timed moves
  s32 lightno;
  s32 efc;
  u32 mem;  // a block-pool allocation; -1 none
  float shady;
  s16 loop[2];
  PCAMSR route;  // distance along the route, 20.12
  RT_WRK rtw;
};
static_assert(sizeof(TS_CALL) == 976);
static_assert(offsetof(TS_CALL, flag) == 864);

constexpr int PT_CALL_POOL = 16;

// TS_PSYS flag bits with fixed meanings; the others are the scripts' own.
enum : u32 {
  PSYS_MAIN = 0x1,     // the main thread is being stepped
  PSYS_CAMPOS = 0x2,   // the camera position follows an actor
  PSYS_CAMINTE = 0x4,  // the camera interest follows an actor
  PSYS_MESST = 0x8,    // message start requested
  PSYS_BACK = 0x10,    // the hero was put on a route: exit code 2
  PSYS_SKIP = 0x20,    // being skipped
  PSYS_NEXT = 0x40,    // next scene requested: exit code 3
  PSYS_EXIT = 0x80,    // exit requested
  PSYS_NOSKIP = 0x200,
  PSYS_LIPS = 0x400,
  PSYS_MESWAIT = 0x40000,
  PSYS_BGM2 = 0x10000000,  // music change pending, mode 2
  PSYS_BGM0 = 0x20000000,  // mode 0
  PSYS_PIRCOPY = 0x80000000,
};

// The running scene.
struct TS_PSYS {
  FMATRIX wmat;  // written by the matrix-maker thread
  TS_CALL sys;   // the main thread
  TS_FADE fade;
  TS_ECONT econ[8];
  TS_PKEY key;
  TS_PTSE se[4];
  s32 flag;
  s32 nflag;  // flag commands of other threads, applied at the frame's end
  EEPtr<const PT96A> flagptr[4];
  s32 ncall;            // threads claimed since the pool's last reset
  EEPtr<TS_CALL> call;  // the pool of PT_CALL_POOL threads, or -1
  EEPtr<PCAMS> cam;
  EEPtr<TS_CALL> posc, intec;
  u32 model;  // the viewer's model pack, or -1
  EEPtr<TSPMOJI> pmes;
  EEPtr<TSPMWAKU> waku;
  EEPtr<_objwork> efc;
  s16 rtno;
  s32 rtmc;
  s32 yuka;
  s32 cntvc;
  EEPtr<u32> addrvc;
  s32 idvc;
  s32 cntlip;
  EEPtr<s16> addrlip;
  s16 ecount0;
  s16 skipcnt;
  s16 ncVi, ncSc;
  s16 reqbgm;
  s16 mircnt;
  EEPtr<TSMESP> mesp;
  // The script's entry: a record, jump target or data reference outside
  // [scrtop, scrend) stops its thread.
  u32 scrtop, scrend;
};
static_assert(sizeof(TS_PSYS) == 1584);

// A command handler: 1 to read on in this frame, 0 to yield.
typedef int (*TS_PTFUNC)(TS_CALL* th, TS_PSYS* ps, const void* rec);

// A handler's record read as its shape R.
template <class R>
const R* pt_rec(const void* rec) {
  return static_cast<const R*>(rec);
}
// Moves the thread past a record of shape R; reads on.
template <class R>
int pt_next(TS_CALL* th) {
  th->read = th->read.get() + sizeof(R);
  return 1;
}

extern const TS_PTFUNC TsPtSysTbl[CMD_PSYS_NUM];
extern const TS_PTFUNC TsPtMotTbl[CMD_PMOT_NUM - 0x100];
extern const TS_PTFUNC TsPtCamTbl[CMD_PCAM_NUM - 0x200];
extern const TS_PTFUNC TsPtPw2Tbl[CMD_PPW2_NUM - 0x300];
extern const TS_PTFUNC TsPtSndTbl[CMD_PSND_NUM - 0x400];
extern const TS_PTFUNC* const tsPtFuncTbl[PT_GROUPS];

// Reads per thread and frame past which a script counts as running away.
constexpr int PT_READ_LIMIT = 1000;

void ts_psys_init(TS_PSYS* ps, void* script, PCAMS* cam, u32 model, TSPMOJI* pmes, TSPMWAKU* waku);
void ts_psys_work(TS_PSYS* ps);
int ts_psys_exit(TS_PSYS* ps);

int ts_pcall_read(TS_CALL* th, TS_PSYS* ps);
void ts_pcall_work(TS_CALL* th, TS_PSYS* ps);
void ts_pcall_workMV(TS_CALL* th, TS_PSYS* ps);
void ts_pcall_init(TS_CALL* th);
void ts_pcall_rtinit(TS_CALL* th);
TS_CALL* ts_pcall_search(TS_PSYS* ps, TS_CALL* caller);
TS_CALL* ts_id_search(TS_PSYS* ps, s16 id);
TS_CALL* ts_pfg_search(TS_PSYS* ps, int bits);
// The pool, or null when it is missing.
TS_CALL* ts_pcall_pool(TS_PSYS* ps);
void ts_callbuff_init(TS_PSYS* ps, int release);
void ts_call_memOFF(TS_CALL* th);

void pt_set_rtpos(TS_CALL* th, s32 michinori, u16 route);
void ts_rt_posrot(TS_CALL* th);
// One frame along the route: the route channel's acceleration and speed,
// the move, the route point.
void ts_pcall_rtstep(TS_CALL* th);
void pt_get_routeK(TS_CALL* th);
void ts_pt_getpos(TS_CALL* th, FVECTOR* out);
void ts_pt_getrot(TS_CALL* th, FVECTOR* out);
void ts_pt_getrotD(TS_CALL* th, FVECTOR* out);
void ts_pcall_mkm(FVECTOR* pos, FVECTOR* rot, FMATRIX m);
void pt_set_exit(TS_PSYS* ps, s16 count);
void pt_flag_work(TS_PSYS* ps, const PT96A* rec);

// Script addresses, checked against the script's entry: the jump target at
// rec + s16 × 4, and the data that the two-step reference s16 of rec names
// (pt_al_dataB). Both give 0 after stopping the thread when they fall
// outside.
u8* pt_jump_target(TS_CALL* th, TS_PSYS* ps, const void* rec, s16 rel);
u8* pt_al_data(TS_CALL* th, TS_PSYS* ps, const void* rec, s16 rel);
// Jumps to rec + rel × 4 and reads on; 0 (yield) when the target lies
// outside the script, which stops the thread.
int pt_jump(TS_CALL* th, TS_PSYS* ps, const void* rec, s16 rel);
u8* pt_al_dataB(TS_PSYS* ps, const void* base, s16 rel);
// True when the bytes from p lie inside the script's entry.
bool pt_in_script(const TS_PSYS* ps, const void* p, u32 bytes);
// Stops a thread on a fault of its script, with a console line.
void pt_halt(TS_CALL* th, const char* why, u32 at);
