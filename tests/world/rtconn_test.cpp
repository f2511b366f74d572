/*
 * Checks the records that tie places on a route to what happens there: a change of area, a flip, a
 * change of the hero's movement mode, or a start point. A test builds a block with one list per
 * area, installs it with rvRtConnInit, puts the hero at a distance along a route and runs
 * rvRtConnMng for one frame, or rvSetRtConn for the start of a stage. GameGbl.vision picks the
 * list, its low byte being the area. Results are read from the wipe request and other globals,
 * which persist between calls, so looping cases must reset the ones they check.
 */
#include "world/rtconn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "stage/ugrestart.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "system/pad.h"
#include "tests/common/console_capture.h"
#include "tests/common/globals_guard.h"
#include "tests/common/place.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/stagedata_writer.h"
#include "world/objfunc.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

using tools::Bytes;

// Route 1's height, expected wherever a height is taken from the route and not from a record.
constexpr float kRoute1Y = -300.0f;

// A link on route 0. nextst is the vision to go to, such as 0x101 for area 1, and imuki 0 asks for
// no button. The destination fields stay 0 unless a test fills them in.
RT_CONN link(int irtcnt, s16 nextst, s16 imuki = 0, s16 flag = 0) {
  RT_CONN c{};
  c.irtn = 0;
  c.irtcnt = irtcnt;
  c.nextst = nextst;
  c.imuki = imuki;
  c.flag = flag;
  c.mode = RTCONN_LINK;
  return c;
}

// In this kind of record nextst holds the hero mode to switch to, not an area.
RT_CONN pirmode(int irtn, int irtcnt, s16 mode, s16 imuki) {
  RT_CONN c{};
  c.irtn = static_cast<s16>(irtn);
  c.irtcnt = irtcnt;
  c.nextst = mode;
  c.imuki = imuki;
  c.mode = RTCONN_PIRMODE;
  return c;
}

// Two straight routes along x in an area: route 0 at y 0, route 1 at y -300;
// a test-placed hero on foot, standing, on route 0.
class RouteLinks : public testing::Test {
 protected:
  // Brings everything the link test looks at into its passing state: links enabled, no flip
  // counting, health left, the hero past its set-up step and standing with yuka_hit 2. Tests then
  // spoil one condition at a time. The memory is formatted before getBuff takes the hero's work
  // from it, so a test can call SetUp again for each case.
  void SetUp() override {
    memorySysFormat();
    rvDG.flag = 0;
    GameGbl.vision = 0x100;
    GameGbl.reverse_cnt = 0.0f;
    GameGbl.pirLife[0] = 3;
    GameGbl.cam.mode = CAM_MODE_ROUTE;
    GameGbl.wipe = {};
    GameGbl.st_flag = 0;
    GameGbl.st_height = 0.0f;
    GameGbl.kpd[0].lvl = 0;
    const Bytes routes = tools::build_route_table({tools::route_from_points({{0, 0, 0}, {1000, 0, 0}}, false),
                                                   tools::route_from_points({{0, -300, 0}, {1000, -300, 0}}, false)});
    InitMichi(place(routes));
    hero = &ObjWorkBuff[0];
    InitObjWork(hero);
    hero->stat0 = 1;
    hero->stat1 = 1;
    hero->bun0 = 1;
    hero->bun1 = 1;
    hw = ee_ptr<HERO_WORK>(getBuff(1, sizeof(HERO_WORK), nullptr, nullptr));
    std::memset(static_cast<void*>(hw), 0, sizeof *hw);
    hw->yuka_hit = 2;
    hero->Work = hw;
    GameGbl.pirwen = hero;
    at(0);
  }

  static u32* place(const Bytes& b) { return testutil::place_in_buffer(b); }
  // Installs a block, keeping what it prints.
  std::string install(const Bytes& b) {
    testutil::begin_capture();
    rvRtConnInit(place(b), static_cast<u32>(b.size()));
    return testutil::end_capture();
  }
  // Installs a block with a list for area 0 alone and an empty start record; the printed lines are
  // dropped.
  void install_area0(const std::vector<RT_CONN>& list) { install(tools::route_link_block(RT_CONN{}, {list})); }

  // The route is set before the distance, which is then placed on that route. hero->posi does not
  // move along, so tests that depend on height set it themselves.
  void at(int units, int route = 0) {
    SetRouteNo(&hero->rtw, route);
    SetMichinori(&hero->rtw, units * FX12_ONE);
  }
  // One frame's test, its console lines dropped.
  int test_links() {
    testutil::begin_capture();
    const int r = rvRtConnMng(hero);
    testutil::end_capture();
    return r;
  }

