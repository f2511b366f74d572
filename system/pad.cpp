/*
 * Turns the reports of two controllers into held, newly pressed and repeating buttons and two
 * decoded sticks. rvInitPad has to run first: Init gives each controller its port number, which
 * Open then uses. On each rvGetPad, Read moves a controller's phase machine one step: identify,
 * align actuators or switch pressure mode, settle, then read. Update decodes a report only while
 * Read has set PADEX_VALID, and otherwise shows an idle controller. The rvGet getters return what
 * the last Update left.
 */
#include "system/pad.h"

#include <cmath>

#include "platform/pad/libpad.h"

CPadControl pad;

// Indexed by direction, clockwise from right: entry 2 is 0x6000, right and down together.
const u32 analog_to_degital[9] = {0, 0x2000, 0x6000, 0x4000, 0xc000, 0x8000, 0x9000, 0x1000, 0x3000};
const u32 PadPressKeyAssignFromDigital[12] = {0x2000, 0x8000, 0x1000, 0x4000, 0x10, 0x20,
                                              0x40,   0x80,   0x4,    0x8,    0x1,  0x2};

namespace {

// The library's connection states.
enum : u32 {
  PAD_DISCONNECTED = 0,
  PAD_FINDPAD = 1,
  PAD_FINDCTP1 = 2,
  PAD_EXECCMD = 5,
  PAD_STABLE = 6,
  PAD_ERROR = 7,
};
enum : int { REQ_COMPLETE = 0, REQ_FAILED = 1 };

constexpr float kPi = 3.141592f;
constexpr float kPi2 = 6.283184f;

const u8 kAlignAnalog[6] = {0, 1, 0xff, 0xff, 0xff, 0xff};
const u8 kAlignDial[6] = {0, 0xff, 0xff, 0xff, 0xff, 0xff};

// Each controller's own receive buffer for the library.
alignas(64) u8 PadDmaBuff[2][256];

// The next phase after a request: back on failure, on when done, else stay.
u32 after_request(int port, u32 phase, u32 failed, u32 done) {
  const int r = scePadGetReqState(port, 0);
  if (r == REQ_FAILED) return failed;
  if (r == REQ_COMPLETE) return done;
  return phase;
}

}  // namespace

// x and y are raw stick bytes, 128 at the centre, with y growing downwards. An exact centre clears
// everything but ldirection and langle, which keep the last push.
void CAnalogPad::Makeup(int x, int y) {
  ih = x - 128;
  iv = y - 128;
  if (x == 128 && y == 128) {
    ih = iv = 0;
    direction = 0;
    angle = scalar = lscalar = fh = fv = 0.0f;
    return;
  }
  // Evens out the two sides: byte 0 gives -128, but byte 255 gives only 127 and needs the extra 1.
  if (ih > 0) ih += 1;
  if (iv > 0) iv += 1;
  angle = std::atan2(static_cast<float>(iv), static_cast<float>(ih));
  scalar = std::sqrt(static_cast<float>(ih * ih + iv * iv));
  // A corner push is about 181 long, so it is cut to 128; anything under 80 has no strength.
  lscalar = scalar < 80.0f ? 0.0f : (scalar > 128.0f ? 128.0f : scalar);
  fh = std::cos(angle) * lscalar;
  fv = std::sin(angle) * lscalar;
  // This limit is lower than the 80 above, so a light push can have a direction while its vector
  // is still zero.
  if (scalar > 64.0f) {
    float a = angle;
    if (a > kPi) a -= kPi2;
    if (a < -kPi) a += kPi2;
    a += kPi;
    // Cuts the circle into 16 parts and joins them in pairs centred on the eight directions.
    // Straight down is pi/2, so a is 1.5 pi and the floor gives 12; 12 + 25 = 37, & 15 gives 5, /
    // 2 gives 2, + 1 gives 3.
    direction = ((static_cast<int>(std::floor(a * 16.0f / kPi2)) + 25) & 15) / 2 + 1;
    ldirection = direction;
    langle = angle;
  } else {
    direction = 0;
  }
}

void CAnalogPad::AttachFrom(int lvl) {
  const int x = (lvl & PAD_LEFT) ? 0 : (lvl & PAD_RIGHT) ? 255 : 128;
  const int y = (lvl & PAD_UP) ? 0 : (lvl & PAD_DOWN) ? 255 : 128;
  Makeup(x, y);
}

void CBasicPad::Open(const void* dma) {
  const CPadSetup s = PadPortSlot();
  while (scePadPortOpen(s.port, s.slot, const_cast<void*>(dma)) != 1) {
  }
}

