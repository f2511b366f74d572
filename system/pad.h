// Pads: the per-frame snapshot the game state keeps, the two controller
// objects that follow each port through connection, modes and actuators, and
// the getters the rest of the game reads them with.
#pragma once

#include "platform/ee/eetypes.h"

struct kPadDATA {
  u32 cnt;
  u32 status;
  u32 lvl;  // held
  u8 r3h, r3v, l3h, l3v;
  u32 lvl2;
  u16 trg;  // newly pressed
  u16 trgbuf;
  u16 rep;  // auto-repeat
  u16 reptimer;
  u32 pad;
};
static_assert(sizeof(kPadDATA) == 32);

// Button bits of the pad library.
enum : u32 {
  PAD_L2 = 0x0001,
  PAD_R2 = 0x0002,
  PAD_L1 = 0x0004,
  PAD_R1 = 0x0008,
  PAD_TRIANGLE = 0x0010,
  PAD_CIRCLE = 0x0020,
  PAD_CROSS = 0x0040,
  PAD_SQUARE = 0x0080,
  PAD_SELECT = 0x0100,
  PAD_L3 = 0x0200,
  PAD_R3 = 0x0400,
  PAD_START = 0x0800,
  PAD_UP = 0x1000,
  PAD_RIGHT = 0x2000,
  PAD_DOWN = 0x4000,
  PAD_LEFT = 0x8000,
};

// exec_status bits.
enum : u32 {
  PADEX_STICK_TO_BUTTONS = 0x1,
  PADEX_BUTTONS_TO_STICK = 0x2,
  PADEX_NO_ANALOG = 0x8,
  PADEX_PRESSURE = 0x10,
  PADEX_ACT_ON = 0x40,
  PADEX_ACT_ALIGNED = 0x80,
  PADEX_VALID = 0x100,
};

struct CPadSetup {
  s32 port, slot;
};

struct CPressButton {
  static constexpr u32 default_pressure = 255;
  u32 pressure;
  u32 last_pressure;
};

// One analog stick.
struct CAnalogPad {
  s32 ih, iv;      // centred position, -128 .. 128
  s32 direction;   // 1 right, 3 down, 5 left, 7 up, diagonals between; 0 centred or weak
  float angle;     // radians
  float scalar;    // distance from centre
  float lscalar;   // strength after the dead zone and the clamp
  float fh, fv;    // the stick vector of strength lscalar
  s32 ldirection;  // last direction while pushed
  float langle;    // last angle while pushed

  void Makeup(int x, int y);
  void AttachFrom(int lvl);
};
static_assert(sizeof(CAnalogPad) == 40);

// The twist controller's state.
struct CTorqPad {
  s32 angle;
  CPressButton pb[3];
};

// The dial controller's state.
struct CJogPad {
  float angle;
  s32 rotate, direction_flag, motor, safety_mode, safety_cnt;
  u8 act_data[6];
};

struct CBasicPad {
  u8 raw[64];  // the library's report
  u32 id;      // port 0 or 1
  u32 exec_status;
  u32 pad_status;
  u32 fix_pad_status;
  u32 phase;
  u32 info_mode;
  u32 info_mode_ex;
  u32 kind;  // 7 analog with actuators, 5 digital, 0x300 twist-and-dial kind, 0 other
  u32 stable_counter;
  s32 looks;  // 1 digital, 2 analog, 3 analog with pressure, 4 no actuators, 5 FindCTP1, 6 dial, 9 other
  s32 error_count;
  u32 lvl, lvl_last, trg, rep, rep_last, repcnt, repmask, repf, reps;
  u8 act_data[6];
  CAnalogPad analog[2];  // right stick, left stick
  CPressButton pb[12];
  CTorqPad neg;
  CJogPad jog;

  void Open(const void* dma);
  void Close();
  void Clear(int mode);
  void SetPressureMode(const bool& on);
  u32 GetModeID();
  void Read();
  void Update(bool no_read);
  void DTOA();
  CPadSetup PadPortSlot() const { return {static_cast<s32>(id), 0}; }
};

struct CPadControl {
  CBasicPad paddata[2];

  void Init();
  void Open();
  void Close();
  void Update(bool no_read);
  void Clear(int port, int mode);
  void ClearAll(int mode);
};

extern CPadControl pad;

// Direction (0 .. 8) to direction buttons.
extern const u32 analog_to_degital[9];
// The twelve pressure buttons in report order.
extern const u32 PadPressKeyAssignFromDigital[12];

void rvInitPad();
void rvGetPad();
u32 rvGetPlvl(int port);
u32 rvGetPtrg(int port);
u32 rvGetPrep(int port);
int rvGetPr3ih(int port);
int rvGetPr3iv(int port);
int rvGetPr3dir(int port);
float rvGetPr3fh(int port);
float rvGetPr3fv(int port);
float rvGetPr3angle(int port);
float rvGetPr3scalar(int port);
float rvGetPr3lscalar(int port);
int rvGetPl3ih(int port);
int rvGetPl3iv(int port);
int rvGetPl3dir(int port);
float rvGetPl3fh(int port);
float rvGetPl3fv(int port);
float rvGetPl3angle(int port);
float rvGetPl3scalar(int port);
float rvGetPl3lscalar(int port);
