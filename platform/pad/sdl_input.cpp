/*
 * Builds both ports' input afresh from the keyboard and the open game controllers, then passes
 * motor values back to the controllers. sample first resets the ports, then applies the keys, and
 * lets the controllers add to them, so the keyboard and a controller can share a port. attach runs
 * from sample at intervals to follow controllers being plugged in and pulled out. The slot a
 * controller has in pads_ is the port it drives.
 */
#include "platform/pad/sdl_input.h"

#include <SDL.h>

#include <cstdio>

#include "platform/pad/pads.h"

namespace padlib {
namespace {

struct Key {
  SDL_Scancode code;
  uint16_t bit;
};
constexpr Key kKeys[] = {
    {SDL_SCANCODE_UP, kUp},        {SDL_SCANCODE_DOWN, kDown},
    {SDL_SCANCODE_LEFT, kLeft},    {SDL_SCANCODE_RIGHT, kRight},
    {SDL_SCANCODE_Z, kCross},      {SDL_SCANCODE_X, kCircle},
    {SDL_SCANCODE_A, kSquare},     {SDL_SCANCODE_S, kTriangle},
    {SDL_SCANCODE_Q, kL1},         {SDL_SCANCODE_W, kR1},
    {SDL_SCANCODE_1, kL2},         {SDL_SCANCODE_2, kR2},
    {SDL_SCANCODE_3, kL3},         {SDL_SCANCODE_4, kR3},
    {SDL_SCANCODE_RETURN, kStart}, {SDL_SCANCODE_BACKSPACE, kSelect},
};

struct PadButton {
  SDL_GameControllerButton b;
  uint16_t bit;
};
constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kCross},         {SDL_CONTROLLER_BUTTON_B, kCircle},
    {SDL_CONTROLLER_BUTTON_X, kSquare},        {SDL_CONTROLLER_BUTTON_Y, kTriangle},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kL1}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kR1},
    {SDL_CONTROLLER_BUTTON_BACK, kSelect},     {SDL_CONTROLLER_BUTTON_START, kStart},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kL3},    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kR3},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kUp},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kLeft},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight},
};

// A key pair as a stick byte: 0, 128 or 255.
uint8_t key_axis(const Uint8* k, SDL_Scancode lo, SDL_Scancode hi) {
  // The low key alone gives 128 - 128 = 0 and the high key alone 128 + 127 = 255. The high side
  // adds only 127 because 256 would wrap to 0 in a byte.
  const int v = 128 - (k[lo] ? 128 : 0) + (k[hi] ? 127 : 0);
  return static_cast<uint8_t>(v);
}

// Shifts the signed range up to 0-65535 and keeps the high byte: -32768 gives 0, 0 gives 128 and
// 32767 gives 255. The sum is made in int, as it does not fit an Sint16.
uint8_t stick_byte(Sint16 v) { return static_cast<uint8_t>((static_cast<int>(v) + 32768) >> 8); }

int pressure_slot(uint16_t bit) {
  for (size_t i = 0; i < kPressureOrder.size(); ++i) {
    if (kPressureOrder[i] == bit) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// A failure here is not fatal: sample still reads the keyboard and skips the controllers.
SdlInput::SdlInput() {
  ok_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ok_) std::fprintf(stderr, "pads: no game controllers: %s\n", SDL_GetError());
}

// The controllers are closed while their subsystem is still running, and the subsystem is left
// only if the constructor entered it.
SdlInput::~SdlInput() {
  for (auto*& gc : pads_) {
    if (gc) SDL_GameControllerClose(gc);
    gc = nullptr;
  }
  if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Frees the slots of controllers that are gone, then gives each new one the first free slot. A
// controller keeps its port when the other is pulled out. One that fails to open leaves its slot
// null and is tried again at the next scan.
void SdlInput::attach() {
  for (auto*& gc : pads_) {
    if (gc && !SDL_GameControllerGetAttached(gc)) {
      SDL_GameControllerClose(gc);
      gc = nullptr;
    }
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // The index i can change as devices come and go, so an open controller is recognised by its
    // instance id.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    bool have = false;
    for (auto* gc : pads_) {
      if (gc && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)) == id) have = true;
    }
    if (have) continue;
    for (auto*& gc : pads_) {
      if (!gc) {
        gc = SDL_GameControllerOpen(i);
        break;
      }
    }
  }
}