void CBasicPad::Close() {
  const CPadSetup s = PadPortSlot();
  while (scePadPortClose(s.port, s.slot) != 1) {
  }
}

// Mode 0 forgets the controller itself, with its option bits and setup phase; any other mode
// resets only the button state and repeat timing. Neither touches the port number in id.
void CBasicPad::Clear(int mode) {
  if (mode == 0) {
    pad_status = 0;
    exec_status = 0x68;  // actuators on, 0x20, no analog identity
    fix_pad_status = 0;
    phase = 0;
    info_mode = 0;
    info_mode_ex = 0;
    kind = 0;
    looks = 0;
    error_count = 0;
    for (u8& a : act_data) a = 0;
    for (CPressButton& b : pb) b = {};
    for (CPressButton& b : neg.pb) b = {};
  }
  repmask = 0xf0ff;
  repf = 21;
  reps = 6;
  lvl = lvl_last = trg = rep = rep_last = repcnt = 0;
}

// Only starts the switch, and only when the wanted mode differs. Read carries it out over later
// calls, and reports stay invalid until it has settled again.
void CBasicPad::SetPressureMode(const bool& on) {
  if (((exec_status & PADEX_PRESSURE) != 0) != on) phase = on ? 48 : 56;
}

u32 CBasicPad::GetModeID() {
  const CPadSetup s = PadPortSlot();
  // The extended ID wins when there is one, but Update picks the report layout by info_mode, so
  // both are kept.
  info_mode_ex = static_cast<u32>(scePadInfoMode(s.port, s.slot, InfoModeCurExID, 0));
  info_mode = static_cast<u32>(scePadInfoMode(s.port, s.slot, InfoModeCurID, 0));
  return info_mode_ex != 0 ? info_mode_ex : info_mode;
}

void CBasicPad::Read() {
  const CPadSetup s = PadPortSlot();
  const int port = s.port, slot = s.slot;
  // Set again only by a successful read in phase 257, so every early return leaves the controller
  // idle for Update.
  exec_status &= ~PADEX_VALID;
  pad_status = static_cast<u32>(scePadGetState(port, slot));
  switch (pad_status) {
    case PAD_DISCONNECTED:
      // Unplugging also drops the option bits, so pressure mode and the stick and button
      // conversions must be asked for again.
      Clear(0);
      return;
    case PAD_FINDCTP1:
    case PAD_STABLE:
      if (GetModeID() != fix_pad_status) phase = 0;
      break;
    case PAD_ERROR:
      phase = 0;
      error_count += 1;
      return;
    default:  // finding, or executing a command
      return;
  }
  auto set_looks = [&](s32 v) {
    if (looks == 0) looks = v;
  };
  switch (phase) {
    case 0: {
      const u32 ident = GetModeID();
      // fix_pad_status keeps the ID as reported, while kind may be replaced below. The identity
      // test above uses the former, so a replaced kind does not restart the setup.
      kind = fix_pad_status = ident;
      if (pad_status == PAD_FINDCTP1) {
        if (ident == 2) {
          set_looks(5);
          exec_status &= ~PADEX_NO_ANALOG;
          phase = 256;
        } else if (ident == 5) {
          phase = 512;
        } else {
          set_looks(1);
          exec_status |= PADEX_NO_ANALOG;
          phase = 256;
        }
        break;
      }
      exec_status &= ~PADEX_NO_ANALOG;
      if (ident == 7) {
        phase = 32;
      } else if (ident == 0x300) {
        phase = 64;
      } else if (ident == 5) {
        set_looks(4);
        phase = 512;
      } else {
        exec_status |= PADEX_NO_ANALOG;
        // The remaining IDs are sorted by the actuators they report: none gives kind 5, two give
        // kind 7.
        const int n = scePadInfoAct(port, slot, -1, 0);
        const int t1 = scePadInfoAct(port, slot, 0, InfoActFunc);
        const int t2 = scePadInfoAct(port, slot, 0, InfoActSub);
        if (n == 1 && t1 == 4 && t2 == 3) {
          kind = 0x300;
          phase = 64;
        } else if (n == 2) {
          kind = 7;
          phase = 32;
        } else if (n == 0) {
          set_looks(4);
          kind = 5;
          phase = 256;
        } else {
          set_looks(9);
          kind = 0;
          phase = 512;
        }
      }
      break;
    }
    case 16:
      if (scePadSetMainMode(port, slot, 1, 0) == 1) phase = 17;
      break;
    case 17:
      phase = after_request(port, phase, 16, 0);
      break;
    case 32:
      looks = scePadInfoPressMode(port, slot) == 1 ? 3 : 2;
      exec_status |= PADEX_ACT_ALIGNED;
      // If the request is not accepted the phase stays and the next call tries again; phase 33
      // waits for an accepted one to finish.
      if (scePadSetActAlign(port, slot, kAlignAnalog) == 1) phase = 33;
      break;
    case 33:
      phase = after_request(port, phase, 32, 256);
      break;
    case 48:
      if (scePadInfoPressMode(port, slot) != 1) {
        phase = 256;
        break;
      }
      exec_status |= PADEX_PRESSURE;
      phase = 49;
      if (scePadEnterPressMode(port, slot) == 1) phase = 50;
      break;
    case 49:
      if (scePadEnterPressMode(port, slot) == 1) phase = 50;
      break;
    case 56:
      if (scePadInfoPressMode(port, slot) != 1) {
        phase = 256;
        break;
      }
      exec_status &= ~PADEX_PRESSURE;
      phase = 57;
      if (scePadExitPressMode(port, slot) == 1) phase = 58;
      break;
    case 57:
      if (scePadExitPressMode(port, slot) == 1) phase = 58;
      break;
    case 50:
    case 58:
      // A failed request goes back one phase to be sent again: 50 to 49, or 58 to 57.
      phase = after_request(port, phase, phase - 1, 256);
      break;
    case 64:
      exec_status |= PADEX_ACT_ALIGNED;
      looks = 6;
      if (scePadSetActAlign(port, slot, kAlignDial) == 1) phase = 65;
      break;
    case 65:
      phase = after_request(port, phase, 64, 256);
      break;
    case 256:
      stable_counter = 0;
      phase = 257;
      break;
    case 257:
      // The first read comes on the ninth frame after the controller reached
      // phase 256.
      if (stable_counter < 7) {
        stable_counter += 1;
        break;
      }
      if (scePadRead(port, slot, raw) != 0) {
        exec_status |= PADEX_VALID;
        if ((exec_status & (PADEX_ACT_ON | PADEX_ACT_ALIGNED)) == (PADEX_ACT_ON | PADEX_ACT_ALIGNED)) {
          scePadSetActDirect(port, slot, kind == 0x300 ? jog.act_data : act_data);
        }
      }
      break;
    default:  // 512: unsupported until it is unplugged or changes identity
      break;
  }
}

