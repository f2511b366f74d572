/*
 * Spawns enemies from placement records around the hero and later removes or re-types them.
 * ZAKO_Out runs up to two record lists through test_list, which checks out-flag, spawn point and
 * ranges before spawn fills an object slot. The ranges stay in the work, where UgDistOutChk uses
 * them to retire the object. One out-flag byte per record ties both ends together: spawn marks it
 * alive, a kill adds a bit, and UgFreeOBJWORK settles whether the record may spawn again.
 * UgZakoPoseCheck finds a trigger record, whose number UgPoseZako1 or UgPoseZako can apply.
 */
#include "stage/ugout.h"

#include <cmath>
#include <cstring>

#include "effects/environment/cvenv.h"
#include "platform/ee/arith.h"
#include "render/sfxobj.h"
#include "stage/ugentry.h"
#include "stage/uggim.h"
#include "stage/ugitemse.h"
#include "stage/ugitemsub.h"
#include "stage/ugmichi.h"
#include "stage/ugsub.h"
#include "stage/ugswitch.h"
#include "stage/ugzako.h"
#include "stage/ugzif.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "world/objfunc.h"

namespace {

constexpr s32 kNearRoute = 0x18000;  // 24 whole units, 20.12
constexpr int kNearHeroot = 25;      // per-route lists: |heroot - hero| below this
constexpr int kMinDis = 1536;        // derived distances at least these
constexpr int kMinYDis = 2048;
constexpr int kDisMargin = 16;
constexpr int kZakoFamily = 3;

// Types that spawn specially.
constexpr u16 kTypeFire = 0x4000;
constexpr u16 kTypeFireworks = 0x4001;
constexpr u16 kTypeJumpChild = 0x803;
constexpr u16 kTypeFlyChild = 0x804;
// The fireworks counter effect.
constexpr s16 kEffectFamily = 6;
constexpr s16 kEffectFireworks = 24;

bool placed(s64 htblid) { return (htblid & UG_HTBLID_NOT_PLACED) == 0; }

// Out-flag byte `index` of buf; numbers past the 256-byte buffer are ignored
// with a line.
u8* flag_byte(u8* buf, int index, const char* who) {
  if (index < 0 || index >= ZAKO_OUTFLAGS) {
    UgDebPrintf("%s: out-flag %d ignored\n", who, index);
    return nullptr;
  }
  return buf ? &buf[index] : nullptr;
}

// An object that was only alive goes back to 0 and may spawn again. A killed one has 0x11, which
// becomes 0xf1, and UgOutFlagChk refuses high nibble 0xf. Other low bits survive: 0x03 becomes
// 0xe3, which may spawn and which UgOutFlagSet turns back into 0x03.
void clean(u8* b) {
  if (*b == UG_OUT_ALIVE) {
    *b = 0;
  } else {
    *b |= UG_OUT_REMOVED;
  }
}

// A derived distance: just beyond the one at spawn, at least `least`; it
// must fit the work's 16-bit field.
s16 derived(float d, int least) {
  // With a least value of 1536, a distance of 3000 gives 3016, 1000 gives 1016 and is raised to
  // 1536, and 40000 is cut to 32767.
  int v = ee_ftoi(d) + kDisMargin;
  if (v < least) v = least;
  if (v > 0x7fff) v = 0x7fff;
  return static_cast<s16>(v);
}

// Creates the object of record R; false when the pool or the block
// pools are full (the record is tried again next frame).
bool spawn(ZAKO_SHUTUGEN* R, s16 H, s16 V) {
  OBJWORK* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return false;
  InitObjWork(o);
  const u32 work = getmem(ZAKO_WORK_BLOCK);
  if (work == 0xffffffffu) return false;  // the cleared slot stays free
  u32 prim = 0;
  // The two fire types do without a Prim block. For the others, a failure here must give the work
  // block back or it would leak.
  if (R->stat != kTypeFire && R->stat != kTypeFireworks) {
    prim = getmem(ZAKO_WORK_BLOCK);
    if (prim == 0xffffffffu) {
      freemem(ee_ptr<void>(work));
      return false;
    }
  }
  // Writing stat0 claims the slot, so it waits until the blocks are in hand. An early return also
  // leaves the out-flag untouched, which is what lets the record be tried again.
  o->stat0 = kZakoFamily;
  o->stat1 = static_cast<s16>(R->stat);
  o->Work = ee_ptr<void>(work);
  if (R->myrootno != -1) {
    o->reg6 = R->myrootno;
    o->reg7 = ug_fx12(R->myroot);
  } else {
    o->reg6 = -1;
    o->posi[0] = R->posi[0];
    o->posi[2] = R->posi[2];
  }
  o->posi[1] = R->posi[1];
  o->posi[3] = 1.0f;
  o->option = R->option;
  o->htblid = R->index;
  auto* w = ee_ptr<ZAKO_COMMON>(work);
  w->xzdis = H;
  w->ydis = V;

  if (R->stat == kTypeFireworks) {
    o->stat0 = kEffectFamily;
    o->stat1 = kEffectFireworks;
    o->bun0 = 0;
    GetUgFire10PoseStat(o);
    GetUgFire10Data(o);
  } else if (R->stat != kTypeFire) {
    o->Prim = ee_ptr<void>(prim);
    ee_ptr<ZLT_WORK>(prim)->flag = 0;
    std::memset(w->seno, 0, sizeof w->seno);
    w->motno = 0;
    w->flag = 0;
    w->flag3 = 0;
    w->mp0 = nullptr;
    // -1 means no trigger record has matched yet, the state that mode 1 in mode_matches looks for.
    w->flag2 = -1;
    w->tekipic = R->tekipic;
    w->res0 = R->res0;
    w->res1 = R->res1;
    w->gmp = nullptr;
    // Route -1 has every bit set, so the sign is tested first. 0x2005 names a gimmick's route,
    // while 0x6005 counts as an enemy route because bit 0x4000 wins.
    if (R->myrootno >= 0 && (R->myrootno & UG_ROUTE_GIMMICK) && !(R->myrootno & UG_ROUTE_ENEMY)) {
      OBJWORK* g = UgGetGimOBJWORK(R->myrootno);
      if (ug_is_unresolved(g)) {
        // No carrier: the work holds no object rather than the marker.
        UgDebPrintf("gim Error! %x\n", R->myrootno);
      } else {
        w->gmp = g;
      }
    }
  }
  UgOutFlagSet(R->index);
  return true;
}

void test_list(const s16* list, bool by_route, int p) {
  for (; *list != TEKI_LIST_END; ++list) {
    ZAKO_SHUTUGEN* R = &tekidata.zakoshutugen[*list];
    if (UgOutFlagChk(R->index) != 1) continue;
    if (by_route) {
      const int d = static_cast<int>(R->heroot) - p;
      // The limit itself is excluded: with the hero at 100, a heroot of 124 passes and 125 does
      // not.
      if ((d < 0 ? -d : d) >= kNearHeroot) continue;
    }
    FVECTOR pos = {0.0f, 0.0f, 0.0f, 1.0f};
    if (UgGetOutPos(R, pos) == -2) continue;
    if ((R->stat == kTypeJumpChild || R->stat == kTypeFlyChild) && UgGetOutPos2(R) == -2) continue;
    OBJWORK* pir = GameGbl.pirwen;
    // -1 in the record asks for a derived range. H starts from the full 3D distance, which is
    // never shorter than the horizontal one, so the hero is within it at spawn unless the cut to
    // 32767 applies.
    const s16 H = R->dis == -1 ? derived(UgGetDistanceXYZ(pir->posi, pos), kMinDis) : R->dis;
    const s16 V = R->ydis == -1 ? derived(std::fabs(pir->posi[1] - pos[1]), kMinYDis) : R->ydis;
    if (UgPirDistCheckY(pos, V) == -1 || UgPirDistCheckXZ(pos, H) == -1) continue;
    spawn(R, H, V);
  }
}

}  // namespace

