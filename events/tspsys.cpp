/*
 * Runs the puppet scripts of the event scenes as threads: one system thread inside TS_PSYS and a
 * pool of TS_CALL slots. Each frame ts_psys_work lets every live thread count down its wait and
 * execute commands until one yields, then applies the movements, and last the requests the
 * commands left in the shared flags. Script addresses are checked against scrtop and scrend, and a
 * thread that breaks the range is halted. ts_psys_init comes first; ts_psys_exit releases what the
 * threads hold and gives the result code.
 */
#include "events/tspsys.h"

#include <cstdio>
#include <cstring>

#include "events/tsobcon.h"
#include "events/tspall.h"
#include "events/tspflag.h"
#include "events/tsppir.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/objpir0.h"

namespace {

constexpr u32 kNone = 0xffffffffu;
constexpr float kDegToRad = 3.141592f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.141592f;

void set4(FVECTOR v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// Route distances add as the console's 32-bit words do.
s32 add_wrap(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); }

// rec + rel × 4 as a script address.
u32 rel_addr(const void* rec, s16 rel) { return ee_addr(rec) + static_cast<u32>(static_cast<s32>(rel)) * 4u; }

// Compares the bytes left, not a + bytes, which could wrap; the a < scrend test before it keeps
// the subtraction from going below zero. With scrend 0x1010 and a 0x100c, 4 bytes pass and 8 do
// not.
bool in_script(const TS_PSYS* ps, u32 a, u32 bytes) {
  return a >= ps->scrtop && a < ps->scrend && ps->scrend - a >= bytes;
}

void advance_pool_move(TS_PSYS* ps, TS_CALL* pool) {
  int n = 0;
  for (int i = 0; i < PT_CALL_POOL && n < ps->ncall; ++i) {
    if (pool[i].flag == 0) continue;
    ts_pcall_workMV(&pool[i], ps);
    ++n;
  }
}

}  // namespace

TS_CALL* ts_pcall_pool(TS_PSYS* ps) {
  const u32 a = ps->call.raw();
  return a == kNone || a == 0 ? nullptr : ps->call.get();
}

bool pt_in_script(const TS_PSYS* ps, const void* p, u32 bytes) { return in_script(ps, ee_addr(p), bytes); }

void pt_halt(TS_CALL* th, const char* why, u32 at) {
  std::printf("puppet thread %x stops: %s at %x\n", ee_addr(th), why, at);
  // The flag stays non-zero, so a halted thread keeps its slot and its movements go on; only
  // ts_pcall_read refuses it.
  th->flag |= PCALL_HALT;
}

u8* pt_jump_target(TS_CALL* th, TS_PSYS* ps, const void* rec, s16 rel) {
  const u32 a = rel_addr(rec, rel);
  if (!in_script(ps, a, 4)) {
    pt_halt(th, "jump outside the script", ee_addr(rec));
    return nullptr;
  }
  return ee_ptr<u8>(a);
}

u8* pt_al_dataB(TS_PSYS* ps, const void* base, s16 rel) {
  // Two steps: rel leads to a word, and that word is an offset from its own place. With base
  // 0x1000 and rel 2 the word lies at 0x1008; if it holds 5, the data starts at 0x101c. Only the
  // first data byte is checked, so longer reads need pt_in_script.
  const u32 p = rel_addr(base, rel);
  if (!in_script(ps, p, 4)) return nullptr;
  u32 d;
  std::memcpy(&d, ee_ptr<void>(p), 4);
  const u32 data = p + d * 4u;
  if (!in_script(ps, data, 1)) return nullptr;
  return ee_ptr<u8>(data);
}

int pt_jump(TS_CALL* th, TS_PSYS* ps, const void* rec, s16 rel) {
  u8* to = pt_jump_target(th, ps, rec, rel);
  if (to == nullptr) return 0;
  th->read = to;
  return 1;
}

u8* pt_al_data(TS_CALL* th, TS_PSYS* ps, const void* rec, s16 rel) {
  u8* data = pt_al_dataB(ps, rec, rel);
  if (data == nullptr) pt_halt(th, "data outside the script", ee_addr(rec));
  return data;
}