  // The block's start record: route 1 at 300, direction 2.
  static RT_CONN start_record() {
    RT_CONN start{};
    start.ortn = 1;
    start.ortcnt = 300;
    start.omuki = 2;
    return start;
  }

  _objwork* hero = nullptr;
  HERO_WORK* hw = nullptr;
};

TEST_F(RouteLinks, LinksFireInsideTheirWindowOnly) {
  // A plain link reaches 31 units to either side, one with the height gate 63: for 500 that is 469
  // to 531, or 437 to 563. The gate opens only while the hero is lower than iheight. y falls going
  // up, so -50 is below -100 and passes, while -100 itself and -150 stay quiet.
  const struct {
    const char* what;
    s16 flag;
    float y;  // the hero's posi.y
    std::vector<int> fire, quiet;
  } cases[] = {
      {"plain", 0, 0.0f, {469, 500, 531}, {468, 532}},
      {"height gate, hero below it", RTCONN_F_HEIGHT_GATE, -50.0f, {437, 500, 563}, {436, 564}},
      {"height gate, hero at it", RTCONN_F_HEIGHT_GATE, -100.0f, {}, {437, 500, 563}},
      {"height gate, hero above it", RTCONN_F_HEIGHT_GATE, -150.0f, {}, {500}},
  };
  for (const auto& c : cases) {
    RT_CONN l = link(500, 0x101, 1, c.flag);
    l.iheight = -100;
    install_area0({l});
    // The links here have imuki 1, which wants right held. Without it the quiet positions would
    // prove nothing about the window.
    GameGbl.kpd[0].lvl = PAD_RIGHT;
    hero->posi[1] = c.y;
    for (const int u : c.fire) {
      // An earlier request would leave outtime at 64, and the check for this position would then
      // pass by itself.
      GameGbl.wipe = {};
      at(u);
      EXPECT_EQ(test_links(), 0x101) << c.what << " at " << u;
      EXPECT_EQ(GameGbl.wipe.outtime, 64) << c.what << " at " << u;
    }
    for (const int u : c.quiet) {
      GameGbl.wipe = {};
      at(u);
      EXPECT_EQ(test_links(), 0) << c.what << " at " << u;
      EXPECT_EQ(GameGbl.wipe.outtime, 0) << c.what << " at " << u;
    }
  }
}

TEST_F(RouteLinks, FiredLinkFillsTheRequestAndEndsTheArea) {
  // The destination height has three outcomes. RTCONN_F_HEIGHT takes oheight and wins over the
  // gate, the gate alone takes the height of the destination route, and with neither flag
  // st_height is not written, so the 7 put there beforehand stays.
  const struct {
    const char* what;
    s16 flag;
    float st_height;  // what st_height holds after (7 = left alone)
  } cases[] = {
      {"plain", 0, 7.0f},
      {"plain, destination height", RTCONN_F_HEIGHT, -40.0f},
      {"height gate: the destination route's height", RTCONN_F_HEIGHT_GATE, kRoute1Y},
      {"height gate, destination height", RTCONN_F_HEIGHT_GATE | RTCONN_F_HEIGHT, -40.0f},
  };
  for (const auto& c : cases) {
    RT_CONN l = link(500, 0x102, 7, c.flag);  // imuki 7 asks for no button
    l.ortn = 1;
    l.ortcnt = 250;
    l.omuki = 2;
    l.oheight = -40;
    // Far above the hero, so the cases with the height gate find it open.
    l.iheight = -1000;
    install_area0({l});
    GameGbl.wipe = {};
    GameGbl.st_height = 7.0f;
    at(510);
    // The trace shows that the same call that fills in the request also ends the area.
    testutil::StepTrace trace;
    testutil::begin_capture();
    EXPECT_EQ(rvRtConnMng(hero), 0x102) << c.what;
    const std::string out = testutil::end_capture();
    const rvWIPE_WRK& w = GameGbl.wipe;
    EXPECT_EQ(w.rtn, 1) << c.what;
    // ortcnt counts whole units and the request 1/4096 units, so 250 becomes 1024000.
    EXPECT_EQ(w.mcn, 250 * FX12_ONE) << c.what;
    EXPECT_EQ(w.next_vision, 0x102) << c.what;
    EXPECT_EQ(w.outtime, 64) << c.what;
    EXPECT_EQ(w.imuki, 7) << c.what;
    EXPECT_EQ(w.omuki, 2) << c.what;
    EXPECT_EQ(w.flag, c.flag) << c.what;
    EXPECT_EQ(GameGbl.st_flag, c.flag) << c.what;
    EXPECT_EQ(GameGbl.st_height, c.st_height) << c.what;
    EXPECT_TRUE(trace.has("yGameAreaEnd")) << c.what;
    EXPECT_NE(out.find("NEXTAREA=0102"), std::string::npos) << c.what;
  }
}