// Pass 0 has a list only for hero routes 0 to 63; on any other route (a
// gimmick's or an enemy route) only the common list is tested.
void ZAKO_Out() {
  if (GameGbl.pirwen == nullptr || !tekidata.zakoshutugen) return;
  const int r = UgGetPirrno();
  const int p = UgGetPirmcn() >> 12;
  if (r >= 0 && r < TEKI_COMMON_LIST && shutu[r]) test_list(shutu[r], true, p);
  if (shutu[TEKI_COMMON_LIST]) test_list(shutu[TEKI_COMMON_LIST], false, p);
}

// ---- Out-flags.

int UgOutFlagChk(int index) {
  const u8* b = flag_byte(teki_shutugen, index, "UgOutFlagChk");
  if (b == nullptr) return -1;
  return *b == 0 || (*b & 0xf0) == UG_OUT_REMOVED ? 1 : -1;
}

void UgOutFlagSet(int index) {
  u8* b = flag_byte(teki_shutugen, index, "UgOutFlagSet");
  if (b == nullptr) return;
  *b = *b == 0 ? UG_OUT_ALIVE : static_cast<u8>(*b & 0x0f);
}

namespace {

void die_set(u8* buf, int index, const char* who) {
  // Numbers that are not placement records, -1 among them, have some of bits 16 to 31 set and are
  // dropped here without the console line flag_byte would print.
  if (index & UG_HTBLID_NOT_PLACED) return;
  if (u8* b = flag_byte(buf, index, who)) *b |= UG_OUT_KILLED;
}

}  // namespace

