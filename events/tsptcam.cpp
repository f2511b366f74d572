// Command group 2: the event camera. Every command moves past its record
// and reads on.
#include "events/tspall.h"
#include "events/tspsys.h"
#include "render/sfxmot.h"

namespace {

void set4(FVECTOR v, float x, float y, float z, float w) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  v[3] = w;
}

// The targets of the channel commands.
enum class T { P, I, A, LP, LI };

PCAMSC* chan(PCAMS* c, T t) {
  switch (t) {
    case T::P:
      return &c->wp;
    case T::I:
      return &c->wi;
    case T::A:
      return &c->wa;
    case T::LP:
      return &c->mp.r;
    case T::LI:
      return &c->mi.r;
  }
  // Each enumerator returns above, so this only gives the function a value on every path; a new
  // target without its own case would end up moving wp.
  return &c->wp;
}

// P and LP share the hold mp, and all the others get mi. That includes A, which has no hold of its
// own, so don't call this for A.
PCAMSM* hold_of(PCAMS* c, T t) { return t == T::P || t == T::LP ? &c->mp : &c->mi; }

// The channel cleared, value and world point (x, y, z, 1), a world hold.
void world_point(PCAMSC* ch, PCAMSM* h, FVECTOR* out, float x, float y, float z) {
  // The clear has to come first, because it covers the value that the next lines write.
  ts_pcam_cinit(ch);
  set4(ch->p, x, y, z, 1.0f);
  // The target is set equal to the value, so the two agree until a later move sets a new target.
  sceVu0CopyVector(ch->moku, ch->p);
  set4(*out, x, y, z, 1.0f);
  h->flag |= PCAMH_WORLD;
}

// ---- The vector channels.

template <T K>
int cmd_set(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  PCAMS* c = ps->cam;
  // Without a camera the command does nothing, but it still steps past its record; otherwise the
  // thread would meet the same record again.
  if (c == nullptr) return pt_next<PT128A>(th);
  switch (K) {
    case T::P:
      world_point(&c->wp, &c->mp, &c->pos, r->f0, r->f1, r->f2);
      break;
    case T::I:
      world_point(&c->wi, &c->mi, &c->inte, r->f0, r->f1, r->f2);
      break;
    case T::A:
      // The angle call takes no camera argument, so only the speed clear below is tied to ps->cam.
      ts_pcam_set_ang(r->f0, r->f1, r->f2, 0);
      ts_pcam_spdclr(&c->wa);
      break;
    case T::LP:
    case T::LI: {
      // A local rotation writes the value alone. Unlike world_point it leaves the channel's target
      // as it was, and it asks for the hold to be evaluated instead of marking it as a world hold.
      PCAMSC* ch = chan(c, K);
      set4(ch->p, r->f0, r->f1, r->f2, 1.0f);
      hold_of(c, K)->flag |= PCAMH_EVAL;
      ts_pcam_spdclr(ch);
      break;
    }
  }
  return pt_next<PT128A>(th);
}

template <T K>
int cmd_spd(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  if (ps->cam) pt_check_spdset(chan(ps->cam, K), r->f0, r->f1, r->f2);
  return pt_next<PT128A>(th);
}

template <T K>
int cmd_acc(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  if (ps->cam) pt_accset(chan(ps->cam, K), r->f0, r->f1, r->f2);
  return pt_next<PT128A>(th);
}

// One speed for a channel: us0 and the single float f0 go on together, where cmd_spd passes three
// floats.
template <T K>
int cmd_spd1(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64C* r = pt_rec<PT64C>(rec);
  if (ps->cam) comm_sys_spd1(chan(ps->cam, K), r->us0, r->f0);
  return pt_next<PT64C>(th);
}

// Angle and local-rotation targets are wrapped after a move by.
template <T K>
void wrap_target(PCAMSC* ch, bool always) {
  if (K == T::A || (always && (K == T::LP || K == T::LI))) ts_pall_rot180V(&ch->moku);
}

