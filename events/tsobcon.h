// The map-object controllers of object family 5: breakable map parts, the
// struck tree, the event-scene triggers (route and switch trigger lists,
// mini puppets, the area-start puppet) that start and step the scenes, the
// scene's own map effects and the switch trigger's camera move.
#pragma once

#include "events/tspomel.h"
#include "events/tsptcmd.h"
#include "platform/vu/libvu0.h"
#include "render/vpm.h"
#include "world/objwork.h"

// Controller types (stat1).
enum {
  TS_MAPEXPL = 0,
  TS_SWITCHTRG = 1,
  TS_GPUPPET = 2,
  TS_PTEFFECT = 3,
  TS_GPTMINI = 4,
  TS_DPUPPET = 5,
  TS_OBCEX00 = 6,
  TS_DUMMYOBC = 7,
  TS_OBJTYPENUM = 8,
};

// A route range: route `no`, michinori min to max inclusive (20.12).
struct TS_RTC {
  s32 no, min, max, pad0;
};
static_assert(sizeof(TS_RTC) == 16);

// TS_OBJ extra bits.
enum {
  TSOBJ_EXPLODE = 0x1,  // explode when breaking
  TSOBJ_HOBJEND = 0x2,  // remove the debris model when its motion ends
  TSOBJ_VANISH = 0x4,   // nothing is left of the part but its debris
  TSOBJ_ROUTE = 0x8,    // broken by entering the first range
};

// A breakable part.
struct TS_OBJ {
  float px, py, pz;
  float rx, ry, rz;
  s32 fhmno;  // the part's model in the object-model set
  s32 stat1;  // explosion type
  s32 rtc;    // ranges in rtcaddr
  EEPtr<const TS_RTC> rtcaddr;
  s32 on;  // event flags that break it
  s16 extra;
  s16 res;  // restart bit: already broken
};
static_assert(sizeof(TS_OBJ) == 48);

// The debris model of a part.
struct TS_HOBJ {
  float px, py, pz;
  float rx, ry, rz;
  s32 fhmno;  // character
  s32 motno;
};
static_assert(sizeof(TS_HOBJ) == 32);

// A part of a breakable-parts controller.
struct TS_OBJW {
  FMATRIX m;
  FMATRIX pnl, plc;  // the debris model's light matrices
  EEPtr<VPOINFO> info;
  EEPtr<const TS_OBJ> obj;
  EEPtr<const TS_HOBJ> hh;
  EEPtr<HOT> hobj;
  s32 objno;   // model piece: 0 intact, 1 broken
  s32 bun0;    // step
  s32 drawno;  // draw mode
  s32 pad0;    // frames of the debris motion
};
static_assert(sizeof(TS_OBJW) == 224);

constexpr int TS_OBJ_ROWS = 19;
extern const TS_OBJ ts_objtable[TS_OBJ_ROWS];
extern const TS_HOBJ ts_hobjtable[TS_OBJ_ROWS];
// The tree's four ranges.
extern const TS_RTC ts_0100_treeRC[4];

// A puppet effect record; four in one block per controller.
struct TSPT_EFC {
  FVECTOR pos;
  FVECTOR rot;  // radians
  s32 id;       // 0 free
  EEFunc<void(TSPT_EFC*)> draw, work;
  s32 bun;  // model effects: the model in the object-model set
  s32 reg0, reg1, reg2, reg3;
};
static_assert(sizeof(TSPT_EFC) == 64);

typedef void (*TSOBJFUNC)(_objwork*);
extern const TSOBJFUNC tsObjFuncTbl[TS_OBJTYPENUM];

void ts_work_obcon(OBJWORK* objw);
_objwork* ts_get_obcon(s16 type);
_objwork* ts_init_obconM(int type, void* data);
// The area's controllers (area set-up).
void ts_init_obcon();
int ts_check_obcd(int a, int b);
void tsLoadObcData(char* base);
void ts_comm_drawVPO(FMATRIX* m, VPOINFO* info, int piece);
// 1 + the first of the n ranges holding (route, mcn); 0 when none.
int ts_route_clipM(const TS_RTC* tbl, int n, int route, int mcn);
int ts_route_clip(const TS_OBJ* obj);
void ts_dummy_obcw(_objwork* objw);
_objwork* ts_ptmir_debobc(_objwork* o);

// Triggers.
void ts_gpt_getset(_objwork* o, u32* list);
int ts_ptmini_getset(_objwork* o);
int ts_pnt_getset(_objwork* o);
int ts_strt_check(const PT96A* rec, u16 route, s32 mcn, s32 onfloor);
int ts_stsw_checkN(const PT64A* rec);
void ts_gipt_check(_objwork* o);
void ts_gipt_work(_objwork* o);
void ts_gipt_tognd(_objwork* o);
void ts_gipt_draw(_objwork* o);
void ts_gipt_drawMir(_objwork* o);
// The game's trigger list of area 0x0100 (u32 count, then entries of record
// address, pack entry and flags).
u32* ts_psw_0100();

// The switch triggers and their camera move.
int ts_swtrg_getset(_objwork* o, u32* data);
void ts_switch_trg(_objwork* o);
u32* ts_sw_0402();

// Puppet effects.
int ts_ptefc_set(_objwork* o);
// Frees the puppet-effect controller.
void ts_ptefc_erase(_objwork* objw);
TSPT_EFC* ts_ptefc_searchID(_objwork* o, int id);
int ts_ptes_ON(_objwork* o, int id, FVECTOR* pos, FVECTOR* rotdeg);
int ts_ptes_WORK(_objwork* o, int id, FVECTOR* pos, FVECTOR* rotdeg);
int ts_ptes_DEL(_objwork* o, int id);
void ts_ptefc_copy(TSPT_EFC* e, FVECTOR* pos, FVECTOR* rotdeg);
