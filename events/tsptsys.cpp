// Command group 0: the flow of a thread and the set-up of its actor.
#include <cstdio>

#include "events/tspall.h"
#include "events/tspfade.h"
#include "events/tspflag.h"
#include "events/tspsys.h"
#include "platform/ee/arith.h"
#include "render/map.h"
#include "render/mapbg.h"
#include "render/vpm.h"
#include "system/stagedata.h"

namespace {

// Stands in ps->model for a viewer with no model pack. cmd_type tests for it before it turns the
// value into a pointer.
constexpr u32 kNone = 0xffffffffu;

// The main thread is the TS_CALL embedded in the scene itself, so comparing addresses is enough to
// recognise it.
bool is_main(const TS_CALL* th, const TS_PSYS* ps) { return th == &ps->sys; }

// The end frame of the actor's motion, or 0 without a model object, so lengths worked out from it
// become 0 instead of reading a missing object.
float fmax_of(TS_CALL* th) { return th->hObj ? ts_pomel_motionGetFMAX(th->hObj) : 0.0f; }

// Thread times are 16 bits wide and only the low half of the integer is kept: 40000 frames would
// become -25536.
s16 to_s16(float f) { return static_cast<s16>(ee_ftoi(f)); }

// ---- Flow and threads.

int cmd_call(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  // The target is resolved before a thread is taken, so a null target claims no slot. Returning 0
  // without pt_next leaves the caller on this record.
  u8* to = pt_jump_target(th, ps, rec, pt_rec<PT32A>(rec)->ss0);
  if (to == nullptr) return 0;
  // With no thread found the call is dropped and the caller still reads on. Otherwise the
  // assignment replaces the whole flag word, so no bit of an earlier use survives.
  if (TS_CALL* t = ts_pcall_search(ps, th)) {
    t->flag = PCALL_USE;
    t->read = to;
  }
  return pt_next<PT32A>(th);
}

int cmd_end(TS_CALL*, TS_PSYS*, const void*) { return 0; }

// Steps past the record before returning 0. The 0 ends this thread's reading for now, and it later
// resumes at the following record; without the step it would set the same time again.
int cmd_time(TS_CALL* th, TS_PSYS*, const void* rec) {
  th->time = pt_rec<PT32A>(rec)->ss0;
  pt_next<PT32A>(th);
  return 0;
}

// Nested calls are not made: a SUB inside a subroutine reads on.
int cmd_sub(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  if (th->ret) return pt_next<PT32A>(th);
  u8* to = pt_jump_target(th, ps, rec, pt_rec<PT32A>(rec)->ss0);
  if (to == nullptr) return 0;
  // The return address must be taken before read is overwritten. It points just behind this SUB
  // record, so the size has to be that of PT32A.
  th->ret = th->read.get() + sizeof(PT32A);
  th->read = to;
  return 1;
}

// With no return pending the thread waits here rather than spin.
int cmd_ret(TS_CALL* th, TS_PSYS*, const void*) {
  if (!th->ret) return 0;
  th->read = th->ret;
  th->ret = nullptr;
  return 1;
}

int cmd_jmp(TS_CALL* th, TS_PSYS* ps, const void* rec) { return pt_jump(th, ps, rec, pt_rec<PT32A>(rec)->ss0); }

int cmd_flag(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT96A* r = pt_rec<PT96A>(rec);
  // With PSYS_MAIN set the flag command acts now. Otherwise the record's address is queued, at
  // most four of them, and a fifth is dropped. The queue points into the script, which must stay
  // loaded while entries wait.
  if (ps->flag & PSYS_MAIN) {
    pt_flag_work(ps, r);
  } else if (ps->nflag < 4) {
    ps->flagptr[ps->nflag++] = r;
  }
  return pt_next<PT96A>(th);
}

int cmd_flagj(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT96A* r = pt_rec<PT96A>(rec);
  bool cond;
  // Source 1 reads a progress flag: ui0 0 means flag 30, 1 means flag 31, and any other value
  // counts as false. Every other source tests ui0 as a mask on the scene flags, where one common
  // bit is enough.
  if (r->us1 == 1) {
    cond = r->ui0 == 0 ? ts_pflag_check(30) != 0 : r->ui0 == 1 ? ts_pflag_check(31) != 0 : false;
  } else {
    cond = (static_cast<u32>(ps->flag) & r->ui0) != 0;
  }
  // The inversion comes last, so it also turns the false of an unknown ui0 into a jump.
  if (r->us0 == 1) cond = !cond;
  return cond ? pt_jump(th, ps, rec, r->ss0) : pt_next<PT96A>(th);
}

int cmd_callclr(TS_CALL* th, TS_PSYS* ps, const void*) {
  // Only the main thread may clear the call buffer; in any other thread the record is passed over
  // without effect.
  if (is_main(th, ps)) {
    ts_callbuff_init(ps, 1);
    // Keeps the low 16 scene flags and drops every flag above them.
    ps->flag &= 0xffff;
    if (PCAMS* c = ps->cam) ts_pcam_init(&c->pos, &c->ang, c->proj.p);
  }
  return pt_next<PT32A>(th);
}

int cmd_time_mp(TS_CALL* th, TS_PSYS*, const void* rec) {
  // The time is a percentage of the motion: end frame 80 and ss0 50 give 80 * 50 / 100 = 40.
  // Without an object or a running motion the old time stays, but the thread still stops reading
  // here.
  if (th->hObj && (th->flag & PCALL_MOTION)) th->time = to_s16(fmax_of(th) * pt_rec<PT32A>(rec)->ss0 / 100.0f);
  pt_next<PT32A>(th);
  return 0;
}

int cmd_exit(TS_CALL*, TS_PSYS* ps, const void* rec) {
  // A scene already marked as exiting keeps its first exit. The record is not stepped over, so the
  // thread never reads beyond it.
  if (!(ps->flag & PSYS_EXIT)) pt_set_exit(ps, pt_rec<PT32A>(rec)->ss0);
  return 0;
}

int cmd_xfade_w(TS_CALL* th, TS_PSYS* ps, const void*) {
  // While either of these fade bits is set the thread stays on this record and tests again at its
  // next turn.
  if (ps->fade.flag & 0x30) return 0;
  return pt_next<PT32A>(th);
}

int cmd_cpy_ft(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  // An unknown actor number leaves this thread's own frame count unchanged.
  if (TS_CALL* o = ts_id_search(ps, pt_rec<PT32A>(rec)->ss0)) th->getft = o->getft;
  return pt_next<PT32A>(th);
}

int cmd_time_ft(TS_CALL* th, TS_PSYS*, const void*) {
  // Takes the frame count left by cmd_get_ft or cmd_cpy_ft. Only its low 16 bits fit: 70000 would
  // become 4464.
  th->time = static_cast<s16>(th->getft & 0xffff);
  pt_next<PT32A>(th);
  return 0;
}

int cmd_loops(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  // A thread has two loop counters; any other number skips the record, which keeps the array index
  // in range.
  if (r->ss0 < 0 || r->ss0 > 1) return pt_next<PT64A>(th);
  s16& n = th->loop[r->ss0];
  // A counter of 0 means the loop is not running yet. With ss1 3 the first arrival stores 3 and
  // jumps, the next two leave 2 and 1 and jump, and the fourth reaches 0 and reads on: three
  // jumps, so a body placed before the record runs four times. The counter ends at 0, ready for
  // reuse.
  if (n == 0) {
    n = r->ss1;
    return pt_jump(th, ps, rec, r->ss2);
  }
  n = static_cast<s16>(n - 1);
  return n != 0 ? pt_jump(th, ps, rec, r->ss2) : pt_next<PT64A>(th);
}

int cmd_ptnext(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  ps->flag |= PSYS_NEXT;
  // Packs two numbers into one word, the first in the high byte: 2 and 3 give 0x0203.
  ps->ncVi = static_cast<s16>(r->ss0 * 256 + r->ss1);
  ps->ncSc = r->ss2;
  // The cast to u16 stops a negative value from being sign-extended and printed with eight digits.
  std::printf("Next V %04x S %d\n", static_cast<u16>(ps->ncVi), ps->ncSc);
  return pt_next<PT64A>(th);
}

// ---- Actor set-up.

int cmd_type(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  th->id = r->ss0;
  th->chr = r->ss1;
  th->fhm = r->ss2;
  const bool viewer = tspt_view != 0;
  // Without a pack the viewer still records the three numbers above, but the thread gets no new
  // object.
  if (viewer && ps->model == kNone) return pt_next<PT64A>(th);
  if (HOT* m = ts_pomel_workGet()) {
    if (viewer) {
      u32* pack = ee_ptr<u32>(ps->model);
      // The first word of the pack is its entry count, so the index is checked against it before
      // the address is looked up. Outside the viewer the character number chooses the model
      // instead.
      if (th->fhm >= 0 && static_cast<u32>(th->fhm) < pack[0]) ts_pomel_modelinit(m, GetFHMAddress(pack, th->fhm));
    } else {
      ts_pomel_modelinit2(m, th->chr);
    }
    // The object keeps pointers into this thread's light matrices, so the thread must stay where
    // it is for as long as the object uses them.
    m->pNormalLight = &th->NormalLight;
    m->pLightColor = &th->LightColor;
    th->hObj = m;
  }
  return pt_next<PT64A>(th);
}

int cmd_draw(TS_CALL* th, TS_PSYS*, const void* rec) {
  // The sense is inverted: 0 shows the actor and any other value hides it.
  if (pt_rec<PT32A>(rec)->ss0 != 0) {
    th->flag |= PCALL_HIDE;
  } else {
    th->flag &= ~PCALL_HIDE;
  }
  return pt_next<PT32A>(th);
}

int cmd_size(TS_CALL* th, TS_PSYS*, const void* rec) {
  const s16 s = pt_rec<PT32A>(rec)->ss0;
  // Sizes 1 to 3 are passed on; every other number selects size 0.
  if (th->hObj) ts_pomel_modelsizeCHG(th->hObj, s >= 1 && s <= 3 ? s : 0);
  return pt_next<PT32A>(th);
}

int cmd_scale(TS_CALL* th, TS_PSYS*, const void* rec) {
  // The step below uses PT64C even without an object, because the reader must always advance by
  // the size of the record it has just read.
  if (th->hObj) ts_pomel_modelscale(th->hObj, pt_rec<PT64C>(rec)->f0);
  return pt_next<PT64C>(th);
}

int cmd_idset(TS_CALL* th, TS_PSYS*, const void* rec) {
  th->id = pt_rec<PT32A>(rec)->ss0;
  return pt_next<PT32A>(th);
}

int cmd_chrset(TS_CALL* th, TS_PSYS*, const void* rec) {
  th->chr = pt_rec<PT32A>(rec)->ss0;
  return pt_next<PT32A>(th);
}

int cmd_mk_mat(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  // Value 1 takes the mark from this thread. Any other value requests it, which is granted only to
  // a thread without a model object.
  if (static_cast<u16>(pt_rec<PT32A>(rec)->ss0) == 1) {
    th->flag &= ~PCALL_MKMAT;
  } else if (!th->hObj) {
    // The thread found holding the mark loses it before this one takes it, so the mark moves
    // instead of being duplicated.
    if (TS_CALL* o = ts_pfg_search(ps, PCALL_MKMAT)) o->flag &= ~PCALL_MKMAT;
    th->flag |= PCALL_MKMAT;
  }
  return pt_next<PT32A>(th);
}

// ---- Position, rotation and light channels. The rotation and light-angle
// channels hold degrees and wrap their targets; the colours clamp theirs.

enum class Kind { Pos, Rot, Color, LightRot };

// Maps a kind to the channel it drives, letting one handler template serve all four. Colour and
// light angle go to the light last chosen by cmd_light_no, so that command has to come first in
// the script.
PCAMSC* channel(TS_CALL* th, Kind k) {
  switch (k) {
    case Kind::Pos:
      return &th->pos;
    case Kind::Rot:
      return &th->rot;
    case Kind::Color:
      return &th->lcolor[th->lightno];
    case Kind::LightRot:
      return &th->nlw[th->lightno];
  }
  return &th->pos;
}

// Runs after a move has filled in the channel, because it corrects the finished target and leaves
// the speed alone. The shifted flag bit marks the selected light as driven by its angle channel;
// cmd_nlight clears it.
void after_target(TS_CALL* th, Kind k, PCAMSC* c) {
  if (k == Kind::Rot || k == Kind::LightRot) ts_pall_rot180V(&c->moku);
  if (k == Kind::Color) ts_pall_limitV(&c->moku, 1.0f, 0.0f);
  if (k == Kind::LightRot) th->flag |= PCALL_NLW0 << th->lightno;
}

template <Kind K>
int cmd_set(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  PCAMSC* c = channel(th, K);
  // Only the three current values change. Speed, acceleration and target stay as they were, so a
  // channel in motion is not stopped by this.
  c->p[0] = r->f0;
  c->p[1] = r->f1;
  c->p[2] = r->f2;
  if (K == Kind::LightRot) th->flag |= PCALL_NLW0 << th->lightno;
  return pt_next<PT128A>(th);
}

template <Kind K>
int cmd_spd(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  // A speed or acceleration has no target, so after_target is not used here and the light-angle
  // flag is set directly.
  pt_check_spdset(channel(th, K), r->f0, r->f1, r->f2);
  if (K == Kind::LightRot) th->flag |= PCALL_NLW0 << th->lightno;
  return pt_next<PT128A>(th);
}

template <Kind K>
int cmd_acc(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  pt_accset(channel(th, K), r->f0, r->f1, r->f2);
  if (K == Kind::LightRot) th->flag |= PCALL_NLW0 << th->lightno;
  return pt_next<PT128A>(th);
}

template <Kind K, bool To>
int cmd_mv(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT128B* r = pt_rec<PT128B>(rec);
  PCAMSC* c = channel(th, K);
  // To selects between two forms of the move. Both take their duration from th->getft, so a script
  // sets that first, for instance with cmd_get_ft. Both also write the target that after_target
  // then corrects.
  if (To) {
    comm_getft_mvp(c, r->f0, r->f1, r->f2, th->getft, r->uc0, r->uc1);
  } else {
    comm_getft_mv(c, r->f0, r->f1, r->f2, th->getft, r->uc0, r->uc1);
  }
  after_target(th, K, c);
  return pt_next<PT128B>(th);
}

template <Kind K, bool To>
int cmd_mh(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT160A* r = pt_rec<PT160A>(rec);
  PCAMSC* c = channel(th, K);
  // Differs from cmd_mv in passing one more parameter, ss0, which is why the record is the longer
  // PT160A.
  if (To) {
    comm_getft_mhp(c, r->f0, r->f1, r->f2, th->getft, r->uc0, r->uc1, r->ss0);
  } else {
    comm_getft_mh(c, r->f0, r->f1, r->f2, th->getft, r->uc0, r->uc1, r->ss0);
  }
  after_target(th, K, c);
  return pt_next<PT160A>(th);
}

template <Kind K>
int cmd_spd1(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT64C* r = pt_rec<PT64C>(rec);
  // us0 goes along with a single value, where cmd_spd gives all three components at once.
  comm_sys_spd1(channel(th, K), r->us0, r->f0);
  if (K == Kind::LightRot) th->flag |= PCALL_NLW0 << th->lightno;
  return pt_next<PT64C>(th);
}

// CMD_POS_CP and CMD_POS_CPM: placed by another actor, the offset added or
// turned into that actor's frame.
int cmd_pos_cp(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  // Both resets come before the search, so they happen even when no actor has the number.
  ts_pcam_cinit(&th->pos);
  ts_pcall_rtinit(th);
  if (TS_CALL* o = ts_id_search(ps, r->ss0)) {
    FVECTOR at;
    ts_pt_getpos(o, &at);
    if (r->code == CMD_POS_CPM) {
      // The offset has w 1 so that the matrix adds the other actor's position as well as turning
      // the offset; with w 0 the result would lie near the origin.
      FVECTOR rot, off = {r->f0, r->f1, r->f2, 1.0f};
      FMATRIX m;
      ts_pt_getrot(o, &rot);
      ts_pcall_mkm(&at, &rot, m);
      sceVu0ApplyMatrix(th->pos.p, m, off);
    } else {
      // Here the offset keeps the world axes: an actor at (10, 0, 5) and an offset of (1, 0, -2)
      // give (11, 0, 3), however that actor is turned.
      th->pos.p[0] = at[0] + r->f0;
      th->pos.p[1] = at[1] + r->f1;
      th->pos.p[2] = at[2] + r->f2;
    }
    th->pos.p[3] = 1.0f;
  }
  return pt_next<PT128A>(th);
}

int cmd_rot_cp(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  ts_pcam_cinit(&th->rot);
  ts_pcall_rtinit(th);
  if (TS_CALL* o = ts_id_search(ps, r->ss0)) {
    FVECTOR d;
    ts_pt_getrotD(o, &d);
    th->rot.p[0] = d[0] + r->f0;
    th->rot.p[1] = d[1] + r->f1;
    th->rot.p[2] = d[2] + r->f2;
    // The sum can leave the half-turn range, as 170 + 30 = 200 does, so it is wrapped after all
    // three angles are added.
    ts_pall_rot180V(&th->rot.p);
  }
  return pt_next<PT128A>(th);
}

int cmd_pos_mvpc(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT160A* r = pt_rec<PT160A>(rec);
  TS_CALL* o = ts_id_search(ps, r->ss0);
  // Needs the other actor's model object for its matrix and a non-zero frame count to spread the
  // move over. If anything is missing the position channel is left untouched.
  if (o != nullptr && o->hObj && th->getft != 0) {
    FVECTOR t;
    // The point is read once, from the model matrix numbered ss1. The target is therefore fixed
    // from here on and does not follow the other actor if it moves.
    ts_pomel_matrixtrans(o->hObj, &t, r->ss1);
    t[0] += r->f0;
    t[1] += r->f1;
    t[2] += r->f2;
    t[3] = 1.0f;
    std::printf("mt %f %f %f\n", static_cast<double>(t[0]), static_cast<double>(t[1]), static_cast<double>(t[2]));
    PCAMSC& c = th->pos;
    sceVu0CopyVector(c.moku, t);
    // The speed first holds the whole distance to the target. The two calls below then work on it
    // with the frame count, so their order matters.
    for (int i = 0; i < 3; ++i) c.spd[i] = t[i] - c.p[i];
    c.spd[3] = 0.0f;
    comm_p128b_ft(&c, th->getft);
    comm_jigen_spd(&c.spd, &c.acc, static_cast<float>(th->getft), r->uc0, r->uc1);
  }
  return pt_next<PT160A>(th);
}

int cmd_pos_cpt(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT160A* r = pt_rec<PT160A>(rec);
  TS_CALL* o = ts_id_search(ps, r->ss0);
  if (o != nullptr && o->hObj) {
    FVECTOR t;
    ts_pomel_matrixtrans(o->hObj, &t, r->ss1);
    // Unlike in cmd_pos_cp, the channel is reset only once the source point is known, so a failed
    // search keeps the old position and movement.
    ts_pcam_cinit(&th->pos);
    th->pos.p[0] = t[0] + r->f0;
    th->pos.p[1] = t[1] + r->f1;
    th->pos.p[2] = t[2] + r->f2;
    th->pos.p[3] = 1.0f;
  }
  return pt_next<PT160A>(th);
}

int cmd_get_ft(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  // The result goes to th->getft, which the moves and cmd_time_ft use afterwards. With an end
  // frame of 40, three loops left give 120, 50 percent gives 20 and two whole loops give 80.
  // Without a model object those three give 0, and so does an unknown selector.
  const float fmax = fmax_of(th);
  float ft = 0.0f;
  switch (r->ss0) {
    case 0:  // PGETFT_ML: the loops left of the motion
      ft = static_cast<float>(th->motlp) * fmax;
      break;
    case 1:  // PGETFT_MP: a percentage of the motion
      ft = static_cast<float>(r->ss1) * fmax / 100.0f;
      break;
    case 2:  // PGETFT_LP: whole loops of it
      ft = static_cast<float>(r->ss1) * fmax;
      break;
    case 3:  // PGETFT_TM: frames
      ft = static_cast<float>(r->ss1);
      break;
    case 4:  // PGETFT_ZN: what is left of the running motion
      if (th->hObj) {
        const float now = ts_pomel_motionGetFrm(th->hObj);
        // The current frame is capped at the end frame, so the remainder never falls below 0:
        // frame 30 of 40 leaves 10, and frame 45 leaves 0.
        ft = fmax - (now < fmax ? now : fmax);
      }
      break;
    default:
      break;
  }
  th->getft = ee_ftoi(ft);
  return pt_next<PT64A>(th);
}

// ---- Lights: only lights 0-2 exist.

int cmd_nlight(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  if (r->ss0 >= 0 && r->ss0 <= 2) {
    th->nlight[r->ss0][0] = r->f0;
    th->nlight[r->ss0][1] = r->f1;
    th->nlight[r->ss0][2] = r->f2;
    // The values are now given directly, so the light stops being marked as angle-driven. The bit
    // is that of light ss0, not of the selected light.
    th->flag &= ~(PCALL_NLW0 << r->ss0);
  }
  return pt_next<PT128A>(th);
}

int cmd_ambient(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  th->ambi[0] = r->f0;
  th->ambi[1] = r->f1;
  th->ambi[2] = r->f2;
  return pt_next<PT128A>(th);
}

int cmd_light_no(TS_CALL* th, TS_PSYS*, const void* rec) {
  const s16 n = pt_rec<PT32A>(rec)->ss0;
  // Other numbers are ignored, and that keeps lightno a valid index for channel() and for the flag
  // shift.
  if (n >= 0 && n <= 2) th->lightno = n;
  return pt_next<PT32A>(th);
}

// Changes nothing, but the record must still be stepped over at its full PT64A size.
int cmd_light_sw(TS_CALL* th, TS_PSYS*, const void*) { return pt_next<PT64A>(th); }

// ---- Messages.

int cmd_mes_data(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  u8* text = pt_al_data(th, ps, rec, pt_rec<PT32A>(rec)->ss0);
  // Without text the thread stays on this record and the message keeps its previous data.
  if (text == nullptr) return 0;
  ts_pmes_set(ps->pmes, reinterpret_cast<u16*>(text));
  return pt_next<PT32A>(th);
}

int cmd_mes_start(TS_CALL* th, TS_PSYS* ps, const void*) {
  // A pending wait is cleared as the start is requested, so the two flags are not left set
  // together by this command.
  ps->flag &= ~PSYS_MESWAIT;
  ps->flag |= PSYS_MESST;
  return pt_next<PT32A>(th);
}

int cmd_mes_window(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  // Any non-zero value is reduced to 1.
  ts_pmes_window(ps->pmes, pt_rec<PT32B>(rec)->us0 > 0 ? 1 : 0);
  return pt_next<PT32B>(th);
}

int cmd_mes_spd(TS_CALL* th, TS_PSYS*, const void*) { return pt_next<PT32A>(th); }

int cmd_mes_reta(TS_CALL* th, TS_PSYS* ps, const void*) {
  ts_pmes_reta(ps->pmes);
  return pt_next<PT32A>(th);
}

// ---- Effects and fades.

int cmd_effect(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  std::printf("_EFFECT %d %d\n", r->ss0, r->ss1);
  // The thread's current effect is removed in both cases, so starting one replaces the old one,
  // and a non-zero ss0 only removes.
  ts_call_efcdel(th, ps);
  if (r->ss0 == 0) ts_call_efcon(th, ps, r->ss1, CMD_EFFECT);
  return pt_next<PT64A>(th);
}

int cmd_econt(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  std::printf("_ECONT %d %d\n", r->ss0, r->ss1);
  if (r->ss0 == 0) {
    ts_call_efcon(th, ps, r->ss1, CMD_ECONT);
  } else {
    // Removal goes by effect number and not by thread, so a thread can end a controller that
    // another one started.
    ts_call_efcdelE(ps, r->ss1);
  }
  return pt_next<PT64A>(th);
}

// The colour commands; the additive forms also mark an active fade additive.
template <int Op, bool Add>
int cmd_col(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64E* r = pt_rec<PT64E>(rec);
  TS_FADE* f = &ps->fade;
  if (Op == 0) {
    // Four zero bytes reset the fade. Otherwise uc3 is not used, and the fourth value passed on is
    // the low byte of us0; in the other two forms us0 is passed whole as the last argument.
    if (r->uc0 == 0 && r->uc1 == 0 && r->uc2 == 0 && r->uc3 == 0) {
      ts_pfade_init(f);
    } else {
      ts_pfade_set(f, r->uc0, r->uc1, r->uc2, static_cast<u8>(r->us0 & 0xff));
    }
  } else if (Op == 1) {
    ts_pfade_in(f, r->uc0, r->uc1, r->uc2, 128, r->us0);
  } else {
    ts_pfade_out(f, r->uc0, r->uc1, r->uc2, 128, r->us0);
  }
  // Tested after the fade call, because that call decides whether a fade is active; an inactive
  // one does not get the additive mark.
  if (Add && (f->flag & 0x1)) f->flag |= 0x8;
  return pt_next<PT64E>(th);
}

int cmd_xfade(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  ts_pfade_x(&ps->fade, pt_rec<PT32B>(rec)->us0);
  return pt_next<PT32B>(th);
}

// ---- Map settings.

int cmd_wqmode(TS_CALL* th, TS_PSYS*, const void* rec) {
  // Inverted: record value 0 turns the setting on and any other value turns it off.
  tspt_wq = pt_rec<PT32A>(rec)->ss0 == 0 ? 1 : 0;
  return pt_next<PT32A>(th);
}

int cmd_bgmode(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT64A* r = pt_rec<PT64A>(rec);
  // Inverted in the same way: ss0 0 becomes 1, for the background numbered ss1.
  ts_bg_onoff(r->ss1, r->ss0 == 0 ? 1 : 0);
  return pt_next<PT64A>(th);
}

// CMD_FOGNEAR and CMD_FOGFAR: the area view's fog, applied to the map.
int cmd_fog(TS_CALL* th, TS_PSYS*, const void* rec) {
  const PT64B* r = pt_rec<PT64B>(rec);
  if (r->code == CMD_FOGNEAR) {
    mapvw.fog_near = r->si0;
  } else {
    mapvw.fog_far = r->si0;
  }
  // Writing the view's field alone is not enough; this call passes the changed distance on to the
  // map.
  ts_set_vpmfog(&VpmInfo);
  return pt_next<PT64B>(th);
}

int cmd_wqwave(TS_CALL* th, TS_PSYS*, const void* rec) {
  // Erasing comes first, otherwise the new wave would be wiped out too.
  tsWQ_allwaveErase();
  tsWQ_waveSet(pt_rec<PT32A>(rec)->ss0);
  return pt_next<PT32A>(th);
}

}  // namespace