TEST_F(RouteLinks, OnFootTheHeroMustStandAndHoldTheDirection) {
  // On foot, a link needs yuka_hit 2, and imuki 1 to 4 also need right, left, up or down held; 0
  // and 7 need no button. A slide skips both conditions: mode 2 with imuki 1 fires with nothing
  // held and yuka_hit 0.
  const struct {
    s16 bun1;  // hero mode: 1 on foot, 2 to 4 slides
    s16 imuki;
    u32 held;
    s32 yuka_hit;
    bool fires;
  } cases[] = {
      {1, 1, 0, 2, false},       {1, 1, PAD_RIGHT, 2, true}, {1, 1, PAD_RIGHT, 0, false}, {1, 1, PAD_LEFT, 2, false},
      {1, 2, PAD_LEFT, 2, true}, {1, 3, PAD_UP, 2, true},    {1, 4, PAD_DOWN, 2, true},   {1, 4, PAD_UP, 2, false},
      {1, 0, 0, 2, true},        {1, 7, 0, 2, true},         {1, 0, 0, 1, false},         {2, 1, 0, 0, true},
      {3, 2, 0, 0, true},        {4, 1, PAD_LEFT, 1, true},
  };
  for (const auto& c : cases) {
    install_area0({link(500, 0x101, c.imuki)});
    GameGbl.wipe = {};
    hero->bun1 = c.bun1;
    hw->yuka_hit = c.yuka_hit;
    GameGbl.kpd[0].lvl = c.held;
    at(500);
    EXPECT_EQ(test_links(), c.fires ? 0x101 : 0)
        << "mode " << c.bun1 << " imuki " << c.imuki << " held " << std::hex << c.held << " floor " << c.yuka_hit;
  }
}

TEST_F(RouteLinks, TestStaysQuietWhenItMustNot) {
  const struct {
    const char* what;
    void (*set)(_objwork* hero);
  } cases[] = {
      {"no route links", [](_objwork*) { rvDG.flag |= 0x4; }},
      {"a flip running", [](_objwork*) { GameGbl.reverse_cnt = 1.0f; }},
      {"no health", [](_objwork*) { GameGbl.pirLife[0] = 0; }},
      {"the hero in its set-up step", [](_objwork* h) { h->bun0 = 0; }},
      {"no hero", [](_objwork*) { GameGbl.pirwen = nullptr; }},
  };
  for (const auto& c : cases) {
    // Each case starts from the full set-up with a link that would fire at this spot. The blocking
    // state is applied last, so it alone explains the silence.
    SetUp();
    install_area0({link(500, 0x101)});
    at(500);
    c.set(hero);
    EXPECT_EQ(test_links(), 0) << c.what;
    EXPECT_EQ(GameGbl.wipe.outtime, 0) << c.what;
  }
}

