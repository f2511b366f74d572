/*
 * Runs the camera triggers from data to picture. Records are built in the tools' tables, written
 * to a placement section and read by the game's reader into tekidata; a trigger object picks its
 * record by type and option, and finds its partner by the placement id in the record's index. The
 * partner's reg5 asks for start or end, the trigger passes that on in its own reg5, and
 * ugCwork.trgptr leads the driver to it. A trigger's bun0 goes from 0 to 1 once it is waiting, to
 * 3 while running and back to 0 after the end. Tables must be installed before the triggers run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "stage/ugsub.h"
#include "tests/world/ugcam_fixture.h"
#include "world/ugcam.h"
#include "world/ugcamdata.h"

namespace {

constexpr u16 kPartner0 = 40, kPartner1 = 41, kPartner2 = 42;

// Fields left at zero have a meaning of their own: a return time of 0 is handed back over 16
// frames, and a divisor of 0 counts as 1.
MISC_CAM00 single(u16 partner, s32 mode, s32 set) {
  MISC_CAM00 r{};
  r.index = partner;
  r.mode = mode;
  r.set = set;
  return r;
}
template <class R>
R staged(u16 partner, s32 mode, s32 set) {
  R r{};
  r.index = partner;
  r.mode = mode;
  r.set = set;
  r.time1 = 1;
  // A time2 of 1000 keeps the drift out of the tests that do not set it; the longest of them runs
  // about 430 frames.
  r.time2 = r.time3 = 1000;
  return r;
}

class Triggers : public ugcamtest::ScriptedCamera {
 protected:
  // Kinds by type, each with record 0 bound to its own partner.
  struct Pair {
    OBJWORK* trig;
    OBJWORK* partner;
  };
  Pair make(s16 type, s16 option = 0) {
    const u16 id = type == MCAM_TYPE0 ? kPartner0 : type == MCAM_TYPE1 ? kPartner1 : kPartner2;
    OBJWORK* t = trigger(type, option);
    // Trigger and partner both stand at the hero, well inside the retire distances of 2000, so
    // distance does not remove the trigger.
    sceVu0CopyVector(t->posi, hero->posi);
    return {t, partner(id, hero->posi[0], hero->posi[1], hero->posi[2])};
  }
  // The partner asks for one frame.
  void ask(Pair& p, s32 req, std::vector<OBJWORK*> triggers = {}) {
    // Without a list only the pair's own trigger runs; any other trigger in the pool stands still
    // for this frame.
    if (triggers.empty()) triggers = {p.trig};
    p.partner->reg5 = req;
    frame(triggers);
    // The request lasts one frame. The trigger has to keep the started state by itself from here
    // on.
    p.partner->reg5 = 0;
  }
  void run(const std::vector<OBJWORK*>& triggers, int frames) {
    for (int i = 0; i < frames; ++i) frame(triggers);
  }
  // Frees every object but the hero and empties the request block.
  void reset() {
    // Slot 0 is the hero, which GameGbl.pirwen also points to, so it is skipped.
    for (int i = 1; i < OBJ_POOL_SIZE; ++i) InitObjWork(&ObjWorkBuff[i]);
    // Also drops trgptr, which may still point at the reg5 of a trigger just freed. The tables in
    // tekidata stay, so one install serves several resets.
    std::memset(static_cast<void*>(&ugCwork), 0, sizeof ugCwork);
    CamInit(&GameGbl.cam);
    GameGbl.cam.mode = CAM_MODE_ROUTE;
  }
  void install_one_of_each(s32 mode = 6, s32 set = 0) {
    tools::CameraTriggers t;
    t.single = {single(kPartner0, mode, set)};
    t.two = {staged<MISC_CAM01>(kPartner1, mode, set)};
    t.three = {staged<MISC_CAM02>(kPartner2, mode, set)};
    install(t);
  }
};

const s16 kTypes[] = {MCAM_TYPE0, MCAM_TYPE1, MCAM_TYPE2};

// Objects run before the driver, so a start is taken up without a frame's delay and count is
// already 1. One frame later the trigger's reg5 is 0 again, and its clock reg6 and the driver's
// count both stand at 2.
TEST_F(Triggers, APartnersStartHeldForOneFrameIsSeenByTheDriverInThatFrame) {
  install_one_of_each();
  for (s16 type : kTypes) {
    reset();
    Pair p = make(type);
    run({p.trig}, 2);
    EXPECT_EQ(p.trig->bun0, 1) << type << ": waiting";
    ask(p, UGCAM_REQ_START);
    EXPECT_EQ(p.trig->bun0, 3) << type;
    EXPECT_EQ(ugCwork.trgptr.get(), &p.trig->reg5) << type;
    EXPECT_EQ(ee_addr(p.partner), static_cast<u32>(p.trig->reg4)) << type;
    EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY) << type;
    EXPECT_EQ(ugCwork.count, 1) << type << ": started and stepped in the same frame";
    run({p.trig}, 1);
    EXPECT_EQ(p.trig->reg5, 0) << type;
    EXPECT_EQ(p.trig->bun0, 3) << type;
    EXPECT_EQ(p.trig->reg6, 2) << type;
    EXPECT_EQ(ugCwork.count, 2) << type;
  }
}

// Once another trigger holds trgptr, the one- and three-stage triggers end by themselves, while
// the two-stage one runs on until its partner asks for the end. Either way the late end must not
// release the camera, as the driver now listens to the second trigger's word.
TEST_F(Triggers, ASecondTriggerTakesTheCameraAndOnlyTheTwoStageFirstCountsOn) {
  tools::CameraTriggers t;
  t.single = {single(kPartner0, 6, 0), single(50, 6, 0)};
  t.two = {staged<MISC_CAM01>(kPartner1, 6, 0)};
  t.three = {staged<MISC_CAM02>(kPartner2, 6, 0)};
  install(t);
  for (s16 type : kTypes) {
    reset();
    Pair first = make(type);
    Pair second{trigger(MCAM_TYPE0, 1), partner(50)};
    const std::vector<OBJWORK*> both = {first.trig, second.trig};
    run(both, 1);
    ask(first, UGCAM_REQ_START, both);
    run(both, 3);
    ask(second, UGCAM_REQ_START, both);
    ASSERT_EQ(ugCwork.trgptr.get(), &second.trig->reg5);
    // The first trigger runs ahead of the second in each frame, so it can notice the takeover only
    // in the frame after it.
    run(both, 1);
    if (type == MCAM_TYPE1) {
      EXPECT_EQ(first.trig->bun0, 3) << "the two-stage trigger counts on";
      // One start frame, three more, the second trigger's start frame and one after it make 6.
      EXPECT_EQ(first.trig->reg6, 6);
      run(both, 2);
      EXPECT_EQ(first.trig->reg6, 8);
      ask(first, UGCAM_REQ_END, both);
    }
    EXPECT_EQ(first.trig->reg5, UGCAM_REQ_END) << type;
    EXPECT_EQ(first.trig->bun0, 0) << type;
    EXPECT_EQ(ugCwork.trgptr.get(), &second.trig->reg5) << type << ": its end goes unheard";
    EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY) << type;
    EXPECT_EQ(ViCon.release, 0) << type;
    run(both, 1);
    EXPECT_EQ(first.trig->bun0, 1) << type << ": ready again";
  }
}

// The trigger works out the first camera from the partner and hands it over as fpos and fang,
// adding their flags to the record's. The partner moves along +z, so behind it means a z below
// 200, and the distance is the length of (0, -60, 300), about 305.9.
TEST_F(Triggers, ATwoStageRecordFramesItsFirstCameraOnThePartnersMotionGlidesThereThenTracks) {
  MISC_CAM01 r = staged<MISC_CAM01>(kPartner1, UGCAM_JOB_TRACK2, MCAM_FOFS | MCAM_FDIR);
  r.time1 = 30;
  set4(r.fofs, 0.0f, -60.0f, 300.0f, 1.0f);
  set4(r.fdir, 20.0f, 0.0f, 0.0f);
  tools::CameraTriggers t;
  t.two = {r};
  install(t);
  Pair p = make(MCAM_TYPE1);
  set4(p.partner->posi, 500.0f, -100.0f, 200.0f, 1.0f);
  set4(p.partner->spd, 0.0f, 0.0f, 5.0f);
  run({p.trig}, 1);
  ask(p, UGCAM_REQ_START);
  EXPECT_EQ(ugCwork.camSetFlag, r.set | MCAM_FPOS | MCAM_FANG);
  EXPECT_EQ(ugCwork.camJobMode, UGCAM_JOB_TRACK2);
  const FVECTOR fpos = {ugCwork.fpos[0], ugCwork.fpos[1], ugCwork.fpos[2], 1.0f};
  const FVECTOR fang = {ugCwork.fang[0], ugCwork.fang[1], ugCwork.fang[2], 1.0f};
  EXPECT_NEAR(std::hypot(fpos[0] - 500.0f, fpos[1] + 100.0f, fpos[2] - 200.0f), std::hypot(60.0f, 300.0f), 0.01f)
      << "the offset's length from the partner";
  EXPECT_LT(fpos[2], 200.0f) << "behind the partner's motion";
  // The start frame was the first step, so 29 more complete the 30 of time1.
  run({p.trig}, 29);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(GameGbl.cam.posi[i], fpos[i], 0.05f) << i << ": there in 30 frames";
    EXPECT_NEAR(GameGbl.cam.ang[i], fang[i], 1e-4f) << i;
  }
  run({p.trig}, 400);
  // Spoiled on purpose: the comparison below can pass only if CamCCDCore writes getpos anew.
  ugCwork.getpos[0] = 1e9f;
  CamCCDCore(hero);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(GameGbl.cam.posi[i], ugCwork.getpos[i], 0.01f) << i << ": tracking the hero";
  float s[3];
  project(hero->posi, s);
  EXPECT_GT(s[2], 0.0f);
}

TEST_F(Triggers, TheEndHandsBackOverTheRecordsTimeOr16) {
  for (float retdiv : {0.0f, 40.0f}) {
    tools::CameraTriggers t;
    MISC_CAM00 r0 = single(kPartner0, 6, 0);
    // The single-stage record names its return time retdiv0, the other two retdiv.
    r0.retdiv0 = retdiv;
    MISC_CAM01 r1 = staged<MISC_CAM01>(kPartner1, 6, 0);
    r1.retdiv = retdiv;
    MISC_CAM02 r2 = staged<MISC_CAM02>(kPartner2, 6, 0);
    r2.retdiv = retdiv;
    t.single = {r0};
    t.two = {r1};
    t.three = {r2};
    install(t);
    for (s16 type : kTypes) {
      reset();
      Pair p = make(type);
      run({p.trig}, 1);
      ask(p, UGCAM_REQ_START);
      run({p.trig}, 2);
      testutil::begin_capture();
      ask(p, UGCAM_REQ_END);
      const std::string out = testutil::end_capture();
      const std::string want = retdiv == 0.0f ? "Release = 16.000000\n" : "Release = 40.000000\n";
      EXPECT_NE(out.find(want), std::string::npos) << type << " " << retdiv << ": " << out;
      EXPECT_TRUE(!ugCwork.trgptr) << type;
      EXPECT_EQ(ViCon.release, 1) << type;
    }
  }
}

// A one-stage trigger stays even when far away, and a two-stage one goes only when far. A
// three-stage one goes in both cases but reports the missing partner only when near, so its
// distance check comes first.
TEST_F(Triggers, WithoutAPartnerEachKindFollowsItsOwnRule) {
  install_one_of_each();
  const struct {
    s16 type;
    bool far;
    bool removed;
    bool orphan_line;
  } cases[] = {
      {MCAM_TYPE0, true, false, false}, {MCAM_TYPE1, false, false, false}, {MCAM_TYPE1, true, true, false},
      {MCAM_TYPE2, false, true, true},  {MCAM_TYPE2, true, true, false},
  };
  for (const auto& c : cases) {
    reset();
    OBJWORK* t = trigger(c.type, 0, 100, 100);
    sceVu0CopyVector(t->posi, hero->posi);
    // 500 is past the retire distance of 100 given to the trigger above.
    if (c.far) t->posi[0] += 500.0f;
    fontDispID = 2;
    testutil::begin_capture();
    frame({t});
    const std::string out = testutil::end_capture();
    fontDispID = 0;
    EXPECT_EQ(t->stat0 == 0, c.removed) << c.type << " far " << c.far;
    EXPECT_EQ(out.find("oya nashi!\n") != std::string::npos, c.orphan_line) << c.type << " far " << c.far << out;
    if (!c.removed) {
      EXPECT_EQ(t->bun0, 0) << c.type << ": nothing runs";
      EXPECT_EQ(t->reg4, 0);
    }
  }
}

// The pose entry names type, option 1 and 5 frames. The start frame and four more keep record 0;
// the next frame switches option and starts record 1 without a new request from the partner.
TEST_F(Triggers, APoseRecordChainsTheNextRecordAfterItsTime) {
  tools::CameraTriggers t;
  MISC_CAM00 r0 = single(kPartner0, 6, MCAM0_FPOS);
  r0.zgene = tools::camera_poses(0, 1);
  set4(r0.pos, 1.0f, 2.0f, 3.0f, 1.0f);
  // Same partner as record 0, so the trigger still has its partner after the switch.
  MISC_CAM00 r1 = single(kPartner0, 6, MCAM0_FPOS);
  set4(r1.pos, 10.0f, 20.0f, 30.0f, 1.0f);
  t.single = {r0, r1};
  t.poses = {tools::camera_pose(MCAM_TYPE0, 1, 5, 1)};
  install(t);
  Pair p = make(MCAM_TYPE0);
  run({p.trig}, 1);
  ask(p, UGCAM_REQ_START);
  EXPECT_EQ(GameGbl.cam.posi[0], 1.0f);
  run({p.trig}, 4);
  EXPECT_EQ(p.trig->option, 0);
  fontDispID = 2;
  testutil::begin_capture();
  run({p.trig}, 1);
  const std::string out = testutil::end_capture();
  fontDispID = 0;
  EXPECT_EQ(p.trig->option, 1) << "after 5 frames of running";
  EXPECT_EQ(p.trig->stat1, MCAM_TYPE0);
  // The hero's position is printed in hex: 3e8 is the 1000 units he stands along the route.
  EXPECT_NE(out.find("pir pos 3e8 0 0\n"), std::string::npos) << out;
  EXPECT_EQ(GameGbl.cam.posi[0], 10.0f) << "the next record started at once";
  EXPECT_EQ(p.trig->reg6, 1) << "its clock restarted";

  EXPECT_EQ(UgMiscPoseCheck(-1, 1, p.trig), -1);
  EXPECT_EQ(UgMiscPoseCheck(0, 0, p.trig), -1);
}

// Component 1 is 3 in posdiv, 6 in angdiv and 16 by default, so swapped bits would show as well as
// ignored ones.
TEST_F(Triggers, TheSingleStageDivisorBitsAreTheDriversOnes) {
  const struct {
    s32 set;
    bool posdiv, angdiv;
  } cases[] = {{0, false, false}, {MCAM0_POSDIV, true, false}, {MCAM0_ANGDIV, false, true}, {0xc, true, true}};
  for (const auto& c : cases) {
    MISC_CAM00 r = single(kPartner0, 5, c.set);
    set4(r.posdiv, 2.0f, 3.0f, 4.0f);
    set4(r.angdiv, 5.0f, 6.0f, 7.0f);
    tools::CameraTriggers t;
    t.single = {r};
    install(t);
    reset();
    Pair p = make(MCAM_TYPE0);
    run({p.trig}, 1);
    ask(p, UGCAM_REQ_START);
    EXPECT_EQ(ugCwork.posdiv[1], c.posdiv ? 3.0f : 16.0f) << std::hex << c.set;
    EXPECT_EQ(ugCwork.angdiv[1], c.angdiv ? 6.0f : 16.0f) << std::hex << c.set;
  }
}

// The two-stage trigger writes its time0 of 25 to ugCwork.time, and the single-stage one starts
// with whatever is there. For that reason reset() is not called between the two: it would clear
// the time.
TEST_F(Triggers, ASingleStageTriggerWaitsForTheTimeTheLastStagedTriggerLeft) {
  tools::CameraTriggers t;
  t.single = {single(kPartner0, 5, 0)};
  MISC_CAM01 r1 = staged<MISC_CAM01>(kPartner1, 6, 0);
  r1.time0 = 25;
  t.two = {r1};
  install(t);
  Pair two = make(MCAM_TYPE1);
  run({two.trig}, 1);
  ask(two, UGCAM_REQ_START);
  ask(two, UGCAM_REQ_END);
  EXPECT_EQ(ugCwork.time, 25);
  // The record has no return time, so the handback takes 16 frames, and 20 are enough to see it
  // through.
  run({}, 20);
  ASSERT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE) << "handed back";

  CamInit(&GameGbl.cam);
  Pair one = make(MCAM_TYPE0);
  run({one.trig}, 1);
  const FVECTOR start = {GameGbl.cam.posi[0], GameGbl.cam.posi[1], GameGbl.cam.posi[2], 1.0f};
  ask(one, UGCAM_REQ_START);
  // With the start frame these make 25 frames, counts 0 to 24, all spent waiting. The next frame
  // has count 25 and moves.
  run({one.trig}, 24);
  EXPECT_EQ(GameGbl.cam.posi[0], start[0]) << "job 1 waits until count 25";
  run({one.trig}, 1);
  EXPECT_NE(GameGbl.cam.posi[0], start[0]);
}

TEST_F(Triggers, DivisorsOfZeroFromTheDataCountAsOne) {
  tools::CameraTriggers t;
  MISC_CAM00 r0 = single(kPartner0, 5, MCAM0_POSDIV);  // job 1 with position divisors 0
  MISC_CAM01 r1 = staged<MISC_CAM01>(kPartner1, 6, MCAM_FPOS | MCAM_TOFS);
  r1.time1 = 0;
  r1.time2 = 2;
  r1.time3 = 0;
  set4(r1.fpos, 100.0f, 0.0f, 0.0f, 1.0f);
  set4(r1.tofs, 30.0f, 0.0f, 300.0f, 1.0f);
  t.single = {r0};
  t.two = {r1};
  install(t);

  Pair two = make(MCAM_TYPE1);
  run({two.trig}, 1);
  // Taken before the start frame, because the trigger measures its step from where the camera
  // stands at that moment: (100 - x) / 1.
  const CAM_WORK before = GameGbl.cam;
  ask(two, UGCAM_REQ_START);
  EXPECT_EQ(ugCwork.fpspd[0], 100.0f - before.posi[0]) << "time1 0 divides by 1";
  EXPECT_EQ(ugCwork.fpspd[2], 0.0f - before.posi[2]);
  run({two.trig}, 2);
  EXPECT_EQ(ugCwork.ospd[0], 30.0f) << "time3 0 divides by 1";

  reset();
  Pair one = make(MCAM_TYPE0);
  run({one.trig}, 1);
  ask(one, UGCAM_REQ_START);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(GameGbl.cam.posi[i])) << i;
  EXPECT_NEAR(GameGbl.cam.posi[0], hero->posi[0] - 300.0f, 1e-3f) << "eased by 1: there at once";
}

// From 3.0 to -3.0 the plain difference is -6, but the turn through PI is 2 PI - 6, about 0.283,
// spread over the 10 frames of time1. The drift is then (40 - 0) / 4 = 10 in x from frame 3, and
// (80 - 0) / 2 = 40 in y from frame 8.
TEST_F(Triggers, TheThreeStageTriggerTurnsTheShortWayAndDriftsInTwoStages) {
  MISC_CAM02 r = staged<MISC_CAM02>(kPartner2, 6, MCAM_FANG | MCAM_FOFS | MCAM_TOFS | MCAM_COFS);
  r.time1 = 10;
  r.time2 = 3;
  r.time3 = 4;
  r.time4 = 8;
  r.time5 = 2;
  set4(r.fang, 0.0f, -3.0f, 0.0f);
  set4(r.fofs, 0.0f, 0.0f, 300.0f, 1.0f);
  set4(r.tofs, 40.0f, 0.0f, 300.0f, 1.0f);
  set4(r.cofs, 0.0f, 80.0f, 300.0f, 1.0f);
  tools::CameraTriggers t;
  t.three = {r};
  install(t);
  Pair p = make(MCAM_TYPE2);
  run({p.trig}, 1);
  // Set after the waiting frame and right before the start, so no other frame can change the angle
  // first.
  GameGbl.cam.ang[1] = 3.0f;
  ask(p, UGCAM_REQ_START);
  EXPECT_NEAR(ugCwork.faspd[1], (6.283184f - 6.0f) / 10.0f, 1e-6f) << "through PI, not back across 0";
  // The start frame was clock 0, so these two are 1 and 2, just short of time2.
  run({p.trig}, 2);
  EXPECT_EQ(ugCwork.ospd[0], 0.0f);
  run({p.trig}, 1);
  EXPECT_EQ(ugCwork.ospd[0], 10.0f) << "at frame time2: toward tofs over time3";
  EXPECT_EQ(ugCwork.ospd[1], 0.0f);
  run({p.trig}, 5);
  EXPECT_EQ(ugCwork.ospd[1], 40.0f) << "at frame time4: toward cofs over time5";
}

}  // namespace