void UgOutFlagDieSet(int index) { die_set(teki_shutugen, index, "UgOutFlagDieSet"); }
void UgROutFlagDieSet(int index) { die_set(teki_Rshutugen, index, "UgROutFlagDieSet"); }

int UgOutFlagClean(int index) {
  if (u8* b = flag_byte(teki_shutugen, index, "UgOutFlagClean")) clean(b);
  return 1;
}

void UgOutFlagReset(OBJWORK* objw) {
  if (!placed(objw->htblid)) return;
  u8* b = flag_byte(teki_shutugen, static_cast<int>(objw->htblid), "UgOutFlagReset");
  // Unlike in clean, a byte that is just alive stays 0x01, so UgOutFlagChk goes on refusing the
  // record.
  if (b && *b != UG_OUT_ALIVE) *b |= UG_OUT_REMOVED;
}

void UgOutFlagInit() {
  if (teki_shutugen) std::memset(teki_shutugen, 0, UG_OUTFLAG_INIT_BYTES);
}

// ---- Removal.

void UgFreeOBJWORK(OBJWORK* objw) {
  UgDebPrintf("free objwork %d %x %x %x %x\n", static_cast<int>(objw->htblid), objw->stat0, objw->stat1, ee_addr(objw),
              objw->Work.raw());
  auto* w = static_cast<ZAKO_COMMON*>(objw->Work.get());
  const int species = w ? w->tekipic : 0;
  if (w) {
    UgSeLoopClr(w->seno, 4);
    if (species == 22 || species == 30) UgFreeHolder(w->mp0);
    if (species == 30) UgFreeHolder(w->mp1);
    freemem(w);
  }
  if (objw->Prim) freemem(objw->Prim);
  if (objw->yOp) {
    auto* holder = reinterpret_cast<u32*>(objw->yOp.get());
    // The first word of the holder is the model address. The pool parts must be detached while the
    // holder still gives it; 13 and 17 are the parts UgtModelInit attached.
    if (species == 1) {
      SFXOBJ* model = ee_ptr<SFXOBJ>(holder[0]);
      cvDetachPoolA_Sfxobj(model, 13);
      cvDetachPoolA_Sfxobj(model, 17);
    }
    UgFreeHolder(holder);
    objw->yOp = nullptr;
  }
  objw->Draw = nullptr;
  objw->DrMir = nullptr;
  objw->DrEff = nullptr;
  if (objw->gimmick) {
    freemem(objw->gimmick);
    objw->gimmick = nullptr;
  }
  if (placed(objw->htblid)) UgOutFlagClean(static_cast<int>(objw->htblid));
  // Clearing stat0 frees the slot, so it comes last. Callers must not use the object after this.
  objw->stat0 = 0;
}

void UgKillObj(OBJWORK* objw, UGKILLFUNC ini) {
  if (ini) ini(objw);
  UgFreeOBJWORK(objw);
}

int UgDistOutChk(OBJWORK* objw) {
  const auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  if (w == nullptr) return -1;
  if (UgPirDistCheckY(objw->posi, w->ydis) == -1 || UgPirDistCheckXZ(objw->posi, w->xzdis) == -1) return -1;
  return 1;
}

int UgDistOut(OBJWORK* objw, UGKILLFUNC ini) {
  if (UgDistOutChk(objw) != -1) return 0;
  UgKillObj(objw, ini);
  return 1;
}

