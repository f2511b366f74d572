/*
 * Drives the camera through its modes and checks where it stands, what it aims at and what it
 * prints on the debug screens. A frame is CamControl, which updates the view work ViCon and the
 * camera in GameGbl.cam by mode, followed by CamCalMatrix, which turns that camera into the
 * matrices. Tests place the hero on a route, run frames and project world points through the
 * result, expecting an aimed point at (2048, 2048). Hero, view work, pad and camera data are
 * shared between tests, so the fixture resets them and installs a small camera block each time.
 */
#include "world/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "events/tspcam.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/memory.h"
#include "tests/common/console_capture.h"
#include "tests/common/place.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/stagedata_writer.h"
#include "world/camdata.h"
#include "world/objpir0.h"
#include "world/route.h"

namespace {

using tools::Bytes;

constexpr float kPi = 3.141592f;
constexpr u32 kRoutesAt = MAIN_BUFF_START;
constexpr u32 kCameraAt = MAIN_BUFF_START + 0x10000;

using testutil::place;

rvCamMNG sel(int rtcnt, u8 type, s16 idx) { return rvCamMNG{rtcnt, 0, 0, 0, type, idx}; }

// Route 0 runs along +x on the floor y = 0. Its camera list: normal record
// 0 from the start, the fixed record from 1000, normal record 1 from 2000.
// The normal records look at the hero without offsets, so the target is the
// middle of the picture.
const rvCamNOR kNormal0{400, 11, 0, 0, 0, 0, 582, 0};
// Differs from kNormal0 in zoom, pitch and screen distance, so a switch between the two records
// can be seen in the view work.
const rvCamNOR kNormal1{600, 25, 0, 0, 0, 0, 500, 0};
const rvCamFIX kFixed{1100, -300, -500, 20, -10, 0, 640, 30, 0};

// The string at (x, y) of debug screen id.
std::string screen_text(int id, int x, int y) {
  // A screen is an array of byte cells, cols to a row. Reading stops at a zero cell or at the
  // row's end, so untouched text gives an empty string.
  const u8* row = scr_p[id] + y * PDbuf[id].cols;
  std::string s;
  for (int c = x; c < PDbuf[id].cols && row[c]; ++c) s += static_cast<char>(row[c]);
  return s;
}

void expect_same_camera(const CAM_WORK& a, const CAM_WORK& b, float eps, const char* what) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a.posi[i], b.posi[i], eps) << what << " posi " << i;
    // Angles are in radians, so they get a thousandth of the tolerance allowed for positions.
    EXPECT_NEAR(a.ang[i], b.ang[i], eps * 1e-3f) << what << " ang " << i;
  }
}

// Where the camera maps a world point: screen x, y and depth w.
void project(const float* p, float out[3]) {
  // The fourth component of 1 lets the matrix's translation apply. GameGbl.wsm is current only
  // after CamCalMatrix, so call that first when the camera has changed.
  FVECTOR v = {p[0], p[1], p[2], 1.0f}, s;
  sceVu0ApplyMatrix(s, GameGbl.wsm, v);
  out[0] = s[0] / s[3];
  out[1] = s[1] / s[3];
  out[2] = s[3];
}

// Sets up one straight route, the three-stretch camera list and a standing hero, with the camera
// in route mode and its matrices computed. TearDown removes the camera data and the hero pointer,
// since both are reached through globals.
class Camera : public testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::vector<ROUTE>> routes = {tools::route_from_points({{0, 0, 0}, {10000, 0, 0}}, false)};
    ASSERT_EQ(InitMichi(place<u32>(tools::build_route_table(routes), kRoutesAt)), 1);
    install(tools::camera_block({{sel(0, CAMMNG_NORMAL, 0), sel(1000, CAMMNG_FIXED, 0), sel(2000, CAMMNG_NORMAL, 1)}},
                                {kNormal0, kNormal1}, {kFixed}));
    hero = {};
    work = {};
    hero.Work = &work;
    hero.bun1 = 1;  // on foot, standing: no sideways drift
    work.yuka_hit = 1;
    GameGbl.pirwen = &hero;
    GameGbl.reverse_cnt = 0.0f;
    GameGbl.kpd[1] = {};
    rvDG.flag &= ~0x8;
    // Clears what the last test left in the eased values and counters before CamInit fills in the
    // defaults.
    ViCon = {};
    UgDefaultSysInit(640, 224, 12, 6);
    // The camera modes write their names to these screens, so they have to be set up and blank
    // before the first frame.
    for (u8* s : scr_p) UgFontScreenClr(s);
    fontDispID = 0;
    CamInit(&GameGbl.cam);
    // CamInit leaves the camera in CAM_MODE_HERO, so the route mode has to be set after it.
    GameGbl.cam.mode = CAM_MODE_ROUTE;
    CamCalMatrix(&GameGbl.cam);
  }
  void TearDown() override {
    CamDataNone();
    GameGbl.pirwen = nullptr;
    GameGbl.reverse_cnt = 0.0f;
    GameGbl.kpd[1] = {};
  }

  static void install(const Bytes& block) {
    int* p = place<int>(block, kCameraAt);
    ASSERT_EQ(CamDataCheck(p, static_cast<u32>(block.size())), 1);
    CamDataInit(p);
  }
  // The hero on route 0, cnt whole units along, standing on it.
  static void hero_at(int cnt) {
    SetRouteNo(&hero.rtw, 0);
    SetMichinori(&hero.rtw, cnt * FX12_ONE);
    // The world position is derived from the route position, so route and distance must be set
    // first. A test that wants the hero off the route changes posi afterwards.
    MichiPosi(&hero.rtw, hero.posi);
    hero.posi[3] = 1.0f;
  }
  static void frame() {
    CamControl();
    CamCalMatrix(&GameGbl.cam);
  }

  static inline _objwork hero;
  static inline HERO_WORK work;
};

