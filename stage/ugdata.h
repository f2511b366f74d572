// The enemy group's records: the placement data of the stage file (shared
// with the tools' placement writer), the work records that hang on the
// objects' 256-byte work blocks, and the restart record.
#pragma once

#include <cstddef>

#include "platform/ee/memory.h"
#include "platform/vu/libvu0.h"
#include "world/objwork.h"

// The group's answer for a gimmick route or gimmick object that cannot be
// resolved, where a pointer is expected (-2).
constexpr u32 UG_UNRESOLVED = 0xfffffffeu;
template <class T>
inline T* ug_unresolved() {
  return ee_ptr<T>(UG_UNRESOLVED);
}
template <class T>
inline bool ug_is_unresolved(const T* p) {
  return p == ug_unresolved<const T>();
}

// ---- Placement data. Tables follow each other at any even offset, so these
// records use plain float arrays rather than 16-byte aligned vectors.

// The head of every kind's parameter record.
struct ZAKO_BORN {
  s16 dis, ydis;   // the kind's retire distances
  s8 bake, nbake;  // first re-typing record and their number
  s8 look, hoko;
  s16 turnint;
  s16 herootno;
  s32 heroot;
};
static_assert(sizeof(ZAKO_BORN) == 16);

// One placement record (sub-table 11).
struct ZAKO_SHUTUGEN {
  u16 heroot;  // hero route position (whole units) of a per-route list
  u16 stat;    // stat1 to create; 0x4001 the fireworks counter effect
  s32 myroot;  // own route position (whole units) when myrootno is not -1
  s16 dis;     // horizontal distance; -1 derived at spawn
  s16 ydis;    // vertical distance; -1 derived at spawn
  s16 option;  // parameter record of the kind
  s16 index;   // out-flag number
  float posi[4];
  s16 tekipic;
  s16 myrootno;  // route number or -1
  s16 stage;
  s16 res0, res1;
  s16 rev, mode, reflag;
};
static_assert(sizeof(ZAKO_SHUTUGEN) == 48);
static_assert(offsetof(ZAKO_SHUTUGEN, posi) == 16);
static_assert(offsetof(ZAKO_SHUTUGEN, tekipic) == 32);

// A child record of the enemy spawner (sub-table 14).
struct ZAKO_SHUTUGEN2 {
  s16 stat, option, index, tekipic, dummy, res0, res1, pad2;
};
static_assert(sizeof(ZAKO_SHUTUGEN2) == 16);

// One re-typing record (sub-table 12).
struct BAKE_PARA {
  s16 ba_stat;           // new type; 0 removes the object
  s16 ba_option;         // new parameter record
  s16 ba_def;            // trigger mode 0 to 9
  s16 ba_herootno;       // route, switch, key or horizontal distance, by mode
  s16 ba_myrootno;       // new route; -1 keep, -2 adopt the current one, -3 aux word
  s16 ba_gimmno;         // modes 0 and 2: >= 0 hero off the stage routes, < 0 on one
  s32 ba_heroot;         // route position, vertical or route distance, by mode
  s32 ba_myroot;         // new route position; mode 7's upper bound; -3's value
  s32 pad1, pad2, pad3;  // mode 8's world point
};
static_assert(sizeof(BAKE_PARA) == 32);

// One hero-route range (sub-table 10), in whole route units.
struct HERO_ROOT_HANI {
  s32 root1, root2;
  s16 rootno0;
  s16 dummy;
  s32 pad2;
};
static_assert(sizeof(HERO_ROOT_HANI) == 16);

// The flying spawner child's parameters (sub-table 6).
struct ZAKO_FALC00 {
  ZAKO_BORN zgene;
  s16 pad2;  // target route, -1 fly to posi
  s16 pad3;  // target route position, whole units
  s16 time, wait, width, height;
  s16 pad0, pad1;
  float ypos1;
  s32 juryoku;
  s32 pad5, pad6;
  float posi[4];
  s64 lno0, lno1;
};
static_assert(sizeof(ZAKO_FALC00) == 80);
static_assert(offsetof(ZAKO_FALC00, posi) == 48);

// The jumping spawner child's parameters (sub-table 5).
struct ZAKO_JALC00 {
  ZAKO_BORN zgene;
  s16 pad0;  // target route, -1 jump to posi
  s16 pad1;  // target route position, whole units
  float juryoku;
  s16 time, wait, res0, width;
  float posi[4];
  s64 lno0, lno1;
};
static_assert(sizeof(ZAKO_JALC00) == 64);
static_assert(offsetof(ZAKO_JALC00, posi) == 32);

