// Route links: the stage's places on the routes where the hero changes area,
// turns round or changes mode, and the stage's start point.
//
// Block: u32 version (RTCONN_VERSION), 12 bytes, the start record at 16, then
// from 48 one list per area (each ends with RTCONN_AREA_END), and after the
// last list one RTCONN_ALL_END record. An area's list may hold an
// RTCONN_AREA_START record: where a stage entered in that area (not in
// area 0) starts; the per-frame test passes over it.
#pragma once

#include "world/objwork.h"

struct RT_CONN {
  s16 irtn;    // route of the record
  s16 imuki;   // direction held (link) or handed to the hero (mode change)
  s16 nextst;  // area code (link) or hero mode (mode change)
  s16 ortn;    // destination route
  s32 irtcnt;  // distance along irtn, whole units
  s32 ortcnt;  // destination distance, whole units
  s16 omuki;
  s16 mode;  // RTCONN_LINK ... RTCONN_PIRMODE
  s32 iheight;
  s32 oheight;
  s16 flag;  // RTCONN_F_*
  s16 fdata;
};
static_assert(sizeof(RT_CONN) == 32);

constexpr u32 RTCONN_VERSION = 2;
constexpr u32 RTCONN_START_OFFSET = 16;
constexpr u32 RTCONN_LISTS_OFFSET = 48;
constexpr int RTCONN_LISTS_MAX = 128;
enum : s16 { RTCONN_AREA_START = 1, RTCONN_LINK = 2, RTCONN_AREA_END = 3, RTCONN_ALL_END = 4, RTCONN_PIRMODE = 5 };
enum : s16 {
  RTCONN_F_HEIGHT_GATE = 0x4,  // fires only below iheight (posi.y greater)
  RTCONN_F_HEIGHT = 0x8,       // the destination height is oheight
  RTCONN_F_FLIP = 0x10,        // turns the hero upside down (or back) in the area
};

// The start record, the first record of each area's list (by area number)
// and the number of complete lists installed.
extern RT_CONN* rt_start;
extern RT_CONN* rt_conn[RTCONN_LISTS_MAX];
extern int rt_conn_num;

// Installs the block of `size` bytes at adr.
void rvRtConnInit(u32* adr, u32 size);
// The restart point and the start point from the start record.
void rvSetRtConn(OBJWORK* objw);
// The area code of a link the hero fired this frame, else 0.
int rvRtConnMng(OBJWORK* objw);
// The hero mode of a mode-change record at rtw in the current area (its
// direction into *imuki), else 0.
int rvRtconnPirMode(RT_WRK* rtw, int* imuki);
