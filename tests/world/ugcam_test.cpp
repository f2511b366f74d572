/*
 * Drives the camera driver directly, with no trigger objects involved. Each job test fills the
 * request block ugCwork by hand, points trgptr at a request word of its own and steps whole
 * frames; the driver takes job, flags, times and vectors from the block, and the results are read
 * back from GameGbl.cam, ugCwork and ViCon. The ride sequences are set off through
 * ugCwork.DirectCam instead and need trgptr to be null. Loops over several jobs write the fields
 * they depend on again in each pass, because a job leaves its changes in the block.
 */
#include "world/ugcam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/world/ugcam_fixture.h"

namespace {

using ugcamtest::hero_work;

class Driver : public ugcamtest::ScriptedCamera {
 protected:
  // A trigger's request word as the driver reads it.
  void request(s32 job, s32 flags) {
    ugCwork.camJobMode = job;
    ugCwork.camSetFlag = flags;
    word = UGCAM_REQ_START;
    // The block holds the word's address, so a test ends the job later by writing UGCAM_REQ_END to
    // word, without another request.
    ugCwork.trgptr = &word;
  }
  // One frame with the word as a trigger leaves it after its start frame.
  void run(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      frame();
      // Cleared after the frame, so the driver sees the start request in exactly one frame. An end
      // request is left standing.
      if (word == UGCAM_REQ_START) word = 0;
    }
  }
  static inline s32 word;
};

// The pose is taken over from fpos and fang in the start frame. After that the whole camera work
// is compared byte by byte over 40 frames, and the driver's count must stay at 0 as well.
TEST_F(Driver, AFrozenJobTouchesNothingAfterItsStartFrame) {
  set4(ugCwork.fpos, 100.0f, -200.0f, 300.0f, 1.0f);
  set4(ugCwork.fang, 0.1f, 0.2f, 0.3f, 1.0f);
  request(UGCAM_JOB_FROZEN, MCAM0_FPOS | MCAM0_FANG);
  run();
  const CAM_WORK& cam = GameGbl.cam;
  EXPECT_EQ(cam.mode, CAM_MODE_HANDY);
  EXPECT_EQ(cam.posi[0], 100.0f);
  EXPECT_EQ(cam.posi[2], 300.0f);
  EXPECT_EQ(cam.ang[1], 0.2f);
  CAM_WORK before = cam;
  run(40);
  EXPECT_EQ(std::memcmp(&before, &cam, sizeof cam), 0) << "not even scr_z";
  EXPECT_EQ(ugCwork.count, 0);
}

// The kept values 7, 8, 9 differ from both defaults in x, y and z, so a wrong choice shows.
// Vectors that a job does not use count as kept whatever the flags are: UGCAM_JOB_TRACK leaves
// fofs and tofs alone, UGCAM_JOB_TRACK2 leaves ofs alone.
TEST_F(Driver, TheStartFrameKeepsWhatTheFlagsSayAndSetsTheRestToDefaults) {
  const float kept[4] = {7.0f, 8.0f, 9.0f, 1.0f};
  const struct {
    s32 job, flags;
    bool posdiv, angdiv, ofs, fofs, tofs;  // kept
  } cases[] = {
      {UGCAM_JOB_TRACK, 0, false, false, false, true, true},
      {UGCAM_JOB_TRACK, MCAM0_POSDIV | MCAM0_OFS, true, false, true, true, true},
      {UGCAM_JOB_LOOK, MCAM0_ANGDIV, false, true, false, true, true},
      {UGCAM_JOB_TRACK2, 0, false, false, true, false, false},
      {UGCAM_JOB_GLIDE, MCAM_PDIV | MCAM_TOFS, true, false, true, false, true},
      {UGCAM_JOB_STAGED, MCAM_ADIV | MCAM_FOFS, false, true, true, true, false},
  };
  for (const auto& c : cases) {
    // Filled again for each case, since the case before may have left defaults in them.
    for (float* v : {ugCwork.posdiv, ugCwork.angdiv, ugCwork.ofs, ugCwork.fofs, ugCwork.tofs}) std::memcpy(v, kept, 16);
    request(c.job, c.flags);
    run();
    auto expect = [&](const float* v, bool keep, const float* dflt, const char* what) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], keep ? kept[i] : dflt[i]) << what << " " << i << " job " << c.job;
    };
    const float div[4] = {16.0f, 16.0f, 16.0f, 0.0f}, ofs[4] = {0.0f, 0.0f, 300.0f, 1.0f};
    expect(ugCwork.posdiv, c.posdiv, div, "posdiv");
    expect(ugCwork.angdiv, c.angdiv, div, "angdiv");
    expect(ugCwork.ofs, c.ofs, ofs, "ofs");
    expect(ugCwork.fofs, c.fofs, ofs, "fofs");
    expect(ugCwork.tofs, c.tofs, ofs, "tofs");
  }
}