// The parameter records of the other kinds belong to their kinds.
struct ZAKO_WALK00;
struct ZAKO_WALK01;
struct ZAKO_WALK02;
struct ZAKO_WALK04;
struct ZAKO_WALK05;
struct ZAKO_WALK06;
struct ZAKO_WALK10;
struct ZAKO_WALK34;
struct ZAKO_FLY00;
struct ZAKO_FLY01;
struct ZAKO_WALC00;
struct ZAKO_FLIC00;
struct GIMM_GUM00;
struct GIMM_WND00;
struct GIMM_WND10;
struct GIMM_GUN00;
struct GIMM_BASE00;
struct GIMM_BASE10;
struct GIMM_BASE11;
struct GIMM_BASE12;
struct GIMM_DOOR00;
struct GIMM_FIX00;
struct ITEM_JUMP00;
struct ITEM_SUB00;
struct ITEM_SWIT00;
struct ITEM_SWIT01;
struct MISC_CAM00;
struct MISC_CAM01;
struct MISC_CAM02;
struct EFCT_FIRE10;

// The sub-tables of the current area's placement section. The section's
// header lists their sizes in the order of TEKI_SECTION_ORDER below, which
// differs from this field order.
struct TEKI_DATA {
  EEPtr<void> shutuid;
  EEPtr<void> mi_hasi;
  EEPtr<ZAKO_WALK00> zako_walk00;
  EEPtr<ZAKO_FLY00> zako_fly00;
  EEPtr<ZAKO_FLY01> zako_fly01;
  EEPtr<ZAKO_JALC00> zako_jalc00;
  EEPtr<ZAKO_FALC00> zako_falc00;
  EEPtr<ZAKO_WALC00> zako_walc00;
  EEPtr<ZAKO_WALK01> zako_walk01;
  EEPtr<ZAKO_WALK02> zako_walk02;
  EEPtr<ZAKO_WALK04> zako_walk04;
  EEPtr<ZAKO_WALK05> zako_walk05;
  EEPtr<ZAKO_WALK06> zako_walk06;
  EEPtr<ZAKO_WALK10> zako_walk10;
  EEPtr<u8> zako_walk11;  // located, read by no kind
  EEPtr<ZAKO_WALK34> zako_walk34;
  EEPtr<u8> zako_fly11;  // located, read by no kind
  EEPtr<ZAKO_FLIC00> zako_flic00;
  EEPtr<ZAKO_SHUTUGEN> zakoshutugen;
  EEPtr<ZAKO_SHUTUGEN2> zakoshutugen2;
  EEPtr<BAKE_PARA> bake;
  EEPtr<HERO_ROOT_HANI> hero_root_hani;
  EEPtr<GIMM_GUM00> gimm_gum00;
  EEPtr<GIMM_WND00> gimm_wnd00;
  EEPtr<GIMM_GUN00> gimm_gun00;
  EEPtr<GIMM_BASE00> gimm_base00;
  EEPtr<GIMM_BASE10> gimm_base10;
  EEPtr<GIMM_BASE11> gimm_base11;
  EEPtr<GIMM_BASE12> gimm_base12;
  EEPtr<GIMM_DOOR00> gimm_door00;
  EEPtr<ITEM_JUMP00> item_jump00;
  EEPtr<MISC_CAM00> misc_cam00;
  EEPtr<MISC_CAM01> misc_cam01;
  EEPtr<MISC_CAM02> misc_cam02;
  EEPtr<u8> efct_fire00;
  EEPtr<EFCT_FIRE10> efct_fire10;
  EEPtr<ITEM_SUB00> item_sub00;
  EEPtr<ITEM_SWIT00> item_swit00;
  EEPtr<GIMM_WND10> gimm_wnd10;
  EEPtr<ITEM_SWIT01> item_swit01;
  EEPtr<GIMM_FIX00> gimm_fix00;
  s64 end_code;
};
static_assert(offsetof(TEKI_DATA, gimm_fix00) == 160);
static_assert(offsetof(TEKI_DATA, end_code) == 168);
static_assert(sizeof(TEKI_DATA) == 176);

