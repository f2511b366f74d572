/*
 * Translates names to button bits and controller kinds by searching two tables, and derives full
 * pressures from the held buttons.
 */
#include "platform/pad/input.h"

namespace padlib {
namespace {

struct Named {
  std::string_view name;
  uint16_t bit;
};
constexpr Named kButtons[] = {
    {"up", kUp},         {"down", kDown},   {"left", kLeft},     {"right", kRight}, {"triangle", kTriangle},
    {"circle", kCircle}, {"cross", kCross}, {"square", kSquare}, {"l1", kL1},       {"r1", kR1},
    {"l2", kL2},         {"r2", kR2},       {"l3", kL3},         {"r3", kR3},       {"start", kStart},
    {"select", kSelect},
};

struct NamedKind {
  std::string_view name;
  Kind kind;
};
// kNone has no entry, so no name yields an empty port.
constexpr NamedKind kKinds[] = {
    {"digital", Kind::kDigital}, {"dualshock", Kind::kDualShock}, {"dualshock2", Kind::kDualShock2},
    {"twist", Kind::kTwist},     {"dial", Kind::kDial},           {"joystick", Kind::kJoystick},
};

}  // namespace

std::optional<uint16_t> button_of(std::string_view name) {
  // The match is exact, case included.
  for (const auto& b : kButtons) {
    if (b.name == name) return b.bit;
  }
  return std::nullopt;
}

std::optional<Kind> kind_of(std::string_view name) {
  for (const auto& k : kKinds) {
    if (k.name == name) return k.kind;
  }
  return std::nullopt;
}

void press_held(Input& in) {
  // Slot i belongs to kPressureOrder[i]: holding only right sets pressure[0] to 255 and the other
  // eleven to 0, replacing earlier values.
  for (size_t i = 0; i < kPressureOrder.size(); ++i) in.pressure[i] = (in.buttons & kPressureOrder[i]) ? 255 : 0;
}

}  // namespace padlib
