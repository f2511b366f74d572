// The world-map screens (one frame of the screen jobs at a time) and the
// world-map jobs' set-ups and edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/lmjob.h"
#include "frontend/lmmain.h"
#include "frontend/lmmenu.h"
#include "frontend/lmstage.h"
#include "frontend/obj_std.h"
#include "system/pad.h"
#include "system/se.h"
#include "system/sndrpc.h"
#include "system/sound.h"
#include "tests/frontend/frontend_fixture.h"
#include "world/camera.h"
#include "world/objfunc.h"

namespace {

// Runs the world-map and screen jobs together, with a real object pool and a known hero placement,
// since the views create objects and the held buttons edit that placement.
class WorldMap : public testutil::FrontEnd {
 protected:
  // Some tests call this again for each case, so it has to bring back whatever a case changes: the
  // object pool is emptied and the hero's placement globals get their starting values.
  void SetUp() override {
    FrontEnd::SetUp();
    ready_screens();
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    SysGbl.objwork = ObjWorkBuff;
    SysGbl.n_objw = OBJ_POOL_SIZE;
    ObjStdPos_Pirwen_WM[0] = 164;
    ObjStdPos_Pirwen_WM[1] = -29;
    ObjStdPos_Pirwen_WM[2] = -16;
    ObjStdRot_Pirwen_WM[1] = 0;
    for (int i = 0; i < 3; ++i) ObjStdScale_Pirwen_WM[i] = 1;
  }
  // The area's first jobs, as its set-up queues them.
  static void start_area(int vision) {
    GameGbl.vision = vision;
    // Cleared so that a request seen later comes from this area's own jobs.
    GameGbl.init_vision = 0;
    lmAreaInit();
  }
  // Runs the world-map jobs before the screen jobs. trg holds new presses, rep the auto-repeat and
  // lvl the held buttons, and each one left out is released.
  static void frame(u16 trg = 0, u16 rep = 0, u32 lvl = 0) {
    GameGbl.kpd[0].trg = trg;
    GameGbl.kpd[0].rep = rep;
    GameGbl.kpd[0].lvl = lvl;
    lmGameMainWM();
    lmGameMainTD();
  }
  static void until_waiting(int sel) {
    testutil::until_waiting(sel, [] { frame(); });
  }
  // Moves the cursor of sel to plate idx: RIGHT into the second row, then
  // DOWN by auto-repeat.
  static void move_to(int sel, int idx) {
    // Plates from 10 on are in the second row. For plate 12 the cursor first goes right, then down
    // until the index matches, so the plate that RIGHT lands on need not be known.
    if (idx >= 10) {
      frame(PAD_RIGHT);
      until_waiting(sel);
    }
    for (int n = 0; n < 20 && lmTD_Get_IdxPlate(sel) != idx; ++n) {
      frame(0, PAD_DOWN);
      // Each step waits for the selector to come to rest, as it takes no input while it moves.
      until_waiting(sel);
    }
    ASSERT_EQ(lmTD_Get_IdxPlate(sel), idx);
  }
  // Frames until the TD job leaves `slot`; the darkest fade seen.
  static int run_out(int slot) {
    int max_fade = 0;
    for (int n = 0; n < 200 && td_jobcnt == slot; ++n) {
      frame();
      // The maximum is kept, not the last value, so a fade that is reset when the job ends is
      // still seen.
      max_fade = std::max(max_fade, fade_count);
      if (td_jobcnt == slot) {
        // An area requested while the slot is still running would cut off the fade-out, so the
        // request must wait until the slot is left.
        EXPECT_EQ(GameGbl.init_vision, 0) << "requested before the job ends";
      }
    }
    EXPECT_NE(td_jobcnt, slot);
    return max_fade;
  }
  static std::vector<const OBJ_STD_INFO*> front_end_objects() {
    std::vector<const OBJ_STD_INFO*> out;
    for (const auto& o : ObjWorkBuff) {
      // Work entries with stat0 8 are the ones the views create. Their Work pointer leads to the
      // object's table entry, so a caller can compare it with StdObjects.
      if (o.stat0 == 8) out.push_back(static_cast<const OBJ_STD_INFO*>(o.Work.get()));
    }
    return out;
  }
};

TEST_F(WorldMap, TheEntryRequestsThePlaceAreaOnceAndLeavesTheScreensIdle) {
  start_area(0x2200);
  ASSERT_EQ(td_jobcnt, TD_JOB_WMP_ENTER);
  frame();
  EXPECT_EQ(GameGbl.init_vision, 0x2202);
  EXPECT_EQ(td_jobcnt, TD_JOB_IDLE);
  // Clearing the request and running another frame shows that the idle machine doesn't make it
  // again.
  GameGbl.init_vision = 0;
  frame();
  EXPECT_EQ(GameGbl.init_vision, 0);
}

TEST_F(WorldMap, TheVisionListLeadsToThePlateAreaOrBackToThePlaceScreen) {
  struct Case {
    int plate;
    u16 button;
    int area;
  };
  const Case cases[] = {{0, PAD_CROSS, 0x0100},
                        {3, PAD_CROSS, 0x0500},
                        {12, PAD_CROSS, 0x0C00},
                        {18, PAD_CROSS, 0x2300},
                        {5, PAD_CIRCLE, 0x2202}};
  // A confirm leads to the area of the plate, while circle on plate 5 leads back to 0x2202, the
  // place screen.
  for (const Case& c : cases) {
    SetUp();
    start_area(0x2201);
    ASSERT_EQ(td_jobcnt, TD_JOB_WMP_STATUS);
    ASSERT_EQ(wm_jobcnt, WM_JOB_STATUS);
    until_waiting(SELECT_WMP_STATUS);
    EXPECT_EQ(Selectors[SELECT_ETC_PADEXP2].plates[0]->disp_flag, 1);
    move_to(SELECT_WMP_STATUS, c.plate);
    frame(c.button);
    ASSERT_EQ(td_jobcnt, TD_JOB_WMP_STATUS_END) << "plate " << c.plate;
    // The darkest fade reaching the full count shows that the list goes dark before the area
    // changes.
    EXPECT_EQ(run_out(TD_JOB_WMP_STATUS_END), LM_FADE_FRAMES) << "plate " << c.plate << ": fades out";
    EXPECT_EQ(GameGbl.init_vision, c.area) << "plate " << c.plate;
    EXPECT_EQ(td_jobcnt, TD_JOB_IDLE);
  }
  // The cancelled list's area starts the place screen again.
  start_area(0x2202);
  EXPECT_EQ(td_jobcnt, TD_JOB_WMP_MAIN);
  EXPECT_EQ(wm_jobcnt, WM_JOB_MAIN);
}

TEST_F(WorldMap, TheMenuQueuesTheListOrTheOptionsOrLeavesWithoutAFade) {
  struct Case {
    int plate;
    int next0, next1;
    int area;
  };
  const Case cases[] = {
      {0, TD_JOB_WMP_STATUS, -1, 0}, {1, TD_JOB_OPT_TOP, TD_JOB_WMP_STATUS, 0}, {2, TD_JOB_IDLE, -1, 0x1E00}};
  for (const Case& c : cases) {
    SetUp();
    GameGbl.vision = 0x2201;
    // The menu job is queued directly, so no area set-up adds jobs or a fade of its own.
    td_jobcnt_next0 = TD_JOB_WMP_MENU;
    lmTD_Change_Job();
    until_waiting(SELECT_WMP_MENU);
    for (int k = 0; k < c.plate; ++k) {
      frame(PAD_DOWN);
      until_waiting(SELECT_WMP_MENU);
    }
    frame(PAD_CROSS);
    ASSERT_EQ(td_jobcnt, TD_JOB_WMP_MENU_END);
    // The second queue slot makes the options return to the vision list: plate 1 runs
    // TD_JOB_OPT_TOP first and keeps TD_JOB_WMP_STATUS for after it.
    EXPECT_EQ(td_jobcnt_next1, c.next1) << "plate " << c.plate;
    EXPECT_EQ(run_out(TD_JOB_WMP_MENU_END), 0) << "plate " << c.plate << ": no fade";
    EXPECT_EQ(td_jobcnt, c.next0) << "plate " << c.plate;
    EXPECT_EQ(GameGbl.init_vision, c.area) << "plate " << c.plate;
  }
}

TEST_F(WorldMap, CircleOnThePlaceScreenHidesAndShowsTheMenu) {
  start_area(0x2202);
  until_waiting(SELECT_WMP_MENU);
  // Draws one frame on a black screen and counts the lit pixels in the menu's corner. Without the
  // clear, the picture of an earlier frame would count as a drawn menu.
  auto menu_drawn = [&](u16 trg) {
    clear_screen(0, 0, 0);
    frame(trg);
    const SELECT_INFO& s = Selectors[SELECT_WMP_MENU];
    int ink = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x) ink += pixel(s.base.vx + 20 + x, s.base.vy / 2 + y) != 0;
    return ink > 100;
  };
  // The press takes effect from the next frame on.
  EXPECT_TRUE(menu_drawn(0));
  // The frame of the press still draws the menu and the one after it doesn't; the second press
  // brings it back with the same delay.
  EXPECT_TRUE(menu_drawn(PAD_CIRCLE));
  EXPECT_FALSE(menu_drawn(0));
  EXPECT_FALSE(menu_drawn(PAD_CIRCLE));
  EXPECT_TRUE(menu_drawn(0));
  EXPECT_EQ(td_jobcnt, TD_JOB_WMP_MAIN_MAIN) << "nothing leaves the place screen";
}

