// The second pad's debug pages: the registry and its dispatcher, page 1's
// camera menu and light editor, page 5's stick camera, the cursor bar and
// the ug group's census and size list.
#include "devtools/pages/deb2p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "render/light.h"
#include "system/debugtext.h"
#include "system/gamework.h"
#include "system/pad.h"
#include "system/profile.h"
#include "tests/common/console_capture.h"
#include "tests/common/frame_picture.h"
#include "world/camera.h"

namespace {

// Holds the number of the page<N> that ran last, or -1 when none has run since the last reset.
int called = -1;
// A registry entry takes no arguments, so the page's number is a template parameter. Each N gives
// a function with its own address, which lets the tests compare table entries with page<0>.
template <int N>
void page() {
  called = N;
}

class Deb2P : public testutil::FramePicture {
 protected:
  void SetUp() override {
    FramePicture::SetUp();
    UgDefaultSysInit(640, 224, 16, 8);
    // The text screens are not among the saved globals, and row() reads up to the first empty
    // cell, so text left by an earlier case would be taken for this one's.
    for (u8* s : scr_p) UgFontScreenClr(s);
    GameGbl.flag = 0;
    GameGbl.pirwen = nullptr;
    GameGbl.kpd[1] = {};
    rvDG.cam_debug_mode = 0;
    called = -1;
  }
  void TearDown() override {
    // The sticks are not held by a guard, so they are centred by hand; otherwise the next case
    // would start with a camera already moving.
    pad.paddata[1].analog[0] = {};
    pad.paddata[1].analog[1] = {};
  }
  // One frame of a page with pad 2's words.
  static void frame(void (*run)(), u32 trg, u32 lvl = 0, u32 rep = 0) {
    // All three words are written on each call, so a button from an earlier frame never carries
    // over: trg is the new press, lvl what is held, rep the auto-repeat pulses.
    GameGbl.kpd[1].trg = static_cast<u16>(trg);
    GameGbl.kpd[1].lvl = lvl;
    GameGbl.kpd[1].rep = static_cast<u16>(rep);
    run();
  }
  // The text of row r of screen id from column c up to the first empty cell.
  static std::string row(int id, int r, int c) {
    std::string out;
    const int cols = PDbuf[id].cols;
    // The loop is bounded by the whole screen, not by the row: text that fills the last column
    // would run on into the next row.
    for (int i = r * cols + c; i < DEBUG_SCREEN_BYTES && scr_p[id][i]; ++i) out += static_cast<char>(scr_p[id][i]);
    return out;
  }
  // Members are built before SetUp runs, so these copies hold the values from before the fixture
  // changes them. GameGbl is missing here because the base class's guard already keeps it.
  testutil::GlobalsGuard keep_{rvDG,      UgDebugGame2pTbl, PDbuf,  fontDispID, rvLightTest,
                               rvAmbient, rvLeMenuWrk,      SysGbl, profile};
};

TEST_F(Deb2P, TheDispatcherRunsThePageOfTheShownScreen) {
  UgDebugGame2pConInit(page<0>);
  for (DEB2PFUNC p : UgDebugGame2pTbl) EXPECT_EQ(p, page<0>);
  UgDebugGame2pConSet(3, page<3>);
  // Numbers 9 and -1 lie outside the table and must leave its ends alone, which the cases for
  // screens 8 and 0 check. Screen 5 is given no page, so the dispatcher has to skip it.
  UgDebugGame2pConSet(9, page<9>);
  UgDebugGame2pConSet(-1, page<9>);
  UgDebugGame2pConSet(5, nullptr);
  const struct { int screen, called; } cases[] = {{3, 3}, {0, 0}, {8, 0}, {5, -1}};
  for (const auto& c : cases) {
    // Without this reset the last case, which runs no page, would still show the 0 of the case
    // before it.
    called = -1;
    fontDispID = c.screen;
    UgDebugGame2pCon();
    EXPECT_EQ(called, c.called) << c.screen;
  }
}

TEST_F(Deb2P, TheMenuAndGameSetUpsOfTheDebugScreens) {
  UgDebugGame2pConInit(page<1>);
  // The profile's screen differs from the current one, so a 4 afterwards can only have been set by
  // the call.
  profile[0] = 4;
  fontDispID = 2;
  testutil::begin_capture();
  UgDebugMenuInit();
  EXPECT_EQ(testutil::end_capture(), "UgDebugMenuInit\n");
  EXPECT_EQ(fontDispID, 4) << "from the profile";
  for (DEB2PFUNC p : UgDebugGame2pTbl) EXPECT_EQ(p, nullptr);
  // Checks both cell sizes in one number: 16 wide and 8 high give 16 * 100 + 8 = 1608.
  for (const PDBUF& b : PDbuf) EXPECT_EQ(b.cw * 100 + b.ch, 1608);

  fontDispID = 2;
  testutil::begin_capture();
  UgDebugGameInit();
  EXPECT_EQ(testutil::end_capture(), "UgDebugGameInit\n");
  EXPECT_EQ(PDbuf[2].cw, 8);
  // Cells 8 pixels wide on a 640-pixel screen give 640 / 8 = 80 columns.
  EXPECT_EQ(PDbuf[0].cols, 80);
  EXPECT_EQ(PDbuf[1].cw, 16) << "the others stay";

  testutil::begin_capture();
  UgDebugGameInit();  // screen 4 shown: quiet
  EXPECT_EQ(testutil::end_capture(), "");
}

TEST_F(Deb2P, PageOneMenuRowsChooseTheCameraMode) {
  const struct {
    std::initializer_list<u32> moves;  // UP or DOWN presses with the menu open
    int mode;                          // the camera mode after CIRCLE
  } cases[] = {
      {{}, CAM_MODE_HERO},
      {{PAD_DOWN}, CAM_MODE_ROUTE},
      {{PAD_DOWN, PAD_DOWN}, CAM_MODE_DEBUG},
      {{PAD_DOWN, PAD_DOWN, PAD_DOWN}, CAM_MODE_FIX},  // "----": no change
      {{PAD_DOWN, PAD_DOWN, PAD_DOWN, PAD_DOWN}, CAM_MODE_LIGHT},
      {{PAD_UP}, CAM_MODE_FIX},  // above the menu: CIRCLE only closes it
      {{PAD_DOWN, PAD_DOWN, PAD_DOWN, PAD_DOWN, PAD_DOWN, PAD_DOWN}, CAM_MODE_FIX},
  };
  for (const auto& c : cases) {
    RvDeb2PTblInit();
    // No menu row chooses CAM_MODE_FIX, so finding it still set after CIRCLE means that the row
    // changed nothing.
    GameGbl.cam.mode = CAM_MODE_FIX;
    // The order is csl, colc, mode, lightno. The values are nonzero so that a reset shows:
    // choosing the light row must clear mode and lightno but leave colc at 2.
    rvLeMenuWrk = {3, 2, 1, 2};
    frame(RvDeb2PTbl, PAD_START);
    EXPECT_EQ(rvDG.cam_debug_mode, 1);
    for (const u32 m : c.moves) frame(RvDeb2PTbl, m);
    frame(RvDeb2PTbl, PAD_CIRCLE);
    EXPECT_EQ(rvDG.cam_debug_mode, 0);
    EXPECT_EQ(GameGbl.cam.mode, c.mode) << c.moves.size();
    const bool reset = c.mode == CAM_MODE_LIGHT;
    EXPECT_EQ(rvLeMenuWrk.mode, reset ? 0 : 1);
    EXPECT_EQ(rvLeMenuWrk.lightno, reset ? 0 : 2);
    EXPECT_EQ(rvLeMenuWrk.colc, 2) << "kept";
  }
  EXPECT_EQ(row(1, 7, 2), "Follow Edit Camera");
  EXPECT_EQ(row(1, 11, 2), "Light Edit <- coming soon!!");
}

TEST_F(Deb2P, PageOneRunsTheFreeCameraAndNothingWhileTheGameIsOff) {
  GameGbl.cam.mode = CAM_MODE_DEBUG;
  GameGbl.cam.ang[1] = 0.0f;
  frame(RvDeb2PTbl, 0, PAD_CIRCLE);
  EXPECT_LT(GameGbl.cam.ang[1], 0.0f) << "pad 2 turns the camera";

  // With this flag the page must ignore both words: the held CIRCLE turns nothing and START does
  // not open the menu.
  GameGbl.flag = 4;
  GameGbl.cam.ang[1] = 0.0f;
  frame(RvDeb2PTbl, PAD_START, PAD_CIRCLE);
  EXPECT_EQ(GameGbl.cam.ang[1], 0.0f);
  EXPECT_EQ(rvDG.cam_debug_mode, 0);
}

TEST_F(Deb2P, TheLightMenuWrapsAndEntersEachEditor) {
  rvLeInit();
  // 3.14159 is a little below pi, so the angles are just under 90 and 45 degrees in size; cut to
  // whole degrees they print as 89 and -44.
  rvLightTest[0].dir = {3.14159f / 2, -3.14159f / 4};
  rvLightTest[0].on = 1;
  frame(rvLightEdit, PAD_UP);
  EXPECT_EQ(rvLeMenuWrk.csl, 3) << "UP from row 0 wraps";
  EXPECT_EQ(row(1, 10, 2), "Light No.0 1");
  EXPECT_EQ(row(1, 11, 2), "LightVector 89 -44");
  const struct { int csl, mode; } cases[] = {{0, 5}, {1, 1}, {2, 2}, {3, 3}};
  for (const auto& c : cases) {
    // The channel starts at 1 to show which rows clear it: entering from row 2 or 3 sets it to 0,
    // while rows 0 and 1 leave it.
    rvLeMenuWrk = {c.csl, 1, 0, 0};
    frame(rvLightEdit, PAD_CIRCLE);
    EXPECT_EQ(rvLeMenuWrk.mode, c.mode) << c.csl;
    EXPECT_EQ(rvLeMenuWrk.colc, c.csl >= 2 ? 0 : 1) << c.csl;
    frame(rvLightEdit, PAD_DOWN);
    EXPECT_EQ(rvLeMenuWrk.csl, c.csl) << "the menu rests while an editor runs";
    frame(rvLightEdit, PAD_SQUARE);
    EXPECT_EQ(rvLeMenuWrk.mode, 0) << "SQUARE returns to the menu";
  }
}

TEST_F(Deb2P, LightAnglesStepThreeDegreesAndWrap) {
  constexpr float kDeg = 3.141592f / 180;
  const struct {
    float x, y;
    u32 held;
    float want_x, want_y;  // degrees
  } cases[] = {
      {179.875f, 0, PAD_RIGHT, -177.125f, 0},
      {-179.0f, 10, PAD_LEFT, 178.0f, 10},
      {0, 179.0f, PAD_UP | PAD_RIGHT, 3, -178.0f},
      {0, 0, PAD_DOWN | PAD_LEFT | PAD_RIGHT, 3, -3},
  };
  // The step is taken from the held word, and a sum past 180 comes back by a full turn: 179.875 +
  // 3 = 182.875, less 360 is -177.125. With LEFT and RIGHT both held, RIGHT wins.
  for (const auto& c : cases) {
    rvLightWrk l{};
    l.dir = {c.x * kDeg, c.y * kDeg};
    GameGbl.kpd[1].lvl = c.held;
    rvLeVec(&l);
    EXPECT_NEAR(l.dir.x / kDeg, c.want_x, 1e-3) << c.x;
    EXPECT_NEAR(l.dir.y / kDeg, c.want_y, 1e-3) << c.y;
  }
}

TEST_F(Deb2P, ColourChannelsStepByA256thAndWrap) {
  const struct {
    float from;
    u32 rep;
    float to;
  } cases[] = {{255.0f / 256, PAD_UP, 0.0f},
               {0.0f, PAD_DOWN, 255.0f / 256},
               {0.5f, PAD_UP, 0.5f + 1.0f / 256},
               {0.5f, PAD_UP | PAD_DOWN, 0.5f + 1.0f / 256}};
  // Values stay below 1: 255/256 plus one step would be 1 and becomes 0, and a step down from 0
  // gives 255/256. UP wins over DOWN.
  for (const auto& c : cases) {
    rvLeMenuWrk.colc = 1;
    rvLightWrk l{};
    l.col[1] = c.from;
    frame([] { rvLeCol(&rvLightTest[0]); }, 0);  // no step without a pulse
    // Set directly because frame() takes a plain function pointer, which a lambda capturing the
    // local l cannot become. The pulse stays set, so rvLeAmb below takes the same step.
    GameGbl.kpd[1].rep = static_cast<u16>(c.rep);
    rvLeCol(&l);
    EXPECT_FLOAT_EQ(l.col[1], c.to) << c.from;
    rvAmbient[1] = c.from;
    rvLeAmb();
    EXPECT_FLOAT_EQ(rvAmbient[1], c.to) << "ambient " << c.from;
  }
  // The channel choice stays within 0 to 2.
  rvLeMenuWrk.colc = 0;
  frame(rvLeAmb, PAD_LEFT);
  EXPECT_EQ(rvLeMenuWrk.colc, 0);
  for (int i = 0; i < 4; ++i) frame(rvLeAmb, PAD_RIGHT);
  EXPECT_EQ(rvLeMenuWrk.colc, 2);
}

TEST_F(Deb2P, TheLightNumberAndSwitch) {
  rvLightWrk l{};
  l.on = 1;
  rvLeMenuWrk = {0, 0, 5, 0};
  for (int i = 0; i < 4; ++i) frame([] { rvLeLgtNo(&rvLightTest[0]); }, 0, 0, PAD_UP);
  EXPECT_EQ(rvLeMenuWrk.lightno, 2) << "not above 2";
  for (int i = 0; i < 4; ++i) frame([] { rvLeLgtNo(&rvLightTest[0]); }, 0, 0, PAD_DOWN);
  EXPECT_EQ(rvLeMenuWrk.lightno, 0) << "not below 0";
  // The empty function makes this call set only the pad words; the editor then runs on the local
  // light.
  frame([] {}, PAD_RIGHT | PAD_LEFT);
  rvLeLgtNo(&l);
  EXPECT_EQ(rvLeMenuWrk.colc, 0) << "LEFT first";
  frame([] {}, PAD_RIGHT);
  rvLeLgtNo(&l);
  // The press is still in trg, so this second call would move the choice to 2 if it were not held
  // at 1.
  rvLeLgtNo(&l);
  EXPECT_EQ(rvLeMenuWrk.colc, 1) << "not above 1";
  const int flips[] = {0, 1, 0};
  for (const int want : flips) {
    // Clearing trg keeps the choice at 1, where an UP pulse flips the light's switch instead of
    // changing its number. The light starts on, hence 0, 1, 0.
    GameGbl.kpd[1].trg = 0;
    GameGbl.kpd[1].rep = PAD_UP;
    rvLeLgtNo(&l);
    EXPECT_EQ(l.on, want);
  }
  GameGbl.kpd[1].rep = 0;
  rvLeLgtNo(&l);
  EXPECT_EQ(l.on, 0) << "once per pulse";
}

TEST_F(Deb2P, TheStickCameraBuildsUpItsSpeedsAndStopsAtOnce) {
  CAM_WORK& cam = GameGbl.cam;
  cam.posi[0] = cam.posi[1] = cam.posi[2] = 0;
  cam.ang[0] = cam.ang[1] = cam.ang[2] = 0;
  CvDeb2PTbl();  // centred sticks: both speeds 0
  EXPECT_EQ(cvCameraRotSpeed(), 0.0f);
  pad.paddata[1].analog[0].fh = 64.0f;
  float turned = 0;
  for (int f = 0; f < 20; ++f) {
    CvDeb2PTbl();
    // Adds the speed read after the call, since a frame raises the speed first and then turns by
    // stick * speed * 0.001.
    turned += 64.0f * cvCameraRotSpeed() * 0.001f;
  }
  EXPECT_NEAR(cvCameraRotSpeed(), 0.05f, 1e-6);
  EXPECT_NEAR(cam.ang[1], -turned, 1e-6);
  // Twenty frames to 0.05 average 0.0025 a frame; this one adds about 0.0033.
  CvDeb2PTbl();
  EXPECT_NEAR(cvCameraRotSpeed(), 0.0533333f, 1e-6) << "faster steps above 0.05";
  pad.paddata[1].analog[0].fh = 0.0f;
  CvDeb2PTbl();
  EXPECT_EQ(cvCameraRotSpeed(), 0.0f);

  // One frame of each move from rest, facing ahead.
  const struct {
    float lh, lv;
    u32 held;
    float dx, dy, dz;
  } moves[] = {
      {0, -64, 0, 0, 0, 0.064f}, {64, 0, 0, 0.064f, 0, 0}, {0, 0, PAD_R1, 0, -0.1f, 0}, {0, 0, PAD_R2, 0, 0.1f, 0}};
  for (const auto& m : moves) {
    cam.ang[1] = 0;
    cam.posi[0] = cam.posi[1] = cam.posi[2] = 0;
    pad.paddata[1].analog[1] = {};
    GameGbl.kpd[1].lvl = 0;
    // A frame with centred sticks drops the speed to 0, so each move is measured from its first
    // step: 64 * 0.001 = 0.064. R1 and R2 move 0.1 without the stick.
    CvDeb2PTbl();
    pad.paddata[1].analog[1].fh = m.lh;
    pad.paddata[1].analog[1].fv = m.lv;
    GameGbl.kpd[1].lvl = m.held;
    CvDeb2PTbl();
    EXPECT_NEAR(cvCameraSpeed(), 0.001f, 1e-7);
    EXPECT_NEAR(cam.posi[0], m.dx, 1e-5) << m.lh << " " << m.held;
    EXPECT_NEAR(cam.posi[1], m.dy, 1e-5) << m.lh << " " << m.held;
    EXPECT_NEAR(cam.posi[2], m.dz, 1e-5) << m.lh << " " << m.held;
  }
}

TEST_F(Deb2P, TheCursorBarRunsFromBlueToMagenta) {
  fill(0x80000000u);
  // The arguments fit cells of 12 by 6 pixels: 2 * 12 = 24, 7 * 6 = 42, and 12 cells are 144
  // pixels wide.
  rvDrawFbBar(2, 7, 12);  // pixels 24-167, lines 42-47
  // Red is the low byte of a pixel and blue the third, so the bar keeps its blue at 128 while red
  // rises from 0.
  const u32 left = pixel(24, 44), right = pixel(167, 44);
  EXPECT_EQ(left & 0xff, 0u);
  EXPECT_EQ(left >> 16 & 0xff, 128u);
  EXPECT_GE(right & 0xff, 126u);
  EXPECT_EQ(right >> 16 & 0xff, 128u);
  // The area counted is wider and taller than the bar, so an exact 144 * 6 also shows that nothing
  // was drawn around it.
  EXPECT_EQ(differing(0, 40, 640, 10, 0x80000000u), 144 * 6);
}

TEST_F(Deb2P, TheCensusCountsThePoolByFamily) {
  // The pool is not saved by the guards, so it is emptied here and again at the end; a leftover
  // object would change the counts.
  for (OBJWORK& o : ObjWorkBuff) o = {};
  SysGbl.objwork = ObjWorkBuff;
  // Eight of the 128 slots are taken, which leaves the 120 printed. Family 9 has no line of its
  // own and is reported as ?id, yet its slot still counts as used. Family 6 also lists its types
  // in hex.
  const struct {
    int slot, family, type;
  } objs[] = {{0, 1, 0}, {1, 1, 0}, {5, 2, 0}, {9, 6, 0x10}, {10, 3, 0}, {20, 6, 0x2a}, {30, 7, 1}, {40, 9, 0}};
  for (const auto& o : objs) {
    ObjWorkBuff[o.slot].stat0 = static_cast<s16>(o.family);
    ObjWorkBuff[o.slot].stat1 = static_cast<s16>(o.type);
  }
  fontDispID = 2;
  testutil::begin_capture();
  objwview();
  EXPECT_EQ(testutil::end_capture(),
            "?id = 9\nobjwork 120/128.\nid1 2.\nid2 1.\nid3 1.\nid4 0.\nid5 0.\nid6 2.\t10.2a.\nid7 1.\n");
  fontDispID = 1;
  testutil::begin_capture();
  objwview();
  EXPECT_EQ(testutil::end_capture(), "");
  for (OBJWORK& o : ObjWorkBuff) o = {};
}

// The debug text writes %x as eight capital digits.
TEST_F(Deb2P, TheRecordSizesOnScreenTwo) {
  // The sizes are in hex, C0 being 192 bytes, so a field added to one of these records changes its
  // line here.
  UgStrDisp();
  EXPECT_EQ(row(2, 9, 10), "ZAKO_WORK 000000C0");
  EXPECT_EQ(row(2, 15, 10), "ITEM_WORKS 00000054");
  EXPECT_EQ(row(2, 17, 10), "ZAKO_WORK5 000000F0");
}

}  // namespace

