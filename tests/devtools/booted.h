// The game booted on the sample disc for the developer tools' tests, its
// console dropped, every mode word 0 (the top menu's init next).
#pragma once

#include "tests/system/game_fixture.h"

namespace devtest {

inline void boot_quietly() {
  platform::reset_console();
  testutil::begin_capture();
  testutil::boot_game(0x0100);
  testutil::end_capture();
  SysGbl.nmode = SysGbl.nsmode = SysGbl.fmode = SysGbl.smode = 0;
}

}  // namespace devtest