TEST_F(WorldMap, EachViewCreatesItsObjectsAndSetsItsCamera) {
  struct Case {
    int area;
    int job;
    std::vector<int> objects;
    float x, y, z, ang_x, scr_z;
  };
  std::vector<int> racks;
  // The rack objects have consecutive numbers, and the vision list is expected to create them in
  // that order.
  for (int n = OBJECT_STD_MMD_00; n <= OBJECT_STD_MMD_15; ++n) racks.push_back(n);
  const Case cases[] = {
      {0x2202, WM_JOB_MAIN, {OBJECT_STD_PIRWEN_WM}, 292, -692, -525, 0.820304f, 1040},
      {0x2201, WM_JOB_STATUS, racks, -77, -92, -860, 0, 1500},
      {0x2301, WM_JOB_MOMTOP, {OBJECT_STD_ZEZORA}, 10, -55, -850, 0, 1024},
      {0x2000, WM_JOB_VISIONOVER, {OBJECT_STD_PIRWEN_VO}, 0, -60, -200, 0, 582},
  };
  for (const Case& c : cases) {
    SetUp();
    start_area(c.area);
    ASSERT_EQ(wm_jobcnt, c.job) << std::hex << c.area;
    frame();
    // A view's set-up slot lasts one frame and is followed by its main slot, which has the next
    // number.
    EXPECT_EQ(wm_jobcnt, c.job + 1);
    std::vector<const OBJ_STD_INFO*> want;
    for (int n : c.objects) want.push_back(StdObjects[n]);
    EXPECT_EQ(front_end_objects(), want) << std::hex << c.area;
    const CAM_WORK& cam = GameGbl.cam;
    EXPECT_EQ(cam.posi[0], c.x);
    EXPECT_EQ(cam.posi[1], c.y);
    EXPECT_EQ(cam.posi[2], c.z);
    EXPECT_FLOAT_EQ(cam.ang[0], c.ang_x);
    EXPECT_EQ(cam.scr_z, c.scr_z) << std::hex << c.area;
    // The main slot must not create the objects a second time, so the count stays the same after
    // another frame.
    frame();
    EXPECT_EQ(front_end_objects().size(), want.size()) << "created once";
  }
}