int UgDistOutCheckY(OBJWORK* objw, int dis) {
  const int d = UgPirDistCheckY(objw->posi, dis);
  if (d == -1) UgFreeOBJWORK(objw);
  return d;
}

int UgDistOutCheckXZ(OBJWORK* objw, int dis) {
  const int d = UgPirDistCheckXZ(objw->posi, dis);
  if (d == -1) UgFreeOBJWORK(objw);
  return d;
}

int UgDisappearChk(OBJWORK* objw) {
  // Tested first because removal gives the work block back, and UgDistOutChk would read that
  // block.
  if (objw->stat0 == 0) return -1;
  return UgDistOutChk(objw);
}

// ---- Re-typing.

namespace {

s64 abs64(s64 v) { return v < 0 ? -v : v; }

// Both ends count: for units 100, positions from 76 to 124 match. The difference is taken in 64
// bits so that values far apart cannot overflow it.
bool near_route(int pos, s32 units) { return abs64(static_cast<s64>(pos) - ug_fx12(units)) <= kNearRoute; }

// Modes 0 and 2 count, with ba_gimmno 0 or more, only while the hero is off
// the stage routes, and with a negative one only while it is on one.
bool gimmno_allows(const BAKE_PARA& b) { return b.ba_gimmno >= 0 ? UgGetPirrno() < 0 : UgGetPirrno() >= 0; }

// ba_def picks the test, and the other fields change meaning with it: ba_herootno is a route in
// modes 0, 2, 4 and 7, a switch or key number in 5 and 6, and a horizontal limit in 8. Mode 3 also
// changes the work, so call this only when a match will be acted on.
bool mode_matches(const BAKE_PARA& b, OBJWORK* objw, ZAKO_WORK* zakow) {
  OBJWORK* pir = GameGbl.pirwen;
  switch (b.ba_def) {
    case 0:
      return UgGetPirrno() == b.ba_herootno && near_route(UgGetPirmcn(), b.ba_heroot);
    case 1:
      return zakow->flag2 < 0;
    case 2:
      return UgGetPirrno() == b.ba_herootno && pir && near_route(UgObjMcn(pir), b.ba_heroot);
    case 3:
      if (!(zakow->flag3 & 0x1)) return false;
      // The match uses the request up, and the other bits of flag3 are cleared with it.
      zakow->flag3 = 0;
      return true;
    case 4:
      return objw->rtw.rtn == b.ba_herootno && near_route(UgObjMcn(objw), b.ba_heroot);
    case 5:
      return UggetSwitchFlag(b.ba_herootno) != 0;
    case 6:
      return UggetKeyFlag(b.ba_herootno) != 0;
    case 7: {
      if (UgGetPirrno() != b.ba_herootno) return false;
      const s64 m = UgGetPirmcn();
      return ug_fx12(b.ba_heroot) < m && m < ug_fx12(b.ba_myroot);
    }
    case 8: {
      // In this mode pad1 to pad3 hold a world point, ba_heroot limits the height difference and
      // ba_herootno the horizontal distance.
      float point[4] = {static_cast<float>(b.pad1), static_cast<float>(b.pad2), static_cast<float>(b.pad3), 1.0f};
      return UgPirDistCheckY(point, b.ba_heroot) != -1 && UgPirDistCheckXZ(point, b.ba_herootno) != -1;
    }
    case 9:
      return abs64(UgGetPirDefMcn(objw)) <= ug_fx12(b.ba_heroot);
    default:
      return false;
  }
}

}  // namespace

int UgZakoPoseCheck(int start, int nbake, OBJWORK* objw, ZAKO_WORK* zakow) {
  if (!tekidata.bake) return -1;
  int found = -1;
  for (int i = start; i < start + nbake; ++i) {
    if (i < 0) continue;
    const BAKE_PARA& b = tekidata.bake[i];
    if ((b.ba_def == 0 || b.ba_def == 2) && !gimmno_allows(b)) continue;
    if (!mode_matches(b, objw, zakow)) continue;
    zakow->flag2 = static_cast<s16>(i);
    found = i;
    // A mode 2 match does not end the search. If record 10 is mode 2, record 11 is mode 0 and both
    // hold, 11 is returned. A mode 1 record after 10 could not match, as flag2 is then already 10.
    if (b.ba_def != 2) break;
  }
  return found;
}