// Frames on which the first move stepped the camera and on which the
// tracking camera turned it, counted from the start request.
struct Steps {
  std::vector<int> moved, tracked;
};

// For UGCAM_JOB_STAGED with times 10 and 20 the move covers frames 10 to 30, 21 steps, and the
// tracking starts in frame 30, so both act in that frame. UGCAM_JOB_TRACK2 moves in frames 0 to
// 19, 20 steps, and tracks from frame 20 with no overlap.
TEST_F(Driver, TheStagedAndTrackingJobsMoveInOverTheirTimesThenTrack) {
  const struct {
    s32 job, time0, time1;
    int first_move, last_move, first_track;
  } cases[] = {
      {UGCAM_JOB_STAGED, 10, 20, 10, 30, 30},
      {UGCAM_JOB_TRACK2, 0, 20, 0, 19, 20},
  };
  for (const auto& c : cases) {
    CamInit(&GameGbl.cam);
    ugCwork.time0 = c.time0;
    ugCwork.time1 = c.time1;
    // Far beyond the 45 frames watched, so no later stage mixes into the steps counted here.
    ugCwork.time2 = ugCwork.time3 = ugCwork.time4 = 1000;
    // Position divisors so large that the tracking camera barely moves the
    // position: each step of fpspd shows on its own.
    set4(ugCwork.posdiv, 1e9f, 1e9f, 1e9f, 0.0f);
    set4(ugCwork.fpspd, 0.0f, 1.0f, 0.0f, 0.0f);
    request(c.job, MCAM_FPOS | MCAM_PDIV);
    Steps s;
    for (int f = 0; f < 45; ++f) {
      const CAM_WORK before = GameGbl.cam;
      run();
      // A step of fpspd is 1.0 in y, so half of that tells it from the tiny shift the tracking
      // adds.
      if (GameGbl.cam.posi[1] - before.posi[1] > 0.5f) s.moved.push_back(f);
      if (GameGbl.cam.ang[1] != before.ang[1]) s.tracked.push_back(f);
    }
    ASSERT_FALSE(s.moved.empty()) << c.job;
    ASSERT_FALSE(s.tracked.empty()) << c.job;
    EXPECT_EQ(s.moved.front(), c.first_move) << c.job;
    EXPECT_EQ(s.moved.back(), c.last_move) << c.job;
    EXPECT_EQ(static_cast<int>(s.moved.size()), c.last_move - c.first_move + 1) << c.job;
    EXPECT_EQ(s.tracked.front(), c.first_track) << c.job;
    EXPECT_EQ(s.tracked.size(), 45u - c.first_track) << c.job << ": it tracks every frame from then on";
  }
}

