/*
 * Drives the emulated controllers from text scripts and checks what the pad library reports about
 * them. A test usually loads a script, opens the ports, lets vertical blanks pass and then queries
 * state, modes or report bytes. Time moves only through fields(), and both finding a controller
 * and running a command take a number of fields, so a query made too early sees the intermediate
 * state. Script ports 1 and 2 are library ports 0 and 1. All the state lives in the console, which
 * the table-driven library tests reset before each row.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/graph/libgraph.h"
#include "platform/pad/libpad.h"
#include "platform/pad/pads.h"

namespace {

using padlib::Kind;

// Looked up through the console on each call, so no reference is held across reset_console().
padlib::Pads& pads() { return *platform::console().pads; }

// A 256-byte DMA buffer per port in main memory, as the game gives them.
void* dma_buffer(int port) { return ee_ptr<void>(0x00100000 + 0x100 * port); }

// The two buffers start at 0x00100000 and 0x00100100, which meets the 64-byte alignment that
// scePadPortOpen insists on. A failed ASSERT leaves only this helper, not the calling test.
void open_both() {
  ASSERT_EQ(scePadPortOpen(0, 0, dma_buffer(0)), 1);
  ASSERT_EQ(scePadPortOpen(1, 0, dma_buffer(1)), 1);
}

// Each sceGsSyncV waits for one vertical blank, which moves the script and the pad library on by
// one field.
void fields(int n) {
  for (int i = 0; i < n; ++i) sceGsSyncV(0);
}

void load(const std::string& script) {
  std::string error;
  ASSERT_TRUE(pads().load_script_text(script, &error)) << error;
}

TEST(PadScript, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"0 1 hold cross\n0 3 hold cross\n", "2: port must be 1 or 2, not \"3\""},
      {"+5 1 hold cross\n", "1: bad frame \"+5\""},
      {"0 1 hold cr\x01ss\n", "1: unknown button \"cr\\x01ss\""},
      {"5 1 hold cross\n4 1 hold\n", "2: frame 4 comes before frame 5"},
      {"0 1 hold crosss\n", "1: unknown button \"crosss\""},
      {"0 1 hold start:20\n", "1: button \"start\" has no pressure"},
      {"0 1 hold cross:256\n", "1: pressure must be 0-255, not \"256\""},
      {"0 1 connect keyboard\n", "1: unknown controller kind \"keyboard\""},
      {"0 1 lstick 12\n", "1: lstick wants X Y"},
      {"# fine\n\n0 1 jump\n", "3: unknown command \"jump\""},
      {"x 1 hold\n", "1: bad frame \"x\""},
      {"0 1\n", "1: want FRAME PORT COMMAND"},
      {"0 1 analog maybe\n", "1: analog wants on or off"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(pads().load_script_text(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // The length of 15 is given because a plain C string would end at the NUL, and the parser would
  // never see the rest of the line.
  std::string error;
  EXPECT_FALSE(pads().load_script_text(std::string("0 1 hold cr\0ss\n", 15), &error));
  EXPECT_EQ(error, "1: unknown button \"cr\\x00ss\"") << "a NUL byte is shown, not cut at";
}

TEST(PadScript, LinesHoldFromTheirFrameUntilChanged) {
  load(
      "0 1 hold cross:100 up   # pressure given for cross only\n"
      "2 1 press square\n"
      "2 1 lstick 0 255\n"
      "3 1 release cross\n"
      "3 2 connect digital\n"
      "5 1 hold\n");
  struct Expect {
    int field;
    uint16_t buttons;
    uint8_t cross, up, square, lx;
    Kind port2;
  };
  // A button held without a pressure gets 255, and a stick rests at 128. The bare hold at frame 5
  // releases every button but leaves the stick alone, so lx stays 0 in the last row.
  const Expect seen[] = {
      {0, padlib::kCross | padlib::kUp, 100, 255, 0, 128, Kind::kNone},
      {1, padlib::kCross | padlib::kUp, 100, 255, 0, 128, Kind::kNone},
      {2, padlib::kCross | padlib::kUp | padlib::kSquare, 100, 255, 255, 0, Kind::kNone},
      {3, padlib::kUp | padlib::kSquare, 0, 255, 255, 0, Kind::kDigital},
      {4, padlib::kUp | padlib::kSquare, 0, 255, 255, 0, Kind::kDigital},
      {5, 0, 0, 0, 0, 0, Kind::kDigital},
  };
  for (const auto& e : seen) {
    // Frame 0 takes effect on loading, so the first row is checked before any field has passed.
    if (e.field > 0) fields(1);
    const padlib::Input& in = pads().input(0);
    EXPECT_EQ(in.buttons, e.buttons) << e.field;
    EXPECT_EQ(in.pressure[6], e.cross) << e.field;  // report order: ..., cross, square, ...
    EXPECT_EQ(in.pressure[2], e.up) << e.field;
    EXPECT_EQ(in.pressure[7], e.square) << e.field;
    EXPECT_EQ(in.lx, e.lx) << e.field;
    EXPECT_EQ(pads().input(1).kind, e.port2) << e.field;
  }
}

TEST(PadLibrary, ControllersAreFoundAfterTwoFields) {
  load("0 2 connect digital\n");
  open_both();
  EXPECT_EQ(scePadGetState(0, 0), padlib::kFindPad);
  EXPECT_EQ(scePadGetState(1, 0), padlib::kFindPad);
  u8 buf[32];
  // Until the controller has been found there is no report, and the read returns 0.
  EXPECT_EQ(scePadRead(0, 0, buf), 0);
  fields(padlib::kFindFields);
  // The DualShock 2 has the extended command set; the digital pad does not.
  EXPECT_EQ(scePadGetState(0, 0), padlib::kStable);
  EXPECT_EQ(scePadGetState(1, 0), padlib::kFindCTP1);
  EXPECT_EQ(scePadPortClose(1, 0), 1);
  EXPECT_EQ(scePadGetState(1, 0), padlib::kDisconnected);
}

TEST(PadLibrary, ReportsFollowTheKindAndMode) {
  struct Case {
    const char* script;
    bool press_mode;
    int length;
    uint8_t id;
  };
  // The low digit of the id counts the halfwords after the two header bytes: 0x73 gives 2 + 3 * 2
  // = 8 bytes and 0x79 gives 2 + 9 * 2 = 20.
  const Case cases[] = {
      {"0 1 connect digital\n", false, 4, 0x41},
      {"0 1 connect dualshock\n", false, 8, 0x73},
      {"0 1 connect dualshock\n0 1 analog off\n", false, 4, 0x41},
      {"0 1 connect dualshock2\n", true, 20, 0x79},
      {"0 1 connect twist\n", false, 8, 0x23},
      {"0 1 connect joystick\n", false, 8, 0x53},
  };
  for (const auto& c : cases) {
    // Every row needs a console with no ports open and its script starting at frame 0.
    platform::reset_console();
    load(std::string(c.script) +
         "0 1 hold cross:40 start\n0 1 lstick 10 20\n0 1 rstick 30 40\n0 1 twist 50 60 70 80\n");
    open_both();
    fields(padlib::kFindFields);
    // Pressure bytes appear only after this command has completed, which changes the DualShock 2
    // report from id 0x73 to 0x79.
    if (c.press_mode) {
      ASSERT_EQ(scePadEnterPressMode(0, 0), 1);
      fields(padlib::kCommandFields);
      ASSERT_EQ(scePadGetReqState(0, 0), padlib::kReqComplete);
    }
    u8 r[32] = {};
    ASSERT_EQ(scePadRead(0, 0, r), c.length) << c.script;
    EXPECT_EQ(r[0], 0) << c.script;
    EXPECT_EQ(r[1], c.id) << c.script;
    // Buttons active low: START in byte 2 bit 3, cross in byte 3 bit 6.
    EXPECT_EQ(r[2], 0xf7) << c.script;
    EXPECT_EQ(r[3], 0xbf) << c.script;
    // The right stick comes before the left, so rstick 30 40 fills bytes 4 and 5 and lstick 10 20
    // fills bytes 6 and 7.
    if (c.id == 0x73 || c.id == 0x79 || c.id == 0x53) {
      EXPECT_EQ((std::array<u8, 4>{r[4], r[5], r[6], r[7]}), (std::array<u8, 4>{30, 40, 10, 20})) << c.script;
    }
    if (c.id == 0x23) {
      EXPECT_EQ((std::array<u8, 4>{r[4], r[5], r[6], r[7]}), (std::array<u8, 4>{50, 60, 70, 80})) << c.script;
    }
    if (c.id == 0x79) {
      EXPECT_EQ(r[8 + 6], 40);  // cross
      EXPECT_EQ(r[8 + 0], 0);   // right
    }
  }
}

TEST(PadLibrary, ModeInformationByKind) {
  struct Case {
    const char* kind;
    int cur, ex, table_len, actuators, func0, sub0, press;
  };
  const Case cases[] = {
      {"digital", 4, 0, 0, 0, 0, 0, 0}, {"dualshock", 7, 0, 2, 2, 1, 0, 0}, {"dualshock2", 7, 0, 2, 2, 1, 0, 1},
      {"twist", 2, 0, 0, 0, 0, 0, 0},   {"dial", 7, 0x300, 1, 1, 4, 3, 0},  {"joystick", 5, 0, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    platform::reset_console();
    load(std::string("0 1 connect ") + c.kind + "\n");
    open_both();
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), 0) << c.kind << ": not found yet";
    fields(padlib::kFindFields);
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), c.cur) << c.kind;
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurExID, 0), c.ex) << c.kind;
    // Index -1 asks for the number of entries, here and in scePadInfoAct below, while index 0 asks
    // about the first one.
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeIdTable, -1), c.table_len) << c.kind;
    EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), c.actuators) << c.kind;
    EXPECT_EQ(scePadInfoAct(0, 0, 0, InfoActFunc), c.func0) << c.kind;
    EXPECT_EQ(scePadInfoAct(0, 0, 0, InfoActSub), c.sub0) << c.kind;
    EXPECT_EQ(scePadInfoPressMode(0, 0), c.press) << c.kind;
  }
}

TEST(PadLibrary, CommandsRunForFieldsAndFailWhereUnsupported) {
  load("0 2 connect dualshock\n");
  open_both();
  fields(padlib::kFindFields);
  // Pressure mode: the DualShock 2 takes it, the DualShock fails it.
  ASSERT_EQ(scePadEnterPressMode(0, 0), 1);
  // The return of 1 means only that the command was accepted. Port 1 fails later, and that shows
  // in its request state once the command has run.
  ASSERT_EQ(scePadEnterPressMode(1, 0), 1);
  EXPECT_EQ(scePadGetState(0, 0), padlib::kExecCmd);
  EXPECT_EQ(scePadGetReqState(0, 0), padlib::kReqBusy);
  EXPECT_EQ(scePadEnterPressMode(0, 0), 0) << "one command at a time";
  fields(padlib::kCommandFields);
  EXPECT_EQ(scePadGetState(0, 0), padlib::kStable);
  EXPECT_EQ(scePadGetReqState(0, 0), padlib::kReqComplete);
  EXPECT_EQ(scePadGetReqState(1, 0), padlib::kReqFailed);
  EXPECT_TRUE(pads().pressure_mode(0));
  EXPECT_FALSE(pads().pressure_mode(1));
  // Digital mode, locked: the ANALOG button no longer changes it.
  ASSERT_EQ(scePadSetMainMode(0, 0, 0, 3), 1);
  fields(padlib::kCommandFields);
  EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), 4);
  // The script asks for analog mode, but the lock set above keeps the id at 4 instead of returning
  // it to 7.
  load("0 1 analog on\n");
  fields(1);
  EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), 4);
}

TEST(PadLibrary, DirectValuesDriveTheMotorsTheAlignmentNames) {
  open_both();
  fields(padlib::kFindFields);
  const u8 direct[6] = {1, 200, 0, 0, 0, 0};
  // Before any alignment no byte drives a motor.
  ASSERT_EQ(scePadSetActDirect(0, 0, direct), 1);
  // The call succeeds without an alignment and is counted, which is why updates reads 2 further
  // down.
  EXPECT_FALSE(pads().actuators(0).small_on);
  EXPECT_EQ(pads().actuators(0).large, 0);
  const u8 align[6] = {1, 0, 0xff, 0xff, 0xff, 0xff};  // large motor from byte 0, small from byte 1
  ASSERT_EQ(scePadSetActAlign(0, 0, align), 1);
  fields(padlib::kCommandFields);
  // Alignment is a command and needs its fields to pass, but direct values act at once. Byte 0
  // gives the large motor 1, and the nonzero 200 in byte 1 switches the small motor on.
  ASSERT_EQ(scePadSetActDirect(0, 0, direct), 1);
  const padlib::Actuators& a = pads().actuators(0);
  EXPECT_TRUE(a.small_on);
  EXPECT_EQ(a.large, 1);
  EXPECT_EQ(a.updates, 2u);
  EXPECT_EQ(a.direct, (std::array<u8, 6>{1, 200, 0, 0, 0, 0}));
  // An empty port takes none.
  EXPECT_EQ(scePadSetActDirect(1, 0, direct), 0);
}

TEST(PadLibrary, UnpluggingDisconnectsAndForgetsTheModes) {
  // These frames are fixed while the waits below come from kFindFields and kCommandFields, so
  // changing either constant shifts the checks against the script.
  load("6 1 disconnect\n8 1 connect dualshock2\n");
  open_both();
  fields(padlib::kFindFields);
  ASSERT_EQ(scePadEnterPressMode(0, 0), 1);
  fields(padlib::kCommandFields);
  ASSERT_TRUE(pads().pressure_mode(0));
  fields(2);
  EXPECT_EQ(scePadGetState(0, 0), padlib::kDisconnected);
  u8 r[32];
  EXPECT_EQ(scePadRead(0, 0, r), 0);
  fields(2);
  EXPECT_EQ(scePadGetState(0, 0), padlib::kFindPad);
  // Plugging the same kind back in starts the search afresh, and pressure mode has to be entered
  // again.
  EXPECT_FALSE(pads().pressure_mode(0));
  fields(padlib::kFindFields);
  EXPECT_EQ(scePadGetState(0, 0), padlib::kStable);
}

TEST(PadLibraryDeath, MisalignedBufferStops) {
  // The threadsafe style runs the test binary again for the dying statement instead of only
  // forking, which matters if other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The address is 16 bytes past an aligned one, and the text is matched against what the dying
  // process writes to stderr.
  EXPECT_DEATH(scePadPortOpen(0, 0, ee_ptr<void>(0x00100010)), "64-byte aligned");
}

}  // namespace