// The order is the command numbering, so a new handler goes at its command's position. An entry
// too few would compile and leave a null pointer at the end. Handlers shared by two commands
// either treat them alike, as cmd_time does, or look at the record's code, as cmd_pos_cp and
// cmd_fog do.
const TS_PTFUNC TsPtSysTbl[CMD_PSYS_NUM] = {
    cmd_call,                       // CMD_CALL
    cmd_end,                        // CMD_END
    cmd_time,                       // CMD_TIME
    cmd_sub,                        // CMD_SUB
    cmd_ret,                        // CMD_RET
    cmd_type,                       // CMD_TYPE
    cmd_set<Kind::Pos>,             // CMD_POS
    cmd_set<Kind::Rot>,             // CMD_ROT
    cmd_draw,                       // CMD_DRAW
    cmd_jmp,                        // CMD_JMP
    cmd_flag,                       // CMD_FLAG
    cmd_flagj,                      // CMD_FLAGJ
    cmd_spd<Kind::Pos>,             // CMD_POS_SPD
    cmd_acc<Kind::Pos>,             // CMD_POS_ACC
    cmd_spd<Kind::Rot>,             // CMD_ROT_SPD
    cmd_acc<Kind::Rot>,             // CMD_ROT_ACC
    cmd_mv<Kind::Pos, false>,       // CMD_POS_MV
    cmd_callclr,                    // CMD_CALLCLR
    cmd_mv<Kind::Rot, false>,       // CMD_ROT_MV
    cmd_time_mp,                    // CMD_TIME_MP
    cmd_time,                       // CMD_TIME_MF
    cmd_nlight,                     // CMD_NLIGHT
    cmd_set<Kind::Color>,           // CMD_LTCOL
    cmd_ambient,                    // CMD_AMBIENT
    cmd_size,                       // CMD_SIZE
    cmd_mes_data,                   // CMD_MES_DATA
    cmd_mes_start,                  // CMD_MES_START
    cmd_mes_window,                 // CMD_MES_WINDOW
    cmd_mes_spd,                    // CMD_MES_SPD
    cmd_mes_reta,                   // CMD_MES_RETA
    cmd_get_ft,                     // CMD_GET_FT
    cmd_mv<Kind::Pos, true>,        // CMD_POS_MVP
    cmd_mv<Kind::Rot, true>,        // CMD_ROT_MVP
    cmd_scale,                      // CMD_SCALE
    cmd_spd1<Kind::Pos>,            // CMD_POS_SPD1
    cmd_spd1<Kind::Rot>,            // CMD_ROT_SPD1
    cmd_light_no,                   // CMD_LIGHT_NO
    cmd_light_sw,                   // CMD_LIGHT_SW
    cmd_spd<Kind::Color>,           // CMD_LTCOL_SPD
    cmd_acc<Kind::Color>,           // CMD_LTCOL_ACC
    cmd_mv<Kind::Color, false>,     // CMD_LTCOL_MV
    cmd_mv<Kind::Color, true>,      // CMD_LTCOL_MVP
    cmd_spd1<Kind::Color>,          // CMD_LTCOL_SPD1
    cmd_spd<Kind::LightRot>,        // CMD_LTROT_SPD
    cmd_acc<Kind::LightRot>,        // CMD_LTROT_ACC
    cmd_mv<Kind::LightRot, false>,  // CMD_LTROT_MV
    cmd_mv<Kind::LightRot, true>,   // CMD_LTROT_MVP
    cmd_spd1<Kind::LightRot>,       // CMD_LTROT_SPD1
    cmd_effect,                     // CMD_EFFECT
    cmd_col<0, false>,              // CMD_COL
    cmd_col<1, false>,              // CMD_COL_IN
    cmd_col<2, false>,              // CMD_COL_OUT
    cmd_pos_cp,                     // CMD_POS_CP
    cmd_rot_cp,                     // CMD_ROT_CP
    cmd_pos_mvpc,                   // CMD_POS_MVPC
    cmd_set<Kind::LightRot>,        // CMD_LTROT
    cmd_wqmode,                     // CMD_WQMODE
    cmd_pos_cpt,                    // CMD_POS_CPT
    cmd_idset,                      // CMD_IDSET
    cmd_chrset,                     // CMD_CHRSET
    cmd_exit,                       // CMD_EXIT
    cmd_col<0, true>,               // CMD_ACOL
    cmd_col<1, true>,               // CMD_ACOL_IN
    cmd_col<2, true>,               // CMD_ACOL_OUT
    cmd_econt,                      // CMD_ECONT
    cmd_xfade,                      // CMD_XFADE
    cmd_xfade_w,                    // CMD_XFADE_W
    cmd_mh<Kind::Pos, false>,       // CMD_POS_MH
    cmd_mh<Kind::Rot, false>,       // CMD_ROT_MH
    cmd_mh<Kind::Pos, true>,        // CMD_POS_MHP
    cmd_mh<Kind::Rot, true>,        // CMD_ROT_MHP
    cmd_mk_mat,                     // CMD_MK_MAT
    cmd_pos_cp,                     // CMD_POS_CPM
    cmd_cpy_ft,                     // CMD_CPY_FT
    cmd_time_ft,                    // CMD_TIME_FT
    cmd_loops,                      // CMD_LOOPS
    cmd_bgmode,                     // CMD_BGMODE
    cmd_fog,                        // CMD_FOGNEAR
    cmd_fog,                        // CMD_FOGFAR
    cmd_ptnext,                     // CMD_PTNEXT
    cmd_wqwave,                     // CMD_WQWAVE
};