// To selects the move to a given value (MVP codes), otherwise the move is by an amount (MV codes).
// The duration isn't in the record: it comes from th->getft, so the script must set that
// beforehand.
template <T K, bool To>
int cmd_mv(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT128B* r = pt_rec<PT128B>(rec);
  if (PCAMS* c = ps->cam) {
    PCAMSC* ch = chan(c, K);
    if (To) {
      comm_getft_mvp(ch, r->f0, r->f1, r->f2, th->getft, r->uc0, r->uc1);
    } else {
      comm_getft_mv(ch, r->f0, r->f1, r->f2, th->getft, r->uc0, r->uc1);
    }
    // Passing !To means a local rotation is wrapped after a move by but keeps the exact target of
    // a move to. With getft 0 no target is wrapped.
    if (th->getft != 0) wrap_target<K>(ch, !To);
  }
  return pt_next<PT128B>(th);
}

template <T K, bool To>
int cmd_mh(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT160A* r = pt_rec<PT160A>(rec);
  if (PCAMS* c = ps->cam) {
    PCAMSC* ch = chan(c, K);
    if (To) {
      comm_getft_mhp(ch, r->f0, r->f1, r->f2, th->getft, r->uc0, r->uc1, r->ss0);
    } else {
      comm_getft_mh(ch, r->f0, r->f1, r->f2, th->getft, r->uc0, r->uc1, r->ss0);
    }
    // Here the flag is false in both forms, so of the MH and MHP commands only those for the angle
    // wrap their target.
    if (th->getft != 0) wrap_target<K>(ch, false);
  }
  return pt_next<PT160A>(th);
}

// ---- The distance and projection channels.

PCAMSL* lchan(PCAMS* c, bool proj) { return proj ? &c->proj : &c->len; }

// J picks the channel in this and the following commands: false is the distance len, true the
// projection proj.
template <bool J>
int cmd_lset(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  if (ps->cam) {
    PCAMSL* l = lchan(ps->cam, J);
    l->p = pt_rec<PT64C>(rec)->f0;
    ts_pcamsl_spdclr(l);
  }
  return pt_next<PT64C>(th);
}

template <bool J>
int cmd_lspd(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  if (ps->cam) {
    PCAMSL* l = lchan(ps->cam, J);
    l->spd = pt_rec<PT64C>(rec)->f0;
    // Clearing the acceleration drops one left by an earlier command, so a script that wants both
    // must give the speed first and the acceleration after it.
    l->acc = 0.0f;
  }
  return pt_next<PT64C>(th);
}

template <bool J>
int cmd_lacc(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  if (ps->cam) lchan(ps->cam, J)->acc = pt_rec<PT64C>(rec)->f0;
  return pt_next<PT64C>(th);
}

template <bool J, bool To>
int cmd_lmv(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT64F* r = pt_rec<PT64F>(rec);
  if (ps->cam) {
    PCAMSL* l = lchan(ps->cam, J);
    // A duration of 0 stops the channel where it is; the value does not jump to the target.
    if (th->getft == 0) {
      ts_pcamsl_spdclr(l);
    } else {
      // With p = 100 and f0 = 50, a move to gives moku 50 and spd -50, a move by gives moku 150
      // and spd 50. At this point spd holds the whole distance, which comm_jigen_spdL then
      // receives along with the time and the two curve bytes.
      l->moku = To ? r->f0 : l->p + r->f0;
      l->spd = l->moku - l->p;
      // Zero was dealt with above, so this only lifts a negative duration to one frame.
      l->time = th->getft < 1 ? 1 : th->getft;
      l->flag |= PCAM_MOVE;
      comm_jigen_spdL(l, static_cast<float>(l->time), r->uc0, r->uc1);
    }
  }
  return pt_next<PT64F>(th);
}

// ---- Holds.

