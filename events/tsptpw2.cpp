// Command group 3: the threads on routes, and the hero.
#include <cstdio>

#include "events/tsobcon.h"
#include "events/tspall.h"
#include "events/tsppir.h"
#include "events/tspsys.h"
#include "system/gamework.h"
#include "world/objpir0.h"

namespace {

constexpr float kRadToDeg = 180.0f / 3.141592f;
constexpr s32 kKeyOpen = 0x40000000;

// Whether the hero, as last copied into the scene, meets the route
// condition at the start of rec. The distances compare unsigned: both sides
// have their sign bit flipped for the signed test.
bool route_met(const TS_PSYS* ps, const void* rec) {
  PT96A r = *pt_rec<PT96A>(rec);
  r.ui0 ^= 0x80000000u;
  const s32 mcn = static_cast<s32>(static_cast<u32>(ps->rtmc) ^ 0x80000000u);
  return ts_strt_check(&r, static_cast<u16>(ps->rtno), mcn, ps->yuka) != 0;
}

// Puts the thread on route `route` at distance `mcn`. A route the area (or
// the thread's own table) lacks leaves the thread off every route.
void put_on_route(TS_CALL* th, u16 route, s32 mcn) {
  if (!th->route.addr && GetMichiAdrs(route) == nullptr) {
    std::printf("puppet thread %x: no route %d here\n", ee_addr(th), route);
    ts_pcall_rtinit(th);
    return;
  }
  pt_set_rtpos(th, mcn, route);
}

void set_channel(PCAMSC* c, float x, float y, float z) {
  ts_pcam_cinit(c);
  c->p[0] = x;
  c->p[1] = y;
  c->p[2] = z;
  sceVu0CopyVector(c->moku, c->p);
}

// ---- Routes.

int cmd_rtdata(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  if (const s16 rel = pt_rec<PT32A>(rec)->ss0; rel != 0) {
    u8* data = pt_al_data(th, ps, rec, rel);
    if (data == nullptr) return 0;
    th->route.addr = reinterpret_cast<u32*>(data);
  }
  return pt_next<PT32A>(th);
}

// CMD_K_RTPOS, and CMD_K_BACK, which also ends the scene with exit code 2.
int cmd_rtpos(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64B* r = pt_rec<PT64B>(rec);
  put_on_route(th, r->us0, r->si0);
  if (r->code == CMD_K_BACK) ps->flag |= PSYS_BACK;
  return pt_next<PT64B>(th);
}

int cmd_rtspd(TS_CALL* th, TS_PSYS*, const void* rec) {
  th->route.spd = pt_rec<PT32A>(rec)->ss0;
  th->route.acc = 0;
  return pt_next<PT32A>(th);
}

int cmd_rtacc(TS_CALL* th, TS_PSYS*, const void* rec) {
  th->route.acc = pt_rec<PT32A>(rec)->ss0;
  return pt_next<PT32A>(th);
}

int cmd_rtoff(TS_CALL* th, TS_PSYS*, const void*) {
  ts_pcall_rtinit(th);
  return pt_next<PT32A>(th);
}

// A timed move of the route distance over getft frames: by si0 (RTMV) or to
// si0 (RTMVP). Off a route nothing moves.
int cmd_rtmv(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT64D* r = pt_rec<PT64D>(rec);
  if (th->flag & PCALL_ROUTE) {
    PCAMSR& c = th->route;
    if (th->getft == 0) {
      ts_pcamsr_spdclr(&c);
    } else {
      c.moku = r->code == CMD_K_RTMVP ? r->si0 : static_cast<s32>(static_cast<u32>(c.p) + static_cast<u32>(r->si0));
      c.spd = static_cast<s32>(static_cast<u32>(c.moku) - static_cast<u32>(c.p));
      c.time = th->getft < 1 ? 1 : th->getft;
      c.flag |= PCAM_MOVE;
      comm_jigen_spdR(&c, static_cast<float>(c.time), r->uc0, r->uc1);
    }
  }
  return pt_next<PT64D>(th);
}

// Trigger records read by the trigger objects: skipped here.
template <class R>
int cmd_skip(TS_CALL* th, TS_PSYS*, const void*) {
  return pt_next<R>(th);
}

int cmd_rtwait(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  if (!route_met(ps, rec)) return 0;
  return pt_next<PT96A>(th);
}

int cmd_rtjmp(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT128C* r = pt_rec<PT128C>(rec);
  const int met = route_met(ps, rec) ? 1 : 0;
  if (met != (r->ss2 == 1 ? 1 : 0)) return pt_jump(th, ps, rec, r->ss1);
  return pt_next<PT128C>(th);
}

// The world placement kept while the thread moves onto a route.
int cmd_w2rt(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  FVECTOR pos, rot;
  sceVu0CopyVector(pos, th->pos.p);
  sceVu0CopyVector(rot, th->rot.p);
  ts_pcall_rtinit(th);
  cmd_rtpos(th, ps, rec);
  if (th->flag & PCALL_ROUTE) {
    ts_pcall_rtstep(th);
    set_channel(&th->pos, pos[0] - th->rtpos[0], pos[1] - th->rtpos[1], pos[2] - th->rtpos[2]);
    set_channel(&th->rot, rot[0] - th->rtrot[0] * kRadToDeg, rot[1] - th->rtrot[1] * kRadToDeg,
                rot[2] - th->rtrot[2] * kRadToDeg);
  }
  return 1;
}

int cmd_rt2w(TS_CALL* th, TS_PSYS*, const void*) {
  if (th->flag & PCALL_ROUTE) {
    ts_pcamsr_spdclr(&th->route);
    ts_pcall_rtstep(th);
    set_channel(&th->pos, th->rtpos[0] + th->pos.p[0], th->rtpos[1] + th->pos.p[1], th->rtpos[2] + th->pos.p[2]);
    set_channel(&th->rot, th->rtrot[0] * kRadToDeg + th->rot.p[0], th->rtrot[1] * kRadToDeg + th->rot.p[1],
                th->rtrot[2] * kRadToDeg + th->rot.p[2]);
    ts_pcall_rtinit(th);
  }
  return pt_next<PT32A>(th);
}

int cmd_gamer(TS_CALL* th, TS_PSYS*, const void*) {
  pt_get_routeK(th);
  std::printf("route %x\n", th->route.p);
  return pt_next<PT32A>(th);
}

// ---- The hero.

int cmd_copy(TS_CALL* th, TS_PSYS* ps, const void*) {
  ps->flag = static_cast<s32>(static_cast<u32>(ps->flag) | PSYS_PIRCOPY);
  rv_ptget_pirwen(&th->pos.p, &th->rot.p, &th->rtw, &ps->rtno, &ps->rtmc, &ps->yuka);
  ps->sys.flag &= ~PCALL_MKMAT;
  if (TS_CALL* pool = ts_pcall_pool(ps))
    for (int i = 0; i < PT_CALL_POOL; ++i) pool[i].flag &= ~PCALL_MKMAT;
  th->flag |= PCALL_MKMAT;
  return pt_next<PT32A>(th);
}

int cmd_camcat(TS_CALL* th, TS_PSYS*, const void*) {
  ptcat_camera();
  return pt_next<PT32A>(th);
}

int cmd_camrel(TS_CALL* th, TS_PSYS*, const void* rec) {
  ptrel_camera(static_cast<float>(pt_rec<PT32A>(rec)->ss0));
  return pt_next<PT32A>(th);
}

int cmd_gamej(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  bool cond = (tspt_flag & TSPT_GAME) != 0;
  if (r->ss0 == 1) cond = !cond;
  return cond ? pt_jump(th, ps, rec, r->ss1) : pt_next<PT64A>(th);
}

// Only the position (0-2) and rotation (20-22) values of the thread can be
// tested; any other index never jumps.
int cmd_posj(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT96B* r = pt_rec<PT96B>(rec);
  const float* v = nullptr;
  if (r->us0 <= 2) v = &th->pos.p[r->us0];
  if (r->us0 >= 20 && r->us0 <= 22) v = &th->rot.p[r->us0 - 20];
  bool cond = false;
  if (v != nullptr) {
    switch (r->us1) {
      case PTPOSJ_G:
        cond = *v > r->f0;
        break;
      case PTPOSJ_GE:
        cond = *v >= r->f0;
        break;
      case PTPOSJ_E:
        cond = *v == r->f0;
        break;
      case PTPOSJ_LE:
        cond = *v <= r->f0;
        break;
      case PTPOSJ_L:
        cond = *v < r->f0;
        break;
      case PTPOSJ_NE:
        cond = *v != r->f0;
        break;
      default:
        break;
    }
  }
  return cond ? pt_jump(th, ps, rec, r->ss0) : pt_next<PT96B>(th);
}

int cmd_key(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64B* r = pt_rec<PT64B>(rec);
  switch (r->us0) {
    case PTKEY_TRG:
      ts_pkey_trg(&ps->key, r->si0);
      break;
    case PTKEY_LVL:
      ts_pkey_lvl(&ps->key, r->si0);
      break;
    case PTKEY_SYS:
      if (r->si0 == kKeyOpen) {
        if (ps->key.open == 0) {
          ts_pkey_init(&ps->key);
          ps->key.open = 1;
          ts_open_pirkey(1);
        }
      } else if (ps->key.open != 0) {
        ps->key.open = 0;
        ts_open_pirkey(0);
      }
      break;
    default:
      break;
  }
  return pt_next<PT64B>(th);
}

int cmd_cent(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  if (static_cast<u32>(ps->flag) & PSYS_PIRCOPY) ts_ppir_center(static_cast<float>(pt_rec<PT32B>(rec)->us0));
  return pt_next<PT32B>(th);
}

int cmd_keyj(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT96A* r = pt_rec<PT96A>(rec);
  const int bits = ts_pkey_change(static_cast<int>(r->ui0));
  int pad = 0;
  if (r->us0 == 0) pad = GameGbl.kpd[0].trg;
  if (r->us0 == 1) pad = GameGbl.kpd[0].lvl;
  const bool all = (pad & bits) == bits;
  const bool cond = r->us1 == 1 ? !all : all;
  return cond ? pt_jump(th, ps, rec, r->ss0) : pt_next<PT96A>(th);
}

int cmd_jump(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT96D* r = pt_rec<PT96D>(rec);
  ts_ppir_jump(r->f0, r->si0);
  return pt_next<PT96D>(th);
}

int cmd_shadow(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT64C* r = pt_rec<PT64C>(rec);
  if (r->us0 == 1) {
    th->flag &= ~PCALL_SHADOW;
  } else if (th->hObj) {
    th->flag |= PCALL_SHADOW;
    th->shady = r->f0;
    std::printf("shadow %f\n", static_cast<double>(r->f0));
  }
  return pt_next<PT64C>(th);
}

// CMD_K_MIR: also drawn in the mirror; CMD_K_MIRN: only there, without its
// outline. The count of mirrored threads never falls below 0.
int cmd_mir(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT32B* r = pt_rec<PT32B>(rec);
  if (r->us0 == 0) {
    th->flag |= r->code == CMD_K_MIRN ? PCALL_MIRONLY : PCALL_MIR;
    ps->mircnt = static_cast<s16>(ps->mircnt + 1);
    if (r->code == CMD_K_MIRN && th->hObj) ts_pomel_rinkaku(th->hObj);
  } else {
    th->flag &= ~(PCALL_MIR | PCALL_MIRONLY);
    if (ps->mircnt != 0) ps->mircnt = static_cast<s16>(ps->mircnt - 1);
  }
  return pt_next<PT32B>(th);
}

// A text reference of 0 names no text: the record is consumed.
int cmd_mesp(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  if (r->ss1 == 0) return pt_next<PT64A>(th);
  u8* text = pt_al_data(th, ps, rec, r->ss1);
  if (text == nullptr) return 0;
  if (r->ss0 == 0) {
    pt_set_mesp(th, ps, reinterpret_cast<u16*>(text), r->ss2);
  } else {
    pt_del_mesp(th, ps, reinterpret_cast<u16*>(text), r->ss2);
  }
  return pt_next<PT64A>(th);
}

}  // namespace