void ts_pcall_rtinit(TS_CALL* th) {
  th->route = PCAMSR{};
  set4(th->rtpos, 0.0f, 0.0f, 0.0f, 1.0f);
  sceVu0CopyVector(th->rtrot, th->rtpos);
  th->flag &= ~PCALL_ROUTE;
}

// Overwrites hObj and mem without freeing them, so a used thread goes through ts_call_memOFF
// first. Flag 0 marks the slot free: whoever takes it must set a flag, or the next search hands it
// out again.
void ts_pcall_init(TS_CALL* th) {
  std::memset(static_cast<void*>(th), 0, sizeof *th);
  ts_pcam_cinit(&th->pos);
  ts_pcam_cinit(&th->rot);
  for (int i = 0; i < 3; ++i) {
    set4(th->nlight[i], 0.0f, 0.0f, 1.0f, 0.0f);
    ts_pcam_cinit(&th->nlw[i]);
    ts_pcam_cinit(&th->lcolor[i]);
  }
  set4(th->lcolor[0].p, 1.0f, 1.0f, 1.0f, 1.0f);
  set4(th->ambi, 0.2f, 0.2f, 0.2f, 1.0f);
  th->id = th->chr = th->fhm = -1;
  th->mem = kNone;
  ts_pcall_rtinit(th);
}

TS_CALL* ts_pcall_search(TS_PSYS* ps, TS_CALL* caller) {
  TS_CALL* pool = ts_pcall_pool(ps);
  if (pool == nullptr) return nullptr;
  int from = 0;
  // The search starts behind the caller's slot, because ts_psys_work walks upwards and so still
  // reaches the new thread this frame. A caller in slot 3 with 0 and 5 free gets 5. The system
  // thread lies outside the pool and searches from 0.
  if (caller >= pool && caller < pool + PT_CALL_POOL) from = static_cast<int>(caller - pool) + 1;
  for (int i = from; i < PT_CALL_POOL; ++i) {
    if (pool[i].flag != 0) continue;
    ts_pcall_init(&pool[i]);
    ps->ncall += 1;
    return &pool[i];
  }
  return nullptr;
}

TS_CALL* ts_id_search(TS_PSYS* ps, s16 id) {
  TS_CALL* pool = ts_pcall_pool(ps);
  if (pool == nullptr) return nullptr;
  for (int i = 0; i < PT_CALL_POOL; ++i)
    if (pool[i].flag != 0 && pool[i].id == id) return &pool[i];
  return nullptr;
}

TS_CALL* ts_pfg_search(TS_PSYS* ps, int bits) {
  TS_CALL* pool = ts_pcall_pool(ps);
  if (pool == nullptr) return nullptr;
  for (int i = 0; i < PT_CALL_POOL; ++i)
    if (pool[i].flag & bits) return &pool[i];
  return nullptr;
}

// Both fields are reset after the release, so a second call frees nothing twice. No memory is
// marked by kNone, not 0, so the record must have been through ts_pcall_init.
void ts_call_memOFF(TS_CALL* th) {
  if (th->hObj) {
    ts_pomel_workDel(th->hObj);
    th->hObj = nullptr;
  }
  if (th->mem != kNone) {
    freemem(ee_ptr<void>(th->mem));
    th->mem = kNone;
  }
}

void ts_callbuff_init(TS_PSYS* ps, int release) {
  ps->ncall = 0;
  TS_CALL* pool = ts_pcall_pool(ps);
  if (pool == nullptr) {
    std::printf("NoMemory (pappet)!!!!!!\n");
    ps->mircnt = 0;
    return;
  }
  for (int i = 0; i < PT_CALL_POOL; ++i) {
    // With release 0 the old slot contents are never read, as a pool on its first use requires.
    if (release && pool[i].flag != 0) {
      ts_call_memOFF(&pool[i]);
      ts_call_efcdel(&pool[i], ps);
    }
  }
  for (int i = 0; i < PT_CALL_POOL; ++i) ts_pcall_init(&pool[i]);
  ps->mircnt = 0;
}

void ts_rt_posrot(TS_CALL* th) {
  MichiPosi(&th->rtw, th->rtpos);
  FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f}, rot = {0.0f, 0.0f, 0.0f, 0.0f};
  GetMichiVec(&th->rtw, dir);
  GetMichiRotXY(dir, rot);
  // Only the heading is taken from the route; an actor stays upright on a slope.
  th->rtrot[0] = 0.0f;
  th->rtrot[1] = rot[1];
  th->rtrot[2] = 0.0f;
}

