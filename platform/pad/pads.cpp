/*
 * Simulates two controller ports and answers the pad library's calls from them. in_ holds what the
 * players do, ports_ what the library has found out and been told; a difference in kind between
 * the two makes plug start detection again. Once per field, vblank refreshes in_ from a script or
 * SDL and then advances each port's state. Mode, pressure and alignment requests only start a
 * command, which a later vblank completes, while motor values apply at once. The global functions
 * at the end forward to the console's Pads.
 */
#include "platform/pad/pads.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/console.h"
#include "platform/ee/memory.h"
#include "platform/pad/libpad.h"
#include "platform/pad/script.h"
#include "platform/pad/sdl_input.h"
#include "platform/text.h"
#include "platform/timer/timers.h"

namespace padlib {
namespace {

// What the library learns of each kind of controller.
struct Model {
  bool extended;   // has the extended command set (else found as FindCTP1)
  uint8_t id;      // current identity in analog mode
  uint16_t ex_id;  // extended identity
  int actuators;
  bool pressure;   // pressure-sensitive buttons
  bool dual_mode;  // the ANALOG button switches it between identities 4 and 7
};

Model model_of(Kind k) {
  switch (k) {
    case Kind::kDigital:
      return {false, 4, 0, 0, false, false};
    case Kind::kDualShock:
      return {true, 7, 0, 2, false, true};
    case Kind::kDualShock2:
      return {true, 7, 0, 2, true, true};
    case Kind::kTwist:
      return {false, 2, 0, 0, false, false};
    case Kind::kDial:
      return {true, 7, 0x300, 1, false, false};
    case Kind::kJoystick:
      return {true, 5, 0, 0, false, false};
    case Kind::kNone:
      break;
  }
  return {false, 0, 0, 0, false, false};
}

// Actuator information (scePadInfoAct terms 1 to 4) of actuator n.
int act_term(Kind k, int n, int term) {
  // Terms count from 1, so term - 1 is the index: for the large motor (n 1), term 3 gives 8. Other
  // motors and terms give 0.
  if (k == Kind::kDial) {
    static constexpr int kDial[4] = {4, 3, 1, 1};
    return n == 0 && term >= 1 && term <= 4 ? kDial[term - 1] : 0;
  }
  // The small motor (on/off) and the large one (speed).
  static constexpr int kDual[2][4] = {{1, 0, 0, 1}, {1, 1, 8, 1}};
  return (n == 0 || n == 1) && term >= 1 && term <= 4 ? kDual[n][term - 1] : 0;
}

void check_slot(const char* call, int port, int slot) {
  if (port < 0 || port > 1 || slot != 0) ee::fatal("%s: no port %d slot %d", call, port, slot);
}

}  // namespace

Pads::Pads(const platform::PadSettings& settings, platform::Console& con) : con_(con), settings_(settings) { reset(); }
Pads::~Pads() = default;

// Clearing ports_ before plug matters, because plug carries the open flag over. Dropping the
// script hands input back to SDL, if the settings ask for it.
void Pads::reset() {
  in_ = {};
  ports_ = {};
  script_.reset();
  sdl_.reset();
  // Port 1 keeps the default kind, kNone, and stays empty.
  in_[0].kind = Kind::kDualShock2;
  plug(0);
}

int Pads::check(int port) {
  if (port < 0 || port > 1) ee::fatal("pads: no port %d", port);
  return port;
}

// Only the open flag survives a change of controller. Pressure mode, mode lock, motor alignment
// and a pending command are lost, so the game has to set them again.
void Pads::plug(int port) {
  Port& p = ports_[port];
  const Kind k = in_[port].kind;
  const bool open = p.open;
  p = Port{};
  p.open = open;
  p.kind = k;
  p.analog = in_[port].analog;
  if (k != Kind::kNone) {
    p.state = kFindPad;
    p.countdown = kFindFields;
  }
}

// Buttons and sticks show in the next report, as it reads in_ directly. A changed analog flag with
// the same kind waits for vblank, where a script or SDL may also overwrite this input.
void Pads::set_input(int port, const Input& in) {
  in_[check(port)] = in;
  if (in.kind != ports_[port].kind) plug(port);
}

bool Pads::load_script_text(const std::string& text, std::string* error) {
  // Parsing into a new Script leaves the one in use untouched when the text is bad.
  auto s = std::make_unique<Script>();
  if (!s->parse(text, error)) return false;
  script_ = std::move(s);
  // Applying the current field now lets a new controller kind start its detection without waiting
  // for the next vblank.
  script_->apply(current_field(), in_);
  for (int port = 0; port < 2; ++port) {
    if (in_[port].kind != ports_[port].kind) plug(port);
  }
  return true;
}

bool Pads::load_script_file(const std::string& path, std::string* error) {
  // A script is a few lines a second of play; this bounds what a device
  // that never ends (/dev/zero) would read.
  constexpr size_t kMaxScript = 16 << 20;
  std::ifstream f(path, std::ios::binary);
  std::string text;
  char chunk[1 << 16];
  while (f) {
    f.read(chunk, sizeof chunk);
    // The last read usually comes up short and fails the stream, yet gcount still tells how many
    // bytes arrived, so the tail is kept.
    text.append(chunk, static_cast<size_t>(f.gcount()));
    if (text.size() > kMaxScript) {
      if (error) *error = platform::printable(path) + ": larger than 16 MB";
      return false;
    }
  }
  // Only a read that reached the end sets eof; a file that did not open, or a read error, ends the
  // loop without it.
  if (!f.eof()) {
    if (error) *error = platform::printable(path) + ": cannot be read";
    return false;
  }
  std::string e;
  if (!load_script_text(text, &e)) {
    if (error) *error = platform::printable(path) + ":" + e;
    return false;
  }
  return true;
}

void Pads::vblank() {
  // A script takes precedence over SDL. With neither, in_ stays as set_input left it.
  if (script_) {
    script_->apply(current_field(), in_);
  } else if (settings_.sdl_input) {
    if (!sdl_) sdl_ = std::make_unique<SdlInput>();
    sdl_->sample(in_, {&ports_[0].act, &ports_[1].act});
  }
  for (int port = 0; port < 2; ++port) {
    Port& p = ports_[port];
    // The new controller's countdown gets its first tick at the next vblank, not in this one.
    if (in_[port].kind != p.kind) {
      plug(port);
      continue;
    }
    const Model m = model_of(p.kind);
    // Until the game locks the mode, the input's analog flag wins in each field, even over a mode
    // that a command has set.
    if (m.dual_mode && !p.locked) p.analog = in_[port].analog;
    // A countdown of n ends on the nth vblank. Kinds without the extended command set settle in
    // kFindCTP1, where they can be read but take no commands.
    if (p.state == kFindPad && --p.countdown <= 0) {
      p.state = m.extended ? kStable : kFindCTP1;
    } else if (p.state == kExecCmd && --p.countdown <= 0) {
      finish_command(p);
    }
  }
}

uint64_t Pads::current_field() const { return con_.timers->field(); }

const Pads::Port* Pads::usable(int port, int slot) const {
  if (port < 0 || port > 1 || slot != 0) return nullptr;
  const Port& p = ports_[port];
  // A port still being detected or executing a command is not usable, so reads and information
  // calls return 0 meanwhile.
  if (!p.open || (p.state != kStable && p.state != kFindCTP1)) return nullptr;
  return &p;
}

Pads::Port* Pads::usable(int port, int slot) {
  // The object is not const here, so the const added to share the lookup may be cast away.
  return const_cast<Port*>(static_cast<const Pads*>(this)->usable(port, slot));
}

int Pads::port_open(int port, int slot, const void* dma) {
  check_slot("scePadPortOpen", port, slot);
  const auto a = reinterpret_cast<uintptr_t>(dma);
  // The address must be a multiple of 64: 0x1040 & 63 is 0, but 0x1020 & 63 is 32 and stops the
  // program. The buffer is only checked here; read copies the report to its own argument.
  if (!ee::valid_range(a, 256) || (a & 63) != 0) {
    ee::fatal("scePadPortOpen: port %d wants a 64-byte aligned 256-byte buffer in memory, not %#lx", port,
              static_cast<unsigned long>(a));
  }
  ports_[port].open = true;
  return 1;
}

int Pads::port_close(int port, int slot) {
  check_slot("scePadPortClose", port, slot);
  // The port's state and modes remain, and vblank goes on updating them, so opening it again does
  // not repeat the detection.
  ports_[port].open = false;
  return 1;
}

int Pads::get_state(int port, int slot) const {
  if (port < 0 || port > 1 || slot != 0 || !ports_[port].open) return kDisconnected;
  return ports_[port].state;
}

int Pads::get_req_state(int port, int slot) const {
  if (port < 0 || port > 1 || slot != 0) return kReqFailed;
  return ports_[port].req;
}

std::array<uint8_t, 32> Pads::report(int port) const {
  const Port& p = ports_[check(port)];
  const Input& in = in_[port];
  const Model m = model_of(p.kind);
  std::array<uint8_t, 32> r{};
  // The low four bits count the halfwords after the first two bytes. 0x41 serves the digital pad,
  // a DualShock kind with analog off and an empty port.
  uint8_t id = 0x41;
  if (p.kind == Kind::kTwist) {
    id = 0x23;
  } else if (p.kind == Kind::kJoystick) {
    id = 0x53;
  } else if (m.id == 7 && (p.analog || !m.dual_mode)) {
    id = p.press_mode ? 0x79 : 0x73;
  }
  r[1] = id;
  // Held buttons are 0 bits here, the reverse of Input: with only cross (0x0040) held, r[2] is
  // 0xFF and r[3] is 0xBF.
  r[2] = static_cast<uint8_t>(~(in.buttons >> 8));
  r[3] = static_cast<uint8_t>(~in.buttons);
  if (id == 0x23) {
    r[4] = in.twist;
    r[5] = in.twist_buttons[0];
    r[6] = in.twist_buttons[1];
    r[7] = in.twist_buttons[2];
  } else if (id != 0x41) {
    r[4] = in.rx;
    r[5] = in.ry;
    r[6] = in.lx;
    r[7] = in.ly;
  }
  // In the other modes bytes 8 to 19 stay 0.
  if (id == 0x79) std::memcpy(&r[8], in.pressure.data(), 12);
  return r;
}

int Pads::read(int port, int slot, uint8_t* rdata) const {
  if (!rdata) ee::fatal("scePadRead: no receive buffer for port %d", port);
  if (!usable(port, slot)) return 0;
  const auto r = report(port);
  // All 32 bytes are copied whatever the mode, so rdata needs room for them; the return value
  // counts only the meaningful ones: 4 for 0x41, 8 for 0x73, 20 for 0x79.
  std::memcpy(rdata, r.data(), r.size());
  return 2 + 2 * (r[1] & 15);
}

int Pads::info_mode(int port, int slot, int term, int offs) const {
  const Port* p = usable(port, slot);
  if (!p) return 0;
  const Model m = model_of(p->kind);
  // A DualShock kind reports identity 4 while analog is off, though its model says 7.
  const bool digital_now = m.dual_mode && !p->analog;
  if (term == InfoModeCurID) return digital_now ? 4 : m.id;
  if (!m.extended) return 0;
  switch (term) {
    case InfoModeCurExID:
      return m.ex_id;
    case InfoModeCurExOffs:
      return m.dual_mode && p->analog ? 1 : 0;
    case InfoModeIdTable:
      if (m.dual_mode) {
        // An offs of -1 asks for the length of the identity table, other values for an entry. In
        // dual mode entry 0 is 4 and entry 1 is 7, the same numbering as InfoModeCurExOffs and
        // set_main_mode.
        if (offs == -1) return 2;
        return offs == 0 ? 4 : offs == 1 ? 7 : 0;
      }
      if (offs == -1) return 1;
      return offs == 0 ? m.id : 0;
    default:
      return 0;
  }
}

int Pads::info_act(int port, int slot, int actno, int term) const {
  const Port* p = usable(port, slot);
  if (!p) return 0;
  const Model m = model_of(p->kind);
  // A negative actno asks for the number of actuators.
  if (actno < 0) return m.actuators;
  if (actno >= m.actuators) return 0;
  return act_term(p->kind, actno, term);
}

int Pads::info_press_mode(int port, int slot) const {
  const Port* p = usable(port, slot);
  return p && model_of(p->kind).pressure ? 1 : 0;
}

int Pads::start_command(int port, int slot, Cmd cmd) {
  Port* p = usable(port, slot);
  // Leaving kStable below makes the port refuse further commands until vblank has finished this
  // one.
  if (!p || p->state != kStable) return 0;
  p->cmd = cmd;
  p->state = kExecCmd;
  p->req = kReqBusy;
  p->countdown = kCommandFields;
  return 1;
}

void Pads::finish_command(Port& p) {
  // Support is checked only here: a command the controller lacks is accepted with 1 and shows up
  // later as kReqFailed. Either way the port returns to kStable.
  const Model m = model_of(p.kind);
  bool ok = false;
  switch (p.cmd) {
    case Cmd::kMainMode:
      ok = m.dual_mode;
      if (ok) {
        p.analog = p.cmd_offs == 1;
        p.locked = p.cmd_lock == 3;
        // Switching to digital by command drops pressure mode, so a later return to analog reports
        // 0x73, not 0x79. The ANALOG button leaves press_mode alone.
        if (!p.analog) p.press_mode = false;
      }
      break;
    case Cmd::kPressOn:
    case Cmd::kPressOff:
      ok = m.pressure;
      if (ok) p.press_mode = p.cmd == Cmd::kPressOn;
      break;
    case Cmd::kAlign:
      ok = m.actuators > 0;
      if (ok) p.act.align = p.cmd_align;
      break;
    case Cmd::kNone:
      ok = true;
      break;
  }
  p.cmd = Cmd::kNone;
  p.req = ok ? kReqComplete : kReqFailed;
  p.state = kStable;
}

int Pads::set_main_mode(int port, int slot, int offs, int lock) {
  if (!start_command(port, slot, Cmd::kMainMode)) return 0;
  // The arguments are stored only after acceptance, so a refused call cannot alter those of a
  // running command; finish_command reads them in a later vblank.
  ports_[port].cmd_offs = offs;
  ports_[port].cmd_lock = lock;
  return 1;
}

int Pads::enter_press_mode(int port, int slot) { return start_command(port, slot, Cmd::kPressOn); }
int Pads::exit_press_mode(int port, int slot) { return start_command(port, slot, Cmd::kPressOff); }

int Pads::set_act_align(int port, int slot, const uint8_t* data) {
  if (!data) ee::fatal("scePadSetActAlign: no alignment for port %d", port);
  if (!start_command(port, slot, Cmd::kAlign)) return 0;
  // The copy waits in cmd_align, and the old alignment drives the motors until the command
  // completes.
  std::memcpy(ports_[port].cmd_align.data(), data, 6);
  return 1;
}

int Pads::set_act_direct(int port, int slot, const uint8_t* data) {
  if (!data) ee::fatal("scePadSetActDirect: no values for port %d", port);
  Port* p = usable(port, slot);
  if (!p || model_of(p->kind).actuators == 0) return 0;
  Actuators& a = p->act;
  std::memcpy(a.direct.data(), data, 6);
  // Both motors are cleared first, so one that no byte is aligned to turns off.
  a.small_on = false;
  a.large = 0;
  for (int i = 0; i < 6; ++i) {
    // align[i] names the motor that byte i drives. With align starting 0, 1 and data starting 1,
    // 200, the small motor is on and the large one runs at 200. If two bytes name the same motor,
    // the later wins.
    if (a.align[i] == 0) a.small_on = data[i] != 0;
    if (a.align[i] == 1) a.large = data[i];
  }
  a.updates += 1;
  a.last_field = current_field();
  return 1;
}

}  // namespace padlib