const TS_PTFUNC TsPtPw2Tbl[CMD_PPW2_NUM - 0x300] = {
    cmd_rtdata,       // CMD_K_RTDATA
    cmd_rtpos,        // CMD_K_RTPOS
    cmd_rtspd,        // CMD_K_RTSPD
    cmd_rtacc,        // CMD_K_RTACC
    cmd_rtoff,        // CMD_K_RTOFF
    cmd_rtmv,         // CMD_K_RTMV
    cmd_rtmv,         // CMD_K_RTMVP
    cmd_skip<PT96A>,  // CMD_K_STRT
    cmd_skip<PT64A>,  // CMD_K_STSW
    cmd_rtwait,       // CMD_K_RTWAIT
    cmd_copy,         // CMD_K_COPY
    cmd_camcat,       // CMD_K_CAMCAT
    cmd_camrel,       // CMD_K_CAMREL
    cmd_w2rt,         // CMD_K_W2RT
    cmd_rt2w,         // CMD_K_RT2W
    cmd_gamej,        // CMD_K_GAMEJ
    cmd_gamer,        // CMD_K_GAMER
    cmd_rtpos,        // CMD_K_BACK
    cmd_posj,         // CMD_K_POSJ
    cmd_key,          // CMD_K_KEY
    cmd_rtjmp,        // CMD_K_RTJMP
    cmd_cent,         // CMD_K_CENT
    cmd_keyj,         // CMD_K_KEYJ
    cmd_jump,         // CMD_K_JUMP
    cmd_shadow,       // CMD_K_SHADOW
    cmd_skip<PT64A>,  // CMD_K_STSW2
    cmd_mir,          // CMD_K_MIR
    cmd_mesp,         // CMD_K_MESP
    cmd_mir,          // CMD_K_MIRN
    cmd_skip<PT32B>,  // CMD_K_BACKV
};