// The hero's speed points along +x, so an ofs z of 300 puts the camera at x - 300, and -300 puts
// it at x + 300. The divisors fall back to 16 because only MCAM0_OFS is set; 300 frames give the
// easing time to settle within 0.01.
TEST_F(Driver, TheMotionTrackingCameraSitsBehindTheHeroOrAheadLookingBack) {
  const struct {
    float ofs_z, dx;  // the camera's x from the hero's
  } cases[] = {{300.0f, -300.0f}, {-300.0f, 300.0f}};
  for (const auto& c : cases) {
    CamInit(&GameGbl.cam);
    set4(ugCwork.ofs, 0.0f, 0.0f, c.ofs_z, 1.0f);
    ugCwork.time = 0;
    request(UGCAM_JOB_TRACK, MCAM0_OFS);
    run(300);
    const CAM_WORK& cam = GameGbl.cam;
    EXPECT_NEAR(cam.posi[0] - hero->posi[0], c.dx, 0.01f) << c.ofs_z;
    EXPECT_NEAR(cam.posi[1], hero->posi[1], 0.01f) << c.ofs_z;
    EXPECT_NEAR(cam.posi[2], hero->posi[2], 0.01f) << c.ofs_z;
    float s[3];
    project(hero->posi, s);
    EXPECT_NEAR(s[0], 2048.0f, 0.5f) << c.ofs_z << ": the hero in the middle of the picture";
    EXPECT_NEAR(s[1], 2048.0f, 0.5f) << c.ofs_z;
    EXPECT_GT(s[2], 0.0f) << c.ofs_z << ": in front of the camera";
  }
}

// With time3 at 12 the first 12 frames leave fofs alone. The next 100 add ospd and dspd once each:
// 100 * 1.0 in fofs x and 100 * 0.5 in fdir y.
TEST_F(Driver, TheDriftOfJobs17And18GoesOnEveryFrameUntilTheEnd) {
  for (s32 job : {UGCAM_JOB_TRACK2, UGCAM_JOB_GLIDE}) {
    CamInit(&GameGbl.cam);
    ugCwork.time1 = 5;
    ugCwork.time3 = 12;
    set4(ugCwork.ospd, 1.0f, 0.0f, 0.0f, 0.0f);
    set4(ugCwork.dspd, 0.0f, 0.5f, 0.0f, 0.0f);
    // Put back for the second job, as the first one leaves fofs x at 100 and fdir y at 50.
    set4(ugCwork.fofs, 0.0f, 0.0f, 300.0f, 1.0f);
    set4(ugCwork.fdir, 0.0f, 0.0f, 0.0f, 0.0f);
    request(job, MCAM_FOFS);
    run(12);
    EXPECT_EQ(ugCwork.fofs[0], 0.0f) << job << ": not before time3";
    run(100);
    EXPECT_EQ(ugCwork.fofs[0], 100.0f) << job;
    EXPECT_EQ(ugCwork.fdir[1], 50.0f) << job;
    word = UGCAM_REQ_END;
    run(10);
    EXPECT_EQ(ugCwork.fofs[0], 100.0f) << job << ": no more after the end";
    EXPECT_TRUE(!ugCwork.trgptr);
  }
}

TEST_F(Driver, TheEndRequestHandsBackOverTheTriggersTime) {
  ugCwork.retdiv = 24.0f;
  request(UGCAM_JOB_STAY, 0);
  run(3);
  word = UGCAM_REQ_END;
  fontDispID = 2;
  testutil::begin_capture();
  // The driver is called alone here. A whole frame would also run the camera's follow, which
  // counts dcnt down, and 24 could not be compared exactly.
  UgHandyCamMan();
  const std::string out = testutil::end_capture();
  EXPECT_NE(out.find("Release = 24.000000\ncamrelease\n"), std::string::npos) << out;
  EXPECT_EQ(ViCon.release, 1);
  EXPECT_EQ(ViCon.dcnt, 24.0f);
  EXPECT_TRUE(!ugCwork.trgptr);
  for (int f = 0; f < 20 && GameGbl.cam.mode == CAM_MODE_HANDY; ++f) run();
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE) << "the table camera again";
}