void ts_pcall_rtstep(TS_CALL* th) {
  PCAMSR& r = th->route;
  // Speed changes before distance: spd 0x100, acc 0x10 and p 0x1000 give spd 0x110 and p 0x1110.
  // MichiMove gets the same step, which keeps rtw level with route.p.
  r.spd = add_wrap(r.spd, r.acc);
  r.p = add_wrap(r.p, r.spd);
  if (r.spd != 0) MichiMove(&th->rtw, r.spd);
  ts_rt_posrot(th);
}

void pt_set_rtpos(TS_CALL* th, s32 michinori, u16 route) {
  th->flag |= PCALL_ROUTE;
  th->route.spd = th->route.acc = 0;
  th->route.p = michinori;
  if (th->route.addr) {
    // The thread's own route table: u32 count, then byte offsets from it.
    u32* table = th->route.addr;
    // A number outside the table falls back to route 0. With a count of 3, route 2 takes its
    // offset from table[3] and route 5 from table[1].
    const u32 index = route < table[0] ? route : 0;
    th->rtw.rtp = reinterpret_cast<ROUTE*>(reinterpret_cast<u8*>(table) + (table[1 + index] & ~3u));
    th->rtw.rtn = static_cast<s16>(index);
  } else {
    SetRouteNo(&th->rtw, route);
    SetMichinori(&th->rtw, michinori);
  }
  ts_rt_posrot(th);
}

void pt_get_routeK(TS_CALL* th) {
  _objwork* hero = GameGbl.pirwen;
  if (!(tspt_flag & TSPT_GAME) || hero == nullptr) return;
  pt_set_rtpos(th, hero->rtw.mcn, static_cast<u16>(hero->rtw.rtn));
}

void ts_pt_getpos(TS_CALL* th, FVECTOR* out) {
  for (int i = 0; i < 3; ++i) (*out)[i] = th->pos.p[i] + ((th->flag & PCALL_ROUTE) ? th->rtpos[i] : 0.0f);
  (*out)[3] = 1.0f;
}

void ts_pt_getrot(TS_CALL* th, FVECTOR* out) {
  // rot.p is in degrees and rtrot in radians: 90 and 0.5 give about 2.071 here, and about 118.65
  // in ts_pt_getrotD.
  for (int i = 0; i < 3; ++i) (*out)[i] = th->rot.p[i] * kDegToRad + ((th->flag & PCALL_ROUTE) ? th->rtrot[i] : 0.0f);
  (*out)[3] = 1.0f;
  ts_pall_rotpaiV(out);
}

void ts_pt_getrotD(TS_CALL* th, FVECTOR* out) {
  for (int i = 0; i < 3; ++i) (*out)[i] = th->rot.p[i] + ((th->flag & PCALL_ROUTE) ? th->rtrot[i] * kRadToDeg : 0.0f);
  (*out)[3] = 1.0f;
  ts_pall_rot180V(out);
}

void ts_pcall_mkm(FVECTOR* pos, FVECTOR* rot, FMATRIX m) {
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixZ(m, m, (*rot)[2]);
  sceVu0RotMatrixX(m, m, (*rot)[0]);
  sceVu0RotMatrixY(m, m, (*rot)[1]);
  sceVu0TransMatrix(m, m, *pos);
}

void pt_set_exit(TS_PSYS* ps, s16 count) {
  ps->ecount0 = count;
  ps->flag |= PSYS_EXIT;
}

void pt_flag_work(TS_PSYS* ps, const PT96A* rec) {
  if (rec->us0 != 0) {
    ps->flag = static_cast<s32>(static_cast<u32>(ps->flag) & ~rec->ui0);
  } else {
    ps->flag = static_cast<s32>(static_cast<u32>(ps->flag) | rec->ui0);
  }
}

// The order is part of the script format: the code's high byte picks the group, so 0x0203 is entry
// 3 of TsPtCamTbl.
const TS_PTFUNC* const tsPtFuncTbl[PT_GROUPS] = {TsPtSysTbl, TsPtMotTbl, TsPtCamTbl, TsPtPw2Tbl, TsPtSndTbl};

