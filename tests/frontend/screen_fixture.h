// The option, file, name-entry and house screens as a pad plays them: the
// front end at rest with the common pictures and the menus' sounds, the
// player settings and the menus' places at their stage-start values, and
// one frame of the screen jobs with pad 1's pressed and repeating bits.
#pragma once

#include "frontend/lmfile.h"
#include "frontend/lmhouse.h"
#include "frontend/lmoption.h"
#include "system/gamestep.h"
#include "system/pad.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/platform/gs_test_util.h"

namespace testutil {

class Screens : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    ready_screens();
    lm_Init_McInfo(&lmMcInfo);
    mci = &lmMcInfo;
    offset_X = offset_Y = LM_OFFSET_HOME;
    lmTD_Clear_LastInfo();  // the menus' remembered places, as a stage start leaves them
  }
  // Enters `job` through the queue with the screen clear (fade -1) or dark.
  static void enter(int job, int fade = -1) {
    lmTD_Init_Fade(fade);
    td_jobcnt_next0 = job;
    lmTD_Change_Job();
  }
  static void tick(u16 trg = 0, u16 rep = 0) {
    GameGbl.kpd[0].trg = trg;
    GameGbl.kpd[0].rep = rep;
    lmGameMainTD();
    GameGbl.kpd[0].trg = GameGbl.kpd[0].rep = 0;
  }
  // A press, as the pad reports it: pressed and repeating in that frame.
  static void press(u16 b) { tick(b, b); }
  // Runs frames until selector sel waits for a choice.
  static void until_waiting(int sel) {
    testutil::until_waiting(sel, [] { tick(); });
  }
  // Runs frames while the TD machine stays in `slot` (at most max); the
  // frames run.
  static int while_in(int slot, int max = 300) {
    int n = 0;
    while (td_jobcnt == slot && n < max) {
      tick();
      ++n;
    }
    return n;
  }

  GlobalsGuard globals_{offset_X, offset_Y, lmMcInfo, mci, zezora_mode, puppet_group_no, lmConcert, lmFil_DataOffset};
};

}  // namespace testutil