TEST_F(Camera, AfterInitTheCameraStandsBackOnTheZAxisWithTheDefaultProjection) {
  CamInit(&GameGbl.cam);
  // Sixteen different numbers, so a partial or transposed copy into d_wsm would be noticed.
  const FMATRIX previous_wsm = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  sceVu0CopyMatrix(GameGbl.wsm, previous_wsm);
  CamCalMatrix(&GameGbl.cam);
  const CAM_WORK& c = GameGbl.cam;
  EXPECT_EQ(c.mode, CAM_MODE_HERO);
  EXPECT_EQ(c.posi[0], 0.0f);
  EXPECT_EQ(c.posi[1], 0.0f);
  EXPECT_EQ(c.posi[2], -4000.0f);
  EXPECT_EQ(c.ang[0], 0.0f);
  EXPECT_EQ(c.ang[1], 0.0f);
  EXPECT_EQ(c.ang[2], 0.0f);
  EXPECT_EQ(c.scr_z, 582.0f);
  EXPECT_EQ(ViCon.nml.get(), &cmnor0701[0]);
  EXPECT_EQ(ViCon.zoom, 400.0f);
  EXPECT_EQ(ViCon.rtlen, 0x200000);
  EXPECT_EQ(std::memcmp(GameGbl.d_wsm, previous_wsm, sizeof previous_wsm), 0) << "the last frame's kept";

  // No rotation: world to view is the move by 4000 along z.
  FMATRIX wvm;
  sceVu0UnitMatrix(wvm);
  wvm[3][2] = 4000.0f;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(GameGbl.wvm[i][j], wvm[i][j]) << i << j;
  // The projection of a 582 screen distance, 0.47 vertical aspect, centre
  // (2048, 2048), depth 1 .. 16777215 over 0.1 .. 65535.
  const FMATRIX& v = GameGbl.vsm;
  EXPECT_FLOAT_EQ(v[0][0], 582.0f);
  EXPECT_FLOAT_EQ(v[1][1], 582.0f * 0.47f);
  EXPECT_FLOAT_EQ(v[2][0], 2048.0f);
  EXPECT_FLOAT_EQ(v[2][1], 2048.0f);
  EXPECT_FLOAT_EQ(v[2][3], 1.0f);
  EXPECT_FLOAT_EQ(v[3][3], 0.0f);
  // Together with the next term this maps depth in reverse: at distance 0.1 the result is
  // 16777215, and at 65535 it is 1.
  EXPECT_FLOAT_EQ(v[2][2], (1.0f * 65535.0f - 16777215.0f * 0.1f) / (65535.0f - 0.1f));
  EXPECT_FLOAT_EQ(v[3][2], 65535.0f * 0.1f * (16777215.0f - 1.0f) / (65535.0f - 0.1f));

  const float origin[3] = {0, 0, 0}, right[3] = {100, 0, 0}, below[3] = {0, 100, 0};
  float s[3];
  project(origin, s);
  EXPECT_FLOAT_EQ(s[0], 2048.0f);
  EXPECT_FLOAT_EQ(s[1], 2048.0f);
  EXPECT_FLOAT_EQ(s[2], 4000.0f);
  project(right, s);
  // The expected shift is 582 * 100 / 4000 = 14.55 to the right. The vertical one below is 0.47 of
  // that, about 6.84.
  EXPECT_FLOAT_EQ(s[0], 2048.0f + 582.0f * 100 / 4000);
  project(below, s);
  EXPECT_FLOAT_EQ(s[1], 2048.0f + 582.0f * 0.47f * 100 / 4000);
}

