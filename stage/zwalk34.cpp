/*
 * Runs a spawner as a small state machine on bun0: it waits for the hero, opens the portal, bears
 * children, closes and waits again, or sits stopped. Z_Walk34 sets up on the start states, then
 * each frame eases the facing, runs the state's function from Zako_Move_Sub and counts the timer.
 * No list of children is kept: they are recounted by scanning the object array for the tag in
 * htblid. The state functions share test2 (births still due), reg2 (current child index), reg1 and
 * count (the two birth delays), and reg4 and reg5 (the portal's opening). The outside calls start
 * or stop the same machine.
 */
#include "stage/zwalk34.h"

#include <cmath>
#include <cstring>

#include "effects/feedback/cvjigen.h"
#include "stage/ugentry.h"
#include "stage/uggim.h"
#include "stage/ugmichi.h"
#include "stage/ugout.h"
#include "stage/ugsub.h"
#include "stage/ugzako.h"
#include "stage/zballoon.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/objfunc.h"

namespace {

typedef void (*MOVESUB)(OBJWORK*, ZAKO_WORK*);

constexpr u32 kNoBlock = 0xffffffffu;
constexpr s16 kStartStopped = 0x2;
constexpr int kChildWork = 192;

ZAKO_WALK34* row(ZAKO_WORK* w) { return static_cast<ZAKO_WALK34*>(w->movetbl.get()); }
ZAKO_WORK* work(OBJWORK* objw) { return static_cast<ZAKO_WORK*>(objw->Work.get()); }
JIGEN_WORK* jigen(OBJWORK* objw) { return objw->reg0 ? ee_ptr<JIGEN_WORK>(static_cast<u32>(objw->reg0)) : nullptr; }
// The count of children still to bear.
s64& to_bear(ZAKO_WORK* w) { return w->test2; }

// Z_Walk34 raises the timer after the state function, so a state entered from another one first
// sees 1.
void next(OBJWORK* objw, ZAKO_WORK* w, int state) {
  objw->bun0 = static_cast<s16>(state);
  w->timer = 0;
}

// The tag's upper half is -(option + 1), so option 0 gives -1 and an object whose htblid is 0
// matches no spawner. Captured children still count, so catching one does not make room for
// another.
bool carries_tag(const OBJWORK& o, int option) {
  const bool family3 = o.stat0 == 3 && o.stat1 != UG_SPAWNER_TYPE;
  const bool captured = o.stat0 == BLN_FAMILY && o.stat1 == BLN_TYPE_NORMAL;
  return (family3 || captured) && (o.htblid >> 16) == -(option + 1);
}

// Children of objw alive with child index `index` (any index for -1).
int living(OBJWORK* objw, int index) {
  int n = 0;
  for (int i = 0; i < SysGbl.n_objw; ++i) {
    const OBJWORK& o = SysGbl.objwork[i];
    if (&o == objw || !carries_tag(o, objw->option)) continue;
    if (index < 0 || (o.htblid & 0xffff) == index) ++n;
  }
  return n;
}

// The list entry of the current child index; null for an empty list.
ZAKO_SHUTUGEN2* entry(OBJWORK* objw, ZAKO_WALK34* r) {
  if (r->ntbl <= 0 || !tekidata.zakoshutugen2) return nullptr;
  // reg2 runs up to nage, which may exceed ntbl, so it wraps here: with ntbl 2 and nage 4 the
  // indices 0 to 3 use entries 0, 1, 0, 1 but keep four distinct tags.
  return &tekidata.zakoshutugen2[r->tbl + objw->reg2 % r->ntbl];
}

// Where the entry's child goes, from the spawner: its record's target point.
bool target_offset(OBJWORK* objw, const ZAKO_SHUTUGEN2* e, float* d) {
  const float* t = nullptr;
  if (e->stat == 0x804 && tekidata.zako_falc00)
    t = tekidata.zako_falc00[e->option].posi;
  else if (tekidata.zako_jalc00)
    t = tekidata.zako_jalc00[e->option].posi;
  if (t == nullptr) return false;
  for (int k = 0; k < 3; ++k) d[k] = t[k] - objw->posi[k];
  d[3] = 0.0f;
  return true;
}

void normalise_into(float* out, const float* d) {
  const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // A zero or non-finite length leaves out as it was, so the caller keeps its former direction
  // instead of dividing by zero.
  if (!(l > 0.0f) || !std::isfinite(l)) return;
  for (int k = 0; k < 3; ++k) out[k] = d[k] / l;
  out[3] = 0.0f;
}

// The facing: spd eases toward ang, which points at the next child's target.
void GetZBornInfo(OBJWORK* objw, ZAKO_WORK* w) {
  // spd holds a direction here, not a speed. A 32nd of the gap closes per frame, so with a steady
  // ang about 36% of it is left after 32 frames.
  for (int k = 0; k < 3; ++k) objw->spd[k] += (objw->ang[k] - objw->spd[k]) / 32.0f;
  ZAKO_WALK34* r = row(w);
  ZAKO_SHUTUGEN2* e = entry(objw, r);
  // The target is renewed only while births are due and the current index has no living child;
  // otherwise the last direction stands.
  if (to_bear(w) <= 0 || e == nullptr || living(objw, objw->reg2) > 0) return;
  FVECTOR d;
  if (target_offset(objw, e, d)) normalise_into(objw->ang, d);
}

// The direction toward all the list's children.
void GetZBornInfoAll(OBJWORK* objw, ZAKO_WORK* w) {
  // Whole offsets are summed, not unit directions, so a farther target pulls the result more.
  ZAKO_WALK34* r = row(w);
  FVECTOR sum = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < r->ntbl && tekidata.zakoshutugen2; ++i) {
    FVECTOR d;
    if (target_offset(objw, &tekidata.zakoshutugen2[r->tbl + i], d))
      for (int k = 0; k < 3; ++k) sum[k] += d[k];
  }
  normalise_into(objw->ang, sum);
}

