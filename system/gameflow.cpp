/*
 * Decides once per call whether the game moves to another area. A direct request comes first, then
 * a running wipe, and the route-link test runs only when neither is present, since both return
 * early. Both kinds of change reset the drawing path, set the new vision and rebuild the object
 * pool and area, except that a direct request for another stage leaves that to the stage load.
 */
#include "system/gameflow.h"

#include "render/gsenv.h"
#include "render/packet.h"
#include "render/wipe.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/main.h"
#include "system/stageinit.h"
#include "system/steptrace.h"
#include "world/objfunc.h"
#include "world/rtconn.h"

namespace {

constexpr s32 kStFlagDirect = 0x8;
constexpr s32 kFlagGameOff = 0x4;
constexpr s32 kWipeFrames = 64;

void direct_request(int vision, int rtn, int mcn, float height) {
  // A nonzero init_vision is the request itself; a second call before GameFlow runs replaces the
  // first.
  GameGbl.init_vision = vision;
  GameGbl.st_rtn = rtn;
  GameGbl.st_mcn = mcn;
  GameGbl.st_height = height;
  GameGbl.st_flag |= kStFlagDirect;
}

void both_halves_cleared() {
  RV_STEP(rvGsSetNormalFZ2_0());
  RV_STEP(rvWipeEffBClear());
  RV_STEP(rvGsSetNormalFZ2_1());
  RV_STEP(rvWipeEffBClear());
}

void new_area() {
  RV_STEP(InitAllObjWork2(SysGbl.objwork, SysGbl.n_objw));
  RV_STEP(rvAreaInit());
}

}  // namespace

void rvChangeArea(int vision, int rtn, int mcn, float height) { direct_request(vision, rtn, mcn, height); }
void rvChangeArea2(int vision, int rtn, int mcn, float height) { direct_request(vision, rtn, mcn, height); }

// A wipe change never reloads the stage, whatever the stage of its target.
void GameFlow() {
  rvWIPE_WRK& w = GameGbl.wipe;
  if (w.intime > 0) w.intime -= 1;

  if (GameGbl.init_vision != 0) {
    RV_STEP(rvPathReset());
    RV_STEP(rvPathBlock());
    RV_STEP(rvInitPS2());
    both_halves_cleared();
    // Compared before vision is overwritten on the next line, or the stages would always match.
    const bool other_stage = VisionStage(GameGbl.init_vision) != VisionStage(GameGbl.vision);
    GameGbl.vision = GameGbl.init_vision;
    // The next frame's initialise step loads the stage; its area set-up
    // clears init_vision.
    if (other_stage) {
      SysGbl.smode = 0;
      return;
    }
    new_area();
    return;
  }

  if (w.outtime > 0) {
    w.outtime -= 1;
    UgPrint(1, 2, 20, scr_p[1], const_cast<char*>("WIPE CNT = %d"), w.outtime);
    // An outtime of 64 returns 63 times and changes area on the 64th call. Without a target the
    // wipe just runs out.
    if (w.outtime > 0 || w.next_vision == 0) return;
    RV_STEP(rvPathReset());
    RV_STEP(rvPathBlock());
    w.intime = kWipeFrames;
    GameGbl.vision = w.next_vision;
    // Cleared so that a later wipe without a target does not repeat this change.
    w.next_vision = 0;
    GameGbl.st_rtn = w.rtn;
    GameGbl.st_mcn = w.mcn;
    GameGbl.Re_st_rtn = -1;
    RV_STEP(rvInitPS2());
    new_area();
    return;
  }

  if (!VisionIsEndScreen(GameGbl.vision) && !(GameGbl.flag & kFlagGameOff)) RV_STEP(rvRtConnMng(GameGbl.pirwen));
}

void InitAllObjWork2(_objwork* pool, int n) {
  for (int i = 0; i < n; ++i) {
    _objwork& o = pool[i];
    if (o.stat0 == 1 && o.stat1 == 1) {
      // Only the steps go back to 0; the slot's other fields carry over into the new area.
      o.bun0 = 0;
      o.bun1 = 0;
    } else if (o.stat0 == 1 && o.stat1 == 2) {
      o.bun0 = 0;
    } else {
      InitObjWork(&o);
    }
  }
}