// Angles from the event camera's aim put the aimed point on the centre,
// whatever the roll: yaw, then pitch, then roll.
TEST_F(Camera, AimedAnglesPutThePointOnTheCentre) {
  // These are offsets from the camera, not world points. One lies straight to the side and the
  // last two behind the starting view, so the yaw has to cover more than the forward half.
  const float targets[][3] = {{0, 0, 500}, {300, 0, 0}, {-200, 150, 40}, {10, -400, -300}, {-50, 80, -900}};
  for (const auto& t : targets) {
    for (float roll : {0.0f, 1.0f, -2.5f}) {
      CAM_WORK& c = GameGbl.cam;
      c.posi[0] = 20;
      c.posi[1] = -30;
      c.posi[2] = 40;
      FVECTOR p = {t[0] + 20, t[1] - 30, t[2] + 40, 1};
      c.ang[2] = roll;
      ts_pcam_pi2rot(&c.posi, &p, &c.ang);
      CamCalMatrix(&c);
      float s[3];
      project(p, s);
      EXPECT_NEAR(s[0], 2048.0f, 1e-2f) << t[0] << " " << t[1] << " " << t[2];
      EXPECT_NEAR(s[1], 2048.0f, 1e-2f) << t[0] << " " << t[1] << " " << t[2];
      // A point directly behind the camera would also project to the centre. A positive depth
      // rules out an aim that faces the wrong way.
      EXPECT_GT(s[2], 0.0f);
    }
  }
}

TEST_F(Camera, TheHeroInitPlacesTheFollowCameraBehindTheRouteLookingAtTheHero) {
  hero_at(500);
  CamVWorkInit(&hero, &GameGbl.cam);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE);
  EXPECT_EQ(ViCon.nml.get(), camNor);
  CamCalMatrix(&GameGbl.cam);
  float s[3];
  project(hero.posi, s);
  EXPECT_NEAR(s[0], 2048.0f, 1e-2f);
  EXPECT_NEAR(s[1], 2048.0f, 1e-2f);
  EXPECT_NEAR(s[2], 400.0f, 1e-2f);
  // The route runs along +x: the camera stands on the -z side, above.
  EXPECT_NEAR(GameGbl.cam.posi[2], -400.0f * std::cos(11 * kPi / 180), 1e-2f);
  // At a distance of 400 and a pitch of 11 degrees the camera stands 400 * sin(11), about 76
  // units, above the hero, and up is negative y.
  EXPECT_LT(GameGbl.cam.posi[1], -70.0f);

  // A slide puts it in the behind mode; with camera data that gives way to
  // the table camera on its first frame.
  hero.bun1 = 3;
  CamVWorkInit(&hero, &GameGbl.cam);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_BEHIND);
  frame();
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE);
  // An object camera keeps its mode.
  GameGbl.cam.mode = CAM_MODE_OBJ;
  CamVWorkInit(&hero, &GameGbl.cam);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_OBJ);
}

TEST_F(Camera, AFixedRecordIsReachedOnItsLastFrameAndTheFollowCameraReturnsOverAsMany) {
  hero_at(900);
  CamVWorkInit(&hero, &GameGbl.cam);
  // Lets the follow camera run for a few frames, so the move to the fixed record starts from an
  // ordinary view.
  for (int i = 0; i < 5; ++i) frame();

  CAM_WORK fixed{};
  fixed.posi[0] = 1100;
  fixed.posi[1] = -300;
  fixed.posi[2] = -500;
  fixed.ang[0] = 20 * 2 * kPi / 360;
  fixed.ang[1] = -10 * 2 * kPi / 360;
  int cnt = 1000;
  for (int f = 1; f <= 40; ++f) {
    hero_at(cnt += 5);  // the hero runs on
    frame();
    ASSERT_EQ(GameGbl.cam.mode, CAM_MODE_FIX) << f;
    // The first frame still runs the table mode, which prints its name, finds the fixed selector
    // and switches. The fixed mode prints from the second frame on.
    EXPECT_EQ(screen_text(1, 2, 1), f == 1 ? "Game Tbl Camera" : "Fix Camera");
    UgFontScreenClr(scr_p[1]);
    if (f == 29) {
      // The record's time is 30 frames. One frame earlier the camera must still be more than a
      // unit away, which rules out a jump or an early landing.
      EXPECT_GT(std::fabs(GameGbl.cam.posi[0] - 1100.0f), 1.0f) << "not there before the 30th frame";
    }
    if (f >= 30) expect_same_camera(GameGbl.cam, fixed, 1e-3f, "at the fixed record");
  }
  EXPECT_EQ(ViCon.dcnt, 0.0f);
  EXPECT_EQ(ViCon.frtime, 30.0f) << "nothing counts it down in mode 9";

  // Out of the fixed stretch: mode 1 at once, the view work holds the new
  // record, and the picture blends to the follow camera over 30 frames.
  hero_at(2000);
  frame();
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE);
  EXPECT_EQ(ViCon.zoom, 600.0f);
  expect_same_camera(GameGbl.cam, fixed, 1e-3f, "the switching frame moves nothing");
  for (int f = 1; f <= 30; ++f) {
    frame();
    EXPECT_EQ(ViCon.frtime, 30.0f - f);
    // camThr holds the follow camera that the picture blends towards. The gap closes to nothing by
    // frame 30, so a minimum distance is asked for just in the first 20 frames.
    if (f <= 20) {
      EXPECT_GT(std::fabs(GameGbl.cam.posi[2] - camThr.posi[2]), 1e-2f) << f;
    }
  }
  expect_same_camera(GameGbl.cam, camThr, 1e-3f, "landed on the follow camera");
  float s[3];
  project(hero.posi, s);
  EXPECT_NEAR(s[0], 2048.0f, 1e-2f);
  EXPECT_NEAR(s[1], 2048.0f, 1e-2f);
  EXPECT_NEAR(s[2], 600.0f, 1e-2f);
}