// A placement section: s16 n (header length in 16-bit words), the sizes in
// bytes of the TEKI_SECTIONS sub-tables, the sub-tables from roundup16(2 n)
// one behind the other, then the TEKI_LISTS spawn lists of s16 placement
// numbers, each closed by -1.
constexpr int TEKI_SECTIONS = 39;
constexpr int TEKI_LISTS = 65;  // lists 0 to 63 by hero route, 64 common
constexpr int TEKI_COMMON_LIST = 64;
constexpr int TEKI_SHUTU_SLOTS = 68;
constexpr s16 TEKI_LIST_END = -1;

// Sub-table k + 1 of the section, by its TEKI_DATA member.
enum TekiSection : int {
  TS_ZAKO_WALK00,
  TS_ZAKO_WALK10,
  TS_ZAKO_FLY00,
  TS_ZAKO_FLY01,
  TS_ZAKO_JALC00,
  TS_ZAKO_FALC00,
  TS_ZAKO_WALC00,
  TS_ZAKO_WALK11,
  TS_ZAKO_FLY11,
  TS_HERO_ROOT_HANI,
  TS_ZAKOSHUTUGEN,
  TS_BAKE,
  TS_ZAKO_WALK34,
  TS_ZAKOSHUTUGEN2,
  TS_ITEM_JUMP00,
  TS_GIMM_GUM00,
  TS_GIMM_WND00,
  TS_GIMM_WND10,
  TS_GIMM_GUN00,
  TS_MISC_CAM00,
  TS_MISC_CAM01,
  TS_MISC_CAM02,
  TS_ZAKO_WALK02,
  TS_ZAKO_WALK01,
  TS_EFCT_FIRE00,
  TS_EFCT_FIRE10,
  TS_ITEM_SUB00,
  TS_ITEM_SWIT00,
  TS_ITEM_SWIT01,
  TS_GIMM_BASE00,
  TS_GIMM_BASE10,
  TS_GIMM_BASE11,
  TS_GIMM_BASE12,
  TS_GIMM_DOOR00,
  TS_GIMM_FIX00,
  TS_ZAKO_WALK04,
  TS_ZAKO_WALK05,
  TS_ZAKO_WALK06,
  TS_ZAKO_FLIC00,
};
static_assert(TS_ZAKO_FLIC00 + 1 == TEKI_SECTIONS);

// The placement block (stage file entry 1) is an FHM container: eight stage
// entries, then three entries for each area.
constexpr int ZAKO_STAGE_ENTRIES = 8;
enum { ZAKO_AREA_PLACEMENT = 0, ZAKO_AREA_ITEMS = 1, ZAKO_AREA_ROUTES = 2, ZAKO_AREA_ENTRIES = 3 };
constexpr int ZAKO_AREAS = 16;
constexpr int ZAKO_OUTFLAGS = 256;  // out-flag bytes of an area
constexpr int ZAKO_ITEMFLAGS = 8;   // item flag words of an area in use

// The head of an area's item section, followed by its item records and the
// exist bits and kind nibbles of 256 items.
struct ITEM_DATA_HEAD {
  s32 itemcnt;
  s32 sisize, flagsize, dispsize;
};
static_assert(sizeof(ITEM_DATA_HEAD) == 16);
constexpr int ITEM_EXIST_WORDS = 9;
constexpr int ITEM_KIND_WORDS = 33;
constexpr int ITEM_MAX = 256;  // items an area can hold (the records' buffer)

// One loose item of an item section: its position; rot is copied, not used.
struct SI_WORK {
  float pos[4];
  float rot[4];
};
static_assert(sizeof(SI_WORK) == 32);

// ---- Work records. Every enemy of the group owns one 256-byte pool block on
// its object's Work; the records below are views of it with a common head.
constexpr int ZAKO_WORK_BLOCK = 256;

// The light and shadow work of the model.
struct LT_WORK {
  s8 l0, l1;
  s16 rno;
  float lip, ypos;
  s32 mcn, type;
  FVECTOR pos;
};
static_assert(sizeof(LT_WORK) == 48);

// A hit cylinder: radius, top above the position, height.
struct HITTBL2 {
  float len, yoff, ysize;
  float dummy;  // a kind code in the item tables
};
static_assert(sizeof(HITTBL2) == 16);

