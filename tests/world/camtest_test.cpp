/*
 * Places an object on the hero's route, moves the hero along that route and checks when the object
 * takes the camera over and gives it back. Each frame runs the object first and the camera after
 * it, so the camera acts on what the object has just decided. The outcome is read from the camera
 * mode, the object's reg1, the release state and the debug text.
 */
#include "world/camtest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/packet.h"
#include "tests/world/ugcam_fixture.h"
#include "world/objrfunc.h"

namespace {

class CamTestObject : public ugcamtest::ScriptedCamera {
 protected:
  OBJWORK* make() {
    rvSetOCamTest();
    for (OBJWORK& o : ObjWorkBuff)
      if (o.stat0 == 1 && o.stat1 == 3) return &o;
    return nullptr;
  }
  // The hero `d` route units (20.12) from where the object stands.
  void hero_off(const OBJWORK* o, s32 d) {
    SetMichinori(&hero->rtw, o->rtw.mcn + d);
    MichiPosi(&hero->rtw, hero->posi);
  }
  void step(OBJWORK* o) {
    // Text from the frame before would otherwise still be there when a test reads the screen.
    for (u8* s : scr_p) UgFontScreenClr(s);
    ObjRFunc(o);
    CamControl();
  }
};

TEST_F(CamTestObject, ItStandsOnTheHerosRouteWhereTheHeroIs) {
  OBJWORK* o = make();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->rtw.rtp.get(), hero->rtw.rtp.get());
  EXPECT_EQ(o->rtw.mcn, hero->rtw.mcn);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(o->posi[i], hero->posi[i]) << i;
  step(o);
  EXPECT_EQ(o->bun0, 1);
  EXPECT_TRUE(o->Draw);
  EXPECT_EQ(o->reg1, 0);

  // Claims each free slot, so the second call finds no room and the count stays at the one object
  // made above.
  for (OBJWORK& w : ObjWorkBuff)
    if (w.stat0 == 0) w.stat0 = 2;
  rvSetOCamTest();
  int made = 0;
  for (const OBJWORK& w : ObjWorkBuff) made += w.stat0 == 1 && w.stat1 == 3;
  EXPECT_EQ(made, 1) << "a full pool makes none";
}

TEST_F(CamTestObject, TheHeroWithinTheWindowHoldsTheCameraAndBeyondItReleases) {
  // The window is open at both ends: 0x20000 is 32 units in 20.12, and one count less still holds.
  const struct {
    s32 d;
    bool holds;
  } cases[] = {{0x1ffff, true}, {-0x1ffff, true}, {0x20000, false}, {-0x20000, false}};
  for (const auto& c : cases) {
    InitAllObjWork(ObjWorkBuff, OBJ_POOL_SIZE);
    hero->stat0 = 1;
    hero_at(ugcamtest::kHeroUnits);
    GameGbl.cam.mode = CAM_MODE_ROUTE;
    ViCon.release = 0;
    OBJWORK* o = make();
    step(o);
    hero_off(o, c.d);
    step(o);
    EXPECT_EQ(GameGbl.cam.mode == CAM_MODE_HANDY, c.holds) << std::hex << c.d;
    EXPECT_EQ(screen_at(1, 2, 20) == "ON OCAMTEST", c.holds) << std::hex << c.d;
    EXPECT_EQ(o->reg1 != 0, c.holds) << std::hex << c.d;
    if (!c.holds) continue;
    // One count further out on the same side, 0x1ffff to 0x20000, is the smallest move that
    // releases.
    hero_off(o, c.d + (c.d > 0 ? 1 : -1));
    testutil::begin_capture();
    step(o);
    const std::string out = testutil::end_capture();
    EXPECT_EQ(o->reg1, 0);
    EXPECT_EQ(out, "Release = 120.000000\n");
    EXPECT_EQ(ViCon.release, 1);
    EXPECT_EQ(ViCon.dcnt, 118.0f) << "less this frame's follow and blend";
  }
}

TEST_F(CamTestObject, AnotherRouteIsOutOfTheWindow) {
  OBJWORK* o = make();
  step(o);
  hero->rtw.rtp = nullptr;
  step(o);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE);
  EXPECT_EQ(o->reg1, 0);
}

TEST_F(CamTestObject, EnteringWhileAnotherUserHoldsTheHandHeldModeStillHandsBackToTheTable) {
  OBJWORK* o = make();
  step(o);
  // 64 units away, outside the window, so a hand-held mode set elsewhere must not make the object
  // claim the hero.
  hero_off(o, 0x40000);
  GameGbl.cam.mode = CAM_MODE_HANDY;  // an event scene, say
  step(o);
  EXPECT_EQ(o->reg1, 0);
  hero_off(o, 0x10000);
  step(o);
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_HANDY);
  EXPECT_EQ(o->reg1, static_cast<s32>(ee_addr(hero)));
  hero_off(o, 0x30000);
  testutil::begin_capture();
  int frames = 0;
  // The cap of 200 ends the loop if the mode never changes back.
  do {
    step(o);
    ++frames;
  } while (GameGbl.cam.mode == CAM_MODE_HANDY && frames < 200);
  testutil::end_capture();
  EXPECT_EQ(GameGbl.cam.mode, CAM_MODE_ROUTE);
  EXPECT_EQ(frames, 61) << "120 frames of blend counted twice a frame, then the table";
}

TEST_F(CamTestObject, ItsTriangleSpinsAndWrapsIntoOneTurn) {
  rvInitDma();
  OBJWORK* o = make();
  step(o);
  // 3.1 + 0.0490874 passes half a turn, so the first draw wraps to about -3.134; the second only
  // adds.
  o->rot[1] = 3.1f;
  o->Draw(o);
  EXPECT_FLOAT_EQ(o->rot[1], 3.1f + 0.0490874f - 6.283184f);
  o->Draw(o);
  EXPECT_FLOAT_EQ(o->rot[1], 3.1f + 2 * 0.0490874f - 6.283184f);
}

}  // namespace