TEST_F(Camera, AHandBackFromTheHandHeldModeBlendsForHalfItsFrames) {
  hero_at(500);
  CamVWorkInit(&hero, &GameGbl.cam);
  // The hero does not move during this test, so the camera saved here is still the right goal
  // after both releases.
  const CAM_WORK follow = GameGbl.cam;
  for (float div : {60.0f, 0.0f}) {
    CAM_WORK& c = GameGbl.cam;
    c.mode = CAM_MODE_HANDY;
    c.posi[0] = -800;
    c.posi[1] = -900;
    c.posi[2] = 700;
    c.ang[1] = 2.0f;
    frame();
    EXPECT_EQ(c.posi[0], -800.0f) << "the outside controller's camera is left alone";
    EXPECT_EQ(screen_text(1, 2, 14), "rvCmTHR");
    testutil::begin_capture();
    CamRelease(div);
    EXPECT_EQ(testutil::end_capture(), div == 0 ? "Release = 0.000000\n" : "Release = 60.000000\n");
    // A divisor of 60 keeps the hand-held mode for 30 blended frames and releases on the 31st.
    // With 0 the loop is skipped and the first frame releases.
    const int blend = static_cast<int>(div) / 2;
    for (int f = 1; f <= blend; ++f) {
      frame();
      ASSERT_EQ(c.mode, CAM_MODE_HANDY) << f;
    }
    frame();
    EXPECT_EQ(c.mode, CAM_MODE_ROUTE) << div;
    EXPECT_EQ(ViCon.release, 0);
    expect_same_camera(c, follow, 1e-2f, div == 0 ? "placed at once" : "after the blend");
  }
}

TEST_F(Camera, AFlipRollsThroughHalfATurnAndUpsideDownStaysThere) {
  hero_at(500);
  CamVWorkInit(&hero, &GameGbl.cam);
  frame();
  std::vector<float> roll;
  // The first pass turns the picture upside down and the second turns it back, so the roll ends at
  // PI and then at 0.
  for (int pass = 0; pass < 2; ++pass) {
    roll.clear();
    roll.push_back(GameGbl.cam.ang[2]);
    // The test does the counting down itself, one step a frame, which gives 60 frames of turning.
    for (GameGbl.reverse_cnt = 60.0f; GameGbl.reverse_cnt > 0.0f; GameGbl.reverse_cnt -= 1.0f) {
      frame();
      roll.push_back(GameGbl.cam.ang[2]);
    }
    // The flag takes over once the count has run out. The three frames after it show that the roll
    // does not jump at the change from count to flag.
    work.gimm_flag ^= PIR_GIMM_REVERSE;
    for (int f = 0; f < 3; ++f) {
      frame();
      roll.push_back(GameGbl.cam.ang[2]);
    }
    float turned = 0.0f;
    for (size_t i = 1; i < roll.size(); ++i) {
      float d = roll[i] - roll[i - 1];
      // Brings a step across the PI to -PI seam back to its short form; otherwise it would look
      // like almost a full turn. A normal step is at most PI / 60, or 3 degrees.
      if (d > kPi) d -= 2 * kPi;
      if (d < -kPi) d += 2 * kPi;
      EXPECT_LE(std::fabs(d), kPi / 60 + 1e-4f) << "pass " << pass << " frame " << i;
      turned += d;
    }
    EXPECT_NEAR(std::fabs(turned), kPi, 1e-3f) << pass;
    EXPECT_FLOAT_EQ(roll.back(), pass == 0 ? kPi : 0.0f);
  }
}

TEST_F(Camera, InTheAirTheHeroStaysInsideTheScreenWindowAndOnAFloorTheTargetFollowsSlowly) {
  hero_at(500);
  CamVWorkInit(&hero, &GameGbl.cam);
  CamCalMatrix(&GameGbl.cam);
  // Converts a height difference in the world to screen units: 582 * 0.47 / 400 is about 0.684.
  // The window of -80 to 50 thus lets the hero be about 117 units above the target or 73 below it.
  const float k = GameGbl.vsm[1][1] / ViCon.zoom;
  const float heights[] = {0, -40, -150, -300, -700, -700, -650, -200, 100, 600, 1500, 1400, 0};
  work.yuka_hit = 0;
  bool held = false;
  for (float y : heights) {
    hero.posi[1] = y;
    const float before = ViCon.tposi[1];
    CamScrLim(&hero, hero.posi, ViCon.tposi);
    const float s = (y - ViCon.tposi[1]) * k;
    EXPECT_GE(s, -80.0f - 1e-2f) << y;
    EXPECT_LE(s, 50.0f + 1e-2f) << y;
    held |= ViCon.tposi[1] != before;
  }
  // Shows that at least one height moved the target, so the limits above were not met merely
  // because nothing had to happen.
  EXPECT_TRUE(held);
  EXPECT_EQ(ViCon.flg2, 0u);

  work.yuka_hit = 1;
  for (float y : heights) {
    hero.posi[1] = y;
    const float before = ViCon.tposi[1];
    CamScrLim(&hero, hero.posi, ViCon.tposi);
    // With a floor under the hero the target moves by at most 4 units a call, however large the
    // jump in height.
    EXPECT_LE(std::fabs(ViCon.tposi[1] - before), 4.0f) << y;
  }
  // The target's x and z are the hero's route position.
  EXPECT_EQ(ViCon.tposi[0], 500.0f);
  EXPECT_EQ(ViCon.tposi[2], 0.0f);
}