// kNone gives up this turn and the spawner moves to the next index; kRetry keeps the turn, so the
// same child is tried again next frame.
enum class Birth { kMade, kNone, kRetry };

Birth Walk34_SetZako(OBJWORK* objw, ZAKO_WORK* w) {
  ZAKO_SHUTUGEN2* e = entry(objw, row(w));
  if (e == nullptr) return Birth::kNone;
  // Both distances are tested before a slot or memory is taken, so a refusal has nothing to undo.
  if (UgPirDistCheckY(objw->posi, ZS_BORN_Y) == -1 || UgPirDistCheckXZ(objw->posi, ZS_BORN_XZ) == -1)
    return Birth::kNone;
  OBJWORK* c = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (c == nullptr) return Birth::kNone;
  UgDebPrintf("initobjworkJ\n");
  InitObjWork(c);
  const u32 wk = getmem(kChildWork);
  // The second block is asked for only when the first was granted, so testing prim alone covers
  // both failures.
  const u32 prim = wk == kNoBlock ? kNoBlock : getmem(ZAKO_WORK_BLOCK);
  if (prim == kNoBlock) {
    // The block pools are full: the slot stays free and the birth waits.
    if (wk != kNoBlock) freemem(ee_ptr<void>(wk));
    InitObjWork(c);
    return Birth::kRetry;
  }
  std::memset(ee_ptr<void>(wk), 0, ZAKO_WORK_BLOCK);
  std::memset(ee_ptr<void>(prim), 0, ZAKO_WORK_BLOCK);
  c->stat0 = 3;
  c->stat1 = e->stat;
  c->Work = ee_ptr<void>(wk);
  c->Prim = ee_ptr<void>(prim);
  c->reg6 = objw->reg6;
  c->reg7 = objw->reg7;
  for (int k = 0; k < 3; ++k) c->posi[k] = objw->posi[k];
  c->posi[3] = 1.0f;
  c->option = e->option;
  // The tag uses reg2 before Born00BornSub advances it, so living() finds this child under the
  // index it was born with.
  c->htblid = UgChildTag(objw->option, objw->reg2);
  auto* cw = ee_ptr<ZAKO_COMMON>(wk);
  cw->flag2 = -1;
  cw->flag3 = 0;
  cw->tekipic = e->tekipic;
  cw->res0 = e->res0;
  cw->res1 = e->res1;
  cw->xzdis = ZS_BORN_XZ;
  cw->ydis = ZS_BORN_Y;
  cw->flag = 0;
  cw->motno = 0;
  cw->prt = objw;
  cw->gmp = nullptr;
  if (c->reg6 >= 0 && (c->reg6 & UG_ROUTE_GIMMICK)) {
    OBJWORK* g = UgGetGimOBJWORK(c->reg6);
    if (!ug_is_unresolved(g)) cw->gmp = g;
  }
  c->pad1 = 1;
  UgDebPrintf("initobjworkJ end\n");
  return Birth::kMade;
}

void Born00WaitSub(OBJWORK* objw, ZAKO_WORK* w) {
  ZAKO_WALK34* r = row(w);
  const int alive = CheckMyChildlen(objw);
  // The hero's scope is tested only in this state; once the portal opens, the cycle goes on even
  // if he leaves it.
  if (UgCheckPirwenScope(r->tbl2, r->ntbl2, -1, objw, UgGetPirPtr()) && alive < r->res1) {
    to_bear(w) = r->res1 - alive;
    objw->reg5 = 0;
    objw->reg4 = ZS_PORTAL_FRAMES;
    next(objw, w, ZS_OPEN);
  } else {
    UgPoseZako(objw, w->flag2);
  }
}