#define ZAKO_WORK_HEAD                                                  \
  s16 xzdis; /* horizontal retire distance, whole units */              \
  s16 ydis;  /* vertical retire distance */                             \
  u16 timer; /* frames in the current step */                           \
  u16 count;                                                            \
  s16 flag;  /* 0x20 the wind bullet bounces off */                     \
  s16 flag2; /* re-typing record found, -1 none */                      \
  s16 flag3;                                                            \
  s16 tekipic; /* species */                                            \
  EEPtr<void> movetbl;                                                  \
  s16 look;                                                             \
  s16 bomtimer;                                                         \
  s32 motno;                                                            \
  EEPtr<_objwork> prt; /* parent (spawner) */                           \
  s32 seno[4];         /* sound request slots */                        \
  s32 sedat[4];                                                         \
  EEPtr<_objwork> movebox; /* what it stands on */                      \
  float gspd;              /* vertical acceleration; < 0 upside down */ \
  EEPtr<_objwork> gmp;     /* carrier of a route with bit 0x2000 */     \
  s32 gimspd;                                                           \
  LT_WORK ltw

struct ZAKO_WORK {
  ZAKO_WORK_HEAD;
  float rt_ofs, rt_spd;
  s64 jumpspd;
  s16 res0, res1;
  s32 test0, test1;
  s64 test2, juryoku, otoM;
};

struct ZAKO_COMMON {
  ZAKO_WORK_HEAD;
  EEPtr<u32> mp0, mp1;  // extra model holders
  s16 res0, res1;
  float jumpspd, juryoku;
  s64 otoM;
  s16 plc, rtn;
  s32 mcn;
  s32 wspd;       // signed walking speed along the route
  s32 michinori;  // route position
  s32 furimuki;
  EEPtr<void> walkpa;
  s32 wsbuf, test0, test1;
  HITTBL2 hittbl2;
};

struct ZAKO_WORK5 {
  ZAKO_WORK_HEAD;
  EEPtr<u32> mp0, mp1;
  s16 res0, res1;
  float jumpspd, juryoku;
  s64 otoM;
  s16 plc, rtn;
  s32 mcn, wspd, michinori, furimuki;
  EEPtr<void> walkpa;
  s32 wsbuf, test0, test1;
  HITTBL2 hittbl2;
  RT_WRK rtw;
};

struct ZAKO_WORK2 {
  ZAKO_WORK_HEAD;
  s16 tstatA, tekipicA, res0, res1;
  s64 jumpspd, juryoku, otoM;
  s32 wspd, michinori, furimuki;
  EEPtr<void> walkpa;
  HITTBL2 hittbl2;
  s32 dum, test0, testA, testB;
};

struct ZAKO_WORK3 {
  ZAKO_WORK_HEAD;
  EEPtr<u32> mp0, mp1;
  s16 tstatA, tekipicA, res0, res1;
  s64 jumpspd, juryoku, otoM;
  s16 plc, rtn;
  s32 mcn, timer2;
  FVECTOR vec1, vec2, vec3, tmp;
};

// Every gimmick's work: the enemy work's head, then the gimmick's own.
struct GIMM_COMMON {
  ZAKO_WORK_HEAD;
  s32 id;  // gimmick id of the placement record
  s16 res0, res1;
  float jumpspd;
  s32 pad0;  // platforms keep the placement type bits here
  float juryoku;
  s32 pad1;
  s32 test0;
  FVECTOR tmp, tmp1;  // angle accumulators
  EEPtr<void> gmw;
  s32 wspd;       // 20.12 route units a frame; the route-fraction mover's start position
  s32 michinori;  // route position, 20.12
  s32 pad;
};

// A placed item's record (item_sub00); the released items of a broken box
// or an enemy's drop are described by one of these.
struct ITEM_SUB00 {
  ZAKO_BORN zgene;
  s32 item;  // kind
  s32 out;   // kinds of the released items, 4 bits each
  s32 cnt;   // items released
  s32 type;  // motion of the released items (low 4 bits)
  s32 o_rno, o_mcn;
  float o_yofs;
  s32 o_time;  // flight time of released items
  s32 t_rno;
  float t_yofs;
  s32 t_mcn, t_time;
};
static_assert(sizeof(ITEM_SUB00) == 64);
static_assert(offsetof(ITEM_SUB00, o_time) == 44);

// A captured enemy's view of its work block.
struct ZAKO_WORK4 {
  ZAKO_WORK_HEAD;
  EEPtr<u32> mp0, mp1;     // extra model holders (kept)
  float tenoff;            // ceiling push of the last frame, at most 5
  float ang;               // heading of the thrown flight
  EEPtr<_objwork> bnd[4];  // enemies bound by a species-36 balloon
  FVECTOR hitpos;          // contact point of a bounce
  FVECTOR bakpos;          // position saved at a bounce
  FVECTOR scale;           // squash scale (x, y)
  float yold;              // height the first 5 frames of a throw ease towards
  s32 nageint;             // frames of a downward throw
  float nagespd;           // speed of a downward throw
  float g;                 // -1 while the hero is upside down, else 1
  s32 pad0;                // 1: the step moves the object itself
  s16 idx[4];
};