TEST_F(Camera, RouteHeightStretchesAndTheCatchUpAfterThem) {
  hero_at(500);
  CamVWorkInit(&hero, &GameGbl.cam);
  CamCalMatrix(&GameGbl.cam);
  ViCon.tposi[1] = -30.0f;
  ViCon.flg = CAMNOR_ROUTE_HEIGHT;
  hero.posi[1] = -900.0f;  // high above the route: ignored
  CamScrLim(&hero, hero.posi, ViCon.tposi);
  // The target moves 4 units from -30 towards the route's own height of 0, not towards the hero at
  // -900.
  EXPECT_EQ(ViCon.tposi[1], -26.0f);
  EXPECT_EQ(ViCon.flg2, CAM_FLG2_CATCHUP);

  // Back on a stretch without route height, in the air far above: the
  // window closes in by 8 a frame until the usual one is within reach.
  ViCon.flg = 0;
  work.yuka_hit = 0;
  const float k = GameGbl.vsm[1][1] / ViCon.zoom;
  ViCon.tposi[1] = hero.posi[1] + 199.0f / k;  // 199 screen units below the hero
  float last = -199.0f;
  for (int f = 1; f <= 14; ++f) {
    CamScrLim(&hero, hero.posi, ViCon.tposi);
    const float s = (hero.posi[1] - ViCon.tposi[1]) * k;
    // Thirteen steps of 8 bring the hero from -199 to -95. The fourteenth lands on the usual limit
    // of -80 and clears the catch-up flag.
    EXPECT_NEAR(s, f < 14 ? last + 8.0f : -80.0f, 1e-2f) << f;
    EXPECT_EQ(ViCon.flg2, f < 14 ? CAM_FLG2_CATCHUP : 0u) << f;
    last = s;
  }
}

TEST_F(Camera, TheSidewaysDriftFollowsTheFacingOrRecentres) {
  hero_at(500);
  // The drift moves 2 a frame until it reaches or passes 40 on the side given by buki_muki, so 39
  // ends at 41. The case with bun0 = 2 leaves it alone. When recentring, 30 arrives at 0 after 15
  // steps, while -5 goes to -3 and stops at -1.
  const struct {
    u32 flg;
    int bun0;
    u32 muki;
    float from, to;
  } cases[] = {
      {0, 1, 0, 0, 40},
      {0, 1, 0, 39, 41},
      {0, 1, 1, 0, -40},
      {0, 2, 0, 10, 10},
      {CAMNOR_RECENTRE, 1, 0, 30, 0},
      {CAMNOR_RECENTRE, 1, 0, -5, -1},  // steps of 2, no landing
  };
  for (const auto& c : cases) {
    ViCon.flg = c.flg;
    ViCon.offx = c.from;
    hero.bun0 = static_cast<s16>(c.bun0);
    work.buki_muki = c.muki;
    for (int f = 0; f < 30; ++f) CamScrLim(&hero, hero.posi, ViCon.tposi);
    EXPECT_EQ(ViCon.offx, c.to) << c.flg << " " << c.bun0 << " " << c.muki << " " << c.from;
  }
}

TEST_F(Camera, WithoutCameraDataEveryEvaluationSaysSoAndEasesToTheBuiltInRecord) {
  CamDataNone();
  rvDG.flag |= 0x8;
  // CamInit resets the camera and the view work, so the starting zoom, offset and screen distance
  // have to be set after it.
  CamInit(&GameGbl.cam);
  GameGbl.cam.mode = CAM_MODE_ROUTE;
  GameGbl.cam.scr_z = 700.0f;
  ViCon.zoom = 1000.0f;
  ViCon.posiy = 10.0f;
  hero_at(300);
  float zoom = 1000.0f, scr = 700.0f;
  for (int f = 0; f < 3; ++f) {
    frame();
    EXPECT_EQ(screen_text(1, 2, 8), "Camera DATA nothing!") << f;
    UgFontScreenClr(scr_p[1]);
    // Repeats the easing by hand: a frame covers one 48th of the remaining distance, so the zoom
    // goes from 1000 to 987.5 in the first.
    zoom += (400.0f - zoom) / 48.0f;
    scr += (582.0f - scr) / 48.0f;
    EXPECT_FLOAT_EQ(ViCon.zoom, zoom);
    EXPECT_FLOAT_EQ(GameGbl.cam.scr_z, scr);
  }
  EXPECT_EQ(ViCon.posiy, 4.0f) << "offsets move by 2 a frame toward -40";
  EXPECT_FLOAT_EQ(ViCon.angx, 11 * 2 * kPi / 360);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE);
}