int ts_pcall_read(TS_CALL* th, TS_PSYS* ps) {
  if (th->flag & PCALL_HALT) return 0;
  const u32 at = th->read.raw();
  if (!in_script(ps, at, 4)) {
    pt_halt(th, "command outside the script", at);
    return 0;
  }
  const u16 code = *ee_ptr<u16>(at);
  const int size = pt_cmd_size(code);
  // The size test comes first, so a code without a size never indexes the tables.
  const TS_PTFUNC f = size != 0 ? tsPtFuncTbl[code >> 8][code & 0xff] : nullptr;
  if (f == nullptr) {
    std::printf("puppet thread %x: unknown command %04x at %x\n", ee_addr(th), code, at);
    th->flag |= PCALL_HALT;
    return 0;
  }
  if (!in_script(ps, at, static_cast<u32>(size))) {
    pt_halt(th, "command runs past the script", at);
    return 0;
  }
  // Nothing here moves read on; the handler does that, and returns 0 to yield or another value to
  // have the next command run at once.
  return f(th, ps, ee_ptr<void>(at));
}

void ts_pcall_work(TS_CALL* th, TS_PSYS* ps) {
  // A wait of 3 goes to 2, 1, 0, and commands run again in the third frame. The timed moves below
  // advance during the wait too.
  if (th->time != 0) th->time = static_cast<s16>(th->time - 1);
  ts_check_time_move(&th->pos);
  ts_check_time_move(&th->rot);
  for (int i = 0; i < 3; ++i) ts_check_time_move(&th->lcolor[i]);
  for (int i = 0; i < 3; ++i)
    if (th->flag & (PCALL_NLW0 << i)) ts_check_time_move(&th->nlw[i]);
  if (ts_check_time_moveRT(&th->route) && th->route.p != GetMichinori(&th->rtw)) SetMichinori(&th->rtw, th->route.p);
  if (th->time != 0) return;
  for (int n = 0; ts_pcall_read(th, ps) != 0;) {
    // A script loop that never yields would otherwise hang the frame.
    if (++n == PT_READ_LIMIT) {
      pt_halt(th, "script runs without yielding", th->read.raw());
      return;
    }
  }
}

void ts_pcall_workMV(TS_CALL* th, TS_PSYS* ps) {
  if (th->pos.flag & PCAM_MOVE) ts_pcam_spdacc(&th->pos);
  if (th->rot.flag & PCAM_MOVE) ts_pcam_spdacc(&th->rot);
  ts_pall_rot180V(&th->rot.p);
  for (int i = 0; i < 3; ++i) {
    if (th->lcolor[i].flag & PCAM_MOVE) ts_pcam_spdacc(&th->lcolor[i]);
    ts_pall_limitV(&th->lcolor[i].p, 1.0f, 0.0f);
  }
  for (int i = 0; i < 3; ++i) {
    if (!(th->flag & (PCALL_NLW0 << i))) continue;
    if (th->nlw[i].flag & PCAM_MOVE) ts_pcam_spdacc(&th->nlw[i]);
    ts_pall_rot180V(&th->nlw[i].p);
  }
  if (th->flag & PCALL_ROUTE) ts_pcall_rtstep(th);
  if (th->efc != 0) ts_call_efcwork(th, ps);
  // wmat is shared by all threads: when several carry the flag, the last one moved wins.
  if (th->flag & PCALL_MKMAT) ts_pcall_mkm(&th->pos.p, &th->rot.p, ps->wmat);
}

void ts_psys_init(TS_PSYS* ps, void* script, PCAMS* cam, u32 model, TSPMOJI* pmes, TSPMWAKU* waku) {
  std::memset(static_cast<void*>(ps), 0, sizeof *ps);
  ps->cam = cam;
  ps->model = model;
  ps->pmes = pmes;
  ps->waku = waku;
  ts_pfade_init(&ps->fade);
  ps->call = EEPtr<TS_CALL>::from_raw(tspt_call);
  ts_callbuff_init(ps, 0);
  ts_pcall_init(&ps->sys);
  ps->sys.read = EEPtr<u8>::from_raw(ee_addr(script));
  // The range starts out empty. Until scrend is raised, in_script refuses every address and a
  // thread halts at its first command.
  ps->scrtop = ps->scrend = ee_addr(script);
  if (tspt_flag & TSPT_GAME) pt_get_routeK(&ps->sys);
  ps->idvc = -1;
  ts_ptbgm_init(ps);
  ts_ptvoice_reqcnt = 0;
  std::printf("puppet %x %x\n", ee_addr(ps), ee_addr(script));
}

