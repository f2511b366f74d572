// The game stops on a fatal error with _Exit, which libFuzzer does not see
// as a crash: in the targets linked with this (and -Wl,--wrap=_Exit) a stop
// on the game thread traps instead, so that the input is kept and the stack
// of the fatal error reported.
#include <cstdlib>

#include "platform/host/game_thread.h"

extern "C" [[noreturn]] void __real__Exit(int code);

extern "C" [[noreturn]] void __wrap__Exit(int code) {
  if (host::on_game_thread()) __builtin_trap();
  __real__Exit(code);
}