TEST_F(Camera, EveryModeButTheLightEditorsShowsItsName) {
  const struct {
    int mode;
    int row;
    const char* name;
  } cases[] = {
      {1, 1, "Game Tbl Camera"},
      {2, 1, "Pir TGT Camera"},
      {3, 1, "Debug Camera"},
      {4, 1, "Camera Edit ver0.00"},
      {5, 1, ""},
      {6, 1, "Obj Camera"},
      {7, 14, "rvCmTHR"},
      {8, 1, "Suberi Oku Camera"},
      {9, 1, "Fix Camera"},
      {10, 1, "Boss Tbl Camera"},
      {11, 1, ""},
  };
  hero_at(500);
  for (const auto& c : cases) {
    GameGbl.cam.mode = c.mode;
    CamControl();
    EXPECT_EQ(screen_text(1, 2, c.row), c.name) << c.mode;
    // Without this the name from mode 4 would still be on the screen when mode 5 is expected to
    // print nothing.
    UgFontScreenClr(scr_p[1]);
  }
  // Modes 5 and above 10 leave the camera as it is.
  for (int mode : {5, 11}) {
    GameGbl.cam.mode = mode;
    const CAM_WORK before = GameGbl.cam;
    CamControl();
    EXPECT_EQ(std::memcmp(&before, &GameGbl.cam, sizeof before), 0) << mode;
  }
}

TEST_F(Camera, TheHeroTargetAndDebugCamerasHoldWhileTheirScreenIsShown) {
  hero_at(500);
  for (int mode : {CAM_MODE_HERO, CAM_MODE_DEBUG}) {
    GameGbl.cam.mode = mode;
    // The button stays held in both halves, so the difference between them comes from fontDispID
    // alone.
    GameGbl.kpd[1].lvl = PAD_UP;
    fontDispID = 1;
    const CAM_WORK before = GameGbl.cam;
    CamControl();
    EXPECT_EQ(std::memcmp(&before, &GameGbl.cam, sizeof before), 0) << mode;
    fontDispID = 0;
    CamControl();
    EXPECT_NE(std::memcmp(&before, &GameGbl.cam, sizeof before), 0) << mode;
  }
}

TEST_F(Camera, PadTwoEditsTheFollowViewWithinItsZoomLimits) {
  hero_at(500);
  // The zoom moves by 4 and the limit is tested before the step, so a value can pass it once: 62
  // goes to 58 and 9998 to 10002, while 60 and 9999 stay. That is why the bounds checked in the
  // loop are a little wider than the limits.
  const struct {
    float from;
    u32 held;
    float to;
  } cases[] = {
      {400, PAD_R1, 60},    {62, PAD_R1, 58},      {60, PAD_R1, 60},     {59, PAD_R1, 59},
      {400, PAD_R2, 10000}, {9998, PAD_R2, 10002}, {9999, PAD_R2, 9999}, {400, PAD_R1 | PAD_R2, 400},
  };
  for (const auto& c : cases) {
    ViCon.zoom = c.from;
    GameGbl.kpd[1].lvl = c.held;
    // Going from 400 to 10000 takes 2400 steps of 4, so 2500 calls are enough to reach the limit
    // and show that it holds.
    for (int f = 0; f < 2500; ++f) CamPadCtrl(&hero, &GameGbl.cam);
    EXPECT_EQ(ViCon.zoom, c.to) << c.from << " " << c.held;
    EXPECT_GT(ViCon.zoom, 56.0f);
    EXPECT_LT(ViCon.zoom, 10003.0f);
  }
  ViCon.angx = ViCon.angy = ViCon.posix = ViCon.posiy = 0.0f;
  GameGbl.kpd[1].lvl = PAD_TRIANGLE | PAD_SQUARE | PAD_DOWN | PAD_RIGHT;
  CamPadCtrl(&hero, &GameGbl.cam);
  EXPECT_FLOAT_EQ(ViCon.angx, kPi / 180);
  EXPECT_FLOAT_EQ(ViCon.angy, kPi / 180);
  EXPECT_EQ(ViCon.posix, 4.0f);
  EXPECT_EQ(ViCon.posiy, 4.0f);
  // During the pipe slide only the wrap.
  hero.bun1 = 4;
  // Just over PI, so one full turn is taken off. The direction buttons are still held, and posix
  // staying at 4 shows that the pad is ignored here.
  ViCon.angy = 3.2f;
  CamPadCtrl(&hero, &GameGbl.cam);
  EXPECT_FLOAT_EQ(ViCon.angy, 3.2f - 6.283184f);
  EXPECT_EQ(ViCon.posix, 4.0f);
}