void Born00DispSub(OBJWORK* objw, ZAKO_WORK* w) {
  ++objw->reg5;
  // This compares the whole of res0, not a bit: 1 holds the opening for 30 frames, while 3 passes
  // straight on.
  if (w->flag == 1 && w->timer < ZS_PORTAL_FRAMES) return;
  // The count starts full, so the first birth waits for time alone and not for wait as well.
  w->count = static_cast<u16>(row(w)->wait);
  objw->reg1 = 0;
  next(objw, w, ZS_BEAR);
}

void Born00BornSub(OBJWORK* objw, ZAKO_WORK* w) {
  ZAKO_WALK34* r = row(w);
  // Two delays in turn: reg1 runs once per cycle, count before a birth. With wait 20, 20 calls
  // count and the next one bears.
  if (objw->reg1 < r->time) {
    ++objw->reg1;
    return;
  }
  if (w->count < r->wait) {
    ++w->count;
    return;
  }
  if (to_bear(w) > 0) {
    // A living child under this index, or a birth refused with kNone, still uses up the turn. Only
    // kRetry returns with count full and the index unchanged.
    if (living(objw, objw->reg2) == 0 && Walk34_SetZako(objw, w) == Birth::kRetry) return;
    w->count = 0;
    --to_bear(w);
    objw->reg2 = r->nage > 0 ? (objw->reg2 + 1) % r->nage : 0;
    return;
  }
  // Turns may have passed without a birth, so the real head count decides: the portal closes when
  // the house is full, else the shortfall becomes new turns.
  const int alive = CheckMyChildlen(objw);
  if (alive >= r->res1) {
    objw->reg4 = objw->reg5 = ZS_PORTAL_FRAMES;
    next(objw, w, ZS_CLOSE);
  } else {
    to_bear(w) = r->res1 - alive;
  }
}

void Born00ExitSub(OBJWORK* objw, ZAKO_WORK* w) {
  // reg5 starts at 30 and the state is left on its 30th call, so it ends at 0, fully shut.
  --objw->reg5;
  if (w->timer >= ZS_PORTAL_FRAMES) next(objw, w, ZS_WAIT);
}

void Born00StopSub(OBJWORK*, ZAKO_WORK*) {}

constexpr MOVESUB Zako_Move_Sub[6] = {nullptr,       Born00WaitSub, Born00DispSub,
                                      Born00BornSub, Born00ExitSub, Born00StopSub};

bool has_row(OBJWORK* objw) {
  if (!tekidata.zako_walk34 || objw->option < 0) return false;
  // The row count can be checked only against loaded area data; without it any option from 0 up is
  // accepted.
  return ZAKODataBuffp == nullptr || objw->option < UgTekiRows(TS_ZAKO_WALK34, sizeof(ZAKO_WALK34));
}

void spawner_start(OBJWORK* objw, ZAKO_WORK* w) {
  ZAKO_WALK34* r = &tekidata.zako_walk34[objw->option];
  w->movetbl = r;
  w->flag = r->res0;
  // reg0 still holds the record on a restart, so a second one is not allocated over it.
  if (r->res0 != 0 && objw->reg0 == 0) {
    const u32 j = getmem(sizeof(JIGEN_WORK));
    if (j != kNoBlock) {
      *ee_ptr<JIGEN_WORK>(j) = JIGEN_WORK{};
      objw->reg0 = static_cast<s32>(j);
      objw->DrEff = UgDrawJigenGeneral;
    }
  }
  UgRoute2World2(w->gmp, &objw->rtw, objw->posi, objw->reg6, objw->reg7, 0);
  objw->reg2 = 0;
  objw->pad0 = 0;
  w->flag2 = -1;
  // Cleared first because GetZBornInfoAll leaves ang alone when the list gives no direction.
  for (float& a : objw->ang) a = 0.0f;
  GetZBornInfoAll(objw, w);
  next(objw, w, (r->res0 & kStartStopped) ? ZS_STOP : ZS_WAIT);
  objw->reg4 = ZS_PORTAL_FRAMES;
  objw->reg5 = 0;
}

}  // namespace

s64 UgChildTag(int option, int index) {
  // Example: option 0, index 2 gives -65536 + 2 = -65534; shifted right by 16 that is -1, and its
  // low 16 bits are 2.
  return static_cast<s64>(-(option + 1)) * 65536 + static_cast<s64>(index & 0xffff);
}

