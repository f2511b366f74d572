// Pad input from SDL in a window: the keyboard and up to two game
// controllers. The default map (README "Pads in a window"):
//
//   keyboard (port 1)   arrows: directions; Z cross, X circle, A square,
//                       S triangle; Q L1, W R1, 1 L2, 2 R2, 3 L3, 4 R3;
//                       Return START, Backspace SELECT; I J K L left stick,
//                       T F G H right stick
//   keyboard (port 2)   Tab: SELECT of port 2 (steps the debug screen)
//   game controllers    the first drives port 1, the second port 2: A cross,
//                       B circle, X square, Y triangle, shoulders L1 R1,
//                       triggers L2 R2 (with pressure), Back SELECT, Start
//                       START, stick clicks L3 R3, d-pad, both sticks;
//                       the motors rumble the controller
//
// Both ports hold a DualShock 2 in a window. SDL's video part belongs to the
// display, which pumps events every field on the game thread before the
// pads are sampled; the game controllers are opened here.
#pragma once

#include <array>

#include "platform/pad/input.h"

struct _SDL_GameController;

namespace padlib {

struct Actuators;

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Fills both ports' input from the devices, and rumbles controllers by the
  // ports' actuator values.
  void sample(std::array<Input, 2>& in, std::array<const Actuators*, 2> act);

 private:
  void attach();

  bool ok_ = false;
  std::array<_SDL_GameController*, 2> pads_{};
  std::array<uint64_t, 2> rumbled_{};  // actuator updates already passed on
  int scan_ = 0;                       // fields until the next controller scan
};

}  // namespace padlib