TEST_F(Camera, TheDebugCameraFlies) {
  CAM_WORK& c = GameGbl.cam;
  c.ang[1] = 0.0f;
  GameGbl.kpd[1].lvl = PAD_UP;
  CamDebug(&c);
  EXPECT_NEAR(c.posi[2], -4000.0f + 8.0f, 1e-3f) << "forward along the view";
  // One degree short of a quarter turn: the turn button supplies that degree before the move is
  // made, so moving right goes along +z with no change in x.
  c.ang[1] = kPi / 2 - kPi / 180;
  GameGbl.kpd[1].lvl = PAD_SQUARE | PAD_RIGHT | PAD_R2;
  const float x = c.posi[0], z = c.posi[2], y = c.posi[1];
  CamDebug(&c);
  EXPECT_NEAR(c.posi[0] - x, 0.0f, 1e-2f);
  EXPECT_NEAR(c.posi[2] - z, 8.0f, 1e-2f);
  EXPECT_EQ(c.posi[1] - y, 5.0f);
  // -PI itself moves up to PI; the projection stops at 20.
  c.ang[1] = -kPi + kPi / 180;
  GameGbl.kpd[1].lvl = PAD_CIRCLE | PAD_L2;
  c.scr_z = 30.0f;
  CamDebug(&c);
  CamDebug(&c);
  EXPECT_GT(c.ang[1], 3.0f);
  EXPECT_EQ(c.scr_z, 20.0f);
}

TEST_F(Camera, ThePipeCameraSitsBackOnTheRouteAndAimsAtTheTarget) {
  hero_at(3000);
  hero.bun1 = 4;
  hero.posi[1] = -50.0f;  // the hero above the route's line
  hero.rot[2] = 0.8f;
  CamVWorkInit(&hero, &GameGbl.cam);
  ViCon.offx = 100.0f;
  ViCon.offy = 20.0f;
  // The capture keeps what CamFollow prints out of the test output; its text is not checked.
  testutil::begin_capture();
  CamFollow(&hero, &GameGbl.cam);
  testutil::end_capture();
  // The distance back along the route starts at 0x200000, which is 512 units in 20.12 fixed point,
  // and moves a 48th of the way towards the record's 600.
  EXPECT_EQ(ViCon.rtlen, 0x200000 + (600 * 4096 - 0x200000) / 48);
  EXPECT_EQ(screen_text(1, 2, 22), "vwrk->nml->zoom = 0x00000258");
  // 3000 units less about 513.8 leaves 2486.2, which the shift cuts to 2486.
  const float back = static_cast<float>((3000 * 4096 - ViCon.rtlen) >> 12);
  EXPECT_NEAR(GameGbl.cam.posi[0], back, 1e-3f);
  // Both offsets ease towards the record's 0 in the same call, giving about 97.9 and 19.6.
  const float offx = 100.0f + (0.0f - 100.0f) / 48, offy = 20.0f + (0.0f - 20.0f) / 48;
  EXPECT_NEAR(GameGbl.cam.posi[1], -offx, 1e-3f) << "moved off the route toward the hero";
  EXPECT_NEAR(ViCon.tposi[1], -offy, 1e-3f);
  EXPECT_NEAR(GameGbl.cam.ang[2], 0.1f, 1e-5f) << "an eighth of the way to the hero's roll";
  GameGbl.cam.ang[2] = 0.0f;
  CamCalMatrix(&GameGbl.cam);
  float s[3];
  project(ViCon.tposi, s);
  EXPECT_NEAR(s[0], 2048.0f, 1e-2f);
  EXPECT_NEAR(s[1], 2048.0f, 1e-2f);
}

TEST_F(Camera, OutsideControlOfTheFollowViewAndItsDivisors) {
  hero_at(500);
  CamVWorkInit(&hero, &GameGbl.cam);
  // The third position value is the zoom, as the case with 0 further down uses it.
  float posi[3] = {5, -60, 800}, ang[3] = {0.5f, 0.25f, 0.0f}, div[4] = {0, 0, 0, 0};
  ViCon.release = 1;
  CamExtCtrl(posi, ang, div);
  // Taking outside control cancels a release that was still pending.
  EXPECT_EQ(ViCon.release, 0);
  float p[3], a[3], d[4];
  CamGetPrm(p, a, d);
  EXPECT_EQ(std::memcmp(p, posi, sizeof p), 0);
  EXPECT_EQ(std::memcmp(a, ang, sizeof a), 0);
  EXPECT_EQ(std::memcmp(d, div, sizeof d), 0);
  // Divisors of 0 count as 1: the view turns there at once.
  GameGbl.cam.mode = CAM_MODE_OBJ;
  CamControl();
  // The pitch is stored with its sign turned, so 0.5 becomes -0.5, while the yaw keeps its sign.
  EXPECT_FLOAT_EQ(ViCon.wangx, -0.5f);
  EXPECT_NEAR(ViCon.wangy, 0.25f, 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(GameGbl.cam.posi[i]));

  // A zoom of 0 still gives a finite target.
  posi[2] = 0.0f;
  CamExtCtrl(posi, ang, div);
  // Off the floor and 500 units up, the hero has to be kept in the screen window, whose size in
  // world units depends on the zoom.
  work.yuka_hit = 0;
  hero.posi[1] = -500.0f;
  CamControl();
  EXPECT_TRUE(std::isfinite(ViCon.tposi[1]));

  _CamChangeOku();
  EXPECT_FLOAT_EQ(ViCon.angy, 1.570796f);
  _CamChangeTemae();
  EXPECT_FLOAT_EQ(ViCon.angy, -1.570796f);
}

