/*
 * Runs the program's current step, chosen through two levels of tables. MainFunc picks a row by
 * nmode and a step by nsmode; row 0 leads to rvMain, which picks again by fmode and smode. Both
 * levels share SysGbl, so a step moves the program on by writing these indices.
 */
#include "system/modes.h"

#include <cstdio>

#include "devtools/menus/menu.h"
#include "devtools/viewers/rvmapv.h"
#include "system/gamestep.h"

namespace {

const MODEFUNC rvFuncTbl[] = {rvInit, rvMain};
const MODEFUNC UgFuncTbl[] = {UgInit, UgMain};
const MODEFUNC YFuncTbl[] = {yInit, yMain};
const MODEFUNC tsFuncTbl[] = {tsInit, tsMain};
const MODEFUNC cvFuncTbl[] = {cvInit, cvMain};
const MODEFUNC dvFuncTbl[] = {dvInit, dvMain};
const MODEFUNC pmFuncTbl[] = {pmInit, pmMain};
const MODEFUNC lmFuncTbl[] = {lmInit, lmMain};

const MODEFUNC MenuFuncTbl[] = {MenuInit, MenuMain};
const MODEFUNC GameFuncTbl[] = {GameInit, GameLoad, GameMain};
const MODEFUNC VRamFuncTbl[] = {nullptr, nullptr};
const MODEFUNC MapVFuncTbl[] = {rvmapv::MapvInit, rvmapv::MapvMain};

}  // namespace

const FUNCTBL NameFuncTbl[8] = {
    {rvFuncTbl, -1}, {UgFuncTbl, -1}, {YFuncTbl, -1},  {tsFuncTbl, -1},
    {cvFuncTbl, -1}, {dvFuncTbl, -1}, {pmFuncTbl, -1}, {lmFuncTbl, -1},
};

const FUNCTBL MainFuncTbl[5] = {
    {MenuFuncTbl, -1}, {GameFuncTbl, -1}, {VRamFuncTbl, -1}, {nullptr, -1}, {MapVFuncTbl, -1},
};

int MainFunc() {
  NameFuncTbl[SysGbl.nmode].func[SysGbl.nsmode](&SysGbl);
  return 0;
}

int rvInit(SYSGBL* sys) {
  // From the next call on, MainFunc reaches rvMain instead of this step.
  sys->nsmode += 1;
  std::printf("rvInit\n");
  return 0;
}

int rvMain(SYSGBL* sys) {
  const FUNCTBL& row = MainFuncTbl[sys->fmode];
  if (row.func == nullptr || row.func[sys->smode] == nullptr) {
    // An empty row or step: back to the developer top menu.
    sys->fmode = 0;
    // Step 0 of row 0 is MenuInit, so the next call sets the menu up afresh.
    sys->smode = 0;
    return 0;
  }
  row.func[sys->smode](sys);
  return 0;
}
