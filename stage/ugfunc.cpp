/*
 * Runs an object's step by finding its stat1 in a fixed table and calling the function beside it.
 * The two entry points differ only in the table they hand to dispatch, so one number can mean two
 * things: 0x1000 is I_Main for ObjUTest and Z_Walk34 for ObjUFunc.
 */
#include "stage/ugfunc.h"

#include "devtools/deb2p.h"
#include "effects/fire/cvfire.h"
#include "stage/ugchip.h"
#include "stage/ugentry.h"
#include "stage/ugitem.h"
#include "stage/ugzako.h"
#include "stage/zballoon.h"
#include "world/ugcam.h"

namespace {

struct TypeRow {
  s16 type;
  void (*step)(OBJWORK*);
};

// Family 3: enemies, spawners, gimmicks, camera triggers, missiles, placed
// fire, items and switches.
constexpr TypeRow kUFuncTbl[] = {
    {0x800, Z_Walk00},  {0x801, Z_Fly00},   {0x802, Z_Fly01},   {0x803, Z_JAlc00},  {0x804, Z_FAlc00},
    {0x805, Z_WAlc00},  {0x806, Z_Walk02},  {0x807, Z_Walk01},  {0x808, Z_Walk04},  {0x80A, Z_Flic00},
    {0x80B, Z_Walk10},  {0x80C, Z_Walk05},  {0x80D, Z_Walk06},  {0x1000, Z_Walk34}, {0x2000, IT_Jumpdai},
    {0x2001, G_Wnd00},  {0x2002, G_Gum00},  {0x2003, G_Gun00},  {0x2004, G_Base00}, {0x2005, G_Base10},
    {0x2006, G_Base11}, {0x2007, G_Base12}, {0x2008, G_Wnd10},  {0x2009, G_Door00}, {0x200A, G_Fix00},
    {0x3000, M_Cam00},  {0x3001, M_Cam01},  {0x3002, M_Cam02},  {0x3800, M_Msil00}, {0x4000, cvObjFireB},
    {0x4100, I_Sub00},  {0x4101, I_Swit00}, {0x4102, I_Swit01},
};

// Family 2: captured enemies, the carried-enemy restorer, the item manager,
// the debug cursor and debris chips.
constexpr TypeRow kUTestTbl[] = {
    {0, Z_Balloon00}, {1, Z_Balloon01}, {2, Z_BalloonXX}, {0x1000, I_Main}, {0x3400, D_Csr00}, {0x4080, M_Chip00},
};

template <size_t N>
void dispatch(const TypeRow (&table)[N], OBJWORK* objw) {
  // The scan stops at the first match, so a type number listed twice would reach only its first
  // row.
  for (const TypeRow& r : table) {
    if (r.type == objw->stat1) {
      r.step(objw);
      return;
    }
  }
  // Reached when no row matches; the object is left unchanged and the line is printed on each such
  // call.
  UgDebPrintf("UG MAIN no reg program. %d\n", objw->stat1);
}

}  // namespace

void ObjUTest(OBJWORK* objw) { dispatch(kUTestTbl, objw); }
void ObjUFunc(OBJWORK* objw) { dispatch(kUFuncTbl, objw); }
