// Route links: the stage's places on the routes where the hero changes area,
// turns round or changes mode, and the stage's start point.
//
// Block: u32 version (RTCONN_VERSION), 12 bytes, the start record at 16, then
// from 48 one list per area (each ends with RTCONN_AREA_END), and after the
// last list one RTCONN_ALL_END record.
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
  s16 flag;  // 0x4 height gate, 0x8 destination height, 0x10 flip
  s16 fdata;
};
static_assert(sizeof(RT_CONN) == 32);

constexpr u32 RTCONN_VERSION = 2;
enum : s16 { RTCONN_LINK = 2, RTCONN_AREA_END = 3, RTCONN_ALL_END = 4, RTCONN_PIRMODE = 5 };

void rvRtConnInit(u32* adr);
void rvSetRtConn(OBJWORK* objw);
// The area code of a link the hero fired this frame, else 0.
int rvRtConnMng(OBJWORK* objw);
