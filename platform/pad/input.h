// What a player does with one controller in one field, and the controller
// kinds a port can hold.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace padlib {

enum class Kind {
  kNone,        // nothing plugged in
  kDigital,     // a digital pad without the extended command set
  kDualShock,   // analog pad with two motors, no pressures
  kDualShock2,  // analog pad with two motors and pressure-sensitive buttons
  kTwist,       // twist-style controller: a twist axis and three analog buttons
  kDial,        // dial controller with one motor (extended identity 0x300)
  kJoystick,    // analog joystick (identity 5)
};

// Button bits as the library's button word has them (1 = held).
enum Button : uint16_t {
  kL2 = 0x0001,
  kR2 = 0x0002,
  kL1 = 0x0004,
  kR1 = 0x0008,
  kTriangle = 0x0010,
  kCircle = 0x0020,
  kCross = 0x0040,
  kSquare = 0x0080,
  kSelect = 0x0100,
  kL3 = 0x0200,
  kR3 = 0x0400,
  kStart = 0x0800,
  kUp = 0x1000,
  kRight = 0x2000,
  kDown = 0x4000,
  kLeft = 0x8000,
};

// The buttons whose pressures the report carries, in report order (bytes 8
// to 19).
inline constexpr std::array<uint16_t, 12> kPressureOrder = {kRight, kLeft,   kUp, kDown, kTriangle, kCircle,
                                                            kCross, kSquare, kL1, kR1,   kL2,       kR2};

struct Input {
  Kind kind = Kind::kNone;
  uint16_t buttons = 0;                    // held
  std::array<uint8_t, 12> pressure{};      // per kPressureOrder, 0 released .. 255
  uint8_t rx = 128, ry = 128;              // right stick (0 left/up, 128 centre, 255 right/down)
  uint8_t lx = 128, ly = 128;              // left stick
  uint8_t twist = 128;                     // twist controller: twist axis
  std::array<uint8_t, 3> twist_buttons{};  // its analog buttons I, II and L
  bool analog = true;                      // DualShock kinds: the ANALOG button's mode
};

// The button of a name ("cross", "l1", "up", ...), as scripts write them.
std::optional<uint16_t> button_of(std::string_view name);

// The kind of a name ("digital", "dualshock2", ...), and back.
std::optional<Kind> kind_of(std::string_view name);

// Pressures that follow the held buttons: 255 for each held pressure button.
void press_held(Input& in);

}  // namespace padlib
