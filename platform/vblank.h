// The vertical blank: one field of virtual time passes.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Ends the current field: the display is read out, one field of sound is
// mixed, the pads are sampled and virtual time advances. Returns the field
// now shown: 0 even, 1 odd. Ends the run after the console's field limit.
int vertical_blank();

// A hook called at the end of every vertical blank with the field count
// (tests use it to stop or steer the game loop). Cleared by reset_console.
void set_vblank_hook(std::function<void(uint64_t field)> hook);

// Ends the run: closes the outputs (sound file, window) and exits with code.
[[noreturn]] void finish_run(int code);

}  // namespace platform
