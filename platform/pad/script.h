// Input scripts: what the players do, field by field, for headless runs and
// tests (--input SCRIPT).
//
// One command a line; "#" starts a comment, blank lines are ignored:
//
//   FRAME PORT COMMAND ARGUMENTS...
//
// FRAME is the field from which the command holds (0: before the first
// vertical blank; the game reads in field n what the lines of frames up to n
// set). Lines come in non-decreasing frame order. PORT is 1 or 2. A state
// holds until a later line changes it. Commands:
//
//   connect KIND       plugs a controller in: digital, dualshock, dualshock2,
//                      twist, dial or joystick (DualShock kinds start in
//                      analog mode)
//   disconnect         unplugs it
//   hold BUTTON...     the buttons held from now on, replacing those held
//                      before; "hold" alone releases every button
//   press BUTTON...    adds buttons to those held
//   release BUTTON...  releases buttons
//   lstick X Y         left stick, raw bytes 0-255 (0 left/up, 128 centre,
//   rstick X Y         255 right/down); right stick
//   twist A I II L     twist controller: twist axis and its three analog
//                      buttons, 0-255
//   analog on|off      the ANALOG button of a DualShock: analog or digital
//
// Buttons: up down left right triangle circle cross square l1 r1 l2 r2 l3 r3
// start select. A pressure button may carry its pressure: "cross:128"
// (default 255; the report carries pressures in the pressure mode).
//
// Before any line, port 1 holds an idle DualShock 2 and port 2 is empty.
//
//   # hold cross on pad 1 for a second, then push the left stick right
//   0   1 hold cross
//   60  1 hold
//   60  1 lstick 255 128
//   120 2 connect digital
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pad/input.h"

namespace padlib {

class Script {
 public:
  // Parses a script; false with "LINE: what" in error when a line is wrong.
  bool parse(const std::string& text, std::string* error);

  // Applies every line of the frames up to field that has not been applied
  // yet to the two ports' input.
  void apply(uint64_t field, std::array<Input, 2>& ports);

  bool empty() const { return lines_.empty(); }

 private:
  enum class Op { kConnect, kDisconnect, kHold, kPress, kRelease, kLStick, kRStick, kTwist, kAnalog };
  struct Line {
    uint64_t frame;
    int port;
    Op op;
    Kind kind = Kind::kNone;
    uint16_t buttons = 0;
    std::array<uint8_t, 12> pressure{};  // of the listed pressure buttons
    uint8_t v[4] = {};
    bool on = false;
  };
  std::vector<Line> lines_;
  size_t next_ = 0;
};

}  // namespace padlib