TEST_F(Driver, TheTargetedJobsAimAtTheHero) {
  // Job 2 stays where it is and turns; job 24 frames the hero level and
  // looks straight at it.
  for (s32 job : {UGCAM_JOB_LOOK, UGCAM_JOB_STAGED4}) {
    CamInit(&GameGbl.cam);
    set4(GameGbl.cam.posi, hero->posi[0] + 200.0f, hero->posi[1] - 150.0f, hero->posi[2] - 400.0f, 1.0f);
    set4(ugCwork.fofs, 0.0f, -100.0f, 300.0f, 1.0f);
    set4(ugCwork.fdir, 10.0f, 30.0f, 0.0f, 0.0f);
    // Times of 0 let the early stages pass at once, so UGCAM_JOB_STAGED4 is on the hero within 3
    // frames; the later ones at 1000 do not come up. UGCAM_JOB_LOOK eases its turn and gets 300
    // frames.
    ugCwork.time = ugCwork.time0 = ugCwork.time1 = ugCwork.time2 = 0;
    ugCwork.time3 = ugCwork.time4 = ugCwork.time5 = 1000;
    const FVECTOR start = {GameGbl.cam.posi[0], GameGbl.cam.posi[1], GameGbl.cam.posi[2], 1.0f};
    request(job, MCAM_FOFS);
    run(job == UGCAM_JOB_LOOK ? 300 : 3);
    float s[3];
    project(hero->posi, s);
    EXPECT_NEAR(s[0], 2048.0f, 0.5f) << job;
    EXPECT_NEAR(s[1], 2048.0f, 0.5f) << job;
    EXPECT_GT(s[2], 0.0f) << job;
    if (job == UGCAM_JOB_LOOK) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(GameGbl.cam.posi[i], start[i]) << i;
    }
  }
}

// The jump stand: the hero in the air for `air` frames of state 2, then on
// a floor.
TEST_F(Driver, TheJumpStandHandsBackOnAFloorFromTheEighthFrame) {
  // With no air time the floor is there from frame 1, yet the handback waits for frame 8. With 20
  // frames in the air the floor first counts in frame 21, past the minimum, and the handback comes
  // in that same frame.
  const struct {
    int air;
    int handback;  // frame of state 2 (from 1) on which the camera is handed back
  } cases[] = {{0, 8}, {20, 21}};
  for (const auto& c : cases) {
    CamInit(&GameGbl.cam);
    GameGbl.cam.mode = CAM_MODE_ROUTE;
    // A ride sequence does not advance while trgptr is set.
    ugCwork.trgptr = nullptr;
    ugCwork.DirectCam = UGCAM_RIDE_JUMP;
    // This frame does the first state and moves on to UGCAM_RIDE_JUMP2, so f below counts frames
    // of the second state from 1.
    frame();
    EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_OBJ);
    EXPECT_EQ(ugCwork.DirectCam, UGCAM_RIDE_JUMP2);
    int handed = 0;
    for (int f = 1; f <= 40 && handed == 0; ++f) {
      hero_work.yuka_hit = f > c.air ? 1 : 0;
      frame();
      if (ugCwork.DirectCam == UGCAM_RIDE_DONE) {
        handed = f;
      } else {
        EXPECT_EQ(hero_work.jumpspd_limit, 20.0f) << f;
      }
    }
    EXPECT_EQ(handed, c.handback) << c.air;
    EXPECT_EQ(hero_work.jumpspd_limit, 8.0f);
    EXPECT_EQ(ViCon.release, 1);
  }
}

