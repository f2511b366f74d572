// The two pad ports and the pad library the game calls.
//
// Each port holds what is plugged into it (a controller kind) and the
// library's view of it: the connection state, the mode the controller is in,
// the command in flight, the actuator alignment and the last actuator values.
// What the player does comes from an input script (headless runs and tests;
// a script wins in a window too) or, in a window, from the SDL keyboard and
// game controllers; it is sampled once per field.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pad/input.h"
#include "platform/settings.h"

namespace platform {
class Console;
}

namespace padlib {

class Script;
class SdlInput;

// The library's connection states (scePadGetState).
enum State : int {
  kDisconnected = 0,
  kFindPad = 1,
  kFindCTP1 = 2,  // found; the controller has no extended command set
  kExecCmd = 5,
  kStable = 6,
  kError = 7,
};

// The library's request states (scePadGetReqState).
enum ReqState : int {
  kReqComplete = 0,
  kReqFailed = 1,
  kReqBusy = 2,
};

// Fields a plugged controller spends being found, and a command in flight.
constexpr int kFindFields = 2;
constexpr int kCommandFields = 2;

// The actuators of one port as the last values made them.
struct Actuators {
  std::array<uint8_t, 6> align{0xff, 0xff, 0xff, 0xff, 0xff, 0xff};  // last alignment accepted
  std::array<uint8_t, 6> direct{};                                   // last direct values sent
  bool small_on = false;                                             // the small motor (on/off)
  uint8_t large = 0;                                                 // the large motor's speed
  uint64_t updates = 0;                                              // direct-value calls accepted
  uint64_t last_field = 0;                                           // field of the last accepted call
};

class Pads {
 public:
  // The ports of con, whose timers count the fields; settings choose
  // the input without a script.
  Pads(const platform::PadSettings& settings, platform::Console& con);
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;

  // Port 1 holds an idle DualShock 2 in analog mode, port 2 is empty, no
  // script runs and no port is open.
  void reset();

  // A field has passed: the input of the new field is sampled (script, or
  // SDL in a window), and controllers being found or executing a command
  // move on.
  void vblank();

  // Runs an input script from now on (see platform/pad/script.h for the
  // format). False with a message (file, line, what) when it cannot be read.
  bool load_script_file(const std::string& path, std::string* error);
  bool load_script_text(const std::string& text, std::string* error);

  // Sets what a port's player does now (tests; overrides the sources until
  // the next sample). port is 0 or 1.
  void set_input(int port, const Input& in);
  const Input& input(int port) const { return in_[check(port)]; }

  const Actuators& actuators(int port) const { return ports_[check(port)].act; }
  int state(int port) const { return ports_[check(port)].state; }
  bool pressure_mode(int port) const { return ports_[check(port)].press_mode; }
  bool analog_mode(int port) const { return ports_[check(port)].analog; }

  // The library calls (the C entry points below forward here).
  int port_open(int port, int slot, const void* dma);
  int port_close(int port, int slot);
  int get_state(int port, int slot) const;
  int get_req_state(int port, int slot) const;
  int read(int port, int slot, uint8_t* rdata) const;
  int info_mode(int port, int slot, int term, int offs) const;
  int info_act(int port, int slot, int actno, int term) const;
  int info_press_mode(int port, int slot) const;
  int set_main_mode(int port, int slot, int offs, int lock);
  int enter_press_mode(int port, int slot);
  int exit_press_mode(int port, int slot);
  int set_act_align(int port, int slot, const uint8_t* data);
  int set_act_direct(int port, int slot, const uint8_t* data);

  // Bytes of the report a port gives now (scePadRead), for tests.
  std::array<uint8_t, 32> report(int port) const;

 private:
  enum class Cmd { kNone, kMainMode, kPressOn, kPressOff, kAlign };

  struct Port {
    Kind kind = Kind::kNone;  // what is plugged in
    bool open = false;
    int state = kDisconnected;
    int req = kReqComplete;
    int countdown = 0;  // fields left of finding or of the command
    Cmd cmd = Cmd::kNone;
    int cmd_offs = 0, cmd_lock = 0;
    std::array<uint8_t, 6> cmd_align{};
    bool analog = true;   // DualShock kinds: analog mode (else digital)
    bool locked = false;  // the ANALOG button is locked
    bool press_mode = false;
    Actuators act;
  };

  static int check(int port);
  uint64_t current_field() const;
  Port* usable(int port, int slot);
  const Port* usable(int port, int slot) const;
  int start_command(int port, int slot, Cmd cmd);
  void plug(int port);
  void finish_command(Port& p);

  platform::Console& con_;
  platform::PadSettings settings_;
  std::array<Input, 2> in_;  // what the players do this field
  std::array<Port, 2> ports_;
  std::unique_ptr<Script> script_;
  std::unique_ptr<SdlInput> sdl_;
};

}  // namespace padlib