// Runs before the opposite conversion in Update, which needs all direction buttons up, so with
// both options on the two cannot feed each other.
void CBasicPad::DTOA() {
  if (analog[1].lscalar == 0.0f && (exec_status & PADEX_BUTTONS_TO_STICK) && (lvl & 0xf000)) {
    analog[1].AttachFrom(static_cast<int>(lvl));
  }
}

void CBasicPad::Update(bool no_read) {
  if (!no_read) Read();
  if (exec_status & PADEX_VALID) {
    lvl_last = lvl;
    // A pressed button is a 0 bit in the report: bytes 0xff and 0xbf invert to 0x0040, PAD_CROSS.
    lvl = ~((static_cast<u32>(raw[2]) << 8) | raw[3]) & 0xffff;
    switch (info_mode) {
      case 2:
        neg.angle = raw[4];
        for (int k = 0; k < 3; ++k) {
          neg.pb[k].last_pressure = neg.pb[k].pressure;
          neg.pb[k].pressure = raw[5 + k];
        }
        if (raw[5] >= 64) lvl |= PAD_CROSS;
        if (raw[6] >= 64) lvl |= PAD_SQUARE;
        if (raw[7] >= 64) lvl |= PAD_L1;
        analog[0].Makeup(128, 128);
        analog[1].Makeup(128, 128);
        break;
      case 5:
      case 7:
        analog[0].Makeup(raw[4], raw[5]);
        analog[1].Makeup(raw[6], raw[7]);
        if (exec_status & PADEX_PRESSURE) {
          for (int i = 0; i < 12; ++i) {
            pb[i].last_pressure = pb[i].pressure;
            pb[i].pressure = raw[8 + i];
          }
        }
        break;
      default:
        analog[0].Makeup(128, 128);
        analog[1].Makeup(128, 128);
        break;
    }
    DTOA();
    if (analog[1].lscalar != 0.0f && (exec_status & PADEX_STICK_TO_BUTTONS) && !(lvl & 0xf000)) {
      // A nonzero strength means a length of at least 80, so Makeup has just refreshed ldirection.
      const s32 d = analog[1].ldirection;
      if (d >= 0 && d <= 8) lvl |= analog_to_degital[d];
    }
    // Pressures follow the buttons while actuators are on and the pressure
    // mode is off.
    if ((exec_status & (PADEX_PRESSURE | PADEX_ACT_ON)) == PADEX_ACT_ON) {
      for (int i = 0; i < 12; ++i) {
        pb[i].last_pressure = pb[i].pressure;
        pb[i].pressure = (lvl & PadPressKeyAssignFromDigital[i]) ? CPressButton::default_pressure : 0;
      }
    }
  } else {
    // With both at 0 nothing triggers now, and a button still held when reports return counts as
    // newly pressed.
    lvl = lvl_last = 0;
    analog[0].Makeup(128, 128);
    analog[1].Makeup(128, 128);
    neg = {};
    for (CPressButton& b : pb) b = {};
  }
  trg = lvl & ~lvl_last;
  rep = lvl & repmask;
  if (rep != 0) {
    // Fires on the first call of a hold, then waits. With repf 21 and reps 6 the count reaches 21
    // and drops to 15, so rep shows on calls 1, 21, 27 and 33. One counter serves all buttons, so
    // a second button pressed during a hold does not restart the wait.
    repcnt += 1;
    if (repcnt != 1) {
      if (repcnt < repf) {
        rep = 0;
      } else {
        repcnt -= reps;
      }
    }
    rep_last = rep;
  } else {
    rep_last = 0;
    repcnt = 0;
  }
}

