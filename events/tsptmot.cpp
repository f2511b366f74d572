// Command groups 1 and 4: the actors' motion, and sound.
#include <cstdio>
#include <cstring>

#include "events/tspflag.h"
#include "events/tspsys.h"
#include "system/ppt.h"
#include "system/se.h"

namespace {

// A list of the script's data at rec + rel × 4: u32 count, then count
// entries of four bytes. Null with a console line when it runs past the
// script's entry, so that it loads as empty.
u32* script_list(TS_PSYS* ps, const void* rec, s16 rel, const char* what) {
  const u8* at = static_cast<const u8*>(rec) + static_cast<s32>(rel) * 4;
  if (pt_in_script(ps, at, 4)) {
    u32 count;
    std::memcpy(&count, at, 4);
    if (count <= (ps->scrend - ps->scrtop) / 4 && pt_in_script(ps, at, 4 + 4 * count))
      return reinterpret_cast<u32*>(const_cast<u8*>(at));
  }
  std::printf("puppet %s list at %x lies outside the script: none\n", what, ee_addr(at));
  return nullptr;
}

// ---- Motion.

int cmd_mot_play(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  th->motlp = static_cast<u16>(r->ss0);
  th->motlpi = 0;
  th->motno = static_cast<u16>(r->ss1);
  if (th->hObj) {
    ts_set_motion(th, r->code == CMD_MOT_PLAYS ? 1 : 0);
    th->flag |= PCALL_MOTION;
  }
  return pt_next<PT64A>(th);
}

// Yields on itself while the motion plays (0) or has fewer cycles than us0.
// A thread whose model could not be made has no cycles to count: it goes on,
// rather than wait for good.
int cmd_mot_wait(TS_CALL* th, TS_PSYS*, const void* rec) {
  const u16 n = pt_rec<PT32B>(rec)->us0;
  const bool model = th->hObj && th->hObj->pSfx;
  if (model && (n == 0 ? (th->flag & PCALL_MOTION) != 0 : th->motlpi < n)) return 0;
  return pt_next<PT32B>(th);
}

int cmd_mot_none(TS_CALL* th, TS_PSYS*, const void*) { return pt_next<PT32A>(th); }

int cmd_mot_clip(TS_CALL* th, TS_PSYS*, const void* rec) {
  if (th->hObj) ts_pomel_modelclip(th->hObj, pt_rec<PT32B>(rec)->us0 == 0 ? 1 : 0);
  return pt_next<PT32B>(th);
}

int cmd_mot_line(TS_CALL* th, TS_PSYS*, const void* rec) {
  if (pt_rec<PT32B>(rec)->us0 == 1 && th->hObj) ts_pomel_rinkaku(th->hObj);
  return pt_next<PT32B>(th);
}

int cmd_lp_data(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  u32* list = script_list(ps, rec, pt_rec<PT32A>(rec)->ss0, "lip");
  ps->cntlip = list ? static_cast<s32>(list[0]) : 0;
  ps->addrlip = list ? reinterpret_cast<s16*>(list + 1) : nullptr;
  std::printf("Lips %d %x\n", ps->cntlip, ps->addrlip.raw());
  return pt_next<PT32A>(th);
}

// ---- Sound.

// Where a thread's sounds play.
FVECTOR se_pos;

// us0 not 0: no position. A thread with a model: the model's translation,
// refreshed from the thread; otherwise the thread's position value.
float* pt_se_panpos(TS_CALL* th, u16 us0) {
  if (us0 != 0) return nullptr;
  if (HOT* m = th->hObj) {
    ts_pt_getpos(th, &m->Base.Trans);
    sceVu0CopyVector(se_pos, m->Base.Trans);
  } else {
    sceVu0CopyVector(se_pos, th->pos.p);
  }
  return se_pos;
}

int cmd_ptvoice(TS_CALL* th, TS_PSYS* ps, const void*) {
  ts_ptvoice_call(ps, ps->pmes);
  return pt_next<PT32A>(th);
}

// CMD_PTSE, CMD_PTSELP and CMD_PTSELPOFF.
int cmd_ptse(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64B* r = pt_rec<PT64B>(rec);
  const u32 word = static_cast<u32>(r->si0);
  float* pos = pt_se_panpos(th, r->us0);
  switch (r->code) {
    case CMD_PTSE:
      ySeKeyOn(word, pos, 0);
      break;
    case CMD_PTSELP:
      ts_seloop_on(ps->se, word, reinterpret_cast<FVECTOR*>(pos));
      break;
    default:
      ts_seloop_off(ps->se, word);
      break;
  }
  return pt_next<PT64B>(th);
}

int cmd_vc_data(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  u32* list = script_list(ps, rec, pt_rec<PT32A>(rec)->ss0, "voice");
  if (list) yPptSetList(list);
  ps->cntvc = list ? static_cast<s32>(list[0]) : 0;
  ps->addrvc = list ? list + 1 : nullptr;
  std::printf("Voice %d %x\n", ps->cntvc, ps->addrvc.raw());
  return pt_next<PT32A>(th);
}

// CMD_PTABGM (mode 0) and CMD_PTNBGM (mode 2).
int cmd_ptbgm(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT32A* r = pt_rec<PT32A>(rec);
  ts_pt_setBGM(ps, r->ss0, r->code == CMD_PTNBGM ? 2 : 0);
  return pt_next<PT32A>(th);
}

int cmd_snd_none(TS_CALL* th, TS_PSYS*, const void*) { return pt_next<PT96E>(th); }

}  // namespace

void ts_set_motion(TS_CALL* th, int n) {
  if (!th->hObj) return;
  if (n == 0) {
    ts_pomel_motionSet(th->hObj, th->motno);
  } else {
    ts_pomel_motionSetN(th->hObj, th->motno);
  }
}

const TS_PTFUNC TsPtMotTbl[CMD_PMOT_NUM - 0x100] = {
    cmd_mot_play,  // CMD_MOT_PLAY
    cmd_mot_wait,  // CMD_MOT_WAIT
    cmd_mot_none,  // CMD_MIME_SET
    cmd_mot_none,  // CMD_LIPS
    cmd_mot_play,  // CMD_MOT_PLAYS
    cmd_mot_clip,  // CMD_MOT_CLIP
    cmd_mot_line,  // CMD_MOT_LINE
    cmd_lp_data,   // CMD_LP_DATA
};

// The last slot, CMD_PTSEV, has no handler: the interpreter stops a thread
// that reaches it.
const TS_PTFUNC TsPtSndTbl[CMD_PSND_NUM - 0x400] = {
    cmd_ptvoice,   // CMD_PTVOICE
    cmd_ptse,      // CMD_PTSE
    cmd_vc_data,   // CMD_VC_DATA
    cmd_ptse,      // CMD_PTSELP
    cmd_ptse,      // CMD_PTSELPOFF
    cmd_ptbgm,     // CMD_PTABGM
    cmd_ptbgm,     // CMD_PTNBGM
    cmd_snd_none,  // CMD_SPITSET
    cmd_snd_none,  // CMD_SPITMV
    cmd_snd_none,  // CMD_SPITMVP
    cmd_snd_none,  // CMD_SVOLSET
    cmd_snd_none,  // CMD_SVOLMV
    cmd_snd_none,  // CMD_SVOLMVP
    nullptr,       // CMD_PTSEV
};
