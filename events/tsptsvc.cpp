/*
 * Carries out the longer-lived work that a scene's script commands start: effects, looping sounds,
 * text labels, voice clips with lip sync, injected keys, and the lighting, motion and drawing of
 * the actors. The start calls leave a record in the scene or in the thread, and the work and stop
 * calls find it again by effect id, sound word or text pointer. A record whose flag or id is 0 is
 * free, which is why the searches test that first. Within a frame ts_pcam_motion has to run before
 * ts_psys_motdraw, since it steps the followed actors early and marks them so that they are not
 * stepped twice.
 */
#include "events/tsptsvc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "devtools/tscross.h"
#include "events/tsobcon.h"
#include "events/tspall.h"
#include "events/tspcam.h"
#include "events/tsppir.h"
#include "events/tspsys.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/ppt.h"
#include "system/se.h"

// Voice requests made so far. ts_ptvoice_stop derives the slot to stop from it, so it must rise by
// exactly one per yPptReq.
s32 ts_ptvoice_reqcnt;

namespace {

constexpr u32 kNone = 0xffffffffu;
constexpr float kDegToRad = 3.141592f / 180.0f;

// Message flag bits the voice starter reads.
constexpr s32 kMesVoiceFit = 0x400, kMesVoiceWait = 0x800;

// Label flag bits.
enum : s16 { kMespShown = 0x1, kMespIn = 0x2, kMespOut = 0x4 };

// Where the effects of the frame start and move to.
FVECTOR efc_pos;

void set4(FVECTOR v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// Deletes effect id wherever it runs.
void efc_delete(TS_PSYS* ps, int id) {
  if (ts_efc_why(id)) {
    ts_corvy_efcDel(id);
  } else if (ps->efc) {
    ts_ptes_DEL(ps->efc, id);
  }
}

// Lip data: s16 key count, s16, then the keys; false when they run past
// the script.
bool lip_data_fits(TS_PSYS* ps, const u8* data) {
  s16 keys;
  std::memcpy(&keys, data, 2);
  // The sign test comes first because a negative count would turn into a huge unsigned size. Keys
  // take four bytes: 10 keys need 4 + 40 = 44 bytes inside the script.
  return keys >= 0 && pt_in_script(ps, data, 4 + 4u * static_cast<u32>(keys));
}

// Calls f for the live threads that have a model. The scan ends once ncall live threads were seen,
// and those without a model count too, so an ncall that is too low would leave later actors
// undrawn.
template <class F>
void each_model_thread(TS_PSYS* ps, F f) {
  TS_CALL* pool = ts_pcall_pool(ps);
  if (pool == nullptr) return;
  int n = 0;
  for (int i = 0; i < PT_CALL_POOL && n < ps->ncall; ++i) {
    if (pool[i].flag == 0) continue;
    ++n;
    if (pool[i].hObj) f(&pool[i]);
  }
}

}  // namespace

// ---- Effects.

int ts_efc_why(int id) {
  switch (id) {
    case 4:
    case 5:
    case 61:
    case 62:
    case 63:
    case 68:
    case 69:
      return 0;
    default:
      return 1;
  }
}

// The result points at the one shared efc_pos, so it holds only until the next call; copy it to
// keep it. Effect 7 takes just its x from the thread.
FVECTOR* ts_efc_ofs(TS_CALL* th, int id) {
  sceVu0CopyVector(efc_pos, th->pos.p);
  if (id == 7) {
    efc_pos[1] = -272.0f;
    efc_pos[2] = -130.0f;
  }
  return &efc_pos;
}

void ts_call_efcon(TS_CALL* th, TS_PSYS* ps, int id, int cmd) {
  if (id == 0) return;
  FVECTOR* pos = ts_efc_ofs(th, id);
  if (ts_efc_why(id)) {
    std::printf("corvy efc %d %f %f %f\n", id, static_cast<double>((*pos)[0]), static_cast<double>((*pos)[1]),
                static_cast<double>((*pos)[2]));
    ts_corvy_efcOn(id, pos);
  } else {
    // The effect object is made on first use. When that or the start fails, the function returns
    // before anything is recorded, so no later work or delete call refers to an effect that never
    // began.
    if (!ps->efc) ps->efc = ts_init_obconM(TS_PTEFFECT, nullptr);
    if (!ps->efc) return;
    if (!ts_ptes_ON(ps->efc, id, pos, &th->rot.p)) return;
  }
  // CMD_EFFECT ties the effect to the thread, and ts_call_efcwork then moves it along. Other
  // commands store the id with a copy of the start position in a free scene entry, so the effect
  // stays put whatever the thread does.
  if (cmd == CMD_EFFECT) {
    th->efc = id;
  } else if (TS_ECONT* ec = ts_search_ec(ps, 0)) {
    ec->id = id;
    ec->x = (*pos)[0];
    ec->y = (*pos)[1];
    ec->z = (*pos)[2];
  }
}

void ts_call_efcdel(TS_CALL* th, TS_PSYS* ps) {
  if (th->efc == 0) return;
  efc_delete(ps, th->efc);
  th->efc = 0;
}

// Searching for id 0 yields the first free entry; null means no match, or a full table.
TS_ECONT* ts_search_ec(TS_PSYS* ps, int id) {
  for (TS_ECONT& ec : ps->econ)
    if (ec.id == id) return &ec;
  return nullptr;
}

void ts_del_econt(TS_PSYS* ps, TS_ECONT* ec) {
  // The delete must precede the reset, which wipes the id it needs.
  efc_delete(ps, ec->id);
  *ec = TS_ECONT{};
}

void ts_call_efcdelE(TS_PSYS* ps, int id) {
  // Id 0 would match a free entry, not an effect.
  if (id == 0) return;
  if (TS_ECONT* ec = ts_search_ec(ps, id)) ts_del_econt(ps, ec);
}

void ts_del_econtALL(TS_PSYS* ps) {
  for (TS_ECONT& ec : ps->econ)
    if (ec.id != 0) ts_del_econt(ps, &ec);
}

void ts_call_efcwork(TS_CALL* th, TS_PSYS* ps) {
  FVECTOR* pos = ts_efc_ofs(th, th->efc);
  if (ts_efc_why(th->efc)) {
    ts_corvy_efcWork(th->efc, pos);
  } else if (ps->efc) {
    ts_ptes_WORK(ps->efc, th->efc, pos, &th->rot.p);
  }
}

void ts_call_efcworkDeb(TS_CALL* th, TS_PSYS* ps) {
  if (th->efc == 0 || !ps->efc || ts_efc_why(th->efc)) return;
  ts_ptes_WORK(ps->efc, th->efc, ts_efc_ofs(th, th->efc), &th->rot.p);
}

void ts_econt_work(TS_PSYS* ps) {
  for (TS_ECONT& ec : ps->econ) {
    if (ec.id == 0) continue;
    // Scene entries keep no angles, so these effects run with zero rotation.
    FVECTOR pos = {ec.x, ec.y, ec.z, 1.0f}, rot = {0.0f, 0.0f, 0.0f, 1.0f};
    if (ts_efc_why(ec.id)) {
      ts_corvy_efcWork(ec.id, &pos);
    } else if (ps->efc) {
      ts_ptes_WORK(ps->efc, ec.id, &pos, &rot);
    }
  }
}

// ---- Looping sounds.

void ts_seloop_on(TS_PTSE* se, u32 splt, FVECTOR* pos) {
  for (int i = 0; i < 4; ++i) {
    TS_PTSE& s = se[i];
    if (s.flag != 0) continue;
    s = TS_PTSE{};
    s.flag = 1;
    s.id = ySeKeyOn(splt, pos ? *pos : nullptr, 0);
    s.splt = splt;
    s.pit.p = 1200;
    s.vol.p = 1.0f;
    return;
  }
}

void ts_seloop_off(TS_PTSE* se, u32 splt) {
  for (int i = 0; i < 4; ++i) {
    if (se[i].flag == 0 || se[i].splt != splt) continue;
    ySeKeyOff(se[i].id);
    se[i].flag = 0;
    // Only the first match stops: a sound started twice holds two slots and needs two calls.
    return;
  }
}

void ts_seloop_alloff(TS_PTSE* se) {
  for (int i = 0; i < 4; ++i)
    if (se[i].flag != 0) ySeKeyOff(se[i].id);
}

// ---- Labels.

void pt_getm_mesp(TS_PSYS* ps) {
  if (ps->mesp) return;
  const u32 a = getmem(TS_MESP_NUM * static_cast<int>(sizeof(TSMESP)));
  if (a == kNone || a == 0) return;
  // Zeroed memory makes all labels free, as pt_set_mesp looks for flag 0.
  std::memset(ee_ptr<void>(a), 0, TS_MESP_NUM * sizeof(TSMESP));
  ps->mesp = ee_ptr<TSMESP>(a);
}

void pt_free_mesp(TS_PSYS* ps) {
  std::printf("Free MesP!!!!\n");
  if (ps->mesp) freemem(ps->mesp.get());
  ps->mesp = nullptr;
}

void pt_set_mesp(TS_CALL* ca, TS_PSYS* ps, u16* text, s16 time) {
  pt_getm_mesp(ps);
  if (!ps->mesp) return;
  for (int i = 0; i < TS_MESP_NUM; ++i) {
    TSMESP& l = ps->mesp[i];
    if (l.flag != 0) continue;
    l = TSMESP{};
    l.flag = kMespShown;
    l.ca = ca;
    l.ptr = text;
    l.time = time;
    // With a time the label starts at alpha 0 and pt_work_mesp fades it in; with time 0 it is at
    // the full 128 at once.
    if (time != 0) {
      l.flag |= kMespIn;
    } else {
      l.alpha = 128;
    }
    std::printf("MESP ON t %d addr %x alpha %x\n", time, ee_addr(text), l.alpha);
    return;
  }
}

void pt_del_mesp(TS_CALL*, TS_PSYS* ps, u16* text, s16 time) {
  if (!ps->mesp) return;
  for (int i = 0; i < TS_MESP_NUM; ++i) {
    TSMESP& l = ps->mesp[i];
    // Labels are matched by the text's address, not its content, so the removing command must
    // refer to the same text data.
    if (!(l.flag & kMespShown) || l.ptr.get() != text) continue;
    if (time != 0) {
      l.flag |= kMespOut;
      // The count starts at the full time and runs down to 0, where pt_work_mesp frees the label.
      l.time = l.count = time;
    } else {
      l.flag = 0;
    }
    return;
  }
}

void pt_work_mesp(TSMESP* mesp) {
  for (int i = 0; i < TS_MESP_NUM; ++i) {
    TSMESP& l = mesp[i];
    if (!(l.flag & kMespShown)) continue;
    if (l.flag & kMespIn) {
      l.count += 1;
      if (l.count >= l.time) {
        l.flag &= ~kMespIn;
        l.alpha = 128;
        continue;
      }
    } else if (l.flag & kMespOut) {
      l.count -= 1;
      if (l.count < 1) {
        l.flag = 0;
        continue;
      }
    } else {
      continue;
    }
    // With time 4 a fade in gives 32, 64, 96 and then 128; a fade out gives 96, 64, 32 and then
    // frees the label. Time is not 0 here, because the fade flags are set only for a nonzero time.
    l.alpha = static_cast<s16>(l.count * 128 / l.time);
  }
}

// ---- Voice clips and lip sync.

void ts_ptvoice_call(TS_PSYS* ps, TSPMOJI* mes) {
  if (ps->cntvc > 0) {
    if (mes->flag & kMesVoiceFit) {
      mes->flag &= ~kMesVoiceFit;
      // The text of the voice part takes half the clip; its end waits out
      // the rest.
      const int n = mes->cntv - 1;
      int frames = yPptGetFrame(*ps->addrvc);
      if (mes->flag & kMesVoiceWait) {
        frames -= mes->hasv;
        mes->flag &= ~kMesVoiceWait;
      }
      const int h = frames / 2;
      // A part of one character or none has no steps to share the clip.
      if (n <= 0 || h < n) {
        mes->time = mes->wtime = 1;
        mes->hasv = 0;
      } else {
        const int q = h / n;
        mes->time = mes->wtime = static_cast<s16>(q);
        // For 11 characters and 95 frames, n is 10, h is 47 and q is 4: the text takes 40 frames
        // and the end waits 94 - 40 = 54.
        mes->hasv = static_cast<s16>(2 * h - q * n);
      }
      std::printf("mesSpd %d %d Frm %dinter\n", mes->time, mes->hasv, frames);
    }
    ps->idvc = yPptReq();
    std::printf("=== deb : ReqID %d <%d> ===\n", ps->idvc, ts_ptvoice_reqcnt);
    ts_ptvoice_reqcnt += 1;
    ps->addrvc = ps->addrvc.get() + 1;
    ps->cntvc -= 1;
  } else {
    std::printf("!!!!!! Voice Over !!!!!!\n");
  }
  if (ps->cntlip <= 0) {
    std::printf("!!!!!! Lips Over !!!!!!\n");
    return;
  }
  s16* rec = ps->addrlip;
  // A record is two s16 values, the actor's id and the offset of its lip data from the record;
  // offset 0 means a voice without lips.
  if (rec[1] != 0) {
    TS_CALL* th = ts_id_search(ps, rec[0]);
    if (th != nullptr && th->hObj) {
      u8* data = pt_al_dataB(ps, rec, rec[1]);
      if (data != nullptr && lip_data_fits(ps, data)) {
        ts_pomel_lips(th->hObj, data);
        ps->flag |= PSYS_LIPS;
      } else {
        std::printf("lip data of actor %d lies outside the script\n", rec[0]);
      }
    }
  }
  ps->cntlip -= 1;
  ps->addrlip = rec + 2;
}

void ts_ptvoice_stop(TS_PSYS* ps) {
  if (ps->idvc != -1) {
    // The count was raised after the request, hence the minus 1; slots go round in fours. After 6
    // requests the latest is in slot 5 & 3 = 1.
    const int slot = (ts_ptvoice_reqcnt - 1) & 3;
    yPptStop(slot);
    std::printf("=== deb : StopID %d <%d> ===\n", slot, ts_ptvoice_reqcnt);
  }
  ts_ptlips_stop(ps);
}

void ts_ptlips_stop(TS_PSYS* ps) {
  // With no lips started, addrlip may be null or still at the first record, with nothing two
  // values before it.
  if (!(ps->flag & PSYS_LIPS)) return;
  const s16* rec = ps->addrlip.get() - 2;  // the record that started it
  std::printf("Lips stop %d\n", rec[0]);
  TS_CALL* th = ts_id_search(ps, rec[0]);
  if (th != nullptr && th->hObj) ts_pomel_lipsOFF(th->hObj);
  ps->flag &= ~PSYS_LIPS;
  std::printf("Lips stop end\n");
}

// ---- Injected keys.

void ts_pkey_init(TS_PKEY* key) { *key = TS_PKEY{}; }

// Belongs at the start of a frame, before keys are injected. Since trg and lvl are cleared, a held
// key has to be injected again in each frame.
void ts_pkey_frmSt(TS_PKEY* key) {
  key->oldtrg = key->trg;
  key->oldlvl = key->lvl;
  key->trg = key->lvl = 0;
}

void ts_pkey_trg(TS_PKEY* key, int code) { key->trg |= ts_pkey_change(code); }

void ts_pkey_lvl(TS_PKEY* key, int code) {
  const int b = ts_pkey_change(code);
  key->lvl |= b;
  // A held key triggers only in its first frame: code 0x20 gives trg 0x40, and in the next frame
  // oldlvl already has that bit, so trg stays 0.
  key->trg |= b & ~key->oldlvl;
}

// Turns a script key code into pad bits by exact match. Codes are not split into bits: 0x3 is not
// in the table and gives 0, although 0x1 and 0x2 are.
int ts_pkey_change(int code) {
  static constexpr struct {
    int code, pad;
  } kKeys[] = {
      {0x1, 0x1000}, {0x2, 0x4000}, {0x4, 0x8000}, {0x8, 0x2000}, {0x10, 0x20},   {0x20, 0x40},
      {0x40, 0x80},  {0x80, 0x10},  {0xC00, 0xC},  {0x3000, 0x3}, {0x4000, 0xA0}, {0x8000, 0x50},
  };
  for (const auto& k : kKeys)
    if (k.code == code) return k.pad;
  return 0;
}

// ---- Lights, motion and drawing.

void ts_work_nlight(FVECTOR* out, FVECTOR* ang) {
  const float ax = (*ang)[0] * kDegToRad, ay = (*ang)[1] * kDegToRad;
  // The result has length 1: angles (0, 0) give (0, 0, 1), (90, 0) give (1, 0, 0) and (0, 90) give
  // (0, 1, 0).
  set4(*out, std::sin(ax) * std::cos(ay), std::sin(ay), std::cos(ax) * std::cos(ay), 0.0f);
}

void ts_pt_light(TS_CALL* th) {
  for (int n = 0; n < 3; ++n)
    if (th->flag & (PCALL_NLW0 << n)) ts_work_nlight(&th->nlight[n], &th->nlw[n].p);
  sceVu0NormalLightMatrix(th->NormalLight, th->nlight[0], th->nlight[1], th->nlight[2]);
  sceVu0LightColorMatrix(th->LightColor, th->lcolor[0].p, th->lcolor[1].p, th->lcolor[2].p, th->ambi);
}

void ts_pt_motion(TS_CALL* th) {
  HOT* m = th->hObj;
  if ((th->flag & PCALL_MOTION) && m != nullptr) {
    // Position and rotation go into the model before the motion is stepped, so that the step works
    // with this frame's placement.
    ts_pt_getpos(th, &m->Base.Trans);
    ts_pt_getrot(th, &m->Base.Rot);
    ts_pt_light(th);
    ts_pomel_motion(m, 0);
  } else {
    ts_pt_light(th);
  }
}

// Steps and draws one actor, then handles the end of a motion cycle. A mirror-only actor is
// stepped but not drawn here; its motret comes from ts_ptmir_drawMain and is picked up on the next
// unpaused call.
void ts_psys_motdrawM(TS_CALL* th, int pause, int skipping) {
  HOT* m = th->hObj;
  if (m == nullptr) return;
  const bool shown = !(th->flag & (PCALL_HIDE | PCALL_MIRONLY));
  if (pause || !(th->flag & PCALL_MOTION)) {
    if (shown) ts_pomel_modeldraw(m, skipping);
    return;
  }
  if (th->flag & PCALL_MOTDONE) {
    th->flag &= ~PCALL_MOTDONE;  // the camera stepped it already
  } else {
    ts_pt_motion(th);
  }
  if (shown) {
    th->motret = static_cast<u16>(ts_pomel_modeldraw(m, 0));
    if (th->flag & PCALL_SHADOW) ts_pomel_shadow(m, &m->Base.Trans);
  }
  if (th->motret == 0) return;
  // A cycle ended: endless with motlp 0, else motlp more passes.
  th->motret = 0;
  th->motlpi += 1;
  if (th->motlp == 0) {
    ts_set_motion(th, 0);
  } else {
    // The pass just ended is counted here: motlp 3 plays three passes in all, going 2, 1, 0.
    // Clearing PCALL_MOTION at 0 also releases a cmd_mot_wait that waits for the end.
    th->motlp -= 1;
    if (th->motlp > 0) {
      ts_set_motion(th, 0);
    } else {
      th->flag &= ~PCALL_MOTION;
    }
  }
}

void ts_psys_motdraw(TS_PSYS* ps, int pause) {
  if (ts_pcall_pool(ps) == nullptr || tspt_flag == 0) return;
  ts_pomel_setM();
  const int skipping = (ps->flag & PSYS_SKIP) ? 1 : 0;
  // A skipped scene still draws its models, but their motions stand still.
  if (skipping) pause = 1;
  each_model_thread(ps, [&](TS_CALL* th) { ts_psys_motdrawM(th, pause, skipping); });
}

void ts_ptmir_drawMain(TS_PSYS* ps) {
  TS_CALL* pool = ts_pcall_pool(ps);
  if (pool == nullptr) return;
  int drawn = 0;
  for (int i = 0; i < PT_CALL_POOL && drawn < ps->mircnt; ++i) {
    TS_CALL& th = pool[i];
    if (th.flag == 0 || !th.hObj || !(th.flag & (PCALL_MIR | PCALL_MIRONLY))) continue;
    // Only the mirror-only draw stores motret. An actor also shown in the normal view got it from
    // ts_psys_motdrawM, and storing it again would disturb its cycle count.
    if (th.flag & PCALL_MIRONLY) th.motret = static_cast<u16>(ts_pomel_modeldraw(th.hObj, 0));
    if (th.flag & PCALL_MIR) ts_pomel_modeldrawMir(th.hObj);
    ++drawn;
  }
}

void ts_pcam_motion(TS_PSYS* ps) {
  TS_CALL* posc = ps->posc;
  TS_CALL* intec = ps->intec;
  if ((ps->flag & PSYS_CAMPOS) && posc) {
    ts_pt_motion(posc);
    posc->flag |= PCALL_MOTDONE;
  }
  // When the camera sits on and looks at the same actor, the second test keeps it from being
  // stepped twice.
  if ((ps->flag & PSYS_CAMINTE) && intec && intec != posc) {
    ts_pt_motion(intec);
    intec->flag |= PCALL_MOTDONE;
  }
  PCAMS* c = ps->cam;
  if (c == nullptr) return;
  // The link is dropped only after the step above, once the camera channel no longer follows.
  if (!(c->mp.flag & PCAMH_FOLLOW)) {
    ps->posc = nullptr;
    ps->flag &= ~PSYS_CAMPOS;
  }
  if (!(c->mi.flag & PCAMH_FOLLOW)) {
    ps->intec = nullptr;
    ps->flag &= ~PSYS_CAMINTE;
  }
}

void ts_pt_motionS() {}
void ts_pt_motionL() {}

// ---- The viewer's debug actions.

void ts_psys_debug(TS_PSYS*, int menu, HPVSEL* sel, PCAMS* cam) {
  switch (menu) {
    case 1: {
      if (cam == nullptr) break;
      // Brightness climbs by 4 per count of fr and wraps after 64: 63 gives 252, 64 gives 0.
      const int c = static_cast<int>((GameGbl.fr * 4) & 255);
      ts_crossline(cam->inte, 32, c, c, c, 0);
      break;
    }
    case 2:
      ts_pt_motionL();
      break;
    case 3:
      if (sel != nullptr && sel->ca) ts_pt_motion(sel->ca);
      break;
    default:
      break;
  }
}

void ts_psys_debugMVP(HPVSEL* sel, int pause) {
  if (sel != nullptr && sel->ca && sel->ca->hObj) ts_pomel_motionPause(sel->ca->hObj, pause);
}

// Passes the pause value to all actors with a model, going through the whole pool without relying
// on ncall; -1 means there is no pool.
int ts_psys_debugP(TS_PSYS* ps, int pause) {
  TS_CALL* pool = ts_pcall_pool(ps);
  if (pool == nullptr) return -1;
  for (int i = 0; i < PT_CALL_POOL; ++i)
    if (pool[i].flag != 0 && pool[i].hObj) ts_pomel_motionPause(pool[i].hObj, pause);
  return 0;
}