namespace {

// The light editor draws each light as a line: 32 units back from the hero
// along the light and 32 up, then 64 further back, in the light's colour
// (full at the start, half at the end).
TEST_F(Deb2P, EachLightIsALineBackFromTheHero) {
  // A screen matrix that puts the world's origin at the picture's centre;
  // x and y move one pixel a unit.
  std::memset(GameGbl.wsm, 0, sizeof GameGbl.wsm);
  GameGbl.wsm[0][0] = GameGbl.wsm[1][1] = GameGbl.wsm[2][2] = 1.0f;
  GameGbl.wsm[3][0] = GameGbl.wsm[3][1] = 2048.0f;
  GameGbl.wsm[3][2] = 40000.0f;
  GameGbl.wsm[3][3] = 1.0f;
  // A zeroed object stands at the world's origin, so the hero is at pixel (320, 112) and the
  // lines, 32 up, lie on row 80.
  ObjWorkBuff[0] = {};
  GameGbl.pirwen = &ObjWorkBuff[0];
  constexpr float kHalfPi = 3.141592f / 2;
  rvLightTest[0] = {{kHalfPi, 0}, {0.5f, 0.25f, 0, 0}, 1};  // along +x: drawn to the left
  rvLightTest[1] = {{-kHalfPi, 0}, {0, 0, 0.5f, 0}, 1};     // along -x: to the right
  // The matrix has no perspective, so a line along z keeps one x and y and shrinks to a point.
  rvLightTest[2] = {{0, 0}, {0, 0.5f, 0, 0}, 1};            // along +z: a point above the hero
  rvLeMenuWrk = {0, 0, 0, 0};
  fill(0x80000000u);
  frame(rvLightEdit, 0);
  // The line runs from 32 to 96 pixels left of the centre, so 33 and 95 lie just inside its ends
  // and 110, tested below, is past it. Red 0.5 comes to about 128 at the start and 64 at the end.
  const u32 left_start = pixel(320 - 33, 80), left_end = pixel(320 - 95, 80);
  EXPECT_GE(left_start & 0xff, 120u);
  EXPECT_GE(left_start >> 8 & 0xff, 60u);
  EXPECT_LE(left_end & 0xff, 70u) << "half the colour at the far end";
  EXPECT_GE(left_end & 0xff, 60u);
  EXPECT_GE(pixel(320 + 60, 80) >> 16 & 0xff, 60u);
  EXPECT_EQ(pixel(320 - 110, 80) & 0xffffff, 0u);
  EXPECT_EQ(differing(0, 90, 640, 134, 0x80000000u), 0) << "nothing below the lines";
  GameGbl.pirwen = nullptr;
}

}  // namespace
