// Stage 1 of the sample disc loaded by the game's own steps, and its first
// area's opening scene started and played as the area-start controller
// does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/tsobcon.h"
#include "events/tspall.h"
#include "events/tsptsvc.h"
#include "render/sfxmime.h"
#include "render/sfxobj.h"
#include "system/stagedata.h"
#include "system/startarea.h"
#include "tests/system/game_fixture.h"
#include "tools/lib/sample_models.h"
#include "tools/lib/sample_scenes.h"
#include "tools/lib/sample_world.h"
#include "world/objfunc.h"

namespace {

namespace sample = tools::sample;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the map loader's area set-up does for the scenes where it has not
// done it: the area pack's entry 18 is the puppet pack, and the thread pool
// is allocated.
void area_puppet_setup() {
  if (tspt_pack == 0xffffffffu) {
    u32 size = 0, areas_size = 0, area_size = 0, pack_size = 0;
    u32* tsd = yGetDataEntry(DATA_TAMSEL, &size);
    ASSERT_NE(tsd, nullptr);
    u32* areas = GetFHMEntry(tsd, size, 0, &areas_size);
    ASSERT_NE(areas, nullptr);
    u32* area = GetFHMEntry(areas, areas_size, GameGbl.vision & 0xff, &area_size);
    ASSERT_NE(area, nullptr);
    u32* pack = GetFHMEntry(area, area_size, 18, &pack_size);
    ASSERT_NE(pack, nullptr);
    tspt_pack = ee_addr(pack);
    tspt_pack_size = pack_size;
  }
  if (tspt_call == 0xffffffffu) ts_ptcall_getbuff();
}

class SceneFlow : public testing::Test {
 protected:
  void SetUp() override {
    platform::reset_console();
    testutil::begin_capture();
    testutil::boot_game(0x1e00);
    ASSERT_TRUE(rvStartVisionCheck(0x100));
    GameGbl.vision = 0x100;
    testutil::load_stage();
    for (int i = 0; i < 5; ++i) testutil::play_frame();
    testutil::end_capture();
    ASSERT_EQ(SysGbl.smode, 2);
    area_puppet_setup();
  }
  void TearDown() override {
    ts_cold_start();
    tspt_pack = tspt_call = 0xffffffffu;
    tspt_pack_size = 0;
  }
};

TEST_F(SceneFlow, TheOpeningSceneOfStageOnePlaysToItsEnd) {
  testutil::begin_capture();
  ts_pt_set(TSPT_AREA, 0, 0, 0);
  ASSERT_EQ(ts_start_gpt(0, TSPT_AREA), 1);
  EXPECT_TRUE(has(testutil::end_capture(), "Alone puppet 0 "));
  // The scene's models drawn in the frame's object pass, as the area-start
  // controller draws them.
  OBJWORK* drawer = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  ASSERT_NE(drawer, nullptr);
  drawer->stat0 = 4;  // a family without logic
  drawer->Draw = ts_gipt_draw;

  // The actor's moves take k frames each: a turn, the bobs (two moves each)
  // and a walk, frames 1 + 2k(1 + bobs) in all; then it jumps, and on the
  // frame after its jump has ended it raises its flag, at that frame's end;
  // the main thread, which looks every frame, sees it and ends the scene on
  // the next.
  const int k = sample::kA0Scene0Step;
  const int walked = 1 + 2 * k * (1 + sample::kA0Scene0Bobs);
  int jumped = 0, flagged = 0;
  const double x = sample::a0_x_at_route_distance(sample::kA0SceneActorCnt);
  int ended = 0;
  std::string lines;
  const int cam_frame = sample::kA0Scene0CamFrame;
  ASSERT_GT(cam_frame, walked) << "the camera outlasts the actor";
  const int moved = 1 + sample::kA0CamMove, rode = moved + sample::kA0CamRide, turned = rode + sample::kA0CamTurn;
  float ride_x = 0, turn_heading = 0, turn_proj = 0;
  for (int f = 1; f <= cam_frame + 10 && ended == 0; ++f) {
    testutil::begin_capture();
    const int code = ts_pall_work();
    testutil::play_frame();
    lines = testutil::end_capture();
    if (code != 0) {
      EXPECT_EQ(code, 1);
      ended = f;
      break;
    }
    ASSERT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY) << "frame " << f;
    ASSERT_EQ(ts_pt_check(), 1);
    const TS_CALL& actor = ts_pcall_pool(&ppsys)[0];
    if (f == 1 + k) {
      EXPECT_EQ(actor.rot.p[1], static_cast<float>(sample::kA0Scene0Turn)) << "turned";
    }
    const PCAMS& c = ppcam;
    ASSERT_EQ(GameGbl.cam.posi[0], c.pos[0]) << "frame " << f;
    if (f == moved) {
      EXPECT_NEAR(c.pos[1], sample::kA0CamNearY, 1e-2) << "moved in";
      EXPECT_NEAR(c.pos[2], sample::kA0CamNearZ, 1e-2);
      EXPECT_NEAR(c.inte[1], sample::kA0TopY, 1e-2);
      ride_x = static_cast<float>(x);  // the ride starts where the move ended
    }
    if (f == rode - 1) {
      turn_heading = c.wa.p[1];
      turn_proj = c.proj.p;
    }
    if (f == rode) {
      EXPECT_NEAR(c.pos[0] - ride_x, sample::kA0CamRideX, 0.5) << "rode along with the thread";
      EXPECT_NEAR(c.pos[2], sample::kA0CamNearZ, 1e-2);
    }
    if (f == turned - 1) {
      EXPECT_EQ(c.flag, PCAMW_PAI);
      EXPECT_NEAR(c.wa.p[1] - turn_heading, sample::kA0CamTurnDeg, 0.05) << "turned";
      EXPECT_NEAR(c.proj.p - turn_proj, sample::kA0CamProjBy, 1e-2);
    }
    if (f == turned + 1) {
      EXPECT_EQ(c.flag, PCAMW_BETA);
      EXPECT_NEAR(c.pos[0], ride_x + sample::kA0CamRideX - sample::kA0CamBakedStep, 1e-2) << "baked frame 1";
      EXPECT_NEAR(c.pos[1], sample::kA0CamNearY, 1e-2) << "y and z turned back";
    }
    if (f < walked) {
      ASSERT_EQ(actor.motno, tools::kSampleWalk) << "walking while it moves, frame " << f;
      ASSERT_TRUE(actor.flag & PCALL_MOTION);
    }
    if (f == walked) {
      EXPECT_EQ(actor.pos.p[0], static_cast<float>(x + sample::kA0SceneStepX));
      EXPECT_EQ(actor.pos.p[1], static_cast<float>(sample::kA0TopY));
      EXPECT_EQ(actor.pos.p[2], static_cast<float>(sample::kA0SceneActorZ));
      EXPECT_EQ(actor.motno, tools::kSampleJump) << "the jump starts as the walk ends";
    }
    if (jumped == 0 && actor.motno == tools::kSampleJump && actor.motlpi == 1) jumped = f;
    if (flagged == 0 && (ppsys.flag & sample::kA0Scene0DoneFlag)) flagged = f;
  }
  ASSERT_GT(jumped, walked);
  EXPECT_EQ(flagged, jumped + 1) << "raised at the end of the frame after the jump";
  EXPECT_EQ(ended, cam_frame + 1);
  EXPECT_TRUE(has(lines, "Exit Flag : ")) << lines;
  EXPECT_EQ(ts_pt_check(), 0);
  EXPECT_EQ(ppsys.ncall, 0) << "the pool was cleared";
}