namespace {
padlib::Pads& pads() { return *platform::console().pads; }
}  // namespace

// Leaves the ports as they are; resetting them is up to Pads::reset.
int scePadInit(int) { return 1; }
int scePadPortOpen(int port, int slot, void* dma) { return pads().port_open(port, slot, dma); }
int scePadPortClose(int port, int slot) { return pads().port_close(port, slot); }
int scePadGetState(int port, int slot) { return pads().get_state(port, slot); }
int scePadGetReqState(int port, int slot) { return pads().get_req_state(port, slot); }
int scePadRead(int port, int slot, unsigned char* rdata) { return pads().read(port, slot, rdata); }
int scePadInfoMode(int port, int slot, int term, int offs) { return pads().info_mode(port, slot, term, offs); }
int scePadInfoAct(int port, int slot, int actno, int term) { return pads().info_act(port, slot, actno, term); }
int scePadInfoPressMode(int port, int slot) { return pads().info_press_mode(port, slot); }
int scePadSetMainMode(int port, int slot, int offs, int lock) { return pads().set_main_mode(port, slot, offs, lock); }
int scePadEnterPressMode(int port, int slot) { return pads().enter_press_mode(port, slot); }
int scePadExitPressMode(int port, int slot) { return pads().exit_press_mode(port, slot); }
int scePadSetActAlign(int port, int slot, const unsigned char* data) { return pads().set_act_align(port, slot, data); }
int scePadSetActDirect(int port, int slot, const unsigned char* data) {
  return pads().set_act_direct(port, slot, data);
}