// The rubber gimmick's, the cannon's, the jump stand's and the winds' work;
// its head calls tekipic itempic and bomtimer defbai. The bytes after the
// floor cylinder are the kinds' own.
struct ITEM_WORK3 {
  s16 xzdis, ydis;
  u16 timer, count;
  s16 flag, flag2, flag3;
  s16 itempic;
  EEPtr<void> movetbl;
  s16 look;
  s16 defbai;
  s32 motno;
  EEPtr<_objwork> prt;
  s32 seno[4];
  s32 sedat[4];
  EEPtr<_objwork> movebox;
  float gspd;
  EEPtr<_objwork> gmp;
  s32 gimspd;
  LT_WORK ltw;
  HITTBL2 ashiba;  // the floor the hero can stand on
  u8 kind[96];
};

static_assert(offsetof(ZAKO_WORK, ltw) == 80);
static_assert(offsetof(ZAKO_WORK, rt_ofs) == 128);
static_assert(sizeof(ZAKO_WORK) == 0xc0);
static_assert(offsetof(ZAKO_COMMON, mp0) == 128);
static_assert(offsetof(ZAKO_COMMON, res0) == 136);
static_assert(sizeof(ZAKO_COMMON) == 0xe0);
static_assert(sizeof(ZAKO_WORK5) == 0xf0);
static_assert(sizeof(ZAKO_WORK2) == 0xd0);
static_assert(sizeof(ZAKO_WORK3) == 0x100);
static_assert(offsetof(GIMM_COMMON, ltw) == offsetof(ZAKO_WORK, ltw));
static_assert(offsetof(GIMM_COMMON, id) == 128);
static_assert(offsetof(GIMM_COMMON, tmp) == 160);
static_assert(offsetof(GIMM_COMMON, gmw) == 192);
static_assert(offsetof(GIMM_COMMON, michinori) == 200);
static_assert(sizeof(GIMM_COMMON) == 208);
static_assert(offsetof(ZAKO_WORK4, mp0) == 128);
static_assert(offsetof(ZAKO_WORK4, bnd) == 144);
static_assert(offsetof(ZAKO_WORK4, hitpos) == 160);
static_assert(offsetof(ZAKO_WORK4, yold) == 208);
static_assert(offsetof(ZAKO_WORK4, idx) == 228);
static_assert(sizeof(ZAKO_WORK4) <= ZAKO_WORK_BLOCK);
static_assert(offsetof(ITEM_WORK3, itempic) == offsetof(ZAKO_WORK, tekipic));
static_assert(offsetof(ITEM_WORK3, ashiba) == 128);
static_assert(sizeof(ITEM_WORK3) == 0xf0);

// The light record at the start of an enemy's Prim block.
struct ZLT_WORK {
  FVECTOR lpos;
  FMATRIX nlx;
  FMATRIX lcx;
  u8 l0, l1;
  s16 rno;
  float lip, ypos;
  s32 mcn;
  s32 type;
  s32 flag;
};
static_assert(offsetof(ZLT_WORK, l0) == 144);
static_assert(offsetof(ZLT_WORK, flag) == 164);
static_assert(sizeof(ZLT_WORK) <= ZAKO_WORK_BLOCK);

// ---- The restart point.
struct RESTARTDATA {
  FVECTOR pos;
  s32 flag;  // 1 after a save
  s32 rno;   // hero route
  s32 mcn;   // hero route position, whole units
  float ypos;
  EEPtr<u8> zoutflgBufp[32];   // out-flag copies of areas 0 to 15
  EEPtr<s32> ioutflgBufp[32];  // item flag copies of areas 0 to 15
  s32 ugitemKeyflag;
  s32 ugitemSwitchflag;
  s32 vision;
  s32 pirdir;
  s32 pirmode;  // hero bun1; -1 after a stage start
  s32 UgDPcnt;
};
static_assert(offsetof(RESTARTDATA, zoutflgBufp) == 32);
static_assert(offsetof(RESTARTDATA, ugitemKeyflag) == 288);
static_assert(sizeof(RESTARTDATA) == 320);