TEST_F(RouteLinks, FlipCountsAndHoldsTheTestBack) {
  // The flip wants right held and names route 1 at 300 as its target. Its nextst is 0, since it
  // stays in the area.
  RT_CONN flip = link(500, 0, 1, RTCONN_F_FLIP | RTCONN_F_HEIGHT);
  flip.ortn = 1;
  flip.ortcnt = 300;
  flip.omuki = 2;
  flip.oheight = -40;
  // A left-held link at the same place, after the flip in the list.
  install_area0({flip, link(500, 0x101, 2)});
  at(500);
  GameGbl.kpd[0].lvl = PAD_RIGHT;
  // With right alone held, the flip fires and the left-hand link cannot. It starts reverse_cnt at
  // 60 and fills in the route, distance and direction of the wipe work, but outtime stays 0, which
  // is what keeps an area change from starting.
  EXPECT_EQ(test_links(), 0);
  EXPECT_EQ(GameGbl.reverse_cnt, 60.0f);
  EXPECT_EQ(GameGbl.wipe.outtime, 0) << "no area change";
  EXPECT_EQ(GameGbl.wipe.next_vision, 0);
  EXPECT_EQ(GameGbl.wipe.rtn, 1);
  EXPECT_EQ(GameGbl.wipe.mcn, 300 * FX12_ONE);
  EXPECT_EQ(GameGbl.wipe.omuki, 2);
  EXPECT_EQ(GameGbl.wipe.flag, RTCONN_F_FLIP | RTCONN_F_HEIGHT);
  EXPECT_EQ(GameGbl.st_height, -40.0f);

  // While it counts, nothing fires; the frame counts it down.
  GameGbl.kpd[0].lvl = PAD_RIGHT | PAD_LEFT;
  // Both buttons are held, so either record could fire if it were tested. At each value from 60
  // down to 1 the count alone holds them back.
  for (float left = 60.0f; left > 0.0f; left -= 1.0f) {
    GameGbl.reverse_cnt = left;
    ASSERT_EQ(test_links(), 0) << left;
  }
  // Then the flip fires again, and the walk goes on to the link after it.
  GameGbl.reverse_cnt = 0.0f;
  EXPECT_EQ(test_links(), 0x101);
  EXPECT_EQ(GameGbl.reverse_cnt, 60.0f);
}

TEST_F(RouteLinks, ModeChangeSwitchesTheHeroAndTurnsTheSlideCamera) {
  // Going to mode 3 or 4 turns the route camera into the one behind the hero, while a handy camera
  // stays. There imuki 3 calls _CamChangeOku and 4 calls _CamChangeTemae; imuki 1 calls neither.
  // Mode 2 leaves the camera alone even with imuki 3, and asking for the mode the hero already has
  // does nothing at all.
  const struct {
    s16 bun1, nextst, imuki;
    int cam_before, cam_after;
    const char* camera_call;  // nullptr: none
    bool changes;
  } cases[] = {
      {1, 3, 3, CAM_MODE_ROUTE, CAM_MODE_BEHIND, "_CamChangeOku", true},
      {1, 4, 4, CAM_MODE_HANDY, CAM_MODE_HANDY, "_CamChangeTemae", true},
      {2, 4, 1, CAM_MODE_ROUTE, CAM_MODE_BEHIND, nullptr, true},
      {1, 2, 3, CAM_MODE_ROUTE, CAM_MODE_ROUTE, nullptr, true},
      {3, 3, 3, CAM_MODE_ROUTE, CAM_MODE_ROUTE, nullptr, false},
  };
  for (const auto& c : cases) {
    install_area0({pirmode(0, 500, c.nextst, c.imuki), link(500, 0x101)});
    GameGbl.wipe = {};
    hero->bun1 = c.bun1;
    GameGbl.cam.mode = c.cam_before;
    // 20 units past both records, inside the window of each, so the link can fire once the mode
    // record lets the walk go on.
    at(520);
    testutil::StepTrace trace;
    const int r = test_links();
    const std::string what = "mode " + std::to_string(c.bun1) + " to " + std::to_string(c.nextst);
    EXPECT_EQ(trace.has("InitPirwen"), c.changes) << what;
    EXPECT_EQ(hero->bun1, c.nextst) << what;
    EXPECT_EQ(GameGbl.cam.mode, c.cam_after) << what;
    EXPECT_EQ(trace.has("_CamChangeOku"), c.camera_call && std::string(c.camera_call) == "_CamChangeOku") << what;
    EXPECT_EQ(trace.has("_CamChangeTemae"), c.camera_call && std::string(c.camera_call) == "_CamChangeTemae") << what;
    // A change ends the test; a record that changes nothing lets the link
    // after it fire (the hero slides, so no button is needed).
    EXPECT_EQ(r, c.changes ? 0 : 0x101) << what;
  }
}