// The rebuilt placement matrix of a thread with a model: its position and
// rotation, turned about Y, then X, then Z.
void placement_matrix(TS_CALL* th, FMATRIX m) {
  FVECTOR pos, rot;
  ts_pt_getpos(th, &pos);
  ts_pt_getrot(th, &rot);
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixY(m, m, rot[1]);
  sceVu0RotMatrixX(m, m, rot[0]);
  sceVu0RotMatrixZ(m, m, rot[2]);
  // The translation goes in last, because a rotation applied after it would also turn the
  // position.
  sceVu0TransMatrix(m, m, pos);
}

// The matrix a hold source of a thread names, or null. pinned: a vector
// source -2 of a thread without a model, the thread's own position.
FMATRIX* source_matrix(TS_CALL* th, TS_PSYS* ps, s16 src, bool keeping, bool vec_form, bool* pinned) {
  *pinned = false;
  if (HOT* m = th->hObj) {
    if (src == -1) {
      // A keeping form uses the matrix within this same command, so the model's own matrix is
      // first rebuilt from the thread's current position and rotation.
      if (keeping) placement_matrix(th, m->Base.LcMtx);
      return &m->Base.LcMtx;
    }
    // With a model, -1 is the only negative source that names a matrix. The others, -2 included,
    // give null.
    if (src < 0) return nullptr;
    MOTION* mot = static_cast<MOTION*>(m->pMot.get());
    // Sources from 0 up index the motion's coordinates: with CoordNum 20, 0 to 19 are valid and 20
    // gives null, as does a model without a motion or without coordinates.
    if (mot == nullptr || !mot->pCoord || src >= mot->CoordNum) return nullptr;
    return &mot->pCoord.get()[src].Mtx;
  }
  // The offset matrix form passes vec_form false, so there -2 falls through to the placement
  // matrix below.
  if (src == -2 && vec_form) {
    *pinned = true;
    return nullptr;
  }
  // For a thread that makes the scene's matrix, src no longer matters: wmat is refreshed from the
  // thread's position and rotation and handed out.
  if (th->flag & PCALL_MKMAT) {
    ts_pcall_mkm(&th->pos.p, &th->rot.p, ps->wmat);
    return &ps->wmat;
  }
  return nullptr;
}

// Records which actor the camera point or interest follows. The pointer and its flag bit change
// together, so the bit is set only while the pointer names a thread that had a model.
void link(TS_CALL* th, TS_PSYS* ps, bool inte) {
  const bool model = th->hObj;
  EEPtr<TS_CALL>& who = inte ? ps->intec : ps->posc;
  const u32 bit = inte ? PSYS_CAMINTE : PSYS_CAMPOS;
  if (model) {
    who = th;
    ps->flag |= bit;
  } else {
    who = nullptr;
    ps->flag &= ~bit;
  }
}

// The offset forms (VEC, MAT) and the keeping forms (VECG, MATG) of the
// position (inte false) or the interest.
void hold_cmd(TS_CALL* th, TS_PSYS* ps, s16 src, bool inte, bool matrix, bool keeping, const float* offset) {
  PCAMS* c = ps->cam;
  if (c != nullptr) {
    PCAMSC* ch = inte ? &c->wi : &c->wp;
    PCAMSM* h = inte ? &c->mi : &c->mp;
    bool pinned = false;
    // The pinned vector hold serves the vector forms and the keeping matrix
    // form.
    FMATRIX* m = source_matrix(th, ps, src, keeping, !matrix || keeping, &pinned);
    // The mode passed to the hold calls: 1 for the offset forms, 0 for the keeping forms, and 2
    // for the pinned hold below.
    const int fg = keeping ? 0 : 1;
    // A pinned hold uses neither the record's offset nor the back-calculation. If there is no
    // matrix either, the channel and hold stay as they were.
    if (pinned) {
      ts_pcam_vhold(ch, h, &th->pos.p, 2);
    } else if (m != nullptr) {
      if (matrix) {
        ts_pcam_mhold(ch, h, m, fg);
      } else {
        // A vector hold takes only row 3 of the matrix, its translation, and so ignores the
        // rotation.
        ts_pcam_vhold(ch, h, reinterpret_cast<FVECTOR*>(&(*m)[3]), fg);
      }
      if (keeping) {
        // Runs after the hold is set up, since it is given that hold together with the current
        // world point and the channel; the record of a keeping form carries no offset.
        ts_pcam_gyakusan(inte ? &c->inte : &c->pos, ch, h);
      } else {
        set4(ch->p, offset[0], offset[1], offset[2], 1.0f);
      }
    }
  }
  // Outside the camera test on purpose of order: the link is updated even when there is no camera
  // or the source named no matrix.
  link(th, ps, inte);
}

