/*
 * Runs the event objects of an area: breakable parts, the struck tree, route and switch triggers,
 * scripted scenes and scene effects. ts_init_obcon picks the controllers for the area in
 * GameGbl.vision, ts_init_obconM fills one pool object by type, and ts_work_obcon steps it through
 * tsObjFuncTbl, with stat1 as the type and bun0 as the phase. Steps change the object's Draw,
 * DrMir and DrEff hooks to decide what is shown. tsLoadObcData has to run before the breakable
 * parts are set up, because they look up their models once, at set-up.
 */
#include "events/tsobcon.h"

#include <cstdio>
#include <cstring>

#include "effects/fire/cvfire.h"
#include "events/tspall.h"
#include "events/tspcam.h"
#include "events/tspflag.h"
#include "events/tsppir.h"
#include "frontend/lmmain.h"
#include "render/map.h"
#include "render/mirror.h"
#include "render/packet.h"
#include "render/vpo.h"
#include "stage/ugswitch.h"
#include "stage/yevent.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/stagedata.h"
#include "world/camera.h"
#include "world/objfunc.h"
#include "world/objpir0.h"

namespace {

constexpr u32 kNone = 0xffffffffu;
constexpr float kDegToRad = 3.141592f / 180.0f;
// reg1 holds one fired bit per entry, so entries past 32 can't be tracked.
constexpr int kMiniMax = 32;

// tsLoadObcData resets its addresses to 0xffffffff, and 0 counts as absent too.
bool is_none(u32 a) { return a == kNone || a == 0; }

// The hero's route, michinori and floor contact; false with no hero.
struct HeroAt {
  int route;
  s32 mcn;
  s32 onfloor;
  HERO_WORK* hw;
};

bool hero_at(HeroAt* h) {
  _objwork* p = GameGbl.pirwen;
  if (p == nullptr) return false;
  h->route = p->rtw.rtn;
  h->mcn = p->rtw.mcn;
  h->hw = static_cast<HERO_WORK*>(p->Work.get());
  // A hero without work data counts as on the floor, so triggers that need floor contact can still
  // fire.
  h->onfloor = h->hw ? h->hw->yuka_hit : 1;
  return true;
}

void free_obcon(_objwork* o) { InitObjWork(o); }

}  // namespace

// ---- Breakable parts.

namespace {

constexpr TS_RTC rt0701bill[] = {{0, 0x100000, 0x400000, 0}, {1, 0, 0x200000, 0}};
constexpr TS_RTC rt0701syaw[] = {{0, 0x300000, 0x600000, 0}, {1, 0x100000, 0x300000, 0}};
constexpr TS_RTC rt0701brg[] = {{0, 0x500000, 0x800000, 0}, {1, 0x200000, 0x400000, 0}};
constexpr TS_RTC rt0704tow[] = {{0, 0, 0x800000, 0}, {1, 0, 0x800000, 0}, {2, 0, 0x800000, 0}, {3, 0, 0x800000, 0}};
constexpr TS_RTC rt0206iwa[] = {{0, 0x200000, 0x500000, 0}, {1, 0, 0x300000, 0}};
// With TSOBJ_ROUTE set, only the first row triggers a part, while a match in any row keeps it
// drawn. This one would go off between 0x100000 and 0x200000 on route 0 but stay visible up to
// 0x400000.
constexpr TS_RTC rt1402ashi0[] = {{0, 0x100000, 0x200000, 0}, {0, 0x100000, 0x400000, 0}};
constexpr TS_RTC rt1402ashi1[] = {{0, 0x300000, 0x400000, 0}, {0, 0x300000, 0x600000, 0}};
constexpr TS_RTC rt1402ashi2[] = {{0, 0x500000, 0x600000, 0}, {0, 0x500000, 0x800000, 0}};
constexpr TS_RTC rt1404ashi0[] = {{0, 0x100000, 0x200000, 0}, {0, 0x100000, 0x400000, 0}, {1, 0, 0x200000, 0}};
constexpr TS_RTC rt1404ashi1[] = {{0, 0x300000, 0x400000, 0}, {0, 0x300000, 0x600000, 0}, {1, 0x200000, 0x400000, 0}};

void mapexpl_draw(_objwork* o);

}  // namespace

// Positions are level data of their own.
const TS_OBJ ts_objtable[TS_OBJ_ROWS] = {
    {0, 0, 0, 0, 0, 0, 1, 0, 2, rt0701bill, 0x1, 0x3, 0},    {0, 0, 0, 0, 0, 0, 2, 1, 2, rt0701syaw, 0x4, 0x1, 1},
    {0, 0, 0, 0, 0, 0, 0, 2, 2, rt0701brg, 0x2, 0x1, 2},     {0, 0, 0, 0, 0, 0, 1, 3, 4, rt0704tow, 0x1, 0x3, 3},
    {0, 0, 0, 0, 0, 0, 2, 4, 4, rt0704tow, 0x2, 0x3, 4},     {0, 0, 0, 0, 0, 0, 3, 5, 4, rt0704tow, 0x4, 0x3, 5},
    {0, 0, 0, 0, 0, 0, 4, 6, 4, rt0704tow, 0x8, 0x3, 6},     {0, 0, 0, 0, 0, 0, 5, 7, 4, rt0704tow, 0x10, 0x3, 7},
    {0, 0, 0, 0, 0, 0, 6, 8, 4, rt0704tow, 0x20, 0x3, 8},    {0, 0, 0, 0, 0, 0, 7, 9, 4, rt0704tow, 0x40, 0x3, 9},
    {0, 0, 0, 0, 0, 0, 8, 10, 4, rt0704tow, 0x80, 0x3, 10},  {0, 0, 0, 0, 0, 0, 9, 11, 4, rt0704tow, 0x100, 0x3, 11},
    {0, 0, 0, 0, 0, 0, 0, 12, 4, rt0704tow, 0x200, 0x3, 12}, {0, 0, 0, 0, 0, 0, 0, 13, 2, rt0206iwa, 0x1, 0x7, 0},
    {0, 0, 0, 0, 0, 0, 0, 14, 2, rt1402ashi0, 0, 0xE, 0},    {0, 0, 0, 0, 0, 0, 1, 15, 2, rt1402ashi1, 0, 0xE, 1},
    {0, 0, 0, 0, 0, 0, 2, 16, 2, rt1402ashi2, 0, 0xE, 2},    {0, 0, 0, 0, 0, 0, 4, 17, 3, rt1404ashi0, 0, 0xE, 3},
    {0, 0, 0, 0, 0, 0, 5, 18, 3, rt1404ashi1, 0, 0xE, 4},
};