void ts_psys_work(TS_PSYS* ps) {
  if (ps->pmes) {
    if (ps->pmes->flag & 0x80) {
      ps->flag |= PSYS_MESWAIT;
    } else {
      ps->flag &= ~PSYS_MESWAIT;
    }
  }
  if (ps->key.open) ts_pkey_frmSt(&ps->key);
  if (static_cast<u32>(ps->flag) & PSYS_PIRCOPY)
    rv_ptget_pirwen(&ps->sys.pos.p, &ps->sys.rot.p, &ps->sys.rtw, &ps->rtno, &ps->rtmc, &ps->yuka);

  ps->flag |= PSYS_MAIN;
  ts_pcall_work(&ps->sys, ps);
  ts_pcall_workMV(&ps->sys, ps);
  // This clears the bit only because it is still set, so commands must leave PSYS_MAIN alone.
  ps->flag ^= PSYS_MAIN;

  if (TS_CALL* pool = ts_pcall_pool(ps)) {
    int n = 0;
    // ncall is read again on each turn, so threads started inside the loop are counted in.
    for (int i = 0; i < PT_CALL_POOL && n < ps->ncall; ++i) {
      if (pool[i].flag == 0) continue;
      ts_pcall_work(&pool[i], ps);
      ++n;
    }
    // Movement waits until all threads have run, so a move that one thread gives another takes
    // effect this frame, whatever their slots.
    advance_pool_move(ps, pool);
  }
  ts_pfade_work(&ps->fade);
  if (ps->flag & (PSYS_CAMPOS | PSYS_CAMINTE)) ts_pcam_motion(ps);
  if (ps->flag & PSYS_MESST) {
    ts_pmes_start(ps->pmes);
    ps->flag &= ~PSYS_MESST;
  }
  ts_econt_work(ps);
  // Queued flag changes are applied last in, first out. If record 0 sets a bit and record 1 clears
  // it, the clear runs first and the bit ends up set: the earliest request wins.
  while (ps->nflag > 0) {
    ps->nflag -= 1;
    pt_flag_work(ps, ps->flagptr[ps->nflag]);
  }
  // Comes after the threads, so keys scripted in this frame reach the hero in this frame.
  if (ps->key.open) ts_set_pirkey(ps->key.trg, ps->key.lvl);
  if (static_cast<u32>(ps->flag) & (PSYS_BGM0 | PSYS_BGM2)) ts_pt_reqBGM(ps);
  if (ps->mesp) pt_work_mesp(ps->mesp);
}

int ts_psys_exit(TS_PSYS* ps) {
  std::printf("Exit Flag : %x\n", static_cast<u32>(ps->flag));
  // PSYS_NEXT wins over PSYS_BACK; with PSYS_SKIP as well, next becomes 0x103.
  int code = (ps->flag & PSYS_NEXT) ? 3 : (ps->flag & PSYS_BACK) ? 2 : 1;
  if (ps->flag & PSYS_SKIP) code += 0x100;
  std::printf("exit No. %d, Michi %x\n", ps->sys.rtw.rtn, static_cast<u32>(ps->sys.rtw.mcn));
  ts_seloop_alloff(ps->se);
  ts_callbuff_init(ps, 1);
  // The system thread is not in the pool, so ts_callbuff_init does not release its memory.
  ts_call_memOFF(&ps->sys);
  if (ps->efc) {
    ts_ptefc_erase(ps->efc);
    ps->efc = nullptr;
  }
  ts_del_econtALL(ps);
  ts_pt_fclear();
  // A cross-fade cut short would leave the effect pass switched off.
  if (ps->fade.flag & (0x10 | 0x20)) ts_pfade_init(&ps->fade);
  if (ps->mesp) pt_free_mesp(ps);
  if (code == 2) ts_ptbgm_end(ps, 0);
  return code;
}
