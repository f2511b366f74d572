// Pads: the per-frame snapshot the game state keeps, and the pad calls.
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

void rvInitPad();
void rvGetPad();
u32 rvGetPlvl(int port);
u32 rvGetPtrg(int port);
u32 rvGetPrep(int port);