void SdlInput::sample(std::array<Input, 2>& in, std::array<const Actuators*, 2> act) {
  for (auto& p : in) {
    // Analog mode is carried over the reset below, since no device here sets it; a port that was
    // empty starts in analog mode.
    const bool analog = p.kind == Kind::kNone ? true : p.analog;
    p = Input{};
    p.kind = Kind::kDualShock2;
    p.analog = analog;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    // With an Alt key held, Return switches the window to full screen and
    // back: it is not START then.
    const bool alt = k[SDL_SCANCODE_LALT] || k[SDL_SCANCODE_RALT];
    for (const Key& key : kKeys) {
      if (k[key.code] && !(alt && key.code == SDL_SCANCODE_RETURN)) in[0].buttons |= key.bit;
    }
    if (k[SDL_SCANCODE_TAB]) in[1].buttons |= kSelect;
    in[0].lx = key_axis(k, SDL_SCANCODE_J, SDL_SCANCODE_L);
    in[0].ly = key_axis(k, SDL_SCANCODE_I, SDL_SCANCODE_K);
    in[0].rx = key_axis(k, SDL_SCANCODE_F, SDL_SCANCODE_H);
    in[0].ry = key_axis(k, SDL_SCANCODE_T, SDL_SCANCODE_G);
  }
  // This comes before the controllers are read, so a trigger's measured pressure, written later,
  // replaces whatever a key for the same button got.
  for (auto& p : in) press_held(p);
  if (!ok_) return;
  // scan_ starts at 0, so the first sample scans at once; after that, 30 samples pass between
  // scans.
  if (scan_-- <= 0) {
    attach();
    scan_ = 30;
  }
  for (int port = 0; port < 2; ++port) {
    SDL_GameController* gc = pads_[port];
    if (!gc) continue;
    Input& p = in[port];
    for (const PadButton& b : kPadButtons) {
      if (SDL_GameControllerGetButton(gc, b.b)) {
        p.buttons |= b.bit;
        p.pressure[pressure_slot(b.bit)] = 255;
      }
    }
    const auto trigger = [&](SDL_GameControllerAxis axis, uint16_t bit) {
      const int v = SDL_GameControllerGetAxis(gc, axis);  // 0 .. 32767
      // Small trigger values are ignored. Just above the threshold, 4097 >> 7 gives a pressure of
      // 32, and a full pull of 32767 gives 255.
      if (v > 4096) {
        p.buttons |= bit;
        p.pressure[pressure_slot(bit)] = static_cast<uint8_t>(v >> 7);
      }
    };
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kL2);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kR2);
    const auto axis = [&](SDL_GameControllerAxis a) { return stick_byte(SDL_GameControllerGetAxis(gc, a)); };
    // The keyboard has priority: the controller's stick is used only if both axes are still at the
    // centre.
    if (p.lx == 128 && p.ly == 128) {
      p.lx = axis(SDL_CONTROLLER_AXIS_LEFTX);
      p.ly = axis(SDL_CONTROLLER_AXIS_LEFTY);
    }
    if (p.rx == 128 && p.ry == 128) {
      p.rx = axis(SDL_CONTROLLER_AXIS_RIGHTX);
      p.ry = axis(SDL_CONTROLLER_AXIS_RIGHTY);
    }
    const Actuators* a = act[port];
    // Only a new direct-value call starts a rumble. While a port has no controller its count is
    // not marked as passed on, so one plugged in later gets the latest values once.
    if (a && a->updates != rumbled_[port]) {
      rumbled_[port] = a->updates;
      // Refreshed every field while the game keeps sending; lapses by itself.
      SDL_GameControllerRumble(gc, static_cast<Uint16>(a->large * 257), a->small_on ? 0xffff : 0, 100);
    }
  }
}

}  // namespace padlib