// In area 0 the start record is the start and restart point; a stage
// entered in another area starts and restarts at route 0's beginning there.
TEST_F(RouteLinks, StartPointComesFromTheStartRecord) {
  // A mode record counts for the start point when it is on the same route and near it: 310 is 10
  // units from the start at 300 and gives mode 3, while one at 300 on route 0 is ignored. A slide
  // also brings its own direction, here 4; mode 1 leaves the start record's 2. The height is
  // oheight with the flag, otherwise that of the route.
  const struct {
    const char* what;
    int vision;
    s16 flag;
    std::vector<RT_CONN> area0;
    float height;
    int pirmode, muki;
    bool copied;  // the start record is the start and restart point
  } cases[] = {
      {"area 0", 0x100, 0, {}, kRoute1Y, 0, 2, true},
      {"another area", 0x103, 0, {}, 0.0f, 0, 5, false},
      {"another area, the record with a height", 0x103, RTCONN_F_HEIGHT, {}, 0.0f, 0, 5, false},
      {"destination height", 0x100, RTCONN_F_HEIGHT, {}, -40.0f, 0, 2, true},
      {"a slide at the start point", 0x100, 0, {pirmode(1, 310, 3, 4)}, kRoute1Y, 3, 4, true},
      {"on foot at the start point", 0x100, 0, {pirmode(1, 290, 1, 4)}, kRoute1Y, 1, 2, true},
      {"a mode change elsewhere", 0x100, 0, {pirmode(0, 300, 3, 4)}, kRoute1Y, 0, 2, true},
  };
  const testutil::GlobalsGuard keep{restartData};
  for (const auto& c : cases) {
    RT_CONN start = start_record();
    start.oheight = -40;
    start.flag = c.flag;
    GameGbl.vision = c.vision;
    install(tools::route_link_block(start, {c.area0, {}, {}, {}}));
    // The 9s show that the route and distance are written in every case. Direction 5 is the one
    // already in force, and it must carry over to the restart values when the start record does
    // not apply.
    GameGbl.st_rtn = 9;
    GameGbl.st_mcn = 9;
    GameGbl.st_muki = 5;
    testutil::StepTrace trace;
    testutil::begin_capture();
    rvSetRtConn(hero);
    testutil::end_capture();
    const GAME_WORK& g = GameGbl;
    const int rtn = c.copied ? 1 : 0;
    const int mcn = c.copied ? 300 : 0;
    // The same point is kept twice in different units: Re_st_mcn and st_mcn count 1/4096 units,
    // restartData.mcn whole ones, so 300 appears as 300 * 4096 here and as 300 further down.
    EXPECT_EQ(g.Re_st_rtn, rtn) << c.what;
    EXPECT_EQ(g.Re_st_mcn, mcn * FX12_ONE) << c.what;
    EXPECT_EQ(g.Re_st_vision, c.copied ? 0x100 : c.vision) << c.what;
    EXPECT_EQ(g.Re_st_height, c.height) << c.what;
    EXPECT_EQ(g.Re_st_pirmode, c.pirmode) << c.what;
    EXPECT_EQ(g.Re_st_muki, c.muki) << c.what;
    EXPECT_EQ(g.st_flag, c.copied ? c.flag : 0) << c.what;
    EXPECT_TRUE(trace.has("UgSaveforReStart")) << c.what;
    // The point a miss restarts at: in the area being played, on its routes.
    EXPECT_EQ(restartData.rno, rtn) << c.what;
    EXPECT_EQ(restartData.mcn, mcn) << c.what;
    EXPECT_EQ(restartData.ypos, c.height) << c.what;
    EXPECT_EQ(restartData.vision, c.vision) << c.what;
    EXPECT_EQ(g.st_rtn, rtn) << c.what;
    EXPECT_EQ(g.st_mcn, mcn * FX12_ONE) << c.what;
    if (c.copied) {
      EXPECT_EQ(g.st_muki, c.muki) << c.what;
      EXPECT_EQ(g.st_height, c.height) << c.what;
      EXPECT_EQ(g.st_pirmode, c.pirmode) << c.what;
    }
  }
}

// The start point goes in the o fields, as a link's destination does. The i fields stay 0, since
// this record is not a place the hero has to reach.
RT_CONN area_start(s16 ortn, s32 ortcnt, s16 omuki, s16 flag = 0, s32 oheight = 0) {
  return {.ortn = ortn, .ortcnt = ortcnt, .omuki = omuki, .mode = RTCONN_AREA_START, .oheight = oheight, .flag = flag};
}