void CPadControl::Init() {
  while (scePadInit(0) != 1) {
  }
  for (u32 i = 0; i < 2; ++i) paddata[i].id = i;
}

void CPadControl::Open() {
  for (int i = 0; i < 2; ++i) paddata[i].Open(PadDmaBuff[i]);
  ClearAll(0);
}

void CPadControl::Close() {
  for (CBasicPad& p : paddata) p.Close();
}

void CPadControl::Update(bool no_read) {
  for (CBasicPad& p : paddata) p.Update(no_read);
}

void CPadControl::Clear(int port, int mode) {
  if (port == 0 || port == 1) paddata[port].Clear(mode);
}

void CPadControl::ClearAll(int mode) {
  for (CBasicPad& p : paddata) p.Clear(mode);
}

void rvInitPad() {
  pad.Init();
  pad.Open();
}

void rvGetPad() { pad.Update(false); }

namespace {

// A port's controller, or null for a port number other than 0 and 1.
const CBasicPad* port_pad(int n) { return n == 0 || n == 1 ? &pad.paddata[n] : nullptr; }

// A wrong port gives zero of the field's type, the same as a centred stick.
template <class T>
T stick_value(int n, int stick, T CAnalogPad::*field) {
  const CBasicPad* p = port_pad(n);
  return p ? p->analog[stick].*field : T{};
}

}  // namespace

u32 rvGetPlvl(int n) { return port_pad(n) ? port_pad(n)->lvl : 0; }
u32 rvGetPtrg(int n) { return port_pad(n) ? port_pad(n)->trg : 0; }
u32 rvGetPrep(int n) { return port_pad(n) ? port_pad(n)->rep : 0; }

int rvGetPr3ih(int n) { return stick_value(n, 0, &CAnalogPad::ih); }
int rvGetPr3iv(int n) { return stick_value(n, 0, &CAnalogPad::iv); }
int rvGetPr3dir(int n) { return stick_value(n, 0, &CAnalogPad::direction); }
float rvGetPr3fh(int n) { return stick_value(n, 0, &CAnalogPad::fh); }
float rvGetPr3fv(int n) { return stick_value(n, 0, &CAnalogPad::fv); }
float rvGetPr3angle(int n) { return stick_value(n, 0, &CAnalogPad::angle); }
float rvGetPr3scalar(int n) { return stick_value(n, 0, &CAnalogPad::scalar); }
float rvGetPr3lscalar(int n) { return stick_value(n, 0, &CAnalogPad::lscalar); }
int rvGetPl3ih(int n) { return stick_value(n, 1, &CAnalogPad::ih); }
int rvGetPl3iv(int n) { return stick_value(n, 1, &CAnalogPad::iv); }
int rvGetPl3dir(int n) { return stick_value(n, 1, &CAnalogPad::direction); }
float rvGetPl3fh(int n) { return stick_value(n, 1, &CAnalogPad::fh); }
float rvGetPl3fv(int n) { return stick_value(n, 1, &CAnalogPad::fv); }
float rvGetPl3angle(int n) { return stick_value(n, 1, &CAnalogPad::angle); }
float rvGetPl3scalar(int n) { return stick_value(n, 1, &CAnalogPad::scalar); }
float rvGetPl3lscalar(int n) { return stick_value(n, 1, &CAnalogPad::lscalar); }