TEST_F(SceneFlow, TheOpeningScenesActorSpeaksItsPageWithItsMouth) {
  testutil::begin_capture();
  ts_pt_set(TSPT_AREA, 0, 0, 0);
  ASSERT_EQ(ts_start_gpt(0, TSPT_AREA), 1);
  testutil::end_capture();
  OBJWORK* drawer = SearchOBJWORK(SysGbl.objwork, SysGbl.n_objw);
  ASSERT_NE(drawer, nullptr);
  drawer->stat0 = 4;
  drawer->Draw = ts_gipt_draw;

  std::string lines;
  int spoke = 0;
  std::vector<int> keys;  // the mouth's key on each frame from the voice on
  const TS_CALL* actor = nullptr;
  for (int f = 1; f <= 200; ++f) {
    testutil::begin_capture();
    ASSERT_EQ(ts_pall_work(), 0);
    testutil::play_frame();
    lines += testutil::end_capture();
    actor = &ts_pcall_pool(&ppsys)[0];
    ASSERT_NE(actor->hObj.get(), nullptr);
    SFXOBJ* o = actor->hObj->pSfx;
    ASSERT_NE(o, nullptr) << "model " << sample::kA0SceneActorModel << " of the stage's pack";
    ASSERT_NE(o->pMime.get(), nullptr);
    if (spoke == 0 && ts_ptvoice_reqcnt == 1) {
      spoke = f;
      EXPECT_TRUE(ppsys.flag & PSYS_LIPS);
    }
    if (spoke == 0) {
      ASSERT_EQ(o->pMime->pVmime.get(), nullptr) << "frame " << f;
    } else {
      keys.push_back(o->pMime->pVmime ? o->pMime->VmimeInd : -1);
    }
  }
  ASSERT_GT(spoke, sample::kA0Scene0FadeIn) << "the page starts after the fade";
  EXPECT_EQ(actor->hObj->pSfx->ObjNum, sample::kA0SceneActorModel);
  EXPECT_EQ(actor->hObj->Scale, static_cast<float>(sample::kA0SceneActorScale));
  EXPECT_TRUE(has(lines, "Voice 1 ")) << lines;
  EXPECT_TRUE(has(lines, "Lips 1 ")) << lines;
  EXPECT_TRUE(has(lines, "=== deb : ReqID ")) << lines;
  EXPECT_TRUE(has(lines, "mesSpd ")) << lines;
  EXPECT_FALSE(has(lines, "Over !!!")) << lines;
  // The mouth runs through every key of its track, then stops.
  const tools::Bytes track = tools::sample_lip_track(sample::kA0Scene0Clip);
  const int n = track[0] | track[1] << 8;
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), 0);
  int top = 0;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i] == -1) break;
    EXPECT_GE(keys[i], keys[i - 1]) << "frame " << spoke + static_cast<int>(i);
    top = keys[i];
  }
  EXPECT_EQ(top, n - 1);
  EXPECT_EQ(keys.back(), -1) << "the track ended";
}

}  // namespace