TEST_F(Camera, TheObjectCameraEasesThePitchOverItsCountAndReleasesAtOne) {
  hero_at(500);
  CamVWorkInit(&hero, &GameGbl.cam);
  GameGbl.cam.mode = CAM_MODE_OBJ;
  float posi[3] = {0, 0, 400}, ang[3] = {0.5f, 0.0f, 0.0f}, div[4] = {48, 48, 48, 0};
  CamExtCtrl(posi, ang, div);
  // While dcnt runs, it sets the share of the pitch covered in a frame in place of the divisor 48:
  // a quarter at 4, then a third at 3.
  ViCon.dcnt = 4.0f;
  const float start = ViCon.wangx;
  CamControl();
  EXPECT_FLOAT_EQ(ViCon.wangx, start + (-0.5f - start) / 4.0f);
  EXPECT_EQ(ViCon.dcnt, 3.0f);

  // This only asks for the release. The mode changes in the frame that starts with a count of 1,
  // the third from here.
  CamRelease(3.0f);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_OBJ);
  CamControl();  // dcnt 3: the table runs, the follow counts down
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_OBJ);
  CamControl();  // 2
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_OBJ);
  CamControl();  // 1: released
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE);
  EXPECT_EQ(ViCon.release, 0);
}

TEST_F(Camera, TheBossTableUsesTheChosenRecordAndKeepsItWithoutData) {
  hero_at(500);
  CamVWorkInit(&hero, &GameGbl.cam);
  GameGbl.cam.mode = CAM_MODE_BOSS;
  SetBossCamTbl(1);
  CamControl();
  EXPECT_EQ(ViCon.nml.get(), camNor + 1);
  EXPECT_FLOAT_EQ(ViCon.angx, 25 * 2 * kPi / 360);
  // The block has two normal records, so index 7 names none of them.
  SetBossCamTbl(7);  // past the records: the one in force stays
  CamControl();
  EXPECT_EQ(ViCon.nml.get(), camNor + 1);
  CamDataNone();
  SetBossCamTbl(0);
  CamControl();
  EXPECT_EQ(ViCon.nml.get()->zoom, 600);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_BOSS);
}

// An area without camera data after one with it: the next area's data lie
// where the last one's block was, and the boss table must not read them as
// normal records.
TEST_F(Camera, AfterAnAreaWithoutCameraDataTheBossTableReadsNothingOfTheLastArea) {
  CamDataNone();  // the next area's set-up
  rvDG.flag |= 0x8;
  CamInit(&GameGbl.cam);
  // Fills the old block's place with a pattern, so a stale pointer read as a normal record would
  // show up in the zoom or screen distance.
  std::memset(ee_ptr<void>(kCameraAt), 0x5a, 0x200);  // its data over the last block
  hero_at(500);
  GameGbl.cam.mode = CAM_MODE_BOSS;
  SetBossCamTbl(0);
  // These two values equal those of the built-in record, so easing towards it changes nothing, and
  // any movement would mean that another record was used.
  GameGbl.cam.scr_z = 582.0f;
  ViCon.zoom = 400.0f;
  frame();
  EXPECT_EQ(ViCon.nml.get(), &cmnor0701[0]) << "the built-in record stays in force";
  EXPECT_FLOAT_EQ(ViCon.zoom, 400.0f);
  EXPECT_FLOAT_EQ(GameGbl.cam.scr_z, 582.0f);
}

TEST_F(Camera, TheMonitorShowsTheCameraOrTheViewWork) {
  hero_at(500);
  CamVWorkInit(&hero, &GameGbl.cam);
  GameGbl.cam.mode = CAM_MODE_FIX;
  GameGbl.cam.posi[0] = -12.7f;
  GameGbl.cam.ang[1] = kPi / 2;
  CamMonOut(&hero, &GameGbl.cam);
  EXPECT_EQ(screen_text(1, 39, 29), "posix = -12");
  EXPECT_EQ(screen_text(1, 39, 33), "angy  = 90");
  EXPECT_EQ(screen_text(1, 39, 35), "Proj  = 582");
  // The same rows are used again for the view work, so the camera's lines have to go first.
  UgFontScreenClr(scr_p[1]);
  GameGbl.cam.mode = CAM_MODE_ROUTE;
  ViCon.angx = 0.2f;  // 11.46 degrees
  CamMonOut(&hero, &GameGbl.cam);
  // In route mode the rows hold the view work instead of the camera position. Angles are shown in
  // whole degrees with the fraction cut off, so 11.46 reads as 11.
  EXPECT_EQ(screen_text(1, 39, 29), "Zoom = 400");
  EXPECT_EQ(screen_text(1, 39, 30), "AngX = 11");
  EXPECT_EQ(screen_text(1, 39, 34), "PosiY= 0");
}

}  // namespace