// Runs row for row with ts_objtable: mapexpl_set uses one row number for both, so they must be
// kept in the same order.
const TS_HOBJ ts_hobjtable[TS_OBJ_ROWS] = {
    {0, 0, 0, 0, 0, 0, 63, 2}, {0, 0, 0, 0, 0, 0, 65, 2}, {0, 0, 0, 0, 0, 0, 64, 2}, {0, 0, 0, 0, 0, 0, 66, 2},
    {0, 0, 0, 0, 0, 0, 66, 2}, {0, 0, 0, 0, 0, 0, 66, 2}, {0, 0, 0, 0, 0, 0, 66, 2}, {0, 0, 0, 0, 0, 0, 66, 2},
    {0, 0, 0, 0, 0, 0, 66, 2}, {0, 0, 0, 0, 0, 0, 66, 2}, {0, 0, 0, 0, 0, 0, 66, 2}, {0, 0, 0, 0, 0, 0, 67, 2},
    {0, 0, 0, 0, 0, 0, 68, 2}, {0, 0, 0, 0, 0, 0, 74, 2}, {0, 0, 0, 0, 0, 0, 89, 2}, {0, 0, 0, 0, 0, 0, 90, 2},
    {0, 0, 0, 0, 0, 0, 91, 2}, {0, 0, 0, 0, 0, 0, 92, 2}, {0, 0, 0, 0, 0, 0, 93, 2},
};

