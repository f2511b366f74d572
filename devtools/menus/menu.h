// The developer menus: the seven developer groups' entry steps and their
// menus, the game side's top menu with its option page, stage and area
// selector and spinning cube, and the frame pieces the menus share.
#pragma once

#include "platform/ee/eetypes.h"
#include "system/gamework.h"

// A menu's state; every menu has its own, cleared by its init step.
struct MENU_WORK {
  s32 mode;    // the cursor row
  s32 vision;  // not read
  s32 flag;    // not read
  s32 vscnt;   // the field or choice the row's own controls select
};
static_assert(sizeof(MENU_WORK) == 16);

// The top menu's state: a menu's, and the option page.
struct TOPMENU_WORK {
  MENU_WORK m;
  s32 option;  // 1 while the option page is open
  s32 opmode;  // the option page's cursor
};
static_assert(sizeof(TOPMENU_WORK) == 24);

// One row of a menu: the text shown, a second label, and the mode words,
// which nothing reads (a row starts the table row after its own index).
struct MENU_CONT {
  const char* str0;
  const char* str1;
  s32 fmode;
  s32 smode;
};

// Entry steps of the developer groups (rows 1 to 7 of the first-level table).
int UgInit(SYSGBL* sys);
int UgMain(SYSGBL* sys);
int yInit(SYSGBL* sys);
int yMain(SYSGBL* sys);
int tsInit(SYSGBL* sys);
int tsMain(SYSGBL* sys);
int cvInit(SYSGBL* sys);
int cvMain(SYSGBL* sys);
int dvInit(SYSGBL* sys);
int dvMain(SYSGBL* sys);
int pmInit(SYSGBL* sys);
int pmMain(SYSGBL* sys);
int lmInit(SYSGBL* sys);
int lmMain(SYSGBL* sys);

// The group menus (row 0 of each group's own table).
int UgMenuInit(SYSGBL* sys);
int UgMenuMain(SYSGBL* sys);
int yMenuInit(SYSGBL* sys);
int yMenuMain(SYSGBL* sys);
int tsMenuInit(SYSGBL* sys);
int tsMenuMain(SYSGBL* sys);
int cvMenuInit(SYSGBL* sys);
int cvMenuMain(SYSGBL* sys);
int dvMenuInit(SYSGBL* sys);
int dvMenuMain(SYSGBL* sys);
int pmMenuInit(SYSGBL* sys);
int pmMenuMain(SYSGBL* sys);
int lmMenuInit(SYSGBL* sys);
int lmMenuMain(SYSGBL* sys);

// The step of a tool not built yet: back to its menu.
int DevToolPending(SYSGBL* sys);

// The game side's top menu.
int MenuInit(SYSGBL* sys);
int MenuMain(SYSGBL* sys);

// The menus' own state, for the tests.
extern MENU_WORK UgMenuGbl, yMenuGbl, tsMenuGbl, cvMenuGbl, dvMenuGbl, pmMenuGbl, lmMenuGbl;
extern TOPMENU_WORK MenuGbl;

// Pieces of a menu frame.
// Pads 1 and 2 into GameGbl.kpd (held, trigger and auto-repeat words).
void MenuReadPads();
// The stage and area selector's controls on vscnt; say prints a changed
// area code on the console.
void MenuVisionSelect(MENU_WORK* w, bool say);
// The selector's digits on line 6 from column col, the selected field
// blinking.
void MenuVisionShow(const MENU_WORK* w, int col);
// R2 and L2: the next or previous group of the ring, its main step next;
// L2 is tested last and wins.
void MenuSwitchGroup(u32 trg, int next, int prev);
// Vertical blank, the half-pixel offsets of the half drawn next, GS path.
void MenuFrameEnd();

// The cube.
extern float VLmtx[4][4];
void rvRotMatrix(const float* theta, const float* trans, float out[4][4]);
void rvSetMatrix();
// The VU1 program's upload chain and the cube's data chain (both for VIF1).
extern u_long128 My_dma_start0[];
extern u_long128 My_dma_start[];
// My_param: the matrix block inside My_dma_start.
u_long128* MyParam();
