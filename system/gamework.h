// The shared state records: SysGbl, GameGbl and rvDG.
#pragma once

#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"
#include "platform/vu/libvu0.h"
#include "system/pad.h"
#include "world/camera.h"
#include "world/objwork.h"

struct SYSGBL {
  u32 irqc;  // main-loop passes
  u32 drawhc;
  u32 proc_hcnt;  // scan lines of the last game frame
  s32 cp;
  EEPtr<u32> cotf, cot, cotb, cpkt, sysbuf, sysbufbase;
  s32 nmode;   // first-level mode
  s32 nsmode;  // step within it
  s32 fmode;   // second-level function mode (1 the game)
  s32 smode;   // step within it
  u32 modorg, modorgend;
  EEPtr<_objwork> objwork;  // the object pool
  s32 n_objw;               // its slots: 128
};
static_assert(sizeof(SYSGBL) == 72);

typedef int (*MODEFUNC)(SYSGBL*);

// A row of a mode table.
struct FUNCTBL {
  const MODEFUNC* func;  // step functions, or null
  int mod;               // -1; not read
};

// The area-change wipe.
struct rvWIPE_WRK {
  s32 outtime;      // wipe-out frames left
  s32 intime;       // wipe-in frames left
  s32 next_vision;  // target area code; 0 none
  s32 rtn;
  s32 mcn;
  s32 imuki;
  s32 omuki;
  s32 flag;
};
static_assert(sizeof(rvWIPE_WRK) == 32);

struct GAME_WORK {
  s32 mode;
  s32 vision;  // area code: stage in bits 8-15, area in bits 0-7
  s32 flag;    // 0x1 no map, 0x2 no object drawing, 0x4 game off
  u32 fr;      // frame counter; bit 0 selects the buffer half
  sceGsDBuffDc db;
  s32 inter;  // field of the last vertical-blank wait, inverted
  s32 pause_flag;
  s32 non_pause_flag;
  s32 pause_flag2;
  s32 route_max;
  s32 init_vision;  // direct area-change request; 0 none
  s32 st_rtn;
  s32 st_mcn;
  s32 st_muki;
  float st_height;
  s32 st_flag;
  s32 st_pirmode;
  s32 Re_st_rtn;
  s32 Re_st_mcn;
  s32 Re_st_vision;
  s32 Re_st_pirmode;
  s32 Re_st_muki;
  float Re_st_height;
  EEPtr<char> print_buf;
  EEPtr<_objwork> pirwen;  // the hero
  EEPtr<_objwork> kazd;    // the wind bullet
  EEPtr<s32> databuff;
  s32 playdemo_time;
  s32 playdemo_flag;
  kPadDATA kpd[2];
  rvWIPE_WRK wipe;
  s32 pirLife[2];
  s32 pirZanki[2];
  float reverse_cnt;
  s32 filter_type;
  float filter_cnt;
  s32 filter_prty;
  s32 area_max;
  FMATRIX wsm;
  FMATRIX wvm;
  FMATRIX vsm;
  FMATRIX d_wsm;
  FMATRIX d_wvm;
  FMATRIX d_vsm;
  CAM_WORK cam;
};
static_assert(offsetof(GAME_WORK, db) == 16);
static_assert(offsetof(GAME_WORK, inter) == 832);
static_assert(offsetof(GAME_WORK, kpd) == 928);
static_assert(sizeof(GAME_WORK) % 16 == 0);

struct RVDEBGBL {
  s32 map_draw_flag;  // draw the hit model instead of the map
  s32 cam_debug_mode;
  s32 hitmap_flag;
  s32 meter_cnt;
  s32 meter_num;
  s32 flag;    // 0x4 no route links, 0x8 no camera data, 0x10 no light data
  s32 opflag;  // 0x2 restart points, 0x4 hero damage, 0x20 on-memory mode
  s32 capture_num;
  s32 work_path[8];
};
static_assert(sizeof(RVDEBGBL) == 64);

extern SYSGBL SysGbl;
extern GAME_WORK GameGbl;
extern RVDEBGBL rvDG;

// The stage of an area code, and the end-screen test.
inline int VisionStage(int vision) { return (vision >> 8) & 0xff; }
inline bool VisionIsEndScreen(int vision) { return (vision & 0xff) == 0xee; }
