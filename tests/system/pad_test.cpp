/*
 * Feeds scripted controller input through the game's pad reading and checks what the getters and
 * the global pad report. A script is loaded into the console's pads, rvInitPad starts the reading,
 * and each frame then calls rvGetPad and waits for the vertical blank. A controller passes through
 * several phases before its report counts as valid, so most tests first run frames until
 * PADEX_VALID appears and only then look at buttons, sticks, pressures or actuators. Getters take
 * a port index from 0, while scripts number the ports from 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graph/libgraph.h"
#include "platform/pad/pads.h"
#include "system/pad.h"

namespace {

// Runs the game's pad reading frame by frame on an input script: each frame
// reads both pads, then waits for the vertical blank.
class Pads : public testing::Test {
 protected:
  // pad is a global, so without this a test would start with the phases and status bits of the one
  // before.
  void SetUp() override { pad = CPadControl{}; }

  // Script lines give a frame, a port and a command. The script is in place before rvInitPad, so
  // the controller it connects is there from the first read.
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(platform::console().pads->load_script_text(text, &error)) << error;
    rvInitPad();
  }
  // One frame; returns port 1's controller as the frame left it.
  const CBasicPad& frame() {
    // The returned reference points into the global pad, so a caller that keeps it sees the values
    // of later frames as well.
    rvGetPad();
    sceGsSyncV(0);
    return pad.paddata[0];
  }
  // Frames until port 1's report is valid; returns that frame's number.
  int until_valid(int limit = 40) {
    // Frames count from 0 for each call. Running out of frames records a failure without ending
    // the test, so callers assert that the result is not negative.
    for (int f = 0; f < limit; ++f) {
      if (frame().exec_status & PADEX_VALID) return f;
    }
    ADD_FAILURE() << "port 1 never read";
    return -1;
  }
};

TEST_F(Pads, FirstReadComesNineFramesAfterPhase256) {
  for (const char* kind : {"dualshock2", "digital"}) {
    platform::reset_console();
    pad = CPadControl{};
    script(std::string("0 1 connect ") + kind + "\n0 1 hold cross\n");
    // Both moments are needed, so this loop stands in for until_valid: it notes the first frame in
    // phase 256 and stops at the first valid report.
    int reached = -1, valid = -1;
    for (int f = 0; f < 30 && valid < 0; ++f) {
      const CBasicPad& p = frame();
      if (reached < 0 && p.phase == 256) reached = f;
      if (p.exec_status & PADEX_VALID) valid = f;
      if (valid < 0) {
        EXPECT_EQ(rvGetPlvl(0), 0u) << kind << " frame " << f;
      }
    }
    ASSERT_GE(reached, 0) << kind;
    EXPECT_EQ(valid, reached + 9) << kind;
    EXPECT_EQ(rvGetPlvl(0), PAD_CROSS) << kind;
    // A button already held when the first valid report arrives counts as newly pressed in that
    // frame.
    EXPECT_EQ(rvGetPtrg(0), PAD_CROSS) << kind;
  }
}

TEST_F(Pads, ControllersAreIdentifiedByKind) {
  struct Case {
    const char* script;
    s32 looks;
    u32 kind, phase;
    bool no_analog, valid;
  };
  // The joystick stops at phase 512 and never gives a valid report; the others settle at 257.
  const Case cases[] = {
      {"0 1 connect digital\n", 1, 4, 257, true, true},
      {"0 1 connect dualshock\n", 2, 7, 257, false, true},
      {"0 1 connect dualshock2\n", 3, 7, 257, false, true},
      {"0 1 connect twist\n", 5, 2, 257, false, true},
      {"0 1 connect dial\n", 6, 0x300, 257, false, true},
      {"0 1 connect joystick\n", 4, 5, 512, false, false},
      // A DualShock in digital mode: no analog identity, but two motors.
      {"0 1 connect dualshock\n0 1 analog off\n", 2, 7, 257, true, true},
  };
  for (const auto& c : cases) {
    platform::reset_console();
    pad = CPadControl{};
    script(c.script);
    bool valid = false;
    // A fixed run instead of until_valid, which would record a failure for the joystick. The bit
    // is gathered over all 30 frames.
    for (int f = 0; f < 30; ++f) valid |= (frame().exec_status & PADEX_VALID) != 0;
    const CBasicPad& p = pad.paddata[0];
    EXPECT_EQ(p.looks, c.looks) << c.script;
    EXPECT_EQ(p.kind, c.kind) << c.script;
    EXPECT_EQ(p.phase, c.phase) << c.script;
    EXPECT_EQ((p.exec_status & PADEX_NO_ANALOG) != 0, c.no_analog) << c.script;
    EXPECT_EQ(valid, c.valid) << c.script;
    EXPECT_EQ(p.error_count, 0) << c.script;
  }
}

TEST_F(Pads, HeldButtonsRepeatOnFrames1_21_27_33) {
  struct Case {
    const char* button;
    std::vector<int> reps;  // 1-based frames of holding
  };
  // The first repeat follows the press by 20 frames and later ones come every 6, so 40 held frames
  // end with the one at 39. Start and select give none, not even at the press.
  const Case cases[] = {
      {"cross", {1, 21, 27, 33, 39}},
      {"up", {1, 21, 27, 33, 39}},
      {"start", {}},
      {"select", {}},
  };
  for (const auto& c : cases) {
    platform::reset_console();
    pad = CPadControl{};
    script(std::string("20 1 hold ") + c.button + "\n");
    ASSERT_GE(until_valid(), 0);
    while (rvGetPlvl(0) == 0) frame();  // the first held frame
    std::vector<int> reps;
    int trgs = 0;
    // The wait above has already read the first held frame, so frame() is skipped for held == 1;
    // otherwise every count would be one too high.
    for (int held = 1; held <= 40; ++held) {
      if (held > 1) frame();
      if (rvGetPrep(0)) reps.push_back(held);
      if (rvGetPtrg(0)) ++trgs;
    }
    EXPECT_EQ(reps, c.reps) << c.button;
    EXPECT_EQ(trgs, 1) << c.button;
  }
}

TEST_F(Pads, DigitalPadDrivesTheLeftStickInEightDirections) {
  struct Case {
    const char* buttons;
    int dir, ih, iv;
  };
  // Directions run clockwise from right = 1 to up right = 8, and a positive iv points down.
  // Diagonals reach 128 on both axes, yet the length stays limited to 128.
  const Case cases[] = {
      {"right", 1, 128, 0}, {"right down", 2, 128, 128}, {"down", 3, 0, 128}, {"down left", 4, -128, 128},
      {"left", 5, -128, 0}, {"left up", 6, -128, -128},  {"up", 7, 0, -128},  {"up right", 8, 128, -128},
  };
  script("0 1 connect digital\n");
  ASSERT_GE(until_valid(), 0);
  pad.paddata[0].exec_status |= PADEX_BUTTONS_TO_STICK;
  for (const auto& c : cases) {
    std::string error;
    // A script loaded in mid-run acts on the next frame, and the controller stays valid, so one
    // frame per case is enough.
    ASSERT_TRUE(platform::console().pads->load_script_text(
        std::string("0 1 connect digital\n0 1 hold ") + c.buttons + "\n", &error));
    frame();
    EXPECT_EQ(rvGetPl3dir(0), c.dir) << c.buttons;
    EXPECT_EQ(rvGetPl3ih(0), c.ih) << c.buttons;
    EXPECT_EQ(rvGetPl3iv(0), c.iv) << c.buttons;
    EXPECT_FLOAT_EQ(rvGetPl3lscalar(0), 128.0f) << c.buttons;
    EXPECT_EQ(rvGetPr3dir(0), 0) << c.buttons;
  }
  // Without the bit the stick stays centred.
  pad.paddata[0].exec_status &= ~PADEX_BUTTONS_TO_STICK;
  frame();
  EXPECT_EQ(rvGetPl3dir(0), 0);
  EXPECT_FLOAT_EQ(rvGetPl3lscalar(0), 0.0f);
}

TEST_F(Pads, WeakStickHasADirectionButFeedsNoButtons) {
  script("0 1 lstick 198 128\n");  // 71 right of centre
  ASSERT_GE(until_valid(), 0);
  pad.paddata[0].exec_status |= PADEX_STICK_TO_BUTTONS;
  frame();
  // An offset of 71 is enough for a direction and a plain length, while lscalar remains 0 and no
  // direction button is set.
  EXPECT_EQ(rvGetPl3ih(0), 71);
  EXPECT_FLOAT_EQ(rvGetPl3scalar(0), 71.0f);
  EXPECT_FLOAT_EQ(rvGetPl3lscalar(0), 0.0f);
  EXPECT_EQ(rvGetPl3dir(0), 1);
  EXPECT_EQ(rvGetPlvl(0), 0u);
  // Pushed further it feeds the direction buttons, unless one is held.
  std::string error;
  ASSERT_TRUE(platform::console().pads->load_script_text("0 1 lstick 228 28\n", &error));
  frame();
  EXPECT_EQ(rvGetPl3dir(0), 8);
  EXPECT_EQ(rvGetPlvl(0), u32{PAD_UP | PAD_RIGHT});
  ASSERT_TRUE(platform::console().pads->load_script_text("0 1 hold left\n", &error));
  // The stick is still pushed up and right, but the held button wins: only left is reported, not a
  // mix of the two.
  frame();
  EXPECT_EQ(rvGetPlvl(0), u32{PAD_LEFT});
  // Centred again: the last direction and angle stay.
  ASSERT_TRUE(platform::console().pads->load_script_text("0 1 lstick 128 128\n0 1 hold\n", &error));
  frame();
  EXPECT_EQ(rvGetPl3dir(0), 0);
  // The current direction drops to 0, while ldirection keeps the 8 from the push before.
  EXPECT_EQ(pad.paddata[0].analog[1].ldirection, 8);
}

TEST(PadStick, DirectionsOfTheRawBytes) {
  struct Case {
    int x, y, dir;
  };
  // The last two cases bracket the dead zone: about 72 off centre gives a direction, about 32
  // gives none.
  const Case cases[] = {{255, 128, 1}, {255, 255, 2}, {128, 255, 3}, {0, 255, 4},   {0, 128, 5},
                        {0, 0, 6},     {128, 0, 7},   {255, 0, 8},   {128, 200, 3}, {160, 128, 0}};
  for (const auto& c : cases) {
    CAnalogPad s{};
    s.Makeup(c.x, c.y);
    EXPECT_EQ(s.direction, c.dir) << c.x << "," << c.y;
    // In a corner such as 255,255 both axes are near 128, a diagonal of about 181, so the length
    // has to be capped.
    EXPECT_LE(s.lscalar, 128.0f);
  }
}

TEST_F(Pads, DisconnectingClearsTheController) {
  script("0 1 hold cross\n0 1 lstick 255 128\n");
  ASSERT_GE(until_valid(), 0);
  ASSERT_EQ(rvGetPlvl(0), PAD_CROSS);
  std::string error;
  ASSERT_TRUE(platform::console().pads->load_script_text("0 1 disconnect\n", &error));
  const CBasicPad& p = frame();
  EXPECT_EQ(p.pad_status, 0u);
  EXPECT_EQ(p.phase, 0u);
  // The value includes 0x40, so the actuator bit is set even with no controller connected.
  EXPECT_EQ(p.exec_status, 0x68u);
  EXPECT_EQ(p.looks, 0);
  EXPECT_EQ(rvGetPlvl(0), 0u);
  EXPECT_EQ(rvGetPtrg(0), 0u);
  EXPECT_EQ(rvGetPl3ih(0), 0);
  EXPECT_FLOAT_EQ(rvGetPl3lscalar(0), 0.0f);
}

TEST_F(Pads, PressuresComeFromTheReportInPressureMode) {
  // The number after the colon is the pressure; cross is read back from pb[6] and l2 from pb[10].
  script("0 1 hold cross:77 l2:9\n");
  ASSERT_GE(until_valid(), 0);
  // Outside the pressure mode, with the actuators on (0x40), held buttons
  // press fully.
  EXPECT_EQ(pad.paddata[0].pb[6].pressure, 255u);
  EXPECT_EQ(pad.paddata[0].pb[10].pressure, 255u);
  EXPECT_EQ(pad.paddata[0].pb[7].pressure, 0u);
  // The switch sends the controller back to phase 48 at once, so its report has to become valid
  // again before pressures can be read.
  pad.paddata[0].SetPressureMode(true);
  EXPECT_EQ(pad.paddata[0].phase, 48u);
  // Bounds the wait for a valid report that carries 77; if it runs out, the checks below fail.
  int f = 0;
  while (!(pad.paddata[0].exec_status & PADEX_VALID && pad.paddata[0].pb[6].pressure == 77) && f++ < 30) frame();
  EXPECT_TRUE(platform::console().pads->pressure_mode(0));
  EXPECT_EQ(pad.paddata[0].pb[6].pressure, 77u);
  EXPECT_EQ(pad.paddata[0].pb[10].pressure, 9u);
  EXPECT_EQ(pad.paddata[0].pb[0].pressure, 0u);
}

TEST_F(Pads, ActuatorValuesAreSentEveryFrameOnceAligned) {
  script("0 2 connect dial\n");
  pad.paddata[0].act_data[0] = 1;
  pad.paddata[0].act_data[1] = 150;
  // The two sets differ on purpose: small_on for port 2 can only come from the jog values, as
  // act_data[0] is 0.
  pad.paddata[1].jog.act_data[0] = 1;
  pad.paddata[1].act_data[0] = 0;
  ASSERT_GE(until_valid(), 0);
  for (int i = 0; i < 3; ++i) frame();
  const padlib::Actuators& a = platform::console().pads->actuators(0);
  EXPECT_TRUE(a.small_on);
  EXPECT_EQ(a.large, 150);
  // The frame that first read valid sends too: 1 + 3 = 4. The reference follows later updates, so
  // the check at the end reads the current count.
  EXPECT_EQ(a.updates, 4u);
  // The dial controller sends its own values.
  const padlib::Actuators& d = platform::console().pads->actuators(1);
  EXPECT_TRUE(d.small_on);
  EXPECT_GE(d.updates, 1u);
  // Actuators off: nothing more is sent.
  pad.paddata[0].exec_status &= ~PADEX_ACT_ON;
  frame();
  EXPECT_EQ(a.updates, 4u);
}

TEST_F(Pads, TwistControllerButtonsPressThroughTheirThreshold) {
  // After the angle come three button pressures: 64 is enough to press, 10 is not. The stick is
  // pushed into a corner, yet this controller reports no direction.
  script("0 1 connect twist\n0 1 twist 200 70 10 64\n0 1 lstick 0 0\n");
  ASSERT_GE(until_valid(), 0);
  const CBasicPad& p = pad.paddata[0];
  EXPECT_EQ(p.neg.angle, 200);
  EXPECT_EQ(p.neg.pb[0].pressure, 70u);
  EXPECT_EQ(p.neg.pb[2].pressure, 64u);
  EXPECT_EQ(rvGetPlvl(0), u32{PAD_CROSS | PAD_L1});
  EXPECT_EQ(rvGetPl3dir(0), 0);
}

TEST(PadGetters, PortsOtherThanTheTwoGiveNothing) {
  pad = CPadControl{};
  // Index 1 is the last real port; its value shows that the zeros below come from the range check
  // and not from an empty pad.
  pad.paddata[1].lvl = 5;
  EXPECT_EQ(rvGetPlvl(1), 5u);
  EXPECT_EQ(rvGetPlvl(2), 0u);
  EXPECT_EQ(rvGetPlvl(-1), 0u);
  EXPECT_EQ(rvGetPr3fh(7), 0.0f);
}

}  // namespace