template <bool I, bool M>
int cmd_hold_off(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  const PT128A* r = pt_rec<PT128A>(rec);
  const float off[3] = {r->f0, r->f1, r->f2};
  hold_cmd(th, ps, r->ss0, I, M, false, off);
  return pt_next<PT128A>(th);
}

template <bool I, bool M>
int cmd_hold_keep(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  // A null offset is enough here, as the keeping path never reads it.
  hold_cmd(th, ps, pt_rec<PT32A>(rec)->ss0, I, M, true, nullptr);
  return pt_next<PT32A>(th);
}

template <bool I>
int cmd_hold(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  if (PCAMS* c = ps->cam) {
    PCAMSM* h = I ? &c->mi : &c->mp;
    if (pt_rec<PT32B>(rec)->us0 == 0) {
      h->flag |= PCAMH_EVAL | PCAMH_FOLLOW;
    } else {
      // Letting go clears only the follow bit; a pending PCAMH_EVAL stays set.
      h->flag &= ~PCAMH_FOLLOW;
    }
  }
  return pt_next<PT32B>(th);
}

int cmd_work(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  // ps->cam only decides whether the mode is set; it is not passed on.
  if (ps->cam) ts_pcam_set_mode(pt_rec<PT32B>(rec)->us0);
  return pt_next<PT32B>(th);
}

// A baked replay; its frames end where the script's entry does.
int cmd_camdata(TS_CALL* th, TS_PSYS* ps, const void* rec) {
  u8* data = pt_al_data(th, ps, rec, pt_rec<PT32A>(rec)->ss0);
  // The reference lay outside the script and the thread has been stopped, so this yields without
  // moving past the record.
  if (data == nullptr) return 0;
  if (PCAMS* c = ps->cam) {
    u32* d = reinterpret_cast<u32*>(data);
    const u32 at = ee_addr(data);
    // The data is a 4-byte head followed by 24-byte frames. With 244 bytes left to scrend, (244 -
    // 4) / 24 leaves room for 10 frames; with 4 bytes or fewer the room is 0, and the test keeps
    // the unsigned subtraction from wrapping.
    const u32 room = ps->scrend > at + 4 ? (ps->scrend - at - 4) / 24 : 0;
    ts_pcam_set_beta(d);
    // Must follow ts_pcam_set_beta so that the limit has the last word on bmax. The unsigned
    // compare also catches a negative count, and with no valid script range the count is left
    // alone.
    if (ps->scrend > ps->scrtop && static_cast<u32>(c->bmax) > room) c->bmax = static_cast<s32>(room);
  }
  return pt_next<PT32A>(th);
}

}  // namespace