// An area's own start record is where a stage entered in that area starts
// and restarts; area 0 keeps the block's start record, and the per-frame
// test passes over it.
TEST_F(RouteLinks, AnAreasOwnStartRecordIsItsStartAndRestartPoint) {
  // The record is found wherever it stands in the list, even after a link, but only in the list of
  // the area being played. Without one, the start is route 0 at distance 0 with the direction
  // already set.
  const struct {
    const char* what;
    int vision;
    std::vector<RT_CONN> area3;
    int rtn, mcn, muki;
    float height;
  } cases[] = {
      {"its own record", 0x103, {area_start(1, 450, 4)}, 1, 450, 4, kRoute1Y},
      {"after a link", 0x103, {link(900, 0x104), area_start(1, 450, 4)}, 1, 450, 4, kRoute1Y},
      {"with a height", 0x103, {area_start(1, 450, 4, RTCONN_F_HEIGHT, -60)}, 1, 450, 4, -60.0f},
      {"on route 0", 0x103, {area_start(0, 120, 6)}, 0, 120, 6, 0.0f},
      {"none: route 0's beginning", 0x103, {link(900, 0x104)}, 0, 0, 5, 0.0f},
      {"another area's record", 0x102, {area_start(1, 450, 4)}, 0, 0, 5, 0.0f},
      {"area 0 keeps the block's", 0x100, {area_start(0, 120, 6)}, 1, 300, 2, kRoute1Y},
  };
  const testutil::GlobalsGuard keep{restartData};
  for (const auto& c : cases) {
    GameGbl.vision = c.vision;
    // For the area 0 case the record is put into list 0 as well, so the block's start record has
    // to win over one that really is there.
    std::vector<RT_CONN> area0 = c.vision == 0x100 ? c.area3 : std::vector<RT_CONN>{};
    install(tools::route_link_block(start_record(), {area0, {}, {}, c.area3}));
    GameGbl.st_muki = 5;
    testutil::begin_capture();
    rvSetRtConn(hero);
    testutil::end_capture();
    const GAME_WORK& g = GameGbl;
    EXPECT_EQ(g.st_rtn, c.rtn) << c.what;
    EXPECT_EQ(g.st_mcn, c.mcn * FX12_ONE) << c.what;
    EXPECT_EQ(g.Re_st_muki, c.muki) << c.what;
    EXPECT_EQ(g.Re_st_height, c.height) << c.what;
    EXPECT_EQ(restartData.rno, c.rtn) << c.what;
    EXPECT_EQ(restartData.mcn, c.mcn) << c.what;
    EXPECT_EQ(restartData.vision, c.vision) << c.what;
  }
  // Standing on it tests nothing.
  GameGbl.vision = 0x103;
  install(tools::route_link_block(RT_CONN{}, {{}, {}, {}, {area_start(0, 100, 4)}}));
  at(100);
  hw->yuka_hit = 2;
  EXPECT_EQ(test_links(), 0);
  EXPECT_EQ(GameGbl.vision, 0x103);
}

TEST_F(RouteLinks, WrongVersionGivesNoLinksAndTheRouteStart) {
  RT_CONN start{};
  start.ortn = 1;
  start.ortcnt = 300;
  Bytes b = tools::route_link_block(start, {{link(500, 0x101)}});
  // This byte holds the version. With a wrong one, rvRtConnInit sets flag 0x4 and neither the
  // lists nor the start record are used, so the start is route 0 at 0 and not route 1 at 300.
  b[0] = 1;
  install(b);
  EXPECT_EQ(rvDG.flag & 0x4, 0x4);
  GameGbl.st_rtn = 9;
  GameGbl.st_mcn = 9;
  rvSetRtConn(hero);
  EXPECT_EQ(GameGbl.st_rtn, 0);
  EXPECT_EQ(GameGbl.st_mcn, 0);
  at(500);
  EXPECT_EQ(test_links(), 0);
  // Finding no mode record gives 0 and leaves the direction untouched, so a caller can put a
  // default there first.
  int d = 5;
  EXPECT_EQ(rvRtconnPirMode(&hero->rtw, &d), 0);
  EXPECT_EQ(d, 5);
}

// The stage of a block without route links keeps none of the previous
// stage's lists, even once the flag that says so has been cleared.
TEST_F(RouteLinks, ListsOfAnEarlierStageAreNeverWalked) {
  install_area0({link(500, 0x101)});
  // The old lists have to be gone after rvSetRtConn, not merely hidden behind the flag. Clearing
  // the flag afterwards separates the two: a link left over at 500 would fire again.
  rvDG.flag |= 0x4;  // the next stage has no route links
  rvSetRtConn(hero);
  rvDG.flag = 0;  // as every area change's device reset leaves it
  at(500);
  EXPECT_EQ(test_links(), 0);
  int d = 0;
  EXPECT_EQ(rvRtconnPirMode(&hero->rtw, &d), 0);
}