int CheckMyChildlen(OBJWORK* objw) { return living(objw, -1); }

void Z_Walk34(OBJWORK* objw) {
  ZAKO_WORK* w = work(objw);
  if (w == nullptr) return;
  UgPrint(2, 1, 1, scr_p[2], const_cast<char*>("reg %x %x"), objw->reg4, objw->reg5);
  if (objw->bun0 == ZS_START || objw->bun0 == ZS_RESTART) {
    if (!has_row(objw)) {
      // The work block is not cleared at spawn: a row left from its last
      // owner must not be read as this spawner's.
      w->movetbl = nullptr;
      objw->bun0 = ZS_STOP;
      return;
    }
    spawner_start(objw, w);
  }
  if (w->movetbl == nullptr) return;
  // pad0 at 1 is a request from outside to a spawner that starts stopped. It is set to -1 even
  // when the house is full, so one request is answered once.
  if (objw->pad0 == 1 && (w->flag & kStartStopped)) {
    UgDebPrintf("stay bake!\n");
    Born00ZBornCore(objw);
    objw->pad0 = -1;
  }
  GetZBornInfo(objw, w);
  if (objw->bun0 > 0 && objw->bun0 < 6) Zako_Move_Sub[objw->bun0](objw, w);
  ++w->timer;
  if (w->flag) cvJigenAnime(objw, jigen(objw));
  const ZAKO_BORN& z = row(w)->zgene;
  w->flag2 = static_cast<s16>(UgZakoPoseCheck(z.bake, z.nbake, objw, w));
  if (UgDisappearChk(objw) == -1 && objw->stat0 != 0) UgKillObj(objw, w->flag ? UgJigenBufClean : nullptr);
}

void Born00ZBornCore(OBJWORK* objw) {
  ZAKO_WORK* w = work(objw);
  if (objw->bun0 == ZS_START || w == nullptr || w->movetbl == nullptr) return;
  ZAKO_WALK34* r = row(w);
  const int alive = CheckMyChildlen(objw);
  if (alive >= r->res1) return;
  // Goes straight to bearing without the opening; the two delays below are set as already run out,
  // so the next call of that state can bear.
  next(objw, w, ZS_BEAR);
  to_bear(w) = r->res1 - alive;
  objw->reg1 = r->time;
  w->count = static_cast<u16>(r->wait);
}

void Born00ZStopCore(OBJWORK* objw) {
  ZAKO_WORK* w = work(objw);
  if (objw->bun0 == ZS_START || w == nullptr) return;
  next(objw, w, ZS_STOP);
}

int Born00ChkChildCore(OBJWORK* objw) {
  ZAKO_WORK* w = work(objw);
  if (w == nullptr || w->movetbl == nullptr) return 0;
  return row(w)->res1 - CheckMyChildlen(objw);
}

void SetNextChildTarget(OBJWORK* objw, int stat, int rno, int mcn) {
  ZAKO_WORK* w = work(objw);
  if (w == nullptr || w->movetbl == nullptr) return;
  ZAKO_SHUTUGEN2* e = entry(objw, row(w));
  if (e == nullptr) return;
  if (stat == 0x803) {
    UgDebPrintf("t_zako_jalc00 %x %x %x %x %x\n", stat, rno, mcn, e->option, objw->reg2);
    if (!tekidata.zako_jalc00) return;
    // This is the area's table record itself, not a copy, so the new target holds for whatever
    // else reads the record. A first field of -1 locks it against change.
    ZAKO_JALC00& j = tekidata.zako_jalc00[e->option];
    if (j.pad0 != -1) {
      j.pad0 = static_cast<s16>(rno);
      j.pad1 = static_cast<s16>(mcn);
    }
  } else if (stat == 0x804) {
    UgDebPrintf("t_zako_falc00\n");
    if (!tekidata.zako_falc00) return;
    ZAKO_FALC00& f = tekidata.zako_falc00[e->option];
    if (f.pad2 != -1) {
      f.pad2 = static_cast<s16>(rno);
      f.pad3 = static_cast<s16>(mcn);
    }
  } else {
    UgDebPrintf("prg name no regist.\n");
  }
}

void UgJigenBufClean(OBJWORK* objw) {
  JIGEN_WORK* j = jigen(objw);
  if (j == nullptr) return;
  // The effect ends before its memory is released; clearing reg0 and DrEff then keeps a later draw
  // or second clean-up from using the freed record.
  cvJigenDelete(j);
  freemem(j);
  objw->reg0 = 0;
  objw->DrEff = nullptr;
}

void UgDrawJigenGeneral(OBJWORK* objw) { cvJigenDraw(objw, jigen(objw)); }