// Entry i serves code 0x200 + i, so the order must match TS_PT_CAM_CMDS: 0x0215 is entry 21,
// cmd_mv<T::P, true>. Each handler advances by its own record shape, so a misplaced entry could
// also leave the thread reading from the middle of a record.
const TS_PTFUNC TsPtCamTbl[CMD_PCAM_NUM - 0x200] = {
    cmd_set<T::P>,                // CMD_CAM_POS
    cmd_work,                     // CMD_CAM_WORK
    cmd_hold<false>,              // CMD_CAM_HOLD
    cmd_hold_off<false, false>,   // CMD_CAM_VEC
    cmd_hold_off<false, true>,    // CMD_CAM_MAT
    cmd_hold<true>,               // CMD_INTE_HOLD
    cmd_hold_off<true, false>,    // CMD_INTE_VEC
    cmd_hold_off<true, true>,     // CMD_INTE_MAT
    cmd_spd<T::P>,                // CMD_CAM_SPD
    cmd_acc<T::P>,                // CMD_CAM_ACC
    cmd_set<T::I>,                // CMD_INTE_POS
    cmd_spd<T::I>,                // CMD_INTE_SPD
    cmd_acc<T::I>,                // CMD_INTE_ACC
    cmd_set<T::A>,                // CMD_ANG_SET
    cmd_spd<T::A>,                // CMD_ANG_SPD
    cmd_acc<T::A>,                // CMD_ANG_ACC
    cmd_lset<false>,              // CMD_LEN_SET
    cmd_lspd<false>,              // CMD_LEN_SPD
    cmd_lacc<false>,              // CMD_LEN_ACC
    cmd_hold_keep<false, true>,   // CMD_CAM_MATG
    cmd_hold_keep<true, true>,    // CMD_ICAM_MATG
    cmd_mv<T::P, true>,           // CMD_CAM_MVP
    cmd_mv<T::I, true>,           // CMD_ICAM_MVP
    cmd_hold_keep<false, false>,  // CMD_CAM_VECG
    cmd_hold_keep<true, false>,   // CMD_ICAM_VECG
    cmd_set<T::LP>,               // CMD_CAM_LRSET
    cmd_spd<T::LP>,               // CMD_CAM_LRSPD
    cmd_acc<T::LP>,               // CMD_CAM_LRACC
    cmd_mv<T::LP, true>,          // CMD_CAM_LRMVP
    cmd_set<T::LI>,               // CMD_ICAM_LRSET
    cmd_spd<T::LI>,               // CMD_ICAM_LRSPD
    cmd_acc<T::LI>,               // CMD_ICAM_LRACC
    cmd_mv<T::LI, true>,          // CMD_ICAM_LRMVP
    cmd_mv<T::LP, false>,         // CMD_CAM_LRMV
    cmd_mv<T::LI, false>,         // CMD_ICAM_LRMV
    cmd_mv<T::P, false>,          // CMD_CAM_MV
    cmd_mv<T::I, false>,          // CMD_ICAM_MV
    cmd_mv<T::A, false>,          // CMD_ANG_MV
    cmd_mv<T::A, true>,           // CMD_ANG_MVP
    cmd_spd1<T::P>,               // CMD_CAM_SPD1
    cmd_spd1<T::I>,               // CMD_ICAM_SPD1
    cmd_spd1<T::LP>,              // CMD_CAM_LRSPD1
    cmd_spd1<T::LI>,              // CMD_ICAM_LRSPD1
    cmd_spd1<T::A>,               // CMD_ANG_SPD1
    cmd_camdata,                  // CMD_CAMDATA
    cmd_lmv<false, true>,         // CMD_LEN_MVP
    cmd_lmv<false, false>,        // CMD_LEN_MV
    cmd_lset<true>,               // CMD_PROJ_SET
    cmd_lspd<true>,               // CMD_PROJ_SPD
    cmd_lacc<true>,               // CMD_PROJ_ACC
    cmd_lmv<true, true>,          // CMD_PROJ_MVP
    cmd_lmv<true, false>,         // CMD_PROJ_MV
    cmd_mh<T::P, true>,           // CMD_CAM_MHP
    cmd_mh<T::I, true>,           // CMD_ICAM_MHP
    cmd_mh<T::LP, true>,          // CMD_CAM_LRMHP
    cmd_mh<T::LI, true>,          // CMD_ICAM_LRMHP
    cmd_mh<T::LP, false>,         // CMD_CAM_LRMH
    cmd_mh<T::LI, false>,         // CMD_ICAM_LRMH
    cmd_mh<T::P, false>,          // CMD_CAM_MH
    cmd_mh<T::I, false>,          // CMD_ICAM_MH
    cmd_mh<T::A, false>,          // CMD_ANG_MH
    cmd_mh<T::A, true>,           // CMD_ANG_MHP
};