TEST_F(RouteLinks, AnAreaWithoutAListHasNoLinks) {
  install(tools::route_link_block(RT_CONN{}, {{link(500, 0x101)}, {link(500, 0x100)}}));
  at(500);
  // The block holds lists for areas 0 and 1. 0x102 is the first area past them, and 0x1ee is area
  // 238, beyond even the 128 lists a block may have, so the area number must be checked before a
  // list is looked up.
  for (const int vision : {0x102, 0x17f, 0x1ee}) {
    GameGbl.vision = vision;
    EXPECT_EQ(test_links(), 0) << std::hex << vision;
  }
  GameGbl.vision = 0x101;
  EXPECT_EQ(test_links(), 0x100);
}

TEST_F(RouteLinks, BlockCutShortKeepsItsCompleteLists) {
  // Records from 48: link, end of area 0, link, end of area 1, end of all.
  const Bytes full = tools::route_link_block(RT_CONN{}, {{link(500, 0x101)}, {link(500, 0x100)}});
  // Confirms the layout that the cut sizes below are counted from.
  ASSERT_EQ(full.size(), 48 + 5 * sizeof(RT_CONN));
  // Losing the last 32 bytes costs only the record that ends all lists, so both lists stay. Eight
  // bytes more cut into the end of area 1's list, which is then dropped whole while area 0's is
  // kept. A cut inside the first list leaves none, yet flag 0x4 stays clear, as the version is
  // still right.
  const struct {
    size_t size;
    int lists;
    const char* line;  // the start of the console line
  } cases[] = {
      {full.size(), 2, nullptr},
      {full.size() - 32, 2, "rvRtConnInit: the lists have no end record"},
      {full.size() - 40, 1, "rvRtConnInit: the list of area 1 has no end"},
      {full.size() - 64, 1, "rvRtConnInit: the list of area 1 has no end"},
      {48 + 16, 0, "rvRtConnInit: the list of area 0 has no end"},
      {48, 0, "rvRtConnInit: the list of area 0 has no end"},
  };
  for (const auto& c : cases) {
    const std::string out = install(Bytes(full.begin(), full.begin() + static_cast<long>(c.size)));
    EXPECT_EQ(rt_conn_num, c.lists) << c.size;
    EXPECT_EQ(rvDG.flag & 0x4, 0) << c.size;
    if (c.line) {
      // With 0 as the start position, rfind can only match at the very beginning, so this is a
      // prefix test.
      EXPECT_EQ(out.rfind(c.line, 0), 0u) << c.size << ": " << out;
    }
    if (!c.line) {
      EXPECT_EQ(out, "") << c.size;
    }
    at(500);
    for (int area = 0; area < 2; ++area) {
      GameGbl.vision = 0x100 + area;
      GameGbl.wipe = {};
      GameGbl.kpd[0].lvl = 0;
      // Lists are kept from the front, so an area has links exactly when its number is below the
      // count: with one list, area 0 fires and area 1 does not.
      EXPECT_EQ(test_links() != 0, area < c.lists) << c.size << " area " << area;
    }
  }
}

TEST_F(RouteLinks, ABlockOf128ListsInstallsThem) {
  // Only the last list has a link, and area 127 is vision 0x17f. A list lost or shifted by one
  // would make the test below return 0.
  std::vector<std::vector<RT_CONN>> lists(128);
  lists[127] = {link(500, 0x100)};
  EXPECT_EQ(install(tools::route_link_block(RT_CONN{}, lists)), "");
  EXPECT_EQ(rt_conn_num, 128);
  GameGbl.vision = 0x17f;
  at(500);
  EXPECT_EQ(test_links(), 0x100);
}

TEST_F(RouteLinks, A129thListStopsTheProgram) {
  // In this style googletest starts the test program afresh for the child and does not just fork
  // the running one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Bytes b = tools::route_link_block(RT_CONN{}, std::vector<std::vector<RT_CONN>>(129));
  u32* p = place(b);
  // EXPECT_EXIT matches the text against the child's stderr, so stdout is joined to it. Both the
  // exit code 1 and the message have to fit.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);  // the console line, where the check reads it
        rvRtConnInit(p, static_cast<u32>(b.size()));
      },
      testing::ExitedWithCode(1), "rvRtConnInit Route over!!");
}

}  // namespace