TEST_F(WorldMap, HeldButtonsMoveTurnAndScaleTheWorldMapHero) {
  start_area(0x2202);
  frame();
  ASSERT_EQ(wm_jobcnt, WM_JOB_MAIN_MAIN);
  struct Case {
    u32 held;
    float rot_before, scale_before;
    float x, y, z, rot, scale;
  };
  // The limit expected for the hero's angle, to six decimals; the wrapped results are compared
  // with it.
  constexpr float kPi = 3.141592f;
  // Positions move by 1 a frame and angle and scale by 0.1. Turning past the limit gives the
  // opposite limit, not the remainder: 3.1 + 0.1 exceeds kPi and becomes -kPi. Shrinking stops at
  // 0, so 0.05 - 0.1 gives 0. Buttons held together all count, as DOWN with RIGHT shows.
  const Case cases[] = {
      {PAD_UP, 0, 1, 164, -30, -16, 0, 1},
      {PAD_DOWN | PAD_RIGHT, 0, 1, 165, -28, -16, 0, 1},
      {PAD_LEFT | PAD_L1, 0, 1, 163, -29, -17, 0, 1},
      {PAD_L2, 0, 1, 164, -29, -15, 0, 1},
      {PAD_R1, 3.1f, 1, 164, -29, -16, -kPi, 1},
      {PAD_R2, -3.1f, 1, 164, -29, -16, kPi, 1},
      {PAD_R1, 1.0f, 1, 164, -29, -16, 1.1f, 1},
      {PAD_TRIANGLE, 0, 0.05f, 164, -29, -16, 0, 0},
      {PAD_CROSS, 0, 1, 164, -29, -16, 0, 1.1f},
  };
  for (const Case& c : cases) {
    // The edits add up from frame to frame, so each case starts from the same placement.
    ObjStdPos_Pirwen_WM[0] = 164;
    ObjStdPos_Pirwen_WM[1] = -29;
    ObjStdPos_Pirwen_WM[2] = -16;
    ObjStdRot_Pirwen_WM[1] = c.rot_before;
    for (int i = 0; i < 3; ++i) ObjStdScale_Pirwen_WM[i] = c.scale_before;
    frame(0, 0, c.held);
    EXPECT_EQ(ObjStdPos_Pirwen_WM[0], c.x) << std::hex << c.held;
    EXPECT_EQ(ObjStdPos_Pirwen_WM[1], c.y) << std::hex << c.held;
    EXPECT_EQ(ObjStdPos_Pirwen_WM[2], c.z) << std::hex << c.held;
    EXPECT_FLOAT_EQ(ObjStdRot_Pirwen_WM[1], c.rot) << std::hex << c.held;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(ObjStdScale_Pirwen_WM[i], c.scale) << std::hex << c.held;
  }
}

TEST_F(WorldMap, TheViewsPrintTheirRecordsToTheConsole) {
  const std::string rule = "#################################################\n";
  // The numbers are the vision-over camera's position, the same as in that view's row of the
  // camera test.
  const std::string camera =
      rule + "\n     Camera X = 0.000000\n            Y = -60.000000\n            Z = -200.000000\n\n" + rule;
  start_area(0x2202);
  frame();
  // Capturing starts after the set-up frame, so just the output of the button press is compared.
  testutil::begin_capture();
  frame(PAD_SQUARE);
  // The printed values are the placement given in SetUp, which no button has changed here.
  EXPECT_EQ(testutil::end_capture(),
            rule +
                "\n     Trans X = 164.000000\n           Y = -29.000000\n           Z = -16.000000\n\n"
                "     Rot   Y = 0.000000\n\n     Scale   = 1.000000\n\n" +
                rule);
  start_area(0x2000);
  frame();
  testutil::begin_capture();
  frame(PAD_R2);
  EXPECT_EQ(testutil::end_capture(), camera);
}

}  // namespace