namespace {

// The first number is the count, the rest are rows of ts_objtable and ts_hobjtable.
const s32 ts_me_0701[] = {3, 0, 1, 2};
const s32 ts_me_0704[] = {10, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const s32 ts_me_1402[] = {3, 14, 15, 16};
const s32 ts_me_1404[] = {2, 17, 18};

// The object-model set's entry count and its VPOINFO n, or null.
VPOINFO* obc_model(int n) {
  if (is_none(ts_obcvpf) || is_none(ts_obcvpo) || n < 0) return nullptr;
  // The set's first word is its entry count, and the VPOINFO array was allocated with the same
  // count, so one test bounds both.
  if (static_cast<u32>(n) >= ee_ptr<u32>(ts_obcvpf)[0]) return nullptr;
  return ee_ptr<VPOINFO>(ts_obcvpo) + n;
}

void hobj_place(TS_OBJW* w) {
  ts_set_hobject2(w->hobj, w->hh);
  ts_set_hobject3(w);
}

bool in_any_range(const TS_OBJ* obj) { return ts_route_clip(obj) != 0; }

// Phase 0, the intact part. Until its trigger comes it is drawn only while the hero is in one of
// its ranges.
void mapexpl_flag(TS_OBJW* w) {
  const TS_OBJ* obj = w->obj;
  HeroAt h{};
  const bool hero = hero_at(&h);
  bool hit;
  if (obj->extra & TSOBJ_ROUTE) {
    // Passing a count of 1 limits the test to the first row; a part with no rows passes 0 and
    // never matches.
    hit = hero && ts_route_clipM(obj->rtcaddr, obj->rtc < 1 ? 0 : 1, h.route, h.mcn) == 1;
  } else {
    hit = (yEvGetFlag() & static_cast<u32>(obj->on)) != 0;
  }
  if (!hit) {
    w->drawno = hero && in_any_range(obj) ? 1 : 0;
    return;
  }
  const bool vanish = (obj->extra & TSOBJ_VANISH) != 0;
  // Piece 1 is the broken shape. A vanishing part leaves nothing behind, so its piece number stays
  // 0.
  if (!vanish) w->objno = 1;
  if (obj->extra & TSOBJ_EXPLODE) {
    FVECTOR at = {obj->px, obj->py, obj->pz, 1.0f};
    cvSetExplosion(obj->stat1, at);
  }
  // Without a work model the motion can't play, so the part goes straight to its final phase, 3 if
  // it vanishes and 2 otherwise.
  if (HOT* m = ts_to_workget()) {
    w->hobj = m;
    hobj_place(w);
    w->drawno = vanish ? 4 : 2;
    w->bun0 = 1;
  } else if (vanish) {
    w->drawno = 0;
    w->bun0 = 3;
  } else {
    w->drawno = 1;
    w->bun0 = 2;
  }
}

// Phase 1, the breaking motion. pad0 counts the calls, so with a motion length of 30 the part
// leaves this phase on the 30th call.
void mapexpl_mot(TS_OBJW* w) {
  const TS_OBJ* obj = w->obj;
  w->pad0 += 1;
  ts_to_motion(w->hobj, 0);
  if (static_cast<float>(w->pad0) < ts_to_motionGFMAX(w->hobj)) return;
  const bool vanish = (obj->extra & TSOBJ_VANISH) != 0;
  if (obj->extra & TSOBJ_HOBJEND) {
    ts_to_workdel(w->hobj);
    // Cleared along with the release, because mapexpl_after and mapexpl_draw take a non-null hobj
    // as a model they may draw.
    w->hobj = nullptr;
    w->drawno = vanish ? 0 : 1;
    w->bun0 = vanish ? 3 : 2;
  } else {
    w->drawno = 3;
    w->bun0 = 2;
  }
}

// Phase 2, broken. It only shows or hides the part as the hero enters and leaves its ranges; bun0
// no longer changes.
void mapexpl_after(TS_OBJW* w) {
  HeroAt h{};
  const bool in = hero_at(&h) && in_any_range(w->obj);
  w->drawno = in ? (w->hobj ? 3 : 1) : 0;
}

// Phase 3, gone. Every way into it leaves drawno at 0, so there is nothing to update.
void mapexpl_erase(TS_OBJW*) {}

typedef void (*MAPEXPLFUNC)(TS_OBJW*);
const MAPEXPLFUNC tsMapExplTbl[4] = {mapexpl_flag, mapexpl_mot, mapexpl_after, mapexpl_erase};

// One allocation holds all the parts of the set, and reg0 keeps their count for the work and draw
// loops. If memory runs out the object is given back and the caller gets null.
_objwork* mapexpl_set(_objwork* o, const s32* set) {
  const int n = set[0];
  const u32 mem = getmem(n * static_cast<int>(sizeof(TS_OBJW)));
  if (mem == kNone || mem == 0) {
    free_obcon(o);
    return nullptr;
  }
  TS_OBJW* w = ee_ptr<TS_OBJW>(mem);
  // Zeroes put each part in phase 0 with nothing drawn and no work model.
  std::memset(static_cast<void*>(w), 0, n * sizeof(TS_OBJW));
  o->Work = w;
  o->reg0 = n;
  o->Draw = mapexpl_draw;
  for (int i = 0; i < n; ++i) {
    const int row = set[1 + i];
    const TS_OBJ* obj = &ts_objtable[row];
    w[i].obj = obj;
    w[i].hh = &ts_hobjtable[row];
    w[i].info = obc_model(obj->fhmno);
    sceVu0UnitMatrix(w[i].m);
    FVECTOR r = {obj->rx, obj->ry, obj->rz, 1.0f}, t = {obj->px, obj->py, obj->pz, 1.0f};
    // Rotation goes in before translation so that the part turns about its own origin; the other
    // way round, its position would be swung about the world origin.
    sceVu0RotMatrix(w[i].m, w[i].m, r);
    sceVu0TransMatrix(w[i].m, w[i].m, t);
    // A part that ts_restart_check reports starts in its final phase, with no explosion and no
    // motion.
    if (ts_restart_check(obj->res)) {
      if (obj->extra & TSOBJ_VANISH) {
        w[i].bun0 = 3;
      } else {
        w[i].bun0 = 2;
        w[i].objno = 1;
      }
    }
  }
  return o;
}

void mapexpl_work(_objwork* o) {
  TS_OBJW* w = static_cast<TS_OBJW*>(o->Work.get());
  for (int i = 0; i < o->reg0; ++i)
    if (w[i].bun0 >= 0 && w[i].bun0 < 4) tsMapExplTbl[w[i].bun0](&w[i]);
}

// drawno 1 draws the piece, 2 the moving model and the piece, 3 the piece and any model kept after
// its motion, and 4 the model alone. Any other value draws nothing.
void mapexpl_draw(_objwork* o) {
  TS_OBJW* w = static_cast<TS_OBJW*>(o->Work.get());
  for (int i = 0; i < o->reg0; ++i) {
    TS_OBJW* p = &w[i];
    const bool keep_hobj = !(p->obj->extra & TSOBJ_HOBJEND);
    switch (p->drawno) {
      case 1:
        ts_comm_drawVPO(&p->m, p->info, p->objno);
        break;
      case 2:
        if (p->hobj) ts_to_modeldrawRL(p->hobj, 0);
        ts_comm_drawVPO(&p->m, p->info, p->objno);
        break;
      case 3:
        ts_comm_drawVPO(&p->m, p->info, p->objno);
        if (keep_hobj && p->hobj) ts_to_modeldrawRL(p->hobj, 0);
        break;
      case 4:
        if (p->hobj) ts_to_modeldrawRL(p->hobj, 0);
        break;
      default:
        break;
    }
  }
}

}  // namespace

// ---- The tree of area 0x0100, struck by lightning.

const TS_RTC ts_0100_treeRC[4] = {
    {0, 0xA80000, 0xB20000, 0},
    {0, 0x900000, 0xC80000, 0},
    {0, 0xEE0000, 0x15B0000, 0},
    {1, 0x480000, 0x720000, 0},
};

namespace {

// The number checked when the tree is set up. tree_0100 passes the same 0 to ts_restart_set when
// the tree is struck, so the two must agree.
const s32 tsExResTbl[1] = {0};
constexpr int kTreeStanding = 72, kTreeBroken = 73, kTreeMotion = 2;

// reg2 keeps the model as a 32-bit EE address, with 0 for no model, so it is turned back into a
// pointer at each use.
HOT* tree_model(_objwork* o) { return ee_ptr<HOT>(static_cast<u32>(o->reg2)); }

void tree_drop(_objwork* o) {
  if (o->reg2 != 0) ts_to_workdel(tree_model(o));
  o->reg2 = 0;
}

// The tree's model of character chr, or none.
bool tree_set(_objwork* o, int chr) {
  HOT* m = ts_to_workget();
  if (m == nullptr) return false;
  ts_to_modelinit2(m, chr);
  ts_to_motionset(m, kTreeMotion, 0);
  ts_to_setpos(m, -1300.68f, -321.77f, 1567.72f);
  ts_to_setrot(m, 0.0f, 0.0f, 0.0f);
  ts_to_setscale(m, 6.4f);
  // Overwrites whatever reg2 held, so callers drop the old model first or it would stay taken in
  // the work pool.
  o->reg2 = static_cast<s32>(ee_addr(m));
  return true;
}

void obcex_draw2(_objwork* o) {
  if (o->reg2 != 0) ts_to_modeldrawRL(tree_model(o), o->reg4);
}

// bun0 is 0 while the tree stands, 1 during the wait after the explosion and 2 once it is broken.
// reg0 is the range row the hero is in, counted from 1, or 0 outside them all.
void tree_0100(_objwork* o) {
  HeroAt h{};
  if (!hero_at(&h)) return;  // no hero: the tree waits
  // The first match wins, so the narrow strike range must stay ahead of the wider one around it.
  // On route 0, 0xA80000 gives 1 and sets off the strike, while 0xA00000 gives 2 and only shows
  // the tree.
  o->reg0 = ts_route_clipM(ts_0100_treeRC, 4, h.route, h.mcn);
  // Drawing is switched on first; the branches below take it off again when the hero is out of
  // range or no standing model could be had.
  o->Draw = obcex_draw2;
  o->reg4 = 4;
  // reg5 is set when the tree was already struck at set-up. It is used up once, putting the broken
  // model one frame before the motion's end instead of replaying it.
  if (o->reg5 != 0) {
    tree_drop(o);
    o->reg5 = 0;
    o->bun0 = 2;
    if (tree_set(o, kTreeBroken)) ts_to_motionSFRM(tree_model(o), ts_to_motionGFMAX(tree_model(o)) - 1.0f);
  }
  switch (o->bun0) {
    case 0:
      if (o->reg0 == 0) {
        o->Draw = nullptr;
        tree_drop(o);
        break;
      }
      if (o->reg2 == 0 && !tree_set(o, kTreeStanding)) o->Draw = nullptr;
      if (o->reg0 == 1 && o->reg2 != 0) {
        // The swap to the broken model comes on the 40th step after this one.
        o->reg3 = 40;
        o->bun0 = 1;
        FVECTOR at = {0.0f, 0.0f, 0.0f, 1.0f};
        cvSetExplosion(512, at);
        ts_restart_set(0);
      }
      break;
    case 1:
      if (--o->reg3 <= 0) {
        tree_drop(o);
        tree_set(o, kTreeBroken);
        o->bun0 = 2;
      }
      break;
    default:
      // Out of range the broken tree is only hidden and keeps its model, since no later step would
      // set it up again.
      if (o->reg0 == 0) o->Draw = nullptr;
      break;
  }
  // Runs even while Draw is null, so a held model's motion goes on out of sight.
  if (o->reg2 != 0) ts_to_motion(tree_model(o), 0);
}

typedef void (*OBCEXFUNC)(_objwork*);
const OBCEXFUNC tsObjExFuncTbl[1] = {tree_0100};

void obcex_getset(_objwork* o, int type) {
  o->reg1 = type;
  o->bun0 = 0;
  o->reg0 = o->reg2 = o->reg3 = o->reg4 = 0;
  o->reg5 = ts_restart_check(tsExResTbl[0]);
}

// 512 is the one type handled. ts_init_obcon passes it as the value of the data pointer, not as an
// address.
void obcex_work(_objwork* o) {
  if (o->reg1 == 512) tsObjExFuncTbl[0](o);
}

}  // namespace

// ---- Triggers.

namespace {

// The first halfword of a trigger record gives its kind, and with it the record's size.
constexpr u16 kRouteTrg = 0x0307, kSwitchTrg = 0x0308;

// The record of entry i of the mini table and its script, or null when the
// entry is missing or too short for its record.
const u16* mini_entry(int i, u8** script) {
  if (is_none(tspt_mini_addr)) return nullptr;
  u32 size = tspt_mini_size;
  // With no size given, the table is taken to run to the end of main memory, which still bounds
  // the entry search.
  if (size == 0) size = tspt_mini_addr < MAIN_BUFF_END ? MAIN_BUFF_END - tspt_mini_addr : 0;
  u32 esize = 0;
  u32* e = GetFHMEntry(ee_ptr<u32>(tspt_mini_addr), size, i, &esize);
  // Two bytes must be there to read the code, before the code can tell how long the record is.
  if (e == nullptr || esize < 2) return nullptr;
  const u16 code = *reinterpret_cast<const u16*>(e);
  const u32 need = code == kRouteTrg ? sizeof(PT96A) : code == kSwitchTrg ? sizeof(PT64A) : 0;
  // An unknown code leaves need at 0 and is refused. The script begins right after the record.
  if (need == 0 || esize < need) return nullptr;
  *script = reinterpret_cast<u8*>(e) + need;
  return reinterpret_cast<const u16*>(e);
}

bool record_fires(const u16* rec, const HeroAt& h) {
  if (*rec == kRouteTrg)
    return ts_strt_check(reinterpret_cast<const PT96A*>(rec), static_cast<u16>(h.route), h.mcn, h.onfloor) != 0;
  if (*rec == kSwitchTrg) return ts_stsw_checkN(reinterpret_cast<const PT64A*>(rec)) != 0;
  return false;
}

// Bit 0x100 of r ends the scene at once, with no camera release time and TSPT_SKIPEND set; a low
// byte of 3 leaves out lmLoadCommonGms. So 0x103 does both. A mini scene touches neither the
// camera nor the common data.
void end_scene(_objwork* o, int r) {
  const bool mini = o->stat1 == TS_GPTMINI;
  if (!mini) {
    if (r & 0x100) {
      CamRelease(0.0f);
      tspt_flag = TSPT_SKIPEND;
    } else {
      CamRelease(60.0f);
    }
  }
  o->Draw = nullptr;
  o->DrMir = nullptr;
  o->DrEff = nullptr;
  if (!mini && (r & 0xff) != 3) lmLoadCommonGms();
  // A TS_DPUPPET scene plays once, so its object is given back; the other kinds return to phase 0
  // and scan their remaining entries.
  if (o->stat1 == TS_DPUPPET) {
    free_obcon(o);
  } else {
    o->bun0 = 0;
  }
}

typedef void (*GIPTFUNC)(_objwork*);
// Indexed by bun0: 0 scans the triggers, 1 runs the scene and 2 waits for the hero to land.
const GIPTFUNC tsGameInPtTbl[3] = {ts_gipt_check, ts_gipt_work, ts_gipt_tognd};

void game_puppet(_objwork* o) {
  if (o->bun0 >= 0 && o->bun0 < 3) tsGameInPtTbl[o->bun0](o);
}

}  // namespace

// The list is a count followed by three words per entry: record address, scene entry and flags.
// Work points into the caller's list, which must therefore outlive the object.
void ts_gpt_getset(_objwork* o, u32* list) {
  o->reg0 = static_cast<s32>(list[0]);
  o->reg1 = 0;
  o->Work = list + 1;
}

int ts_ptmini_getset(_objwork* o) {
  if (is_none(tspt_mini_addr)) return 0;
  const u32 n = ee_ptr<u32>(tspt_mini_addr)[0];
  o->reg0 = static_cast<s32>(n < kMiniMax ? n : kMiniMax);
  o->reg1 = 0;
  return 1;
}

// No trigger to wait for: the scene is started here and the object begins in phase 1. Scene 3, for
// example, asks for entry 6.
int ts_pnt_getset(_objwork* o) {
  if (!ts_start_gpt(2 * tspt_scene, TSPT_AREA)) return 0;
  o->bun0 = 1;
  return 1;
}

int ts_strt_check(const PT96A* rec, u16 route, s32 mcn, s32 onfloor) {
  // us0 of 0 makes the trigger wait for floor contact; any other value lets it fire in the air.
  if (rec->us0 == 0 && onfloor == 0) return 0;
  if (route != rec->us1) return 0;
  const s32 at = static_cast<s32>(rec->ui0);
  // The sign of ss0 picks the comparison. With ui0 at 0x1000, a positive ss0 fires from 0x1000
  // upward, a negative one from 0x1000 downward, and 0 only at 0x1000 itself.
  if (rec->ss0 == 0) return mcn == at ? 1 : 0;
  if (rec->ss0 > 0) return mcn >= at ? 1 : 0;
  return mcn <= at ? 1 : 0;
}

int ts_stsw_checkN(const PT64A* rec) {
  int s = UggetSwitchFlag(rec->ss0) == 1 ? 1 : 0;
  UgPrint(4, 2, 17, scr_p[4], const_cast<char*>("sw %d %d"), rec->ss0, s);
  // ss1 of 1 turns the test round, so the record fires while the switch is off. The debug line
  // above shows the state before this.
  if (rec->ss1 == 1) s = !s;
  return s;
}

void ts_gipt_check(_objwork* o) {
  HeroAt h{};
  if (!hero_at(&h)) return;  // no hero: no scan this frame
  const bool list = o->stat1 == TS_GPUPPET;
  const u32* entries = static_cast<const u32*>(o->Work.get());
  for (int i = 0; i < o->reg0 && i < 32; ++i) {
    if (o->reg1 & (1 << i)) continue;
    const u16* rec = nullptr;
    u8* script = nullptr;
    if (list) {
      rec = ee_ptr<const u16>(entries[i * 3]);
    } else {
      rec = mini_entry(i, &script);
    }
    if (rec == nullptr || !record_fires(rec, h)) continue;
    // Marked before the start is tried, so an entry whose scene fails to start isn't tried again.
    o->reg1 |= 1 << i;
    if (list) {
      const int entry = static_cast<int>(entries[i * 3 + 1]);
      // Flag 1 with the hero in the air puts the scene off: its entry is kept in reg2 and phase 2
      // waits for the floor.
      if ((entries[i * 3 + 2] & 0x1) && h.onfloor == 0) {
        ts_open_pirkey(1);
        o->reg2 = entry;
        o->bun0 = 2;
      } else if (ts_start_gpt(entry, TSPT_GAME)) {
        o->bun0 = 1;
      }
    } else if (ts_start_ptmini(i, script)) {
      o->bun0 = 1;
    }
    // One trigger is handled per scan; later entries stay unmarked and are tested when phase 0
    // next runs.
    break;
  }
  if (list) {
    UgPrint(4, 2, 15, scr_p[4], const_cast<char*>("gpReg1 %x"), o->reg1);
  } else {
    UgPrint(4, 2, 16, scr_p[4], const_cast<char*>("miniReg1 %x"), o->reg1);
  }
}

// ts_open_pirkey(0) pairs with the call of 1 in ts_gipt_check and comes before the start. If the
// start fails, the object goes back to scanning.
void ts_gipt_tognd(_objwork* o) {
  HeroAt h{};
  if (!hero_at(&h) || h.onfloor == 0) return;
  ts_open_pirkey(0);
  o->bun0 = ts_start_gpt(o->reg2, TSPT_GAME) ? 1 : 0;
}

void ts_gipt_work(_objwork* o) {
  const int r = ts_pall_work();
  // Zero means the scene is still running. The hooks are set on each such step, so DrMir follows
  // ts_ptmir_check as the scene goes on.
  if (r == 0) {
    o->Draw = ts_gipt_draw;
    o->DrEff = nullptr;
    if (ts_ptmir_check()) {
      o->DrMir = ts_gipt_drawMir;
    } else {
      o->DrMir = nullptr;
    }
    return;
  }
  end_scene(o, r);
}

void ts_gipt_draw(_objwork*) {
  ts_pomel_initF();
  ts_pomel_setM();
  ts_pall_draw();
}

void ts_gipt_drawMir(_objwork*) { ts_ptmir_draw(); }

// Static storage is needed because ts_gpt_getset keeps a pointer into the list. The single entry
// starts scene entry 2, and its flag 1 makes an airborne hero land first.
u32* ts_psw_0100() {
  static PT96A rec = {kRouteTrg, 1, 0, 1, 0x138A000};
  static u32 list[4];
  list[0] = 1;
  list[1] = ee_addr(&rec);
  list[2] = 2;
  list[3] = 1;
  return list;
}

// ---- Switch triggers.

namespace {

// state 0 waits for the switch, 1 is finished and 2 plays the camera move of sw_0402, which uses
// w2 to tell its first call from later ones.
struct SwRec {
  s32 state;
  EEPtr<s32> sw;  // {switch number, next state}
  s32 w2, w3;
};
static_assert(sizeof(SwRec) == 16);

void check_switch_trg(SwRec* r, int no, int set) {
  if (r->sw.get()[0] == no && set == 1) r->state = r->sw.get()[1];
}

// The first call takes over the camera and starts both moves. Later calls step them, and the
// camera is released only when position and angle have both arrived.
void sw_0402(SwRec* r, int, int) {
  if (r->w2 == 0) {
    GameGbl.cam.mode = CAM_MODE_HANDY;
    ts_pcam_init(&GameGbl.cam.posi, &GameGbl.cam.ang, GameGbl.cam.scr_z);
    ts_pcam_set_mode(PCAMW_PAI);
    ts_pcam_set_pos(718.5f, -185.0f, -422.625f);
    ts_pcam_set_ang(0.0f, 53.0f, 0.0f, 0);
    ts_pcam_pos_tmv(0, 260.0f, -185.0f, -599.875f, 120, 100, 100);
    ts_pcam_ang_tmv(0, 0.0f, 27.0f, 0.0f, 120, 100, 100);
    ts_pcam_work();
    r->w2 += 1;
    return;
  }
  ts_pcam_work_mae();
  ts_pcam_work();
  if (ts_pcam_tmv_end(TSTMV_WP) && ts_pcam_tmv_end(TSTMV_WA)) {
    r->state = 1;
    CamRelease(60.0f);
  }
}

typedef void (*SWTRGFUNC)(SwRec*, int, int);
// Entry 1 is null because state 1 means finished; ts_switch_trg skips it before the lookup.
const SWTRGFUNC tsSwitchTrgTbl[3] = {check_switch_trg, nullptr, sw_0402};

}  // namespace

// data is a count followed by that many addresses of switch pairs. The pairs are not copied, so
// they must stay in place while the object lives.
int ts_swtrg_getset(_objwork* o, u32* data) {
  const int n = static_cast<int>(data[0]);
  const u32 mem = getmem(n * static_cast<int>(sizeof(SwRec)));
  if (mem == kNone || mem == 0) {
    free_obcon(o);
    return 0;
  }
  o->reg0 = n;
  o->Work = ee_ptr<void>(mem);
  o->prty = 127;
  SwRec* r = ee_ptr<SwRec>(mem);
  for (int i = 0; i < n; ++i) r[i] = SwRec{0, ee_ptr<s32>(data[1 + i]), 0, 0};
  return 1;
}

void ts_switch_trg(_objwork* o) {
  const int s = UgGetSwitchID();
  SwRec* r = static_cast<SwRec*>(o->Work.get());
  for (int i = 0; i < o->reg0; ++i) {
    if (r[i].state == 1 || r[i].state < 0 || r[i].state > 2) continue;
    // The low byte of the ID is the switch number and bits 12 to 15 its new setting: 0x1005 is
    // switch 5 being set to 1.
    tsSwitchTrgTbl[r[i].state](&r[i], s & 255, (s >> 12) & 15);
  }
}

u32* ts_sw_0402() {
  static s32 sw[2] = {0, 2};
  static u32 data[2];
  data[0] = 1;
  data[1] = ee_addr(sw);
  return data;
}

// ---- Puppet effects.

namespace {

// The 256 bytes taken in ts_ptefc_set must hold this many records.
constexpr int kEfcRecs = 4;

TSPT_EFC* efc_recs(_objwork* o) { return static_cast<TSPT_EFC*>(o->Work.get()); }

void ptes_commVPO(TSPT_EFC* e) {
  if (is_none(ts_obcvpf) || is_none(ts_obcvpo)) return;
  if (static_cast<u32>(e->bun) >= ee_ptr<u32>(ts_obcvpf)[0]) {
    std::printf("FHM <= Req No %d\n", e->bun);
    return;
  }
  FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrix(m, m, e->rot);
  sceVu0TransMatrix(m, m, e->pos);
  ts_comm_drawVPO(&m, ee_ptr<VPOINFO>(ts_obcvpo) + e->bun, e->reg3);
}

// Piece 1 shows for three spells of five steps, at counts 9, 24 and 39, with piece 0 between them.
// Piece 2 stays from count 54 on.
void ptes_0706swon(TSPT_EFC* e) {
  const int c = e->reg0++;
  if (c == 9 || c == 24 || c == 39) e->reg3 = 1;
  if (c == 14 || c == 29 || c == 44) e->reg3 = 0;
  if (c == 54) e->reg3 = 2;
}

// Scales 0 to 128 up to 0 to 255 after clamping, so 64 gives 127 and the result always fits a
// byte.
u8 backcol(int v) {
  if (v < 0) v = 0;
  if (v > 128) v = 128;
  return static_cast<u8>(v * 255 / 128);
}

// bgu leaves 0 at count 22 and is full at 149; bgt follows 16 steps later, from 38 to 165.
void ptes_openback(TSPT_EFC* e) {
  const int c = e->reg0++;
  const u8 u = backcol(c - 21), t = backcol(c + 1 - 38);
  mapvw.bgu[MAPV_RED] = mapvw.bgu[MAPV_GREEN] = mapvw.bgu[MAPV_BLUE] = u;
  mapvw.bgt[MAPV_RED] = mapvw.bgt[MAPV_GREEN] = mapvw.bgt[MAPV_BLUE] = t;
}

// The mirror camera's zoom: the flat surface's t scaled up over 90 frames.
void ptes_mirrBig(TSPT_EFC* e) {
  const int c = ++e->reg0;
  if (c < 90) {
    hfmcam.vsmFg = 2;
    // Integer division makes this climb in steps: 1.0 up to count 29, 2.0 from 30 and 3.0 from 60
    // to 89.
    hfmcam.vsmSy = static_cast<float>(c / 30) + 1.0f;
  } else {
    hfmcam.vsmFg = 0;
  }
}
void ptes_mirrOff(TSPT_EFC*) { hfmcam.flag |= 1; }

// An id of 0 marks a free record. An effect may have only a work step or only a draw step, so each
// pointer is tested.
void ptefc_work(_objwork* o) {
  TSPT_EFC* e = efc_recs(o);
  for (int i = 0; i < kEfcRecs; ++i)
    if (e[i].id != 0 && e[i].work) e[i].work(&e[i]);
  UgPrint(4, 2, 14, scr_p[4], const_cast<char*>("pt efc"));
}

void ptefc_draw(_objwork* o) {
  TSPT_EFC* e = efc_recs(o);
  for (int i = 0; i < kEfcRecs; ++i)
    if (e[i].id != 0 && e[i].draw) e[i].draw(&e[i]);
}

}  // namespace

int ts_ptefc_set(_objwork* o) {
  const u32 mem = getmem(256);
  if (mem == kNone || mem == 0) {
    free_obcon(o);
    return 0;
  }
  std::memset(ee_ptr<void>(mem), 0, 256);
  o->Work = ee_ptr<void>(mem);
  o->Draw = ptefc_draw;
  return 1;
}

void ts_ptefc_erase(_objwork* objw) {
  if (objw == nullptr) return;
  // The memory goes back first, while Work still holds its address.
  if (objw->Work) freemem(objw->Work.get());
  free_obcon(objw);
}

// Searching for 0 finds a free record, which ts_ptes_ON relies on; ts_ptes_WORK and ts_ptes_DEL
// refuse 0 for the same reason. If an id is held twice, the first record is found.
TSPT_EFC* ts_ptefc_searchID(_objwork* o, int id) {
  TSPT_EFC* e = efc_recs(o);
  for (int i = 0; i < kEfcRecs; ++i)
    if (e[i].id == id) return &e[i];
  return nullptr;
}

void ts_ptefc_copy(TSPT_EFC* e, FVECTOR* pos, FVECTOR* rotdeg) {
  for (int i = 0; i < 3; ++i) {
    e->pos[i] = (*pos)[i];
    e->rot[i] = (*rotdeg)[i] * kDegToRad;
  }
  e->pos[3] = e->rot[3] = 1.0f;
}

int ts_ptes_ON(_objwork* o, int id, FVECTOR* pos, FVECTOR* rotdeg) {
  // With all the records in use the effect is turned down and 0 returned.
  TSPT_EFC* e = ts_ptefc_searchID(o, 0);
  if (e == nullptr) return 0;
  *e = TSPT_EFC{};
  e->id = id;
  // bun stays 0, the first model of the set, except for id 68, which draws model 1.
  switch (id) {
    case 4:
      e->work = ptes_0706swon;
      e->draw = ptes_commVPO;
      break;
    case 5:
      e->reg3 = 2;
      e->draw = ptes_commVPO;
      break;
    case 61:
      e->work = ptes_openback;
      break;
    case 62:
      e->work = ptes_mirrBig;
      break;
    case 63:
      e->work = ptes_mirrOff;
      break;
    case 68:
      e->draw = ptes_commVPO;
      e->bun = 1;
      break;
    case 69:
      e->draw = ptes_commVPO;
      break;
    default:
      break;
  }
  ts_ptefc_copy(e, pos, rotdeg);
  return 1;
}

int ts_ptes_WORK(_objwork* o, int id, FVECTOR* pos, FVECTOR* rotdeg) {
  TSPT_EFC* e = id != 0 ? ts_ptefc_searchID(o, id) : nullptr;
  if (e == nullptr) return 0;
  ts_ptefc_copy(e, pos, rotdeg);
  return 1;
}

int ts_ptes_DEL(_objwork* o, int id) {
  TSPT_EFC* e = id != 0 ? ts_ptefc_searchID(o, id) : nullptr;
  if (e == nullptr) return 0;
  // ptes_mirrBig turns the zoom off only at count 90, so removing the effect earlier has to do it
  // here.
  if (id == 62) hfmcam.vsmFg = 0;
  *e = TSPT_EFC{};
  return 1;
}

// ---- The controllers: their step table, set-up by type, data and shared services.

namespace {

void dummy_mir(_objwork*) {}

}  // namespace

// Indexed by stat1, so the order must follow the TS_ type numbers. The scene types share
// game_puppet, whose phases look at stat1 where they differ.
const TSOBJFUNC tsObjFuncTbl[TS_OBJTYPENUM] = {mapexpl_work, ts_switch_trg, game_puppet, ptefc_work,
                                               game_puppet,  game_puppet,   obcex_work,  ts_dummy_obcw};

void ts_work_obcon(OBJWORK* objw) {
  if (objw->stat1 >= 0 && objw->stat1 < TS_OBJTYPENUM) tsObjFuncTbl[objw->stat1](objw);
}

// Only the type, phase and draw hooks are reset here; the registers and Work are left to each
// type's own set-up.
_objwork* ts_get_obcon(s16 type) {
  if (!SysGbl.objwork) return nullptr;  // no object pool yet
  _objwork* o = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  if (o == nullptr) return nullptr;
  o->stat0 = 5;
  o->stat1 = type;
  o->bun0 = 0;
  o->Draw = nullptr;
  o->DrMir = nullptr;
  o->DrEff = nullptr;
  return o;
}

// What data means depends on the type: a row list, a switch list, a trigger list or a plain
// number. Some types ignore it.
_objwork* ts_init_obconM(int type, void* data) {
  _objwork* o = ts_get_obcon(static_cast<s16>(type));
  if (o == nullptr) return nullptr;
  switch (type) {
    case TS_MAPEXPL:
      return mapexpl_set(o, static_cast<const s32*>(data));
    case TS_SWITCHTRG:
      return ts_swtrg_getset(o, static_cast<u32*>(data)) ? o : nullptr;
    case TS_GPUPPET: {
      // With event scenes off the object gets a list of zero entries, so its scan finds nothing to
      // start.
      static u32 empty[1] = {0};
      ts_gpt_getset(o, tspt_deb ? static_cast<u32*>(data) : empty);
      return o;
    }
    case TS_PTEFFECT:
      return ts_ptefc_set(o) ? o : nullptr;
    case TS_GPTMINI:
      if (!ts_ptmini_getset(o)) free_obcon(o);
      return o;
    case TS_DPUPPET:
      if (ts_pnt_getset(o)) return o;
      free_obcon(o);
      return nullptr;
    case TS_OBCEX00:
      obcex_getset(o, static_cast<int>(reinterpret_cast<uintptr_t>(data)));
      return o;
    default:
      free_obcon(o);
      return o;
  }
}

void ts_init_obcon() {
  // Without the object-model set each obc_model lookup would give null, so no breakable parts are
  // made.
  const bool models = !is_none(ts_obcvpf);
  switch (GameGbl.vision) {
    case 0x0100:
      if (!ts_pflag_check(3)) ts_init_obconM(TS_GPUPPET, ts_psw_0100());
      ts_init_obconM(TS_OBCEX00, reinterpret_cast<void*>(uintptr_t{512}));
      break;
    case 0x0701:
      if (models) ts_init_obconM(TS_MAPEXPL, const_cast<s32*>(ts_me_0701));
      break;
    case 0x0704:
      if (models) ts_init_obconM(TS_MAPEXPL, const_cast<s32*>(ts_me_0704));
      break;
    case 0x0E02:
      if (models) ts_init_obconM(TS_MAPEXPL, const_cast<s32*>(ts_me_1402));
      break;
    case 0x0E04:
      if (models) ts_init_obconM(TS_MAPEXPL, const_cast<s32*>(ts_me_1404));
      break;
    default:
      break;
  }
  if (!is_none(tspt_mini_addr)) ts_init_obconM(TS_GPTMINI, nullptr);
  if (tspt_deb) {
    ts_pflag_AreaStart(0);
    // A request that can't be started is cleared, so it isn't carried over to the next area start.
    if (tspt_flag != 0 && ts_init_obconM(TS_DPUPPET, nullptr) == nullptr) ts_pt_fclear();
  }
}

int ts_check_obcd(int, int b) { return b != 0 && !is_none(ts_obcvpf) ? 1 : 0; }

void tsLoadObcData(char* base) {
  // Reset first, so that a failed load leaves addresses is_none recognises instead of those of an
  // earlier area.
  ts_obcvpf = ts_obcvpo = ts_obcdata = kNone;
  const int v = GameGbl.vision;
  char name[160];
  // The area code's high byte is written in decimal and its low byte in hex digits: 0x0E02 is
  // 3586, 3586 / 2560 is 1 and 14 % 10 is 4, giving hro1402.
  std::snprintf(name, sizeof name, "%s/hro%d%d%x%x.gms", base, (v / 2560) % 10, (v >> 8) % 10, (v >> 4) & 15, v & 15);
  int got = -1;
  u32 a = getBuff(0, 0, name, &got);
  if (a != kNone && got > 0) {
    ts_obcdata = a;
    rvLoadGms(ee_ptr<void>(a));
    freemem(ee_ptr<void>(a));
  }
  // The buffer has been freed by now, so its address must not be kept.
  ts_obcdata = kNone;
  std::snprintf(name, sizeof name, "%s/hro%d%d%x%x.vpf", base, (v / 2560) % 10, (v >> 8) % 10, (v >> 4) & 15, v & 15);
  got = -1;
  a = getBuff(0, 0, name, &got);
  if (a == kNone || got < 4) return;
  // Unlike the .gms buffer this one stays, as its first word is read again later as the entry
  // count.
  ts_obcvpf = a;
  const u32 n = ee_ptr<u32>(a)[0];
  const u32 info = getBuff(1, static_cast<int>(n * sizeof(VPOINFO)), const_cast<char*>("obcvpo"), nullptr);
  // ts_obcvpf is already set at this point and ts_obcvpo is not, which is why users of the set
  // test both.
  if (info == kNone) return;
  ts_obcvpo = info;
  for (u32 i = 0; i < n; ++i) {
    u32 esize = 0;
    u32* e = GetFHMEntry(ee_ptr<u32>(a), static_cast<u32>(got), static_cast<int>(i), &esize);
    VPOINFO* vi = ee_ptr<VPOINFO>(info) + i;
    // A missing entry gets a blank record, so the later ones keep their numbers.
    if (e == nullptr) {
      *vi = VPOINFO{};
      continue;
    }
    DecodeVpo2(e, vi);
  }
}

// The part's own matrix is applied first, then GameGbl.wsm. A part without a model has a null info
// and draws nothing.
void ts_comm_drawVPO(FMATRIX* m, VPOINFO* info, int piece) {
  if (info == nullptr) return;
  FMATRIX w;
  sceVu0MulMatrix(w, GameGbl.wsm, *m);
  tsDrawVpoi(w, info, piece);
}

// Rows count from 1, leaving 0 to mean no match. Both ends are inclusive: a row of 0x100000 to
// 0x400000 takes 0x400000 but not 0x400001.
int ts_route_clipM(const TS_RTC* tbl, int n, int route, int mcn) {
  if (tbl == nullptr || n < 1) return 0;
  for (int i = 0; i < n; ++i)
    if (tbl[i].no == route && tbl[i].min <= mcn && mcn <= tbl[i].max) return i + 1;
  return 0;
}

int ts_route_clip(const TS_OBJ* obj) {
  HeroAt h{};
  if (!hero_at(&h)) return 0;
  return ts_route_clipM(obj->rtcaddr, obj->rtc, h.route, h.mcn);
}

void ts_dummy_obcw(_objwork*) {}

// Pass null to get a new object, or the one returned before to bring its DrMir hook up to date.
// Null comes back when the pool has none to give.
_objwork* ts_ptmir_debobc(_objwork* o) {
  if (o == nullptr) o = ts_get_obcon(TS_DUMMYOBC);
  if (o == nullptr) return nullptr;
  if (ts_ptmir_check()) {
    o->DrMir = ts_gipt_drawMir;
  } else {
    o->DrMir = nullptr;
  }
  (void)dummy_mir;
  return o;
}