int UgZakoPoseCheckMini(int start, int nbake, OBJWORK*) {
  if (!tekidata.bake) return -1;
  for (int i = start < 0 ? 0 : start; i < start + nbake; ++i) {
    const BAKE_PARA& b = tekidata.bake[i];
    if (b.ba_def == 0 && UgGetPirrno() == b.ba_herootno && near_route(UgGetPirmcn(), b.ba_heroot)) return 1;
  }
  return -1;
}

void UgPoseZako1(OBJWORK* objw, int bakeid) {
  if (bakeid < 0 || objw->stat0 != kZakoFamily || !tekidata.bake) return;
  const BAKE_PARA& b = tekidata.bake[bakeid];
  if (b.ba_stat == 0) {
    UgFreeOBJWORK(objw);
    return;
  }
  objw->option = b.ba_option;
  const auto* w = static_cast<ZAKO_WORK*>(objw->Work.get());
  if (b.ba_myrootno >= 0) {
    objw->reg6 = b.ba_myrootno;
    objw->reg7 = ug_fx12(b.ba_myroot);
  } else if (b.ba_myrootno == -2) {
    OBJWORK* gmp = w ? w->gmp.get() : nullptr;
    if (gmp != nullptr && !ug_is_unresolved(gmp)) {
      // The position is kept relative to the carrier: with the object at 5.0 and the gimmick at
      // 3.0, reg7 becomes 2.0, stored as 8192.
      objw->reg6 = gmp->rtw.rtn | UG_ROUTE_GIMMICK;
      objw->reg7 = UgObjMcn(objw) - UgObjMcn(gmp);
    } else {
      objw->reg6 = objw->rtw.rtn;
      objw->reg7 = UgObjMcn(objw);
    }
  } else if (b.ba_myrootno == -3) {
    // -3 changes only option and pad0: the return skips the new type and the state reset. A pad0
    // of -1 is left as it is.
    if (objw->pad0 != -1) objw->pad0 = static_cast<s16>(b.ba_myroot);
    return;
  } else if (b.ba_myrootno != -1) {
    return;
  }
  objw->bun0 = 0;
  objw->stat1 = b.ba_stat;
}

// Returns 0 when there is nothing to apply, 3 for an object of another family, 1 when re-typed or
// removed, and -2 when re-typed with reg6 and reg7 kept. As 1 also covers removal, check stat0
// before using the object again.
int UgPoseZako(OBJWORK* objw, int bakeid) {
  if (bakeid < 0) return 0;
  if (objw->stat0 != kZakoFamily) return 3;
  if (!tekidata.bake) return 0;
  const BAKE_PARA& b = tekidata.bake[bakeid];
  if (b.ba_stat == 0) {
    UgFreeOBJWORK(objw);
    return 1;
  }
  objw->stat1 = b.ba_stat;
  objw->option = b.ba_option;
  objw->bun0 = 0;
  if (b.ba_myrootno == -2) {
    objw->reg6 = objw->rtw.rtn;
    objw->reg7 = UgObjMcn(objw);
  } else if (b.ba_myrootno >= 0) {
    objw->reg6 = b.ba_myrootno;
    objw->reg7 = ug_fx12(b.ba_myroot);
  } else {
    return -2;
  }
  return 1;
}

// ---- Hero scope.

int UgCheckPirwenScope(int tbl, int ntbl, int res0, OBJWORK* objw, OBJWORK* pir) {
  if (pir == nullptr) return 0;
  if (ntbl < 0) return UgDistCheckXZ(objw->posi, pir->posi, res0) != -1 ? 1 : 0;
  if (!tekidata.hero_root_hani) return 0;
  const int rno = pir->rtw.rtn;
  const s64 m = UgObjMcn(pir);
  for (int i = tbl; i < tbl + ntbl; ++i) {
    if (i < 0) continue;
    const HERO_ROOT_HANI& h = tekidata.hero_root_hani[i];
    // The record holds whole units and both ends count: 10 to 20 covers 40960 to 81920. An ntbl of
    // 0 tests no record and gives 0.
    if (h.rootno0 == rno && ug_fx12(h.root1) <= m && m <= ug_fx12(h.root2)) return 1;
  }
  return 0;
}

int UgChkPirScope(int tbl, int ntbl, int res0, OBJWORK* objw) {
  return UgCheckPirwenScope(tbl, ntbl, res0, objw, GameGbl.pirwen);
}