TEST_F(Driver, TheBalloonRideRisesLooksDownThenHandsBackOnAFloor) {
  GameGbl.cam.mode = CAM_MODE_ROUTE;
  FVECTOR o, a, d;
  ugCwork.DirectCam = 11;
  frame();
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_OBJ);
  ugCwork.DirectCam = 12;
  // More frames than the move needs, so the values read next are the ones it stops at.
  for (int f = 0; f < 200; ++f) frame();
  CamGetPrm(o, a, d);
  EXPECT_FLOAT_EQ(a[0], -1.3744465f) << "held at -7 PI/16";
  EXPECT_EQ(o[1], -20.0f);
  EXPECT_EQ(o[2], 65.0f);
  ugCwork.DirectCam = 15;
  for (int f = 0; f < 200; ++f) frame();
  CamGetPrm(o, a, d);
  EXPECT_FLOAT_EQ(a[0], 1.3744465f);
  EXPECT_EQ(o[2], 200.0f);
  EXPECT_EQ(d[0], 4.0f);
  hero_work.yuka_hit = 0;
  ugCwork.DirectCam = 16;
  // State 16 has no time limit that shows here: it holds through these five frames and ends in the
  // first one with a floor under the hero.
  for (int f = 0; f < 5; ++f) frame();
  EXPECT_EQ(ugCwork.DirectCam, 16) << "in the air";
  hero_work.yuka_hit = 1;
  frame();
  EXPECT_EQ(ugCwork.DirectCam, UGCAM_RIDE_DONE);
  EXPECT_EQ(ViCon.dcnt, 31.0f) << "32, less this frame's follow";
}

TEST_F(Driver, RideSequencesWaitWhileATriggerHoldsTheCamera) {
  request(UGCAM_JOB_STAY, 0);
  ugCwork.DirectCam = UGCAM_RIDE_JUMP;
  run(3);
  EXPECT_EQ(ugCwork.DirectCam, UGCAM_RIDE_JUMP);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY);
}

// An angle above PI is brought back by a full turn, 4.0 to about -2.283, while -1.0 stays as it
// is. UgfMoveSetPos gives the share of the way from 10 to 30: (15 - 10) / 20 = 0.25, and 40 gives
// 1.5, so it does not clamp.
TEST_F(Driver, ServicesOfTheEnemyCode) {
  ViCon.angy = 4.0f;
  EXPECT_FLOAT_EQ(UgGetViewAngY(nullptr), 4.0f - 6.283184f);
  ViCon.angy = -1.0f;
  EXPECT_EQ(UgGetViewAngY(hero->posi), -1.0f);
  EXPECT_EQ(UgfMoveSetPos(10, 30, 15), 0.25f);
  EXPECT_EQ(UgfMoveSetPos(10, 30, 40), 1.5f);
  EXPECT_EQ(UgfGetDis(3.0f, -4.0f), 5.0f);
  EXPECT_FLOAT_EQ(ugtest(), 3.1622777f);
}

// Numbers appear in hex with the fraction cut off: 18.7 shows as 12 and 400 as 190.
TEST_F(Driver, TheDebugDisplaysShowTheViewWorkAndTheStagedJobsBlock) {
  ViCon.posix = 18.7f;
  ViCon.zoom = 400.0f;
  UgCamDisp();
  EXPECT_EQ(screen_at(2, 47, 19), "r cam");
  EXPECT_EQ(screen_at(2, 44, 20), "px 00012");
  EXPECT_EQ(screen_at(2, 44, 22), " z 00190");
  UgCamDisp2();
  EXPECT_EQ(screen_at(2, 47, 19), "f cam");

  for (u8* s : scr_p) UgFontScreenClr(s);
  ugCwork.camJobMode = UGCAM_JOB_STAGED;
  UgCamDispTest();
  EXPECT_EQ(screen_at(2, 41, 25), "") << "no trigger in charge";
  // The block needs both a trigger in charge and the staged job; the word's value plays no part in
  // the text checked.
  ugCwork.trgptr = &word;
  ugCwork.count = 0x2a;
  UgCamDispTest();
  EXPECT_EQ(screen_at(2, 41, 25), "count 0002A");
  for (u8* s : scr_p) UgFontScreenClr(s);
  ugCwork.camJobMode = UGCAM_JOB_TRACK2;
  UgCamDispTest();
  EXPECT_EQ(screen_at(2, 41, 25), "");
}

}  // namespace
